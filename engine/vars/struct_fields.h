// Structs as memory: finding a struct's member variables and checking that a
// struct or field still names memory that struct creation made. The engine
// reads fields with them, and the struct commands build on them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "engine/core/interp.h"

struct zemloVar;
struct AssocNode;

namespace structfields {

// The record that holds the data: an alias's link target, else var itself.
zemloVar *holder(zemloVar *var);
// The frame whose list holds var (searched from the current frame to the root).
zemloCallFrame *frame_holding(zemloInterp *interp, const zemloVar *var);
// The member variable a member-list node refers to, when it still exists in
// frame f (the frame holding the struct, found by frame_holding).
zemloVar *member_in(zemloCallFrame *f, const AssocNode *node);

// The struct variable named before the first "." of a member text.
zemloVar *struct_of(zemloInterp *interp, const char *member);
// Reports a member text without a "." (code 1).
int requires_dot(zemloInterp *interp, const char *cmd, const char *member);

// A struct with an address, a size and a member list.
bool is_struct(const zemloVar *v);
// A struct whose address text is the start of its own live block of its size.
bool struct_block(const zemloVar *s, int64_t *address, size_t *size);
// A field whose address and size lie inside one live struct block.
bool field_block(const zemloVar *f, int64_t *address, size_t *size);
// The same for the address a, already read from f's text.
bool field_block_at(const zemloVar *f, int64_t a, int64_t *address, size_t *size);
// The field's text: its bytes up to the first NUL or its size. False when its
// memory is not live.
bool field_text(const zemloVar *f, std::string *out);

// The member of s a member text names: the first whose name matches the
// field name read from the text, by its last part against field_of of the
// text (as `->` and the engine compare) or by the part after its first "."
// on both sides (as `=>` does). The answer is remembered on the member list
// and trusted while nothing it rests on has changed.
zemloVar *member_named(zemloInterp *interp, zemloVar *s, const char *member, bool by_last_part);
// The field name in a member text as `->` reads it: after a leading "::"
// part, then after the first "." (the whole rest when there is none).
std::string field_of(const char *member);

// The last part of a member variable's name: after its last ":" and then
// after its last "." (the field name as `->` compares it).
std::string last_part(const char *name);
// The part after the first "." (the field name as `=>` compares it).
std::string after_first_dot(const char *name);

}  // namespace structfields
