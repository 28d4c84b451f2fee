// Cuts script text into tokens for eval without copying or substituting.
#pragma once

#include <stdint.h>

enum zemloTokenType {
    PT_ESC = 0,     // word text that may hold backslash sequences
    PT_STR = 1,     // braced text without its braces, or a lone "$"
    PT_CMD = 2,     // text between [ and its matching ]
    PT_VAR = 3,     // variable reference (text after the first $)
    PT_SEP = 4,     // blanks between words
    PT_EOL = 5,     // end of a command
    PT_EOF = 6,     // end of the script
    PT_EXPAND = 9   // the prefix {*}
};

struct zemloParser {
    const char *text;
    const char *p;          // cursor
    int32_t len;            // characters left from the cursor
    const char *start;      // first character of the token
    const char *end;        // last character (start - 1 for an empty token)
    int32_t type;
    int32_t insidequote;
    int32_t has_subscript;
    const char *sub_start;  // first character after "("
    const char *sub_end;    // the closing ")"
    int32_t sub_len;
};

int zemloInitParser(zemloParser *parser, const char *text);
int zemloGetToken(zemloParser *parser);
int zemloParseEol(zemloParser *parser);
int zemloParseComment(zemloParser *parser);
int zemloParseVar(zemloParser *parser);
int zemloParseCommand(zemloParser *parser);
int zemloParseBrace(zemloParser *parser);
int zemloParseString(zemloParser *parser);
