/*
 * Runs the is_ commands as scripts and compares the text they leave as result, mostly through
 * tables of script and expected result. The rows of a table run in order in one interpreter, so a
 * row may rely on variables set by an earlier one and must not be moved without care. Where a
 * command fails, the completion code and the message are checked as well.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_interp.h"

namespace {

using PredicateTest = QuietInterpTest;

TEST_F(PredicateTest, Values) {
    expect_all({
        {"is_null {}", "1"},
        {"is_null { }", "0"},
        {"is_numeric 3,5 -comma", "1"},
        {"is_numeric 3,5", "0"},
        {"is_numeric {}", "0"},
        {"is_numeric -+12-", "1"},  // signs and digits in any order
        {"is_numeric .5", "1"},
        {"is_numeric 1.2.3", "0"},
        {"is_numeric 1e5", "0"},
        {"is_numeric 1,5,5 -comma", "0"},
    });
}

TEST_F(PredicateTest, IsMod) {
    // A zero divisor or a word that is no number gives 0 and no error. With a script, a 0 may be
    // either its completion code or a false test, so the `set x` rows show whether the script ran.
    // The last row starts from "keep" because after `set x 0` a result left alone and a result of
    // 0 look the same.
    expect_all({
        {"is_mod 10 5", "1"},
        {"is_mod 10 3", "0"},
        {"is_mod 10 0", "0"},
        {"is_mod -4 2", "1"},
        {"is_mod 10 abc", "0"},
        {"is_mod -9223372036854775808 -1", "1"},
        {"is_mod 9 -3", "1"},
        // With a script: its completion code when the remainder is 0.
        {"set x 0; is_mod 10 5 {set x 1}", "0"},
        {"set x", "1"},
        {"set x 0; is_mod 10 3 {set x 1}", "0"},
        {"set x", "0"},
        {"is_mod 10 5 {error oops}", "1"},
        {"is_mod 10 5 {break}", "3"},
        {"set r keep; is_mod 10 0 {set x 2}", "keep"},
    });
}

TEST_F(PredicateTest, VariablesAndElements) {
    // One variable of each kind for the table below. The stack is empty until the row that pushes
    // onto it, so the two is_empty rows for s depend on their order.
    ASSERT_EQ(run("set a(1) x; set a(2) {}; set plain v; set blank {}; stack create s 3; const k 1; static st 2"), 0);
    expect_all({
        {"is_empty {}", "1"},
        {"is_empty nosuch", "1"},
        {"is_empty a(9)", "0"},  // a missing element of an existing array
        {"is_empty nosuch(1)", "0"},
        {"is_empty a(1)", "0"},
        {"is_empty a", "0"},
        {"is_empty plain", "0"},
        {"is_empty blank", "1"},
        {"is_empty s", "1"},
        {"stack push s item; is_empty s", "0"},
        {"is_set plain", "1"},
        {"is_set nosuch", "0"},
        {"is_set a(1)", "1"},
        {"is_set a(3)", "0"},
        {"is_set A(1)", "0"},
        {"set ab 1; is_set a b", "1"},  // the words are joined
        {"is_set -x plain", "1"},
        {"is_set -nocase", "0"},
        {"is_const k", "1"},
        {"is_const plain", "0"},
        {"is_const nosuch", "0"},
        {"is_const", "0"},
        {"is_static st", "1"},
        {"is_static plain", "0"},
        {"is_static nosuch", "0"},
        {"is_pointer {}", "0"},
        {"is_pointer", "0"},
        {"is_pointer plain", "0"},
    });
    // The value of plain is still v, and is_pointer gave 0 for it above, so the command goes by
    // the flag and not by the text.
    ASSERT_EQ(zemloSetVarPointerFlag(&interp, "plain", 1), 1);
    expect_all({{"is_pointer plain", "1"}});
    ASSERT_EQ(run("set ::errorMsg {}"), 0);
    // Unlike is_const and is_static, which answer 0 for a missing variable, is_pointer fails.
    EXPECT_EQ(run("is_pointer nosuch"), 1);
    EXPECT_EQ(message(), "is_pointer: Variable 'nosuch' not found at level 0 in root\r\n");
}

TEST_F(PredicateTest, ProcsAndScopes) {
    expect_all({
        {"is_proc set", "0"},
        {"is_proc nosuch", "0"},
        {"proc p {} {}; is_proc p", "1"},
        {"set g 1; proc q {} {list [is_set g] [is_set ::g]}; q", "0 1"},
    });
}

TEST_F(PredicateTest, CharacterClasses) {
    struct Class {
        const char *name;
        std::string members;  // every byte of the class, in order
    };
    std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ", lower = "abcdefghijklmnopqrstuvwxyz", digits = "0123456789";
    std::string punct;
    // Codes 33 to 126 are the visible ASCII characters; without the 62 letters and digits, 32
    // marks remain.
    for (int c = 33; c <= 126; c++)
        if (!isalnum(c)) punct += static_cast<char>(c);
    // The members must stand in ascending byte order, digits before capitals before small letters,
    // because the loop below collects them that way.
    const Class classes[] = {
        {"is_alpha", upper + lower},      {"is_alnum", digits + upper + lower},
        {"is_digit", digits},             {"is_lower", lower},
        {"is_upper", upper},              {"is_xdigit", digits + "ABCDEFabcdef"},
        {"is_space", "\t\n\v\f\r "},       {"is_punct", punct},
    };
    for (const Class &cl : classes) {
        std::string found;
        // Starts at 1 because a zero byte would end the C string. Each byte goes in through a
        // variable, so that a bracket, quote or blank is not read as script syntax. Bytes from 128
        // up belong to no class.
        for (int c = 1; c < 256; c++) {
            std::string one(1, static_cast<char>(c));
            ASSERT_EQ(set_var(&interp, "t", one.c_str()), 0);
            ASSERT_EQ(run(std::string(cl.name) + " $t"), 0);
            if (result() == "1") found += one;
        }
        EXPECT_EQ(found, cl.members) << cl.name;
        ASSERT_EQ(run(std::string(cl.name) + " {}"), 0);
        EXPECT_EQ(result(), "0") << cl.name << " of an empty text";
    }
    expect_all({
        {"is_alpha abc", "1"},
        {"is_digit 12a", "0"},
        {"is_upper AB\xc4", "0"},
        {"set w abc; is_alpha w -var", "1"},
        {"set w ab1; is_alpha w -var", "0"},
        {"is_alpha nosuch -var", "0"},
        {"is_alpha w x -var", "1"},  // only the word after the text is looked at
    });
    // -var on a variable that is no plain one fails without a message.
    ASSERT_EQ(run("set arr(1) x; set ::errorMsg {}"), 0);
    EXPECT_EQ(run("is_alpha arr -var"), 1);
    EXPECT_EQ(message(), "");
    // The handler of is_alpha, registered under another name, rejects the call, so it chooses the
    // class by the command name. A new class therefore needs more than a registration.
    zemloRegisterCommand(&interp, "is_vowel", zemloGetCommand(&interp, "is_alpha")->handler, nullptr, 0);
    EXPECT_EQ(run("is_vowel a"), 1);
    EXPECT_EQ(message(), "Unknown command is_vowel at level 0 in root\r\n");
}

TEST_F(PredicateTest, ArgumentCounts) {
    const char *scripts[] = {"is_null", "is_numeric", "is_mod 1", "is_empty", "is_set", "is_static", "is_proc",
                             "is_alpha"};
    // is_const and is_pointer are left out because they accept a call without arguments and answer
    // 0. What these calls print is captured and dropped; only the code is compared.
    for (const char *s : scripts) {
        testing::internal::CaptureStdout();
        int code = run(s);
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, ZEMLO_STOP) << s;
    }
}

}  // namespace
