/*
 * Runs short scripts through the evaluator and checks return codes, results, recorded calls and
 * printed text. The cap command stores its words in g_calls, which constructing an Interp empties,
 * so a test reads the calls made since its latest interpreter was built. The switches zemlo_debug
 * and opt_stacktrace are process-wide: the tests put them back before they check the captured
 * output, so a failed check cannot leave them on for later tests.
 */
#include <gtest/gtest.h>

#include <stdint.h>

#include <stdexcept>

#include <string>
#include <vector>

#include "engine/zemlo.h"
#include "tests/unit/test_interp.h"
#include "incw/stack.h"
#include "incw/strarray.h"

namespace {

// Records the words each call receives.
std::vector<std::vector<std::string>> g_calls;

int capture(zemloInterp *interp, int argc, char **argv, void *) {
    std::vector<std::string> words;
    // A null word is stored as <null>, because building a std::string from a null pointer is
    // undefined.
    for (int i = 0; i < argc; i++) words.push_back(argv[i] ? argv[i] : "<null>");
    g_calls.push_back(words);
    zemloSetResult(interp, "captured", 0);
    return 0;
}

// Every built-in command plus `cap`, which records the words it was given.
struct Interp : TestInterp {
    Interp() {
        zemloRegisterCommand(&in, "cap", capture, nullptr, 0);
        g_calls.clear();
    }
};

using Words = std::vector<std::string>;

struct WordsCase {
    const char *script;
    Words expected;  // words after the command name
};

class EvalWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(EvalWords, AssemblesWords) {
    Interp t;
    set_var(&t.in, "v", "val");
    set_var(&t.in, "l", "a {} b");
    ASSERT_EQ(t.eval(GetParam().script), 0) << GetParam().script;
    // This must be an ASSERT: when cap did not run, g_calls[0] below would index an empty vector.
    ASSERT_EQ(g_calls.size(), 1u);
    Words got(g_calls[0].begin() + 1, g_calls[0].end());
    EXPECT_EQ(got, GetParam().expected) << GetParam().script;
}

// Expansion splits a braced word or a variable's value into list elements, and an empty element
// stays written as {}. A quoted word after {*} stays whole, and {*}{} adds no word. The bracketed
// [6 + 1] yields its own text, not 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, EvalWords,
    ::testing::Values(WordsCase{"cap {*}{a {} b}", {"a", "{}", "b"}},
                      WordsCase{"cap {*}{}", {}},
                      WordsCase{"cap {*}abc", {"abc"}},
                      WordsCase{"cap {*}\"a b\"", {"a b"}},
                      WordsCase{"cap {*}$l x", {"a", "{}", "b", "x"}},
                      WordsCase{"cap pre${v}post", {"prevalpost"}},
                      WordsCase{"cap \"a $v [set v]\"", {"a val val"}},
                      WordsCase{"cap {a $v}", {"a $v"}},
                      WordsCase{"cap a\\tb", {"a\\tb"}},  // backslashes stay in the words
                      WordsCase{"cap [6 + 1]", {"6 + 1"}}));

TEST(Eval, NumberCommandsAndEmptyScripts) {
    Interp t;
    ASSERT_EQ(t.eval("5 6"), 0);
    EXPECT_EQ(t.result(), "5");
    // The result is preset so that the empty script can be seen to leave it alone.
    zemloSetResult(&t.in, "kept", 0);
    ASSERT_EQ(t.eval(""), 0);
    EXPECT_EQ(t.result(), "kept");
    EXPECT_EQ(t.eval("-"), 6);  // looked up as a command: the operator's arity report
}

TEST(Eval, SubstOnlyJoinsTheFirstCommand) {
    Interp t;
    // The argument 1 asks for substitution without execution: the first command's words come back
    // as a list, with b c braced again, and nothing after the semicolon is touched.
    ASSERT_EQ(t.eval("a \"b c\" d; cap never", 1), 0);
    EXPECT_EQ(t.result(), "a {b c} d");
    EXPECT_TRUE(g_calls.empty());
}

TEST(Eval, BracketCodes) {
    Interp t;
    // Code 3 from a bracketed command does not stop the outer one: cap still runs, eval returns 0
    // and the code is left in last_code. Code 4, tried next, ends the evaluation and becomes its
    // return value.
    ASSERT_EQ(t.eval("proc br {} {return -code 3}\ncap [br]"), 0);
    EXPECT_EQ(t.in.last_code, 3);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(t.eval("proc co {} {return -code 4}\ncap [co]"), 4);
    EXPECT_EQ(g_calls.size(), 1u);  // the word was dropped, the command not run
}

TEST(Eval, ReturnInsideAProcIsSuccessForTheCaller) {
    Interp t;
    ASSERT_EQ(t.eval("proc p {} {return x; cap never}\np"), 0);
    EXPECT_EQ(t.result(), "x");
    EXPECT_TRUE(g_calls.empty());
}

TEST(Eval, CounterWrapsAroundDefined) {
    Interp t;
    // Starting from the largest value, one counted command must step to INT32_MIN. A plain signed
    // increment would be undefined at this point.
    t.in.cmd_counter = INT32_MAX;
    ASSERT_EQ(t.eval("cap a"), 0);
    EXPECT_EQ(t.in.cmd_counter, INT32_MIN);
    t.in.cmd_counter = 0;
    ASSERT_EQ(t.eval("cap a; 5; cap b"), 0);
    EXPECT_EQ(t.in.cmd_counter, 2);  // number commands are not counted
}

TEST(Eval, GlobalCommandRunsInTheRootFrame) {
    Interp t;
    ASSERT_EQ(t.eval("proc p {} {set loc 1; ::set g 2}\np"), 0);
    // The lookup happens after p has returned, so g is found only if ::set wrote it outside p's
    // own frame.
    EXPECT_NE(zemloGetVar(&t.in, "g", 0), nullptr);
}

TEST(Eval, DictionaryTagIsClearedExceptForSet) {
    Interp t;
    // A tag planted beforehand shows that running cap resets it; starting from 0 would prove
    // nothing.
    t.in.last_result_type = 7;
    ASSERT_EQ(t.eval("cap x"), 0);
    EXPECT_EQ(t.in.last_result_type, 0);
}

TEST(Lists, BracketSectionPrintsNothingWithoutTheDebugSwitch) {
    char **items = nullptr;
    testing::internal::CaptureStdout();
    int n = TclTokenised3("a [b c] d", &items, 0);
    std::string out = testing::internal::GetCapturedStdout();
    // The bracket section counts as one item although it contains a blank: a, [b c] and d make
    // three.
    EXPECT_EQ(n, 3);
    EXPECT_EQ(out, "");
    argv_free(&items, n);
    zemlo_debug = 1;
    testing::internal::CaptureStdout();
    n = TclTokenised3("[b c]", &items, 1);
    out = testing::internal::GetCapturedStdout();
    zemlo_debug = 0;
    EXPECT_EQ(out, "TclTokenised3() added square bracket sect '{[b c]}'\r\n");
}

TEST(Subst, SwitchesAndReferences) {
    Interp t;
    set_var(&t.in, "x", "1");
    set_var(&t.in, "a b", "spaced");
    // The two switches work separately: with cmds at 0, $x still becomes 1 while [set y 2] stays
    // as text. A $ before a blank is copied as it stands, and so is an escaped bracket together
    // with its backslash.
    struct {
        const char *text;
        int vars, cmds;
        const char *expected;
    } cases[] = {
        {"a $x [set y 2]", 1, 1, "a 1 2"},
        {"a $x [set y 2]", 1, 0, "a 1 [set y 2]"},
        {"cost $ 5 \\[x]", 1, 1, "cost $ 5 \\[x]"},
        {"${a b}!", 1, 1, "spaced!"},
        {"$x", 0, 1, "$x"},
    };
    for (auto &c : cases) {
        char *r = zemloSubst(&t.in, c.text, c.vars, c.cmds, 1);
        ASSERT_NE(r, nullptr) << c.text;
        EXPECT_STREQ(r, c.expected) << c.text;
        free(r);
    }
}

TEST(Subst, IndirectReferences) {
    Interp t;
    set_var(&t.in, "p", "q");
    set_var(&t.in, "q", "7");
    // The reference is followed twice: p holds q, and q holds 7.
    char *r = zemloDerefIndirect(&t.in, "$p");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r, "7");
    free(r);
    r = zemloSubstVarRefs(&t.in, "{one}{two}");
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r, "onetwo");
    free(r);
    // A leading $ is accepted. An empty index, a name that starts with a digit and a missing pair
    // of parentheses each give 0.
    EXPECT_EQ(is_array_reference("$a(1)"), 1);
    EXPECT_EQ(is_array_reference("a()"), 0);
    EXPECT_EQ(is_array_reference("1(2)"), 0);
    EXPECT_EQ(is_array_reference("a"), 0);
}

}  // namespace

namespace {

// The console clears each trace line to its end with blanks; compare without them.
std::string strip_line_ends(std::string s) {
    std::string out;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t eol = s.find("\r\n", pos);
        // A last line without \r\n runs to the end of the text and gets no line end added; pos
        // then lands past the end, which stops the loop.
        if (eol == std::string::npos) eol = s.size();
        std::string line = s.substr(pos, eol - pos);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        if (eol < s.size()) out += "\r\n";
        pos = eol + 2;
    }
    return out;
}

TEST(Tracing, TracedCommandsPrintEntryAndReturn) {
    Interp t;
    char star[] = "set";
    char *names[] = {star};
    // Tracing is limited to set and the counter starts at 4, so both printed lines carry a known
    // number while cap in the same script prints nothing.
    t.in.trace_on = 1;
    t.in.trace_names = names;
    t.in.trace_count = 1;
    t.in.cmd_counter = 4;
    testing::internal::CaptureStdout();
    int code = t.eval("set a {x y}; cap a");
    std::string out = testing::internal::GetCapturedStdout();
    // names and star are local arrays that end before t is destroyed, so the interpreter must drop
    // its pointer to them. This comes before the ASSERT, which may leave the test early.
    t.in.trace_on = 0;
    t.in.trace_names = nullptr;
    t.in.trace_count = 0;
    ASSERT_EQ(code, 0);
    EXPECT_EQ(strip_line_ends(out), "Exec 4 (0)> 'set a {x y}'\r\nRetn 4 (0)> 'set' -> 'x y'\r\n");
}

TEST(Tracing, CallTraceIsPrintedInnermostFirst) {
    Interp t;
    opt_stacktrace = 1;
    testing::internal::CaptureStdout();
    // The failure happens three procs deep, hence level 3 in the message. The trace starts at the
    // failing set and works outwards to a, showing arguments in braces where there are any.
    int code = t.eval("proc c {} {set nope}\nproc b {} {c}\nproc a {} {b x}\na");
    std::string out = testing::internal::GetCapturedStdout();
    opt_stacktrace = 0;
    EXPECT_EQ(code, 1);
    EXPECT_EQ(strip_line_ends(out),
              "Error: set: Variable 'nope' not found at level 3 in c\r\n"
              "\r\n"
              "   At: set {nope}\r\n"
              "   In: c\r\n"
              "   In: b {x}\r\n"
              "   In: a\r\n");
    // Nothing of this error's trace may remain, or it would mix with that of the next one.
    EXPECT_EQ(zemloCallTrace().count(), 0);
}

}  // namespace

// Queues a key for the single-step prompt. The tests push their keys before calling eval, so the
// prompt finds its answer waiting.
extern "C" void console_key_push(int code);

namespace {

TEST(SingleStep, QuitStopsBeforeTheCommandAndResumeRunsOn) {
    Interp t;
    zemlo_single_step = 1;
    console_key_push('q');
    testing::internal::CaptureStdout();
    int code = t.eval("cap first");
    std::string out = testing::internal::GetCapturedStdout();
    // Quitting is reported as code 6 and also switches stepping off, so later evaluations run
    // without a prompt.
    EXPECT_EQ(code, 6);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(zemlo_single_step, 0);
    EXPECT_NE(out.find("[cap]"), std::string::npos);

    zemlo_single_step = 1;
    console_key_push('x');  // not a prompt key: asked again
    // One r is enough for both commands: it ends stepping at the first prompt, and cap b runs
    // without a further key.
    console_key_push('r');
    testing::internal::CaptureStdout();
    code = t.eval("cap a; cap b");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(zemlo_single_step, 0);
}

}  // namespace

namespace {

int thrower(zemloInterp *, int, char **, void *) { throw std::runtime_error("boom"); }

TEST(Exceptions, AProcTurnsAnEscapingFailureIntoAnError) {
    Interp t;
    zemloRegisterCommand(&t.in, "boom", thrower, nullptr, 0);
    // Kept for comparison: the current frame must be this one again both when the exception
    // becomes code 1 and when it leaves eval altogether.
    zemloCallFrame *root = t.in.callframe;
    opt_stacktrace = 1;
    testing::internal::CaptureStdout();
    // uplevel runs boom in outer's frame while inner is still active, so the exception passes
    // through a changed call frame as well as two procs. The frame, the handler depth and the call
    // trace must all be back in order afterwards.
    int code = t.eval("proc inner {} {uplevel 1 {boom}}\nproc outer {} {inner}\nouter");
    testing::internal::GetCapturedStdout();
    opt_stacktrace = 0;
    EXPECT_EQ(code, 1);
    EXPECT_EQ(t.in.callframe, root);
    EXPECT_EQ(zemlo_handler_depth, 0);
    EXPECT_EQ(zemloCallTrace().count(), 0);
    EXPECT_THROW(t.eval("::boom"), std::runtime_error);  // no proc to stop it: passed on
    EXPECT_EQ(t.in.callframe, root);
    EXPECT_EQ(zemlo_handler_depth, 0);
}

}  // namespace

namespace {

// Deletes the command named by its word, as rename to "" does.
int zap(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc > 1) zemloDeleteCommand(interp, argv[1]);
    return 0;
}

TEST(Procs, AProcThatDeletesItselfFinishesItsBody) {
    // p is deleted directly from its own body, from a proc that its body calls, and while it runs
    // with an argument on behalf of q. In each case the rest of the body must still run, including
    // the substitution of [set x done].
    const char *cases[] = {
        "proc p {} {zap p; cap after [set x done]}\np",
        "proc p {n} {if0 $n; cap after [set x done]}\nproc if0 {n} {zap p}\np 1",
        "proc p {n} {zap p; cap after [set x done]}\nproc q {} {p 1}\nq",
    };
    for (const char *script : cases) {
        Interp fresh;
        zemloRegisterCommand(&fresh.in, "zap", zap, nullptr, 0);
        g_calls.clear();
        EXPECT_EQ(fresh.eval(script), 0) << script;
        ASSERT_EQ(g_calls.size(), 1u) << script;
        EXPECT_EQ(g_calls[0], (Words{"cap", "after", "done"})) << script;
        // Shows that the deletion really took effect, so the body did not finish merely because
        // zap was ignored.
        EXPECT_EQ(zemloGetCommand(&fresh.in, "p"), nullptr) << script;
    }
}

}  // namespace
