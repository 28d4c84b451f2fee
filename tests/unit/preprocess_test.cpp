/*
 * Feeds scripts to zemloPreprocess and compares three things: the rewritten text, the returned
 * code and what was printed. The helper `preprocess` makes the heap copy that the pass works on,
 * captures stdout around the call and gathers all three in a PassResult. On success the code is
 * the length of the new text, and the failures tested here have codes of their own. Several tests
 * change globals that the pass reads, so they save the old value and put it back.
 */
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "engine/cli.h"
#include "engine/expr/expr_decompose.h"
#include "engine/preprocess/preprocess.h"
#include "engine/zemlo.h"
#include "incw/heapstr.h"
#include "syscommands/options.h"

namespace {

// An empty script also gives code 0, since the code is the length of the text, so 0 is no sign of
// failure.
struct PassResult {
    int code;
    std::string text;
    std::string printed;
};

// The pass gets the address of the pointer and may leave another text there, so t is read again
// after the call. The result holds its own copy of the text, which is why t can be freed before
// returning.
PassResult preprocess(const std::string &in) {
    char *t = NULL;
    heapstr_append(&t, in.c_str(), -1);
    if (!t) heapstr_append(&t, "", -1);
    testing::internal::CaptureStdout();
    int code = zemloPreprocess(&t, "test", 1, 0);
    fflush(stdout);
    PassResult r{code, t ? t : "", testing::internal::GetCapturedStdout()};
    heapstr_free(&t);
    return r;
}

struct TextCase {
    const char *in;
    const char *out;
};

// Folding needs the operator commands; these cases look at the text alone.
class Preprocessor : public testing::Test {
protected:
    // With folding off, calc stays visible as nested operator commands, as in "[+ 1 [* 2 3]]". The
    // switch is global, so the old value is kept for the tear-down.
    void SetUp() override {
        saved_fold = zemlo_fold_constants;
        zemlo_fold_constants = 0;
    }
    void TearDown() override { zemlo_fold_constants = saved_fold; }
    int saved_fold = 1;
};

TEST_F(Preprocessor, RewritesTheText) {
    // The final line end is dropped, and a removed comment leaves "\r\n" behind. A macro is
    // replaced only as a whole word: XMAX stays when MAX is defined. A define without a value
    // counts as 1, and so does one whose value is only a comment. Line numbers follow the source,
    // so the two-line block comment still leaves #__LINE__ at 3. For calc the expression becomes
    // commands, while expr only gains parentheses: $a+$b*2 turns into $a+($b*2). Escapes become
    // characters, but "\x00" and an escaped quote or backslash stay as written.
    const TextCase cases[] = {
        {"a\nputs \"line \"#__LINE__\n", "a\nputs \"line \"2"},
        {"puts #__LINE__ rest", "puts 1 rest"},
        {"#win gotoxy 1 2\nputs a\n", "puts a"},
        {"set a 1 ;# note\nputs b", "set a 1 ;\r\nputs b"},
        {"puts a#b\nputs c", "puts a\r\nputs c"},
        {"puts \"a#b\"", "puts \"a#b\""},
        {"#define MAX 10\nputs MAX\nputs XMAX\nputs MAX;\n", "puts 10\nputs XMAX\nputs MAX;"},
        {"#define A B\n#define B 7\nputs A\n", "puts 7"},
        {"#define C \"a#b\"\nputs {C }\n", "puts {a }"},
        {"#define d #__date__\nputs {d }\n", "puts {1 }"},
        {"#define E\nputs {E }\n", "puts {1 }"},
        {"#define M 5\n#undef M\nputs {M }\n", "puts {M }"},
        {"#if 0\nputs no\n#else\nputs yes\n#endif\n", "puts yes"},
        {"#ifdef NOPE\nputs no\n#endif\nputs yes", "puts yes"},
        {"#ifndef NOPE\nputs yes\n#endif\n", "puts yes"},
        {"#exec set v 0\n#if $v\nputs no\n#endif\nputs yes", "puts yes"},
        {"#if [set w 3]\nputs yes\n#endif\n", "puts yes"},
        {"puts \"\\x41\\101\"", "puts \"AA\""},
        {"puts {\\t}", "puts {\t}"},
        {"puts \"\\x00\" \\\\ \\\"", "puts \"\\x00\" \\\\ \\\""},
        {"puts a\\\n  b", "puts a  b"},
        {"puts \\#x", "puts #x"},
        {"puts a /* c\nd */ b\nputs #__LINE__", "puts a  b\nputs 3"},
        {"puts a  \nputs b   # comment\nputs c", "puts a\nputs b\r\nputs c"},
        {"puts a\n\n\n\nputs b", "puts a\nputs b"},
        {"puts a\r\n\r\nputs b", "puts a\r\n\r\nputs b"},
        {"puts a\n#exit\n", "puts a"},
        {"set x [calc 1+2*3]", "set x [+ 1 [* 2 3]]"},
        {"set y [calc $a+1]", "set y [+ $a 1]"},
        {"set t [calc $c ? 1 : 2]", "set t [? $c 1 2]"},
        {"set g [calc $::g + 1]", "set g [+ $::g 1]"},
        {"set e [calc ]", "set e [expr {}]"},
        {"set z [expr {$a+$b*2}]", "set z [expr {$a+($b*2)}]"},
        {"set z [expr $a + $b * 2]", "set z [expr $a +( $b * 2)]"},
        {"set z [expr {}]", "set z [expr {}]"},
        {"a [calc 1+2*3] b [expr {$x-1*2}] {expr $y+2*3} \\[calc 1+2\\] [calc 4]",
         "a [+ 1 [* 2 3]] b [expr {$x-(1*2)}] {expr $y+(2*3)} \\[calc 1+2\\] [4]"},
    };
    for (const TextCase &c : cases) {
        PassResult r = preprocess(c.in);
        EXPECT_EQ(r.text, c.out) << "input: " << c.in;
        // Compared with the length of the expected text, so a pass that gives the right text but
        // reports a failure is caught too.
        EXPECT_EQ(r.code, (int)strlen(c.out)) << "input: " << c.in << "\n" << r.printed;
    }
}

TEST_F(Preprocessor, DefinitionsAndMessages) {
    PassResult r = preprocess("#define Q \"say \\\"hi\\\"\"\n#define D #__DATE__ # today\n#deflist\nputs x");
    EXPECT_NE(r.printed.find("MPP deflist:\r\n------------\r\n"), std::string::npos);
    EXPECT_NE(r.printed.find("Q              \tsay \"hi\"\r\n"), std::string::npos) << r.printed;
    size_t d = r.printed.find("D              \t");
    ASSERT_NE(d, std::string::npos);
    // The list pads a name to 15 columns and adds a tab, so the value starts 16 characters after
    // the name.
    EXPECT_EQ(r.printed.substr(d + 16, 2), "20");   // an eight-digit date, not the pattern

    r = preprocess("#echo \"Hello\\tthere\" # trailing\nputs x");
    EXPECT_EQ(r.printed, "Hello\tthere\r\n");
    EXPECT_EQ(r.text, "puts x");
}

// #__FILE__ names the loaded script by its full path, escaped for eval.
TEST_F(Preprocessor, FileNameIsTheLoadedScript) {
    // Copies the whole array, since the test overwrites the path twice and later tests read the
    // same global.
    char saved[sizeof zemloLoadedScript.path];
    memcpy(saved, zemloLoadedScript.path, sizeof saved);
    zemloLoadedScript.path[0] = '\0';
    EXPECT_EQ(preprocess("puts #__FILE__").text, "puts <unknown>");
    EXPECT_EQ(preprocess("#define F #__FILE__\nputs F").text, "puts F") << "nothing loaded, nothing defined";
    // The ".." is resolved first, which leaves "/a$b[1].zem"; then $, [ and ] each get a
    // backslash, so that eval does not substitute them.
    strcpy(zemloLoadedScript.path, "/scripts/../a$b[1].zem");
    EXPECT_EQ(preprocess("puts #__FILE__").text, "puts /a\\$b\\[1\\].zem");
    memcpy(zemloLoadedScript.path, saved, sizeof saved);
}

struct CodeCase {
    const char *in;
    int code;
    // An empty message is found in any output, so rows that have one check the code alone.
    const char *message;   // a line the driver prints
};

TEST_F(Preprocessor, RejectsBrokenScripts) {
    const CodeCase cases[] = {
        {"#if 1\n#if 1\nputs a\n#endif\n#endif\n", -1,
         "Error: #if(def) without matching #endif, or nested #if(def) near line: 4\r\n"
         "       Did you intend a macro '#if' or the comment '# if' ?\r\n"},
        {"puts a\n#endif\n", -2, "Error: Unexpected #endif near line: 2\r\n"},
        {"puts a\nputs \"\\xZZ\"\n", -3, "Error: Invalid Hex or Octal escape sequence near line 2\r\n"},
        {"#define Q \"abc\nputs x\n", -4, "Error: Mismatched double quotes (1)\r\n"},
        {"set a { a\nputs b\n", -5, "Error: 1 too many { braces\r\n"},
        {"puts [set a\n", -6, "Error: 1 too many '[' brackets. Missing ']' bracket(s) near line 1\r\n"},
        {"puts (a\n", -7, "Error: 1 too many ( brackets\r\n"},
        {"#exec nosuchcommand\nputs a", -9, "Unhandled error near line 1\r\n"},
        {"puts a\n#exit\nputs b\n", -12, ""},
        {"set x [calc 1---2]\n", -13, "Preprocessor: Improper combination of + or - in '1---2'"},
        {"", 0, ""},
    };
    for (const CodeCase &c : cases) {
        PassResult r = preprocess(c.in);
        EXPECT_EQ(r.code, c.code) << "input: " << c.in << "\n" << r.printed;
        EXPECT_NE(r.printed.find(c.message), std::string::npos)
            << "input: " << c.in << "\nprinted: " << r.printed;
    }
    // A null text has a code of its own, -10, whereas an empty text is valid and gives 0.
    char *none = NULL;
    EXPECT_EQ(zemloPreprocess(&none, "x", 1, 0), -10);
}

// With escapes on, a backslash before a bracket is an ordinary character and
// the bracket counts; an escaped quote or backslash goes through as a pair.
// With escapes off every pair goes through, and nothing in it counts.
TEST_F(Preprocessor, BracketsAfterABackslash) {
    // In "puts {a\[b}" the bracket counts as open, so the code is -6. In "puts x\} \[y" both kinds
    // are unbalanced and the braces are reported, with -5. With escapes off, "a\[b" passes because
    // the pair is skipped, but "a\[b]" fails since only the closing bracket is counted.
    struct Case {
        int16_t escape;
        const char *in;
        int code;   // 0: the text comes back unchanged
    } cases[] = {{1, "puts a\\[b] x\\{y\\} \\(z)", 0}, {1, "puts \"a\\[b\\\"\"", 0},
                 {1, "puts a\\\\[b]", 0},                 {1, "puts \\[", -6},
                 {1, "puts {a\\[b}", -6},                  {1, "puts x\\} \\[y", -5},
                 {1, "puts \\(", -7},                      {1, "puts \\\" x", 0},
                 {0, "puts a\\[b", 0},                     {0, "puts a\\[b]", -6},
                 {0, "puts \\{ \\)", 0}};
    const int16_t saved = opt_escape;
    for (const Case &c : cases) {
        opt_escape = c.escape;
        PassResult r = preprocess(c.in);
        if (c.code == 0) {
            EXPECT_EQ(r.text, c.in) << c.in;
            EXPECT_EQ(r.code, (int)strlen(c.in)) << c.in << "\n" << r.printed;
        } else {
            EXPECT_EQ(r.code, c.code) << c.in << "\n" << r.printed;
        }
    }
    opt_escape = saved;
}

TEST_F(Preprocessor, BracesDeeperThanTheLineStackKeepTheirBalance) {
    // The stack of open-brace lines holds a thousand; braces past it are
    // counted, so a deep text neither stops early nor gets a false count.
    for (int depth : {1001, 2000, 100000}) {
        const std::string text = "set a " + std::string(depth, '{') + "x" + std::string(depth, '}') + "\nputs b";
        PassResult r = preprocess(text);
        EXPECT_EQ(r.code, (int)text.size()) << depth << "\n" << r.printed.substr(0, 200);
        EXPECT_EQ(r.text, text) << depth;
        EXPECT_EQ(r.printed, "") << depth;
    }
    // The number reported is the difference, 3000 - 1000 = 2000, and the brace named is the one in
    // excess. All three rows go past the line stack.
    struct Unbalanced {
        int open, close;
        const char *message;
    } cases[] = {{2000, 1999, "Error: 1 too many { braces\r\n"},
                 {1500, 1501, "Error: 1 too many } braces\r\n"},
                 {3000, 1000, "Error: 2000 too many { braces\r\n"}};
    for (const Unbalanced &c : cases) {
        PassResult r = preprocess("set a " + std::string(c.open, '{') + std::string(c.close, '}') + "\nputs b\n");
        EXPECT_EQ(r.code, -5) << c.open << " " << c.close;
        EXPECT_NE(r.printed.find(c.message), std::string::npos) << c.open << " " << c.close << "\n" << r.printed;
    }
}

// A macro whose value repeats a macro's name grows the text with the square
// of its length; past the run's budget it stops with its own code, wherever
// the names are substituted, and a self-reference or cycle stays finite.
TEST_F(Preprocessor, MacroExpansionHasALimit) {
    // Joins n copies of w with single blanks, so words("A", 2000) is 2000 + 1999 = 3999 characters
    // long.
    auto words = [](const char *w, size_t n) {
        std::string s;
        for (size_t k = 0; k < n; k++) s += (k ? " " : "") + std::string(w);
        return s;
    };
    const std::string wide = "#define A " + words("A", 50000) + "\n";
    const std::string narrow = "#define A " + words("A", 1000) + "\n";
    // The sizes are far over the limit, not just past it. The second and third rows put a value of
    // 1999 characters in place of 40000 names, about 80 million characters. In the last row one
    // expansion is 1048576 characters, and 70 of them make 73400320. The rows also cover different
    // places of substitution: an ordinary line, an #if condition and an #echo.
    const struct {
        std::string in;
        const char *message;
    } over[] = {
        {wide + "puts A\n", "Error: Macro expansion too long near line 2\r\n"},
        {narrow + "set x 1\n#if {" + words("A", 40000) + "}\n#endif\n",
         "Error: Macro expansion too long near line 3\r\n"},
        {narrow + "#echo " + words("A", 40000) + "\n", "Error: Macro expansion too long near line 2\r\n"},
        // Many expansions that each fit still share one budget.
        {"#define B " + std::string(1 << 20, 'b') + "\nputs {" + words("B", 70) + "}\n",
         "Error: Macro expansion too long near line 2\r\n"},
    };
    for (const auto &c : over) {
        PassResult r = preprocess(c.in);
        EXPECT_EQ(r.code, kMppTooLong) << r.printed.substr(0, 200);
        // Comparing the start of the output, not searching it, also shows that nothing was printed
        // before the message.
        EXPECT_EQ(r.printed.substr(0, 200), c.message);
    }
    // Under the budget the text comes out whole: 2000 copies of the value
    // of 3999 characters, with 1999 blanks between them.
    PassResult fits = preprocess("#define A " + words("A", 2000) + "\nputs {A }\n");
    EXPECT_EQ(fits.code, (int)fits.text.size());
    // The 8 characters of "puts { }" stay around the expansion, so the total is 8 + 7998000 + 1999
    // = 8000007.
    EXPECT_EQ(fits.text.size(), std::string("puts { }").size() + 2000u * 3999u + 1999u);
    // The name left in a result is not expanded again without end: with "A x" as its value, A
    // gains two x and stops.
    const TextCase finite[] = {
        {"#define A A\nputs {A }\n", "puts {A }"},
        {"#define A A x\nputs {A }\n", "puts {A x x }"},
        {"#define A B\n#define B A\nputs {A }\n", "puts {B }"},
    };
    for (const TextCase &c : finite) EXPECT_EQ(preprocess(c.in).text, c.out) << c.in;
}

TEST_F(Preprocessor, BlankRunsOfAnyLengthKeepTheirRule) {
    // Each run is read once: a million blanks stay inside a line, and go
    // before a line end or a comment, as a single one does.
    std::string blanks;
    // Every seventh character is a tab, so a run that is kept must come back with its mixture
    // intact and not as plain blanks.
    for (int k = 0; k < 1000000; k++) blanks += (k % 7 == 3) ? '\t' : ' ';
    // The @ marks where the run goes. An expected text without it means that the whole run must
    // vanish.
    const TextCase cases[] = {
        {"puts {@x}\nputs b", "puts {@x}\nputs b"},
        {"set a 1@\nputs b", "set a 1\nputs b"},
        {"set a 1@# note\nputs b", "set a 1\r\nputs b"},
        {"puts x@#__LINE__ y", "puts x@1 y"},
    };
    for (const TextCase &c : cases) {
        std::string in = c.in, out = c.out;
        in.replace(in.find('@'), 1, blanks);
        if (out.find('@') != std::string::npos) out.replace(out.find('@'), 1, blanks);
        PassResult r = preprocess(in);
        EXPECT_EQ(r.code, (int)out.size()) << c.in << "\n" << r.printed;
        // Compares with EXPECT_TRUE because EXPECT_EQ would print both texts, a million characters
        // each, on a failure.
        EXPECT_TRUE(r.text == out) << c.in << " gave " << r.text.size() << " characters";
    }
}

// The #if makes the pass evaluate a condition; afterwards the caller must find the same
// interpreter pointer and the same autoexec setting as before.
TEST_F(Preprocessor, RestoresAutoexecAndTheGlobalInterpreter) {
    zemloInterp *before = _pglobal_interp;
    const int16_t autoexec = opt_autoexec;
    PassResult r = preprocess("#if 1\nputs a\n#endif\n");
    EXPECT_EQ(r.text, "puts a");
    EXPECT_EQ(_pglobal_interp, before);
    EXPECT_EQ(opt_autoexec, autoexec);
}

}  // namespace
