// The items a command splits a value's text into by a rule of its own (a
// switch body's labels and bodies), kept on the value block, so that a body
// run again is not split again.
#pragma once

#include <string>
#include <vector>

struct zemloKept;
struct zemloValue;

typedef std::vector<std::string> (*zemloItemSplitter)(const char *text);

// The items split makes of text, the text of b when b is given: b's kept
// items when it keeps them for split, else split's, kept on b when b may keep
// them, else left in own. Valid until b's text changes or b is released.
const std::vector<std::string> &zemloItemsOf(zemloValue *b, const char *text, zemloItemSplitter split,
                                             std::vector<std::string> &own);

// Releases what a form of kind ZEMLO_KEPT_ITEMS holds (engine/vars/kept_forms.cpp).
void zemloKeptItemsFreed(zemloKept *k);
