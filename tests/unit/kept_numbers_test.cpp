// Kept reals: a real read twice from a variable's text in a replayed
// expression is kept beside the text, every reading is what the text reader
// gives for that text, and after any writer changed the text the expression
// answers as it does on a fresh copy of the new text.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/numbers/kept_numbers.h"
#include "engine/numbers/ops_numbers.h"
#include "engine/numbers/ops_operand.h"
#include "engine/vars/array_vars.h"
#include "engine/vars/kept_forms.h"
#include "incw/hash_table.h"
#include "incw/numtext.h"
#include "tests/unit/test_interp.h"

namespace {

int fail(zemloInterp *interp, const std::string &why) {
    zemloSetResult(interp, why.c_str(), 0);
    return 1;
}

// keptnum NAME: "1" while NAME keeps a number read from its text (a form or
// a noted real), else "0".
int keptnum_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 2) return fail(interp, "usage: keptnum NAME");
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    double real = 0.0;
    const bool kept = v && (zemloKeptFind(v, ZEMLO_KEPT_NUMBER) || zemloVarKeptReal(v, &real));
    zemloSetResult(interp, kept ? "1" : "0", 0);
    return 0;
}

// The array variable name of t and the text of its element key, or NULLs.
const zemloVar *element_of(zemloInterp *interp, const char *name, const char *key, const char **text) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    *text = nullptr;
    if (!v || v->type != ZEMLO_VT_ARRAY || !v->table) return nullptr;
    const hash_node *n = v->table->find_entry(key);
    if (!n) return nullptr;
    *text = n->value;
    return v;
}

// keptelem NAME KEY: "1" while element KEY of array NAME keeps a number read
// from its text, else "0".
int keptelem_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 3) return fail(interp, "usage: keptelem NAME KEY");
    const char *text = nullptr;
    const zemloVar *v = element_of(interp, argv[1], argv[2], &text);
    zemloValue *b = v ? zemloElementBlock(v, text) : nullptr;
    zemloSetResult(interp, b && zemloKeptFindOn(b, ZEMLO_KEPT_NUMBER) ? "1" : "0", 0);
    return 0;
}

// same A B: fails, saying both, unless A and B are the same text.
int same_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 3) return fail(interp, "usage: same A B");
    if (strcmp(argv[1], argv[2]) != 0) return fail(interp, std::string("<") + argv[1] + "> <> <" + argv[2] + ">");
    zemloSetResult(interp, "", 0);
    return 0;
}

struct Interp : TestInterp {
    Interp() {
        zemloRegisterCommand(&in, "keptnum", keptnum_cmd, nullptr, 0);
        zemloRegisterCommand(&in, "same", same_cmd, nullptr, 0);
        zemloRegisterCommand(&in, "keptelem", keptelem_cmd, nullptr, 0);
    }
};

bool same_real(double a, double b) { return a == b || (isnan(a) && isnan(b)); }

const char *const kTexts[] = {
    "1.5", "-0.25", "+2.75", "1e3", "1.5e-7", "2.", ".5", "-.5", "0.1", "1.000000000000001", "3.141592653589793",
    "1.5e400", "-1e400", "1e-400", "nan", "inf", "-inf", "-0.0", "0x1F", "0x1.8p1", "017", "0o17", "0b101", "&h1F",
    " 1.5", "1.5 ", "1,5", "1.5x", "1.5.2", "e5", "3", "-3", "9223372036854775808", "18446744073709551617",
    "", "{}", "abc", "1.5\t", "\n2.5",
};

}  // namespace

// Each text read through the variable, again and again (so that a form is
// kept where one may be), gives what the readers give for the text itself.
TEST(KeptNumbers, EveryReadingIsTheTextReaders) {
    for (const char *text : kTexts) {
        Interp t;
        ASSERT_EQ(set_var(&t.in, "x", text), 0);
        const OpsMathOperand m = ops_math_operand(text);
        const OpsCompareOperand c = ops_compare_operand(text);
        for (int pass = 0; pass < 4; pass++) {
            zemloVar *v = zemloGetVar(&t.in, "x", -1);
            ASSERT_NE(v, nullptr);
            const OpsMathOperand km = zemloVarMathOperand(v);
            EXPECT_EQ(km.real, m.real) << "<" << text << "> pass " << pass;
            EXPECT_EQ(km.whole, m.whole) << "<" << text << "> pass " << pass;
            EXPECT_TRUE(same_real(km.value, m.value)) << "<" << text << "> pass " << pass;
            const OpsCompareOperand kc = zemloVarCompareOperand(v);
            EXPECT_EQ(kc.cls, c.cls) << "<" << text << "> pass " << pass;
            EXPECT_EQ(kc.whole, c.whole) << "<" << text << "> pass " << pass;
            EXPECT_TRUE(same_real(kc.value, c.value)) << "<" << text << "> pass " << pass;
            EXPECT_STREQ(kc.text, ops_compare_operand(v->val).text) << "<" << text << "> pass " << pass;
        }
        // Only a real is kept: an integer's text reads faster than a form is found.
        zemloVar *v = zemloGetVar(&t.in, "x", -1);
        EXPECT_EQ(zemloKeptFind(v, ZEMLO_KEPT_NUMBER) != nullptr, m.real || c.cls == 2) << "<" << text << ">";
    }
}

// Every writer of a value, after its real was kept: the expressions answer as
// on a copy of the new text, never with the number of the old.
TEST(KeptNumbers, EveryWriterLeavesTheExpressionsRight) {
    struct Write {
        const char *initial;
        const char *write;
    };
    const Write kWrites[] = {
        {"1.5", "set x 2.25"},
        {"1.5", "set x 1.5"},
        {"1.5", "set x 7"},
        {"1.5", "set x abc"},
        {"1.5", "append x 25"},
        {"1.5", "lappend x 2"},
        {"1.5", "setl x 9"},
        {"1.5", "setr x 7"},
        {"1.5", "mid x 8 3"},
        {"1.5", "binary set x 39"},
        {"1.5", "incr x"},
        {"1.5", "+= x 2"},
        {"1.5", "string trim x -var"},
        {"1.5", "set at [addressofb x]; memset $at 7 1"},
        {"1.5", "unset x; set x 0.125"},
        {"1.5", "cp_replace x 3.75"},
        {"1.5", "cp_poke x 0 4"},
        {"1.5", "proc w {} {upvar x y; set y 6.5}; w"},
        {"1.5", "proc w {} {upvar x y; append y 5}; w"},
        {"1.5", "proc w {} {global x; set x -2.5}; w"},
        {"1.5", "proc w {} {set ::x 0.5}; w"},
        {"1.5", "upvar 0 x y; set y 9.25"},
    };
    const char *const kReads[] = {"expr {$x * 2.0 + 1}", "expr {$x < 2.0}", "expr {$x - 0.5}"};
    const int16_t verbose = opt_verbose;
    opt_verbose = 0;
    for (const Write &w : kWrites) {
        for (const char *read : kReads) {
            Interp t;
            ASSERT_EQ(t.eval("lib zemlo_cplug"), 0) << t.result();
            std::string r = read, copy = r;
            copy.replace(copy.find("$x"), 2, "$_f");
            std::string script = std::string("set x {") + w.initial + "}; foreach _ {1 2 3 4} {set _ [" + r + "]}; same [keptnum x] 1; " + w.write +
                                 "; set _f $x; same [catch {" + r + "} _a]$_a [catch {" + copy + "} _b]$_b; same [catch {" +
                                 r + "} _a]$_a [catch {" + copy + "} _b]$_b";
            EXPECT_EQ(t.eval(script.c_str()), 0) << script << "\n" << t.result();
            t.eval("lib zemlo_cplug -unload -nocomplain");
        }
    }
    opt_verbose = verbose;
}

// Through an alias, read from both levels, written on either side.
TEST(KeptNumbers, AliasesAreReadRightFromEitherLevel) {
    Interp t;
    const char *script =
        "set g 1.5; array set arr {k 2.5}\n"
        "proc r {} {upvar g y; upvar arr(k) e; set o {}\n"
        " foreach _ {1 2 3} {lappend o [expr {$y * 2.0}] [expr {$e * 2.0}]}\n"
        " set y 3.5; set e 4.5; lappend o [expr {$y * 2.0}] [expr {$e * 2.0}]; set o}\n"
        "set o [r]; foreach _ {1 2 3} {lappend o [expr {$g * 2.0}] [expr {$arr(k) * 2.0}]}\n"
        "set g 0.25; lappend o [expr {$g * 2.0}]; proc q {} {upvar g y; expr {$y * 2.0}}; lappend o [q] [q]\n"
        "set o";
    ASSERT_EQ(t.eval(script), 0) << t.result();
    EXPECT_EQ(t.result(),
              "3.000000000000000 5.000000000000000 3.000000000000000 5.000000000000000 3.000000000000000 "
              "5.000000000000000 7.000000000000000 9.000000000000000 7.000000000000000 9.000000000000000 "
              "7.000000000000000 9.000000000000000 7.000000000000000 9.000000000000000 0.500000000000000 "
              "0.500000000000000 0.500000000000000");
}

// A real text an expression wrote and noted reads as the readers read it
// without the note: for the arithmetic and relational readings alike, and a
// text that only looks like a noted one (one digit changed) is read afresh.
TEST(KeptNumbers, NotedRealTextsReadAsTheirDigits) {
    std::vector<double> values = {0.0, -0.0, 0.1, -0.1, 1.0 / 3, 2.5, -2.5, 1e-20, -1e-20, 9007199254740993.0,
                                  123456789.123, 4503599627370496.5, 1e15, -9.999999999999999};
    uint64_t seed = 12345;
    for (int i = 0; i < 3000; i++) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        values.push_back(ldexp((double)(seed >> 11), (int)(seed % 70) - 100) * ((seed >> 7) & 1 ? -1 : 1));
    }
    for (double v : values) {
        char text[400];
        const int n = format_real(text, sizeof text, v, 15);
        ASSERT_GT(n, 0);
        OpsMathOperand plain_math = ops_math_operand(text);
        OpsCompareOperand plain_compare = ops_compare_operand(text);
        ops_note_real_text(text, (size_t)n, fixed_text_value(v, 15));
        const OpsMathOperand m = ops_math_operand(text);
        const OpsCompareOperand c = ops_compare_operand(text);
        EXPECT_EQ(m.real, plain_math.real) << text;
        EXPECT_EQ(memcmp(&m.value, &plain_math.value, sizeof m.value), 0) << text;
        EXPECT_EQ(m.whole, plain_math.whole) << text;
        EXPECT_EQ(c.cls, plain_compare.cls) << text;
        EXPECT_EQ(memcmp(&c.value, &plain_compare.value, sizeof c.value), 0) << text;
        // One digit changed at either end.
        for (int end = 0; end < 2; end++) {
            std::string other(text);
            const size_t at = end ? other.size() - 1 : other.find_first_of("123456789");
            if (at == std::string::npos) continue;
            other[at] = other[at] == '9' ? '1' : (char)(other[at] + 1);
            double want = 0.0;
            ASSERT_TRUE(ops_real_value(other.c_str(), &want));
            const OpsMathOperand o = ops_math_operand(other.c_str());
            EXPECT_EQ(memcmp(&o.value, &want, sizeof want), 0) << other;
        }
    }
}

// An integer text noted as an answer is known again only for exactly its
// digits: for every length an integer's text can have, a text that differs
// from it in any one place, or is one character shorter or longer, is not.
TEST(KeptNumbers, NotedIntegerTextsAreKnownByEveryDigit) {
    const int64_t values[] = {0, 7, -7, 42, 100, -100, 1234567, 12345678, -1234567, 123456789012345678,
                              INT64_MAX, INT64_MIN, -1000000000000000000};
    for (int64_t v : values) {
        char text[kIntTextSize];
        const size_t n = format_i64(text, v);
        ops_note_whole_text(text, n, v);
        int64_t got = 0;
        ASSERT_TRUE(ops_whole_of_text(text, n, &got)) << text;
        EXPECT_EQ(got, v) << text;
        for (size_t at = 0; at < n; at++) {
            std::string other(text, n);
            other[at] = other[at] == '9' ? '8' : '9';
            EXPECT_FALSE(ops_whole_of_text(other.c_str(), n, &got)) << other << " for " << text;
        }
        const std::string longer = std::string(text, n) + "0";
        EXPECT_FALSE(ops_whole_of_text(longer.c_str(), longer.size(), &got)) << longer;
        if (n > 1) {
            EXPECT_FALSE(ops_whole_of_text(text, n - 1, &got)) << text;
        }
    }
}

// Each text as an array's element, read again and again by both readers:
// every reading is what the readers give for the text itself, and only a
// real leaves a form on the element's block.
TEST(KeptNumbers, EveryElementReadingIsTheTextReaders) {
    for (const char *text : kTexts) {
        Interp t;
        ASSERT_EQ(t.eval("set a(k) 0"), 0) << t.result();
        ASSERT_EQ(zemloSetArrayElement(&t.in, "a", "k", text, 0, 0, 0), 0) << text;
        const OpsMathOperand m = ops_math_operand(text);
        const OpsCompareOperand c = ops_compare_operand(text);
        for (int pass = 0; pass < 4; pass++) {
            const char *et = nullptr;
            const zemloVar *v = element_of(&t.in, "a", "k", &et);
            ASSERT_NE(v, nullptr);
            const OpsMathOperand km = zemloElementMathOperand(v, et);
            EXPECT_EQ(km.real, m.real) << "<" << text << "> pass " << pass;
            EXPECT_EQ(km.whole, m.whole) << "<" << text << "> pass " << pass;
            EXPECT_TRUE(same_real(km.value, m.value)) << "<" << text << "> pass " << pass;
            const OpsCompareOperand kc = zemloElementCompareOperand(v, et);
            EXPECT_EQ(kc.cls, c.cls) << "<" << text << "> pass " << pass;
            EXPECT_EQ(kc.whole, c.whole) << "<" << text << "> pass " << pass;
            EXPECT_TRUE(same_real(kc.value, c.value)) << "<" << text << "> pass " << pass;
            EXPECT_STREQ(kc.text, c.text) << "<" << text << "> pass " << pass;
        }
        // Only a real is kept: an integer's text reads faster than a form is found.
        ASSERT_EQ(t.eval("keptelem a k"), 0);
        if (t.result() == std::string("1")) {
            EXPECT_TRUE(m.real || c.cls == 2) << "<" << text << ">";
        }
    }
}

// Every writer of an element, after its real was kept on the element: the
// expressions answer as on a copy of the new text, never with the old number.
TEST(KeptNumbers, EveryElementWriterLeavesTheExpressionsRight) {
    const char *const kWrites[] = {
        "set a(k) 2.2500000000000001",
        "set a(k) 1.2345678901234567",
        "set a(k) 7",
        "set a(k) abc",
        "append a(k) 25",
        "lappend a(k) 2",
        "incr a(k)",
        "array set a {k 0.1250000000000001}",
        "unset a(k); set a(k) 0.3750000000000001",
        "unset a; set a(k) 0.6250000000000001",
        "string trim a(k) -var",
        "set b $a(k); set a(k) 4.5000000000000001; set a(k) ${b}5",
        "proc w {} {upvar a(k) e; set e 6.5000000000000001}; w",
        "proc w {} {upvar a(k) e; append e 5}; w",
        "proc w {} {global a; set a(k) -2.5000000000000001}; w",
        "upvar 0 a(k) e; set e 9.2500000000000001",
    };
    const char *const kReads[] = {"expr {$a(k) * 2.0 + 1}", "expr {$a(k) < 2.0}", "expr {$a(k) - 0.5}"};
    const int16_t verbose = opt_verbose;
    opt_verbose = 0;
    for (const char *w : kWrites) {
        for (const char *read : kReads) {
            Interp t;
            std::string r = read, copy = r;
            copy.replace(copy.find("$a(k)"), 5, "$_f");
            // A text too long to be noted: each reading reads its digits
            // until the element keeps them.
            const std::string compare =
                "same [catch {" + r + "} _a]$_a [catch {" + copy + "} _b]$_b; ";
            std::string script = "set a(k) 1.23456789012345678901234567890123; foreach _ {1 2 3 4} {set _ [" + r +
                                 "]}; same [keptelem a k] 1; " + w + "; set _f $a(k); " + compare + compare;
            EXPECT_EQ(t.eval(script.c_str()), 0) << script << "\n" << t.result();
        }
    }
    opt_verbose = verbose;
}

// A real text the relational reader read (and may have noted, a written
// constant most often) reads afterwards as both readers read its digits.
TEST(KeptNumbers, ComparedRealTextsReadAsTheirDigits) {
    std::vector<std::string> texts(std::begin(kTexts), std::end(kTexts));
    for (const char *t : {"0.000000001", "1e-12", "0.1000000000000001", "-123456.7890123456789", "1.5e+300",
                          "12345678901234567890123456789.5", "0x1.8p1000", "  2.5e-3", "7.25 ", "1_000.5"})
        texts.push_back(t);
    for (const std::string &text : texts) {
        const char *t = text.c_str();
        const OpsMathOperand m = ops_math_operand_digits(t);
        const OpsCompareOperand c = ops_compare_operand_digits(t);
        for (int pass = 0; pass < 2; pass++) {
            const OpsCompareOperand kc = ops_compare_operand(t);
            const OpsMathOperand km = ops_math_operand(t);
            int64_t whole = 0;
            if (ops_plain_integer(t, &whole)) continue;
            EXPECT_EQ(km.real, m.real) << "<" << text << ">";
            EXPECT_EQ(km.whole, m.whole) << "<" << text << ">";
            EXPECT_EQ(memcmp(&km.value, &m.value, sizeof m.value), 0) << "<" << text << ">";
            if (text == "{}") continue;
            EXPECT_EQ(kc.cls, c.cls) << "<" << text << ">";
            EXPECT_EQ(kc.whole, c.whole) << "<" << text << ">";
            EXPECT_EQ(memcmp(&kc.value, &c.value, sizeof c.value), 0) << "<" << text << ">";
        }
    }
}
