/*
 * Prints script text to the console one line per call, colouring it as it goes.
 * print_highlighted_line calls Printer::step until the line is used up; step tries its rules in a
 * fixed order, and the first that applies prints its characters and moves the position on. Whether
 * a string or block comment is open is kept in statics between calls, so lines must be passed in
 * order, and a request with reset set must come before an unrelated text.
 */
#include "incw/highlight.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "incw/console.h"

static int in_string = 0;
static int in_comment = 0;

static const char end_marker_bytes[] = "\x11\xD9";

namespace {

// One line being printed: its position, the colour in force and the state
// the rules look at.
struct Printer {
  const HighlightRequest &r;
  const char *s;
  size_t i = 0;
  int colour = -1;
  int prev = 0;
  bool in_var = false;

  explicit Printer(const HighlightRequest &req) : r(req), s(req.line) {}

  // Skips the console call when the colour is already in force; colour starts at -1 so that the
  // first request gets through.
  void use(int attr) {
    if (attr == colour) return;
    set_text_attr(attr);
    colour = attr;
  }
  void reset() { use(7); }
  void put(int c) { putc(c, stdout); }
  void put_in_string(int c) {
    if (c == '\r')
      fputs("\\r", stdout);
    else if (c == '\n')
      fputs("\\n", stdout);
    else
      put(c);
  }
  bool at(const char *text) const { return strncmp(s + i, text, strlen(text)) == 0; }
  // A second backslash cancels the first: after two of them prev is 0 and a following quote closes
  // the string, while after a single one the quote is ordinary text.
  void printed(int c) { prev = (c == '\\' && prev == '\\') ? 0 : c; }

  bool comment_to_end();
  bool inside_block_comment();
  bool block_comment_start();
  bool number();
  bool variable();
  bool keyword();
  void step();
};

bool is_word(int c) { return isalnum((unsigned char)c) || c == '_'; }

bool Printer::comment_to_end() {
  if (in_string || s[i] != '#') return false;
  in_var = false;
  use(2);
  while (s[i] && s[i] != '\r') put(s[i++]);
  if (s[i] == '\r') ++i;
  reset();
  return true;
}

// Prints one character per call until the closing marker comes up, so a comment may run over many
// lines.
bool Printer::inside_block_comment() {
  if (!in_comment) return false;
  use(2);
  if (at("*/")) {
    fputs("*/", stdout);
    i += 2;
    reset();
    in_comment = 0;
  } else {
    put(s[i++]);
  }
  return true;
}

bool Printer::block_comment_start() {
  if (in_string || !at("/*")) return false;
  use(2);
  fputs("/*", stdout);
  i += 2;
  // A comment closed on this line is printed in one go, its marker included; otherwise the rest of
  // the line is printed and in_comment carries over to the next call.
  const char *close = strstr(s + i, "*/");
  if (close) {
    fwrite(s + i, 1, (size_t)(close - (s + i)) + 2, stdout);
    i = (size_t)(close - s) + 2;
    reset();
  } else {
    fputs(s + i, stdout);
    i = strlen(s);
    in_comment = 1;
  }
  return true;
}

// Refuses to start inside a word, so the digits of x12 are left alone. Once started it also takes
// hex digits and the letters x, o and b, which keeps 0x1F in one piece. The test for NUL is needed
// because strchr finds a set's terminator too.
bool Printer::number() {
  if (is_word(prev) || in_string || in_var || !strchr("01234567890.", s[i])) return false;
  use(6);
  while (s[i] && strchr("0123456789abcdefABCDEF.xob", s[i])) put(s[i++]);
  reset();
  return true;
}

// Outside braces the name ends at the first character that can't belong to it, so $x( stops before
// the parenthesis. Inside them everything up to the matching brace is taken, as in ${a b}, though
// never past a line break.
bool Printer::variable() {
  if (in_string || s[i] != '$') return false;
  use(10);
  int depth = 0;
  for (; s[i]; ++i) {
    char c = s[i];
    if (depth > 0) {
      if (c == '\r' || c == '\n') break;
      if (c == '{') ++depth;
      if (c == '}') --depth;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      break;
    } else if (!(isalnum((unsigned char)c) || strchr("$:_.", c))) {
      break;
    }
    put(c);
  }
  reset();
  in_var = true;
  return true;
}

bool Printer::keyword() {
  if (is_word(prev) || r.keyword_count <= 0 || !r.keywords) return false;
  // The first entry that matches wins, so "&" listed ahead of "&&" would be chosen for both.
  for (int k = 0; k < r.keyword_count; ++k) {
    const char *kw = r.keywords[k];
    if (!kw || !*kw) continue;
    // A leading '#' in an entry is a marker, not text to match. Such a word gets its own colour,
    // matches even at the start of a longer word, and is printed as the list spells it, whatever
    // its case in the line.
    bool own = kw[0] == '#';
    const char *word = own ? kw + 1 : kw;
    size_t n = strlen(word);
    if (n == 0) continue;
    bool same = r.ignore_case ? strncasecmp(s + i, word, n) == 0 : strncmp(s + i, word, n) == 0;
    if (!same) continue;
    // A plain word must end where the match ends: "if" is not taken from "iffy" or "if.x".
    // Operators are exempt, as an operand may follow directly.
    if (!own && !strchr("+-/*%!~&|^<>?=", word[0])) {
      char after = s[i + n];
      if (is_word(after) || after == '.') continue;
    }
    use(r.colour_bits | (own ? 13 : r.keyword_colour));
    if (own)
      fputs(word, stdout);
    else
      fwrite(s + i, 1, n, stdout);
    i += n;
    reset();
    return true;
  }
  return false;
}

void Printer::step() {
  char c = s[i];
  if (comment_to_end() || inside_block_comment() || block_comment_start() || number()) return;
  // Nothing is consumed here, but in_var is now false, so the next step moves on. Clearing prev
  // lets a number or keyword start right after the variable.
  if (in_var && !(isalnum((unsigned char)c) || c == ':' || c == '_' || c == '.')) {
    reset();
    prev = 0;
    in_var = false;
    return;  // the same character is looked at again
  }
  if (!in_string && strchr("[]{}();", c)) {
    use(15);
    put(c);
    ++i;
    reset();
    prev = c;
    return;
  }
  if (variable()) return;
  if (c == '"' && prev != '\\') {
    in_string = !in_string;
    use(r.string_colour);
    put(c);
    ++i;
    // The colour is reset only after a closing quote, so both quotes show in the string colour.
    if (!in_string) reset();
    return;
  }
  if (in_string) {
    use(r.string_colour);
    put_in_string(c);
    ++i;
    printed(c);
    return;
  }
  if (!in_var && strchr("+-*/%^~!<>=?", c)) {
    use(r.colour_bits | 11);
    put(c);
    ++i;
    reset();
    prev = c;
    return;
  }
  if (keyword()) return;
  put(c);
  ++i;
  printed(c);
}

}  // namespace

static void line_end(const HighlightRequest &r) {
  if (r.end_marker) {
    set_text_attr(15);
    fputs(end_marker_bytes, stdout);
  }
  reset_text_attr();
  fputs("\r\n", stdout);
}

int print_highlighted_line(HighlightRequest r) {
  if (r.reset) {
    in_string = in_comment = 0;
    return 0;
  }
  // An empty line still gets its ending and leaves an open string or comment open.
  if (!r.line || !*r.line) {
    line_end(r);
    return 0;
  }
  Printer p(r);
  // line_end put the colours back after the previous line, so a string continued from there needs
  // its colour set again.
  if (in_string) p.use(r.string_colour);
  while (p.s[p.i]) p.step();
  line_end(r);
  return 0;
}
