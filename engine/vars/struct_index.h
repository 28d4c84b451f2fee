// A struct's members by field name. `->` and `=>` name a field, and a struct
// may have tens of thousands: the member list gets an index from each field
// name to its nodes, kept on the list as its lookup aid, so it is built once
// and goes whenever the list changes. Beside it, the member each recent
// member text named, so a field read again in a loop is found without
// cutting the text or searching by name.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "engine/core/interp.h"

class AssocList;
struct AssocNode;
struct zemloVar;

namespace structfields {

// The member variable name a member-list node holds, or NULL.
const char *node_name(const AssocNode *node);
// The nodes, in list order, whose member name gives field: by its last part
// (as `->` compares) or by the part after its first "." (as `=>` does).
const std::vector<const AssocNode *> &members_named(AssocList &members, const std::string &field,
                                                    bool by_last_part);

// The member a member text was found to name, with what that finding rested
// on. Its finder (struct_fields.cpp) trusts it only while all of that holds.
struct MemberMemo {
    std::string text;  // the member text as given
    bool by_last_part = false;
    uint64_t key = 0;  // set by keep_memo
    const zemloVar *holder = nullptr;  // the record holding the struct's data
    const char *holder_name = nullptr;
    uint64_t current_serial = 0;              // the running frame's vars_serial then
    const zemloCallFrame *frame = nullptr;    // the frame holding the struct
    uint64_t frame_serial = 0;                // its vars_serial then
    uint64_t epoch = 0;                       // zemlo_raw_epoch then
    zemloVar *member = nullptr;
    const char *member_name = nullptr;
};

// The memo kept on the list for text under that rule, or NULL.
const MemberMemo *memo_for(AssocList &members, const char *text, bool by_last_part);
// Keeps memo on the list, in place of the one for the same text and rule, else
// of the oldest of a few.
void keep_memo(AssocList &members, const MemberMemo &memo);

}  // namespace structfields
