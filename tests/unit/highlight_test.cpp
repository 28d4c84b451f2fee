// The highlighter prints to the console; its colours are read back from the
// console's cells.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "incw/console.h"
#include "incw/highlight.h"
#include "incw/pager.h"

// One screen row: attrs[i] is the colour of the character text[i], so a position found in the text
// also indexes the colours.
struct Shown {
  std::string text;
  std::vector<int> attrs;
};

// Prints each line with the highlighter and gives back the first row's cells
// of each (up to the text's length).
static std::vector<Shown> show(const std::vector<const char *> &lines, std::vector<char *> keywords = {},
                               int end_marker = 0) {
  console_open(0);
  // The highlighter remembers an open string or comment between calls. This request clears that
  // memory, so that one show() cannot colour the lines of the next.
  HighlightRequest reset = {};
  reset.reset = 1;
  print_highlighted_line(reset);
  console_clear(' ', -1);
  for (const char *l : lines) {
    HighlightRequest r = {};
    r.keywords = keywords.data();
    r.keyword_count = (int)keywords.size();
    r.line = l;
    r.end_marker = end_marker;
    r.keyword_colour = 11;
    r.string_colour = 14;
    print_highlighted_line(r);
  }
  fflush(stdout);
  // With 0 the text comes without line breaks, so character and attribute of a cell share the
  // index row * 80 + x. This also means that a line given to show() must fit in one 80-column row,
  // or later rows would be matched to the wrong lines.
  char *t = console_read_text(0);
  int n = 0;
  unsigned short *a = console_read_attrs(&n);
  std::vector<Shown> out;
  for (size_t row = 0; row < lines.size(); ++row) {
    Shown s;
    for (int x = 0; x < 80; ++x) {
      s.text += t[row * 80 + x];
      s.attrs.push_back(a[row * 80 + x]);
    }
    out.push_back(s);
  }
  free(t);
  free(a);
  return out;
}

// Looks only at the first place where part occurs, so callers pick a part that is unique or comes
// first. The result is -1 when it is absent, which also fails the test, and -2 when its characters
// differ in colour.
static int colour_of(const Shown &s, const std::string &part) {
  size_t at = s.text.find(part);
  EXPECT_NE(at, std::string::npos) << part;
  if (at == std::string::npos) return -1;
  for (size_t i = at; i < at + part.size(); ++i)
    if (s.attrs[i] != s.attrs[at]) return -2;  // not one colour throughout
  return s.attrs[at];
}

TEST(Highlighter, ColoursByKind) {
  // The '#' in front of "myproc" is not part of the word to match: it marks a second kind of
  // keyword, shown in 13 and not in the requested keyword colour 11.
  char set[] = "set", own[] = "#myproc", plus[] = "+=";
  auto shown = show({"set x 0x1F # note", "setx [myproc $a(1) \"s\"] -y", "a+=b; /* c */ d"},
                    {set, own, plus});
  const Shown &l1 = shown[0];
  EXPECT_EQ(colour_of(l1, "set"), 11);
  EXPECT_EQ(colour_of(l1, " x "), 7);
  EXPECT_EQ(colour_of(l1, "0x1F"), 6);
  EXPECT_EQ(colour_of(l1, "# note"), 2);
  const Shown &l2 = shown[1];
  EXPECT_EQ(colour_of(l2, "setx"), 7) << "a keyword inside a longer word is plain";
  EXPECT_EQ(colour_of(l2, "["), 15);
  EXPECT_EQ(colour_of(l2, "myproc"), 13);
  EXPECT_EQ(colour_of(l2, "$a"), 10);
  EXPECT_EQ(colour_of(l2, "\"s\""), 14);
  // The minus takes the keyword colour although it is not in the keyword list, unlike the "+="
  // below, which is listed.
  EXPECT_EQ(colour_of(l2, "-"), 11);
  const Shown &l3 = shown[2];
  EXPECT_EQ(colour_of(l3, "+"), 11);
  EXPECT_EQ(colour_of(l3, ";"), 15);
  EXPECT_EQ(colour_of(l3, "/* c */"), 2);
  EXPECT_EQ(colour_of(l3, " d"), 7);
}

TEST(Highlighter, StateCarriesAcrossLines) {
  auto shown = show({"puts \"open", "still\" done", "/* begin", "inside */ out"});
  EXPECT_EQ(colour_of(shown[0], "\"open"), 14);
  EXPECT_EQ(colour_of(shown[1], "still\""), 14);
  EXPECT_EQ(colour_of(shown[1], " done"), 7);
  EXPECT_EQ(colour_of(shown[2], "/* begin"), 2);
  EXPECT_EQ(colour_of(shown[3], "inside */"), 2);
  EXPECT_EQ(colour_of(shown[3], " out"), 7);
  auto fresh = show({"plain"});  // a reset clears what was carried
  EXPECT_EQ(colour_of(fresh[0], "plain"), 7);
}

TEST(Highlighter, EndMarker) {
  auto shown = show({"x", ""}, {}, 1);
  // The two marker characters follow the text directly, so on an empty line they stand in the
  // first two columns.
  EXPECT_EQ(shown[0].text.substr(0, 3), "x\x11\xD9");
  EXPECT_EQ(shown[0].attrs[1], 15);
  EXPECT_EQ(shown[1].text.substr(0, 2), "\x11\xD9");
}

TEST(Pager, HeaderAndPlainLines) {
  // With stdin at end of file, a read for a key returns at once and cannot hold up the run. Stdin
  // stays this way for the rest of the process.
  ASSERT_NE(freopen("/dev/null", "r", stdin), nullptr);
  console_open(0);
  struct Case {
    int header_attr, shown;
  };
  // 0x40 is black on red and is shown with bright white text as 0x4F, and 0x88, grey on grey,
  // becomes 0x8F. 31 is 0x1F, already bright white, and stays, as does 0x80, black on grey.
  const Case cases[] = {{0x40, 0x4F}, {31, 31}, {0x80, 0x80}, {0x88, 0x8F}};
  for (const Case &c : cases) {
    char h[] = "Title", a[] = "one", b[] = "two";
    char *lines[] = {h, a, b};
    EXPECT_EQ(page_lines(lines, 3, c.header_attr, 0, 0, 1, nullptr, 0), 0);
    fflush(stdout);
    int n = 0;
    unsigned short *attrs = console_read_attrs(&n);
    EXPECT_EQ(attrs[0], c.shown) << c.header_attr;
    EXPECT_EQ(attrs[78], c.shown) << "the header spans 79 columns";
    EXPECT_EQ(attrs[80], 7);
    free(attrs);
    char *t = console_read_text(1);
    // Rows are padded to 80 columns, so "Title" gets 75 blanks and "one" gets 77, but the blanks
    // after the last text are left off. The argument 1 puts a line break between rows.
    EXPECT_EQ(std::string(t), "Title" + std::string(75, ' ') + "\r\none" + std::string(77, ' ') + "\r\ntwo");
    free(t);
  }
  // A null line and a null list both count as nothing to show and return 0.
  char *none[] = {nullptr};
  EXPECT_EQ(page_lines(none, 1, 0, 0, 1, 0, nullptr, 0), 0);
  EXPECT_EQ(page_lines(nullptr, 1, 0, 0, 1, 0, nullptr, 0), 0);
}

TEST(Pager, Banner) {
  console_open(0);
  console_clear(' ', -1);
  print_banner(0x10, 7, 0);
  fflush(stdout);
  char *t = console_read_text(0);
  EXPECT_EQ(std::string(t, 6), " Zemlo");
  free(t);
  // The banner must leave the cursor on row 3 and the text colour at 7, whatever colours it used
  // itself.
  EXPECT_EQ(where_y(), 3);
  EXPECT_EQ(get_text_attr(), 7);
}
