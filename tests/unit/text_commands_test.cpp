/*
 * Checks URL coding by calling the C functions directly, and the text commands by running scripts
 * through a fresh interpreter. The direct tests pass each returned heap string through a helper
 * that copies and frees it. The script tests look at the return code and the result, and where a
 * command edits a variable they also read the variable's stored value, because the result alone
 * would not show where the edit took place.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "commands/text_utilities.h"
#include "test_interp.h"

namespace {

// Takes ownership of a returned string. Null becomes a visible marker, so an unexpected null fails
// as a readable mismatch; free accepts null.
std::string take(char *s) {
    std::string r = s ? s : "<null>";
    free(s);
    return r;
}

TEST(UrlCoding, EncodesAndDecodesByteByByte) {
    struct {
        const char *plain, *encoded;
    } cases[] = {{"a b&c", "a+b%26c"}, {"\xE4", "%E4"}, {"x/y?z=1", "x%2Fy%3Fz%3D1"}, {"$-_.!*'(),", "$-_.!*'(),"}};
    for (auto &c : cases) {
        EXPECT_EQ(take(url_encode(c.plain)), c.encoded) << c.plain;
        EXPECT_EQ(take(url_decode(c.encoded)), c.plain) << c.encoded;
    }
    EXPECT_EQ(url_encode(""), nullptr);
    EXPECT_EQ(url_encode(nullptr), nullptr);
    EXPECT_EQ(url_decode(nullptr), nullptr);
}

// One hex digit after the percent sign is enough: %4x takes all three characters and gives byte 4,
// while %zz stays as written. An escape cut off by the end, as in %2, stays too. In %%41 the first
// sign is kept and the second starts the escape. %00 decodes to a terminator, so the text ends
// there.
TEST(UrlCoding, DecodesOnlyEscapesThatStartWithAHexDigit) {
    struct {
        const char *in, *out;
    } cases[] = {{"a%zzb", "a%zzb"}, {"%G1x", "%G1x"}, {"%4x", "\x04"}, {"%41%2", "A%2"},
                 {"50%", "50%"},     {"a%00b", "a"},   {"%%41", "%A"}};
    for (auto &c : cases) EXPECT_EQ(take(url_decode(c.in)), c.out) << c.in;
}

using TextCommands = QuietInterpTest;

TEST_F(TextCommands, FailuresThatLeaveZeroAsResult) {
    const char *scripts[] = {"cmp abc a 0", "cmp abc a 1 -3", "set a(k) x; replacechar a(j) x y",
                             "set a(k) x; replacechar a() x y"};
    for (const char *s : scripts) {
        EXPECT_EQ(run(s), 1) << s;
        EXPECT_EQ(result(), "0") << s;
    }
}

TEST_F(TextCommands, AddslashVarCreatesAMissingVariable) {
    EXPECT_EQ(run("addslash p -var"), 0);
    EXPECT_EQ(result(), "");
    zemloVar *v = zemloGetVar(&interp, "p", -1);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->val, "");
    // An empty value counts as none: it stays empty.
    EXPECT_EQ(run("addslash p -var"), 0);
    EXPECT_STREQ(zemloGetVar(&interp, "p", -1)->val, "");
    // C: gains a closing backslash, and that backslash is stored doubled.
    ASSERT_EQ(run("set p C:; addslash p -var"), 0);
    EXPECT_STREQ(zemloGetVar(&interp, "p", -1)->val, "C:\\\\");
}

// The value goes from padded to ded, then e, then nothing, while its address stays the same. The
// last result, e, is the character chomp took off.
TEST_F(TextCommands, InPlaceEditsKeepTheValueBlock) {
    ASSERT_EQ(run("set v {  padded  }"), 0);
    const char *block = zemloGetVar(&interp, "v", -1)->val;
    const char *scripts[] = {"string trim v -var", "trimprefix v pad", "replacechar v d {}", "chomp v 1"};
    for (const char *s : scripts) {
        ASSERT_EQ(run(s), 0) << s;
        EXPECT_EQ(zemloGetVar(&interp, "v", -1)->val, block) << s;
    }
    EXPECT_EQ(result(), "e");
    EXPECT_STREQ(block, "");
}

TEST_F(TextCommands, ToWcharWritesLittleEndianUnitsAndAZeroUnit) {
    ASSERT_EQ(run("string to_wchar {A\xE4} w"), 0);
    zemloVar *w = zemloGetVar(&interp, "w", -1);
    ASSERT_NE(w, nullptr);
    // The length counts the bytes of the two units without the closing zero unit; the six-byte
    // comparison below covers that unit too.
    EXPECT_EQ(w->length, 4);
    const unsigned char want[] = {'A', 0, 0xE4, 0, 0, 0};
    EXPECT_EQ(memcmp(w->val, want, sizeof want), 0);
    ASSERT_EQ(run("wchar_length w"), 0);
    EXPECT_EQ(result(), "2");
    ASSERT_EQ(run("wchar_to_string w"), 0);
    EXPECT_EQ(result(), "A\xE4");
}

// Stands in for the map command in the table. If string map looked its command up by name, the
// result would be this word.
int fake_map(zemloInterp *interp, int, char **, void *) {
    zemloSetResult(interp, "fake", 0);
    return 0;
}

// `string map` is the map command itself, with the words from the subcommand
// on: whatever the table holds under the name map does not change it.
TEST_F(TextCommands, StringMapIsTheMapCommand) {
    ASSERT_EQ(run("string map {a b b a} abba"), 0);
    EXPECT_EQ(result(), "baab");
    zemloDeleteCommand(&interp, "map");
    zemloRegisterCommand(&interp, "map", fake_map, nullptr, 0);
    ASSERT_EQ(run("string MAP -nocase {A 1} aAa"), 0);
    EXPECT_EQ(result(), "111");
    // The last word names an existing variable, so the variable itself is edited; in the first
    // call abba names none and is taken as the text.
    ASSERT_EQ(run("set t abc; string map {b {}} t; set t"), 0);
    EXPECT_EQ(result(), "ac");
    EXPECT_EQ(run("string map {a} abc"), 1);
    ASSERT_EQ(run("set ::errorMsg"), 0);
    // Compares the start of the message alone, so whatever follows it is free to change.
    EXPECT_EQ(result().rfind("map: Error unpaired arglist:'a...' argcount:1", 0), 0u) << result();
}

}  // namespace
