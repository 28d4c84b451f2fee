// A struct's members by field name. `->` and `=>` name a field, and a struct
// may have tens of thousands: the member list gets an index from each field
// name to its nodes, kept on the list as its lookup aid, so it is built once
// and goes whenever the list changes.
#pragma once

#include <string>
#include <vector>

class AssocList;
struct AssocNode;

namespace structfields {

// The member variable name a member-list node holds, or NULL.
const char *node_name(const AssocNode *node);
// The nodes, in list order, whose member name gives field: by its last part
// (as `->` compares) or by the part after its first "." (as `=>` does).
const std::vector<const AssocNode *> &members_named(AssocList &members, const std::string &field,
                                                    bool by_last_part);

}  // namespace structfields
