/*
 * Keeps one nesting count, shared by every interpreter in the process.
 */
#include "engine/eval/ref_depth.h"

#include "platform/stack_guard.h"

static const int kMaxRefDepth = 256;

int &ZemloRefDepth::depth() {
    static int levels = 0;
    return levels;
}

// With 256 levels alive, the next is refused.
bool ZemloRefDepth::too_deep() {
    return depth() >= kMaxRefDepth || stack_bytes_left() < 64 * 1024;
}
