// The field-name index of a struct's member list.
#include "engine/struct_index.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/struct_fields.h"
#include "engine/var_index.h"
#include "incw/assoclist.h"

namespace structfields {

namespace {

typedef std::unordered_map<std::string, std::vector<const AssocNode *>> ByName;

// Both maps hold the same nodes, borrowed from the list; filling them in list order keeps members
// that share a name in that order.
struct FieldIndex {
    ByName by_last, by_first;
};

void release(void *aid) { delete static_cast<FieldIndex *>(aid); }

FieldIndex *build(const AssocList &members) {
    FieldIndex *ix = new FieldIndex();
    for (const AssocNode *n = members.head; n; n = n->next) {
        zemlo_lookup_steps++;
        const char *name = node_name(n);
        if (!name) continue;
        // A member named "s.a.b" is filed under "b" for `->` and under "a.b" for `=>`.
        ix->by_last[last_part(name)].push_back(n);
        ix->by_first[after_first_dot(name)].push_back(n);
    }
    return ix;
}

}  // namespace

const char *node_name(const AssocNode *node) {
    return node && assoc_is_text(node->value) ? reinterpret_cast<const char *>(node->value.datum) : nullptr;
}

// The reference returned points into the index, or to the shared empty vector on a miss, so it
// must not be held past a change of the list, which releases the index.
const std::vector<const AssocNode *> &members_named(AssocList &members, const std::string &field,
                                                    bool by_last_part) {
    static const std::vector<const AssocNode *> none;
    FieldIndex *ix = static_cast<FieldIndex *>(members.aid());
    if (!ix) {
        ix = build(members);
        members.set_aid(ix, release);
    }
    const ByName &names = by_last_part ? ix->by_last : ix->by_first;
    auto it = names.find(field);
    return it == names.end() ? none : it->second;
}

}  // namespace structfields
