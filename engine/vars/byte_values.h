// Byte strings in plain variables: a value that may hold NUL bytes, with
// its byte length in the record (0 meaning the value is text).
#pragma once

#include <stddef.h>

#include <string>

#include "engine/vars/variables.h"

namespace bytevals {

// An alias made by upvar or global holds a text copy of its target, so the
// bytes are read from the record at the end of the link chain.
const zemloVar *owner(const zemloVar *v);

// An alias of one array element: its value lives in the array's table.
bool is_element_alias(const zemloVar *v);

// The byte length, or the text length when the byte length is 0.
size_t length_of(const zemloVar *v);
// Those bytes.
std::string bytes_of(const zemloVar *v);

// Stores n bytes and a NUL after them as the value of v and of the targets
// it is linked to; byte length n, changed flag set. An alias of an array
// element writes that element (the table keeps its text up to the first NUL).
// False when memory runs out.
bool store_bytes(zemloVar *v, const char *data, size_t n);

}  // namespace bytevals
