#include "engine/vars/handed_records.h"

#include <string>
#include <unordered_map>

#include "engine/vars/kept_forms.h"
#include "engine/vars/variables.h"

uint64_t zemlo_rename_serial = 1;
size_t zemlo_handed_records = 0;

namespace {

// Each record handed out, with the name it had when last looked at. Past
// the bound no more are followed, and every run counts as a rename.
const size_t kMostFollowed = 1024;
std::unordered_map<const zemloVar *, std::string> *const g_names =
    new std::unordered_map<const zemloVar *, std::string>();
bool g_unfollowed = false;   // some record handed out is not followed: for good
bool g_frame_in_run = false; // a call frame was handed out in the run now ending

const char *name_of(const zemloVar *v) { return v->name ? v->name : ""; }

}  // namespace

void zemloFollowHandedRecord(const zemloVar *v) {
    if (!v || g_names->count(v)) return;
    if (g_names->size() >= kMostFollowed) {
        g_unfollowed = true;
        return;
    }
    g_names->emplace(v, name_of(v));
    zemlo_handed_records = g_names->size();
}

void zemloNoteHandedFrame(void) { g_frame_in_run = true; }

void zemloCheckRenames(void) {
    bool renamed = g_unfollowed || g_frame_in_run;
    if (!zemloRawWritesRunning()) g_frame_in_run = false;  // the outermost run is over
    for (auto &held : *g_names) {
        const char *now = name_of(held.first);
        if (held.second == now) continue;
        held.second = now;
        renamed = true;
    }
    if (renamed) zemlo_rename_serial++;
}

bool zemloNamesTrustedNow(void) {
    if (g_frame_in_run) return false;
    zemloCheckRenames();
    return true;
}

void zemloForgetHandedOutSlow(const zemloVar *v) {
    g_names->erase(v);
    zemlo_handed_records = g_names->size();
}
