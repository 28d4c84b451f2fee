// Reading zemlo.man: markup, paging and the topic search.
#include "syscommands/helpfile.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/textutil.h"
#include "engine/expr/mathfunc_table.h"
#include "incw/console.h"
#include "incw/heapstr.h"
#include "incw/highlight.h"
#include "incw/line_input.h"
#include "incw/pager.h"
#include "platform/fs.h"
#include "platform/keys.h"

namespace {

// Shows one topic of the help file page by page, or lists the topics that have a line with a
// keyword. Both commands go through zemloHelpFileSearch, which tidies the wanted text, opens the
// file and passes it to show_topic or list_topics. These read it with next_line and feed markup
// lines to a Markup, which tracks the open blocks and switches the text colour. Lines inside a
// code block go to the highlighter with one of two word lists, this one for batch code.
const char *const kBatchWords[] = {
    "ASSOC",    "ATTRIB",  "BREAK", "CALL",     "CD",       "CHCP",     "CHDIR",  "CHKDSK",   "CLS",
    "CMD",      "COLOR",   "COMP",  "COPY",     "DATE",     "DEFINED",  "DEL",    "DIR",      "DO",
    "ECHO",     "ELSE",    "ENDLOCAL", "ERRORLEVEL", "ERASE", "EXIST",  "EXIT",   "FIND",     "FINDSTR",
    "FOR",      "GOTO",    "IF",    "IN",       "LABEL",    "MD",       "MKDIR",  "MKLINK",   "MODE",
    "MORE",     "MOVE",    "NOT",   "OFF",      "ON",       "PATH",     "PAUSE",  "POPD",     "PROMPT",
    "PUSHD",    "RD",      "REM",   "REN",      "RENAME",   "REPLACE",  "RMDIR",  "ROBOCOPY", "SET",
    "SETLOCAL", "SC",      "SHIFT", "SHUTDOWN", "SORT",     "START",    "SUBST",  "SYSTEMINF", "TASKLIST",
    "TASKKILL", "TIME",    "TITLE", "TREE",     "TYPE",     "VER",      "VERIFY", "VOL",      "XCOPY",
    "WMIC",     "EQU",     "NEQ",   "LSS",      "LEQ",      "GTR",      "GEQ",
};

// Shown by help without a topic. The entries carry no line ends; the printing loop adds them.
const char *const kUsefulCommands[] = {
    " Useful Commands:",
    "",
    " help topic           Show detailed help",
    " help faq             Read the FAQ",
    " help tutorial        Read a short tutorial",
    " help troubleshooting Solve unexpected issues",
    " find keyword         List topics containing keyword",
    " run  ?filename?      Run a script file",
    " option               Show the current option settings",
    " <command>            Run a Windows command if autoexec is on",
    " exit ?n?             Exit the Zemlo shell with optional errorlevel",
    " zemlo.exe /?         Detailed command-line help",
    "",
};

const char kHelpFile[] = "zemlo.man";
// Limits the lines read as well as the topic or keyword asked for.
const int kLineMax = 256;

// A unique_ptr does not call its deleter on null, so a failed open never reaches fclose.
struct FileCloser {
    void operator()(FILE *f) const { fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A list of words as the highlighter takes them; the pointers stay valid
// while the list lives.
struct WordList {
    // Must not change once finish has run, since ptrs points into these strings.
    std::vector<std::string> words;
    std::vector<char *> ptrs;
    // Call it once, after the last word is added. SETLOCAL, for example, ends up before SET; words
    // of equal length keep their order.
    void finish() {
        // Longest first, so that a word is tried before one that begins it.
        std::stable_sort(words.begin(), words.end(),
                         [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
        // Taken after the sort, because sorting moves the strings and would leave earlier pointers
        // aimed at the wrong words.
        for (std::string &w : words) ptrs.push_back(&w[0]);
    }
};

// Without an interpreter the list still holds at_exit and the math function names.
void keyword_list(zemloInterp *interp, WordList *list) {
    for (int i = 0; interp && i < interp->count; i++) list->words.push_back(interp->commands[i].name);
    list->words.push_back("at_exit");
    for (int i = 0; i < ZEMLO_MATH_FUNCTION_COUNT; i++) list->words.push_back(zemloMathFunctionNames[i]);
    list->finish();
}

void batch_list(WordList *list) {
    for (const char *w : kBatchWords) list->words.push_back(w);
    list->finish();
}

void out(const char *text) {
    if (console_is_open)
        console_printf("%s", text);
    else
        fputs(text, stdout);
}

// A NUL at the end is removed as well, because strchr also finds the terminator of the set.
void strip_right(std::string *s, const char *set) {
    while (!s->empty() && strchr(set, s->back())) s->pop_back();
}

// One line of the help file: at most 256 characters, TABs as two blanks,
// trailing blanks and TABs removed. False at the end of the file.
bool next_line(FILE *f, std::string *line) {
    char buf[kLineMax + 1];
    // The end needs both -1 and an empty buffer, so a last line that comes together with -1 is
    // still delivered.
    if (fgetstr(f, buf, kLineMax, 2, 0) == -1 && !buf[0]) return false;
    *line = buf;
    strip_right(line, " \t");
    return true;
}

bool is(const std::string &line, const char *word) { return zemlo_stricmp(line.c_str(), word) == 0; }
bool starts(const std::string &line, const char *prefix) {
    size_t n = strlen(prefix);
    // The line is cut to the length of the prefix before the comparison, so words may follow:
    // "..URL page" starts with "..url".
    return line.size() >= n && zemlo_stricmp(line.substr(0, n).c_str(), prefix) == 0;
}

enum CodeBlock { CODE_NONE, CODE_BATCH, CODE_SCRIPT };

// The open blocks of the markup while the file is read.
struct Markup {
    // A flag, not a depth: two colours opened in a row are closed by a single "..end".
    bool colour_open = false;
    CodeBlock code = CODE_NONE;
    // A link changes no colour. It is noted so that its "..end" is not taken for the end of the
    // topic.
    bool link_open = false;
    int code_colour = 15;

    // Sends a request with nothing but the reset flag, so that a later code block starts afresh.
    void reset_highlighter() {
        HighlightRequest r = {};
        r.reset = 1;
        print_highlighted_line(r);
    }
    // Acts on a markup line. Returns true when it was "..end" that closed
    // nothing (the end of the topic being shown).
    bool apply(const std::string &line) {
        static const struct {
            const char *word;
            int colour;
        } kColours[] = {{"..red", 12},    {"..yellow", 14}, {"..orange", 6}, {"..magenta", 13},
                        {"..cyan", 11},   {"..white", 15},  {"..green", 10}, {"..grey", 7}};
        for (const auto &c : kColours)
            if (is(line, c.word)) return open_colour(c.colour);
        if (is(line, "..bat")) return open_code(CODE_BATCH);
        // Has to stand before the "..a" prefix test below, which "..asm" would match too, opening
        // a link instead of a code block.
        if (is(line, "..code") || is(line, "..asm") || is(line, "..html")) return open_code(CODE_SCRIPT);
        if (is(line, "..end")) return close_block();
        if (starts(line, "..url")) return open_colour(9);
        if (starts(line, "..link") || starts(line, "..a")) link_open = true;
        return false;
    }
    bool open_colour(int colour) {
        set_text_attr(colour);
        colour_open = true;
        return false;
    }
    bool open_code(CodeBlock kind) {
        set_text_attr(code_colour);
        code = kind;
        return false;
    }
    // Closes one block per call in a fixed order: link, then colour, then code. After "..code" and
    // "..red", the first "..end" closes the red and the second the code. With nothing open it
    // returns true, which show_topic takes as the end of the topic.
    bool close_block() {
        if (link_open) {
            link_open = false;
        } else if (colour_open) {
            colour_open = false;
            reset_text_attr();
        } else if (code != CODE_NONE) {
            code = CODE_NONE;
            reset_text_attr();
            reset_highlighter();
        } else {
            return true;
        }
        return false;
    }
};

// The title is padded or cut to 79 characters to form a bar of fixed width. The colour is reset
// before the line end, so it does not run on into the next line.
void print_title(const std::string &line) {
    set_text_attr(62);
    char bar[81];
    snprintf(bar, sizeof bar, "%-79.79s", line.c_str());
    out(bar);
    reset_text_attr();
    out("\r\n");
}

// The flushes on both sides keep the output in order even if the highlighter does not write
// through stdout. Batch code ignores case, since its words are listed in capitals and "echo" has
// to match ECHO.
void print_code_line(const std::string &line, CodeBlock kind, WordList &keywords, WordList &batch) {
    fflush(stdout);
    WordList &list = kind == CODE_BATCH ? batch : keywords;
    HighlightRequest r = {};
    r.keywords = list.ptrs.data();
    r.keyword_count = static_cast<int>(list.ptrs.size());
    r.line = line.c_str();
    r.keyword_colour = kind == CODE_BATCH ? 13 : 11;
    r.string_colour = 14;
    r.ignore_case = kind == CODE_BATCH ? 1 : 0;
    print_highlighted_line(r);
    fflush(stdout);
}

// "-- more --" after a screenful; false when the reader chose to stop. Only
// a terminal is asked: without one every line is shown.
bool more_prompt() {
    if (!key_terminal_live()) return true;
    int key = wait_key("-- more --", 0);
    // Returns to the start of the line and blanks the prompt; the second return puts the next text
    // at the left edge again.
    out("\r");
    clear_to_eol(' ');
    out("\r");
    return key != 27;
}

// Skips forward to the line equal to key, then prints up to the "..end" that closes nothing. A
// following ".name" line does not stop it, so several names can stand above one text. Returns 1
// once the topic was found, also when the reader stopped early.
int show_topic(zemloInterp *interp, FILE *f, const std::string &key, int code_colour) {
    WordList keywords, batch;
    keyword_list(interp, &keywords);
    batch_list(&batch);
    Markup markup;
    markup.code_colour = code_colour;
    bool found = false, titled = false;
    int count = 0, page = console_height() - 2;
    std::string line;
    while (next_line(f, &line)) {
        // The markup call comes first because it must see the lines of skipped topics too;
        // otherwise the open blocks would be out of step when the topic is reached.
        if (markup.apply(line) && found) break;
        if (!found) {
            found = zemlo_stricmp(line.c_str(), key.c_str()) == 0;
            continue;
        }
        // Markup and further topic names are neither printed nor counted for paging.
        if (!line.empty() && line[0] == '.') continue;
        if (!titled)
            print_title(line);
        else if (markup.code != CODE_NONE)
            print_code_line(line, markup.code, keywords, batch);
        else
            out((line + "\r\n").c_str());
        titled = true;
        // With a console height of 25 the first prompt comes after 23 lines. Restarting at -1
        // makes later pages 24 lines long. At a height of 2 or less the count never meets page, so
        // there is no prompt.
        if (++count == page) {
            if (!more_prompt()) break;
            count = -1;
        }
    }
    // The loop may end with a colour or code block still open.
    reset_text_attr();
    markup.reset_highlighter();
    return found ? 1 : 0;
}

int list_topics(FILE *f, const std::string &keyword, int skip_see_also) {
    Markup markup;
    std::vector<std::string> rows;
    std::string line, topic;
    while (next_line(f, &line)) {
        // Tested before the single dot, or "..end" would be taken for a topic named ".end".
        if (line.compare(0, 2, "..") == 0) {
            markup.apply(line);
            continue;
        }
        if (!line.empty() && line[0] == '.') {
            topic = line.substr(1);
            continue;
        }
        if (topic.empty() || !instr_nocase(line.c_str(), keyword.c_str())) continue;
        if (skip_see_also && instr_nocase(line.c_str(), "see also")) continue;
        size_t start = line.find_first_not_of(" \t");
        char row[82];
        // 25 characters, a blank and 54 more make 80, which fits the buffer with its NUL. The
        // fixed width lets the output below split the row at 25.
        snprintf(row, sizeof row, "%-25.25s %-54.54s", topic.c_str(),
                 start == std::string::npos ? "" : line.c_str() + start);
        rows.push_back(row);
        // With the name cleared, further matches are passed over until the next name line, so a
        // topic is listed once.
        topic.clear();
    }
    reset_text_attr();
    std::stable_sort(rows.begin(), rows.end(), [](const std::string &a, const std::string &b) {
        return zemlo_stricmp(a.c_str(), b.c_str()) < 0;
    });
    for (const std::string &r : rows) {
        if (console_is_open) {
            set_text_attr(15);
            out(r.substr(0, 25).c_str());
            reset_text_attr();
            out((r.substr(25) + "\r\n").c_str());
        } else {
            out((r + "\r\n").c_str());
        }
    }
    return static_cast<int>(rows.size());
}

}  // namespace

int zemloHelpFileSearch(zemloInterp *interp, const char *file, const char *topic, int find,
                        int skip_see_also, int code_colour) {
    std::string text = topic ? topic : "";
    if (text.size() > kLineMax) text.resize(kLineMax);
    if (find) {
        set_text_attr(62);
        out("Topic                     Text");
        clear_to_eol(' ');
        reset_text_attr();
        out("\r\n\r\n");
        // Takes off one pair of quotes. Blanks are kept in this mode, so the keyword "copy " in
        // quotes still ends in a blank and does not match "copying".
        if (!text.empty() && text[0] == '"') text.erase(0, 1);
        strip_right(&text, "\t\r\n");
        if (!text.empty() && text.back() == '"') text.pop_back();
        strip_right(&text, "\t\r\n");
    } else {
        // Blanks go too, since zemloCommandHelp puts one after each word and the topic line is
        // compared as a whole.
        strip_right(&text, "\t\r\n ");
        console_clear(' ', -1);
    }
    File f(fs_fopen(file ? file : "", "rb"));
    if (!f) return -1;
    if (find) return list_topics(f.get(), text, skip_see_also);
    // Topic lines begin with a dot, so "faq" is looked up as ".faq".
    return show_topic(interp, f.get(), "." + text, code_colour);
}

int zemloCommandHelp(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) {
        print_banner(16, 15, 0);
        set_text_attr(7);
        for (const char *line : kUsefulCommands) printf("%s\r\n", line);
        return 0;
    }
    std::string words;
    // Joins the words so that a topic name may contain blanks: "help a b" asks for "a b".
    for (int i = 1; i < argc; i++) words += std::string(argv[i] ? argv[i] : "") + " ";
    int r = zemloHelpFileSearch(interp, kHelpFile, words.c_str(), 0, 1, 15);
    if (r == -1) {
        printf("Help file '%s' not found\r\n", kHelpFile);
    } else if (r == 0) {
        strip_right(&words, " ");
        printf("Help topic '%s' not found\r\n", words.c_str());
    }
    // A missing topic or help file is told to the reader but is no error for the script.
    return 0;
}

int zemloCommandFind(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return 0;
    console_clear(' ', -1);
    std::string keyword = argv[1] ? argv[1] : "";
    if (keyword.size() > kLineMax) keyword.resize(kLineMax);
    char heading[300], bar[81];
    // The fixed text, at most 256 characters of keyword and the NUL come to 291 bytes, so 300 are
    // enough.
    snprintf(heading, sizeof heading, " Help topics containing keyword '%s'", keyword.c_str());
    snprintf(bar, sizeof bar, "%-79.79s", heading);
    set_text_attr(62);
    out(bar);
    set_text_attr(7);
    out("\r\n\r\n");
    int n = zemloHelpFileSearch(interp, kHelpFile, keyword.c_str(), 1, 1, 15);
    printf("\r\nFound %i topic(s)\r\n", n);
    return 0;
}
