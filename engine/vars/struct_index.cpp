// The field-name index of a struct's member list.
#include "engine/vars/struct_index.h"

#include <string.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/vars/struct_fields.h"
#include "engine/vars/var_index.h"
#include "incw/assoclist.h"

namespace structfields {

namespace {

// Groups a member list's nodes by field name under two matching rules, and keeps a few earlier
// search answers beside them. Both live in one index stored in the list's aid slot, built by the
// first members_named or keep_memo call; memo_for only looks and builds nothing. A memo found here
// matches by text and rule alone, so member_named checks it with still_holds before using it.
typedef std::unordered_map<std::string, std::vector<const AssocNode *>> ByName;

// Member texts a loop reads are few: a handful of memos at most, made as
// they are needed (a program may hold many structs), the oldest replaced.
const size_t kMemos = 8;

struct FieldIndex {
    ByName by_last, by_first;
    std::vector<MemberMemo> memos;
    size_t next_memo = 0;
};

void release(void *aid) { delete static_cast<FieldIndex *>(aid); }

FieldIndex *build(const AssocList &members) {
    FieldIndex *ix = new FieldIndex();
    for (const AssocNode *n = members.head; n; n = n->next) {
        zemlo_lookup_steps++;
        const char *name = node_name(n);
        if (!name) continue;
        // Nodes are appended in list order, which search_member relies on to take the first match.
        // A name "p.a.b" is filed under "b" here and under "a.b" in by_first.
        ix->by_last[last_part(name)].push_back(n);
        ix->by_first[after_first_dot(name)].push_back(n);
    }
    return ix;
}

FieldIndex &index_of(AssocList &members) {
    FieldIndex *ix = static_cast<FieldIndex *>(members.aid());
    if (!ix) {
        ix = build(members);
        members.set_aid(ix, release);
    }
    return *ix;
}

// A text's hash, with the rule in its lowest bit, so that most memos are
// passed over without comparing texts.
uint64_t key_of(const char *text, bool by_last_part) {
    uint64_t h = 1469598103934665603ULL;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++)
        h = (h ^ *p) * 1099511628211ULL;
    return (h << 1) | (by_last_part ? 1u : 0u);
}

MemberMemo *slot_for(FieldIndex &ix, const char *text, uint64_t key) {
    // The rule is compared only through the key's lowest bit; strcmp settles hash collisions
    // between texts.
    for (MemberMemo &m : ix.memos)
        if (m.key == key && strcmp(m.text.c_str(), text) == 0) return &m;
    return nullptr;
}

}  // namespace

const char *node_name(const AssocNode *node) {
    return node && assoc_is_text(node->value) ? reinterpret_cast<const char *>(node->value.datum) : nullptr;
}

const std::vector<const AssocNode *> &members_named(AssocList &members, const std::string &field,
                                                    bool by_last_part) {
    // Static, so the reference returned for an unknown field outlives the call.
    static const std::vector<const AssocNode *> none;
    const FieldIndex &ix = index_of(members);
    const ByName &names = by_last_part ? ix.by_last : ix.by_first;
    auto it = names.find(field);
    return it == names.end() ? none : it->second;
}

const MemberMemo *memo_for(AssocList &members, const char *text, bool by_last_part) {
    FieldIndex *ix = static_cast<FieldIndex *>(members.aid());
    // The pointer leads into the memos vector, so a later keep_memo may overwrite or move what it
    // points to.
    return ix && text ? slot_for(*ix, text, key_of(text, by_last_part)) : nullptr;
}

void keep_memo(AssocList &members, const MemberMemo &memo) {
    FieldIndex &ix = index_of(members);
    uint64_t key = key_of(memo.text.c_str(), memo.by_last_part);
    MemberMemo *slot = slot_for(ix, memo.text.c_str(), key);
    if (!slot && ix.memos.size() < kMemos) {
        ix.memos.emplace_back();
        slot = &ix.memos.back();
    } else if (!slot) {
        // With all eight slots full, the ninth text replaces slot 0, the tenth slot 1, and so on
        // round.
        slot = &ix.memos[ix.next_memo];
        ix.next_memo = (ix.next_memo + 1) % kMemos;
    }
    *slot = memo;
    // Set after the copy, which overwrites the slot's key with the caller's.
    slot->key = key;
}

}  // namespace structfields
