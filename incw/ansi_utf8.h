// Texts between the ANSI code page (Windows-1252) of scripts and the UTF-8
// that the window system speaks.
#pragma once

#include <string>

std::string ansi_to_utf8(const char *text);
// A character the code page cannot hold, or a malformed sequence, becomes "?".
std::string utf8_to_ansi(const char *text);
