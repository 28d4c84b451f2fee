// The result set to a short text in the block the result routines gave it,
// in line: the commands answered in place set a result of a few bytes on
// every run, and a call costs as much as the copy.
#pragma once

#include <stddef.h>

#include "engine/core/interp.h"
#include "engine/core/short_copy.h"

// The block zemloSetResult gave the result last, with its size, so that a
// new text need not measure the old one to know whether it fits.
struct ZemloResultBlock {
    const zemloInterp *interp = nullptr;
    const char *block = nullptr;
    size_t size = 0;
};
extern ZemloResultBlock zemlo_result_block;

// zemloSetShortResult and zemloSetMediumResult while the result shares a
// value block: the text (n bytes, 1 to 32) goes into the block the result
// had of its own, when that waits and takes it; false, having done nothing,
// otherwise.
bool zemloSetResultInSpare(zemloInterp *interp, const char *data, size_t n);

// zemloSetResult of a short text (1 to 16 bytes) that the result's block
// takes as it stands: true once set; false, having done nothing, when the
// text would need a block made (which may fail).
inline __attribute__((always_inline)) bool zemloSetShortResult(zemloInterp *interp, const char *data, int len) {
    char *r = interp->result;
    const size_t n = static_cast<size_t>(len);
    if (len <= 0 || len > 16) return false;
    if (!r || zemlo_result_block.interp != interp || zemlo_result_block.block != r || zemlo_result_block.size <= n)
        return interp->result_value && zemloSetResultInSpare(interp, data, n);
    zemlo_result_serial++;
    move_short(r, data, n);
    r[n] = '\0';
    zemlo_result_bytes += n;
    interp->result_len = len;
    return true;
}

// The same for a text of 17 to 32 bytes (a real's text), for the callers
// that answer with one every time.
inline bool zemloSetMediumResult(zemloInterp *interp, const char *data, int len) {
    char *r = interp->result;
    const size_t n = static_cast<size_t>(len);
    if (len <= 16 || len > 32) return false;
    if (!r || zemlo_result_block.interp != interp || zemlo_result_block.block != r || zemlo_result_block.size <= n)
        return interp->result_value && zemloSetResultInSpare(interp, data, n);
    zemlo_result_serial++;
    move_medium(r, data, n);
    r[n] = '\0';
    zemlo_result_bytes += n;
    interp->result_len = len;
    return true;
}

// zemloSetResult(interp, "", 0) in line: most commands answer the empty text.
inline void zemloSetEmptyResult(zemloInterp *interp) {
    char *r = interp->result;
    if (!r || interp->result_value) {
        zemloSetResult(interp, "", 0);
        return;
    }
    zemlo_result_serial++;
    r[0] = '\0';
    interp->result_len = 0;
}
