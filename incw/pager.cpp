/*
 * Shows an array of lines on the console, stopping for a key after each full page and again after
 * the last line. page_lines keeps the current index, print_line writes one line either plain, as a
 * header bar or through the highlighter, and after_more_prompt turns a key into the next index.
 * The highlighter is reset before a run starts and when a More prompt jumps backwards.
 */
#include "incw/pager.h"

#include <stdio.h>

#include "incw/console.h"
#include "incw/highlight.h"
#include "platform/keys.h"

static void reset_highlighter() {
  HighlightRequest r = {};
  r.reset = 1;
  print_highlighted_line(r);
}

static void clear_screen() {
  reset_text_attr();
  console_clear(' ', -1);
}

static void blank_line() {
  printf("\r");
  clear_to_eol(0);
  printf("\r");
}

static void print_line(char **lines, int m, int header_attr, int end_marker, int header,
                       char **keywords, int keyword_count) {
  const char *line = lines[m] ? lines[m] : "";
  if (m == 0 && header) {
    // The caller's attribute is kept only with bit 0x80 set and bits 0x08 and 0x10 clear.
    // Otherwise the low four bits are all set: 0x1E becomes 0x1F.
    bool keep = !(header_attr & 0x08) && !(header_attr & 0x10) && (header_attr & 0x80);
    set_text_attr(keep ? header_attr : header_attr | 0x0F);
    printf("%-79s", line);
    reset_text_attr();
    printf("\r\n");
  } else if (keywords && keyword_count > 0) {
    HighlightRequest r = {};
    r.keywords = keywords;
    r.keyword_count = keyword_count;
    r.line = line;
    r.end_marker = end_marker;
    r.keyword_colour = 11;
    r.string_colour = 14;
    print_highlighted_line(r);
  } else {
    printf("%s\r\n", line);
  }
  fflush(stdout);
}

// A page is the console's height less the prompt line and one more; a console
// of two rows or fewer still pages one line at a time.
static int page_size(int count) {
  // 25 rows give a page of 23 lines, or 10 when there are only 10 lines. The floor of 1 matters
  // because callers divide by the result.
  int p = console_height() - 2;
  if (p > count) p = count;
  return p < 1 ? 1 : p;
}

// The key at a More prompt: the next line to show, or -27 to leave.
static int after_more_prompt(int m, int count, int p) {
  int key = pause_key("-- More (PgUp, PgDn, Home, End, Esc quits) --");
  goto_xy(1, where_y() - 1);
  clear_to_eol(0);
  goto_xy(1, where_y());
  if (key == 27) {
    blank_line();
    return -27;
  }
  // 224 announces an extended key whose second code is still waiting. It has to be read here, or
  // the next prompt would take it for a key of its own.
  if (key != 224) return m + 1;
  switch (crt_getch()) {
    case 71:
      clear_screen();
      reset_highlighter();
      return 0;
    case 81:
    case 80:
      clear_screen();
      return m + 1;
    case 79:
      clear_screen();
      // Start of the last, partly filled page: 50 lines in pages of 23 give 50 - 4 = 46.
      return count - count % p;
    case 73:
    case 72:
      clear_screen();
      reset_highlighter();
      // m is the last line of the page on screen, so this is the first line of the page before it:
      // with p = 23, m = 68 gives 23.
      return m - 2 * p + 1 > 0 ? m - 2 * p + 1 : 0;
    default:
      return m + 1;
  }
}

int page_lines(char **lines, int count, int header_attr, int end_marker, int paging, int header,
               char **keywords, int keyword_count) {
  if (!lines || !lines[0]) return 0;
  clear_screen();
  reset_highlighter();
  int start = 0, p = 1;
  for (;;) {
    for (int m = start; m < count;) {
      // Measured again for every line, so a resized console changes the page length at once.
      p = page_size(count);
      print_line(lines, m, header_attr, end_marker, header, keywords, keyword_count);
      if (paging && m > 0 && (m + 1) % p == 0) {
        m = after_more_prompt(m, count, p);
        if (m == -27) return 27;
      } else {
        ++m;
      }
    }
    fflush(stdout);
    if (!paging) return 0;
    set_text_attr(0x70);
    printf("-- End - ESC to Close --");
    reset_text_attr();
    clear_to_eol(0);
    int key = crt_getch();
    if (key == 27) {
      blank_line();
      return 27;
    }
    if (key == 224) {
      int second = crt_getch();
      if (second == 73 || second == 72) {
        int shown = count < p ? count : p;
        // Steps back from the start of the partial last page: 50 lines in pages of 23 give 50 - 4
        // - 23 = 23. Keys not handled here leave start as it was, and the text is shown again from
        // there.
        start = count - count % p - shown;
        if (start < 0) start = 0;
      } else if (second == 71) {
        start = 0;
      }
    }
    clear_screen();
  }
}

// Leaves fg | bg in force for whatever is printed next.
void print_banner(int attr, int fg, int bg) {
  set_text_attr(attr | 0x0F);
  printf("%-79s", " Zemlo 1.27, released 14th May 2023");
  set_text_attr(fg | bg);
  printf("\r\n\r\n");
}
