// Structs as the engine reads and removes them: a struct is a named block of
// memory in fixed-size fields, each field a variable of its own (kind field)
// holding its address.
#pragma once

#include <string>

#include "engine/core/interp.h"
#include "engine/vars/field_sites.h"
#include "engine/vars/variables.h"

int zemloStructUnset(zemloInterp *interp, const char *name, int complain);
// A new heap copy of a member's field text, or NULL where `->` would report.
char *resolveStructMember(zemloInterp *interp, const char *structname, const char *member);
// Text of a field variable (kind field): its bytes up to the first NUL, never
// past its size; a new heap string ("" when the address is refused).
char *zemloFieldText(zemloVar *field);
// Reads a member ("struct.field") as `->` does: its field text becomes the
// result, or the failure is reported under cmd; the completion code.
int zemloStructItem(zemloInterp *interp, const char *cmd, const char *member);

namespace structfields {
// zemloStructItem, handing the field text to the caller as well.
int read_item(zemloInterp *interp, const char *cmd, const char *member, std::string *text);
// The text read_item gives through the field remembered for member, read now
// through the guard; false, having done nothing, when no remembered field
// holds (read_item must then search and report).
bool remembered_item(zemloInterp *interp, const char *member, std::string *text);
// The same for a member text of known length.
bool remembered_item(zemloInterp *interp, const std::string &member, std::string *text);
// For eval's substitution of member (len bytes, a field variable's name): the
// text read_item would give, through the field remembered for it, made the
// result as read_item makes it and handed back where it stands in the field
// (*text_len bytes; valid until anything else runs); NULL, having done
// nothing, when no remembered field holds.
const char *remembered_word(zemloInterp *interp, const char *member, size_t len, size_t *text_len);
// remembered_word for a reference a script's step makes on every run, found
// where ref says (learn_reference): the field the reference's name finds in
// the running frame, which is the field remembered for it. NULL, having done
// nothing, when ref does not hold.
const char *reference_word(zemloInterp *interp, const SiteRef &ref, size_t *text_len);
// The field reference_word reads through ref, or NULL; nothing is set.
const FieldSite *reference_site(zemloInterp *interp, const SiteRef &ref);
// After substitution of the reference `$member` (len bytes, a local name)
// went through remembered_word: ref is set to where its answer is kept when
// memo, the reference's own, finds the very field that answer names.
void learn_reference(zemloInterp *interp, const char *member, size_t len, zemloVarMemo *memo, SiteRef *ref);
}  // namespace structfields
