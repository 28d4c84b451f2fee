// The struct, pointer, raw memory, dictionary and fixed-length string
// commands where their effect on records and blocks matters, beyond what
// the script tests show.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "commands/dicts.h"
#include "commands/fixed_strings.h"
#include "commands/pointers.h"
#include "commands/structs.h"
#include "engine/vars/memory_guard.h"
#include "incw/assoclist.h"
#include "incw/crt_numbers.h"
#include "syscommands/raw_memory.h"
#include "test_interp.h"

namespace {

using MemoryCommands = QuietInterpTest;

// Calls a handler directly, so the words reach it without the script parser touching them. They
// are taken by value to give the handler writable buffers of its own, and argv ends in a null
// pointer that argc does not count.
int run_words(zemloInterp *interp, zemloCmdFunc handler, std::vector<std::string> words) {
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(&w[0]);
    argv.push_back(nullptr);
    return handler(interp, static_cast<int>(words.size()), argv.data(), nullptr);
}

// The width follows the digits written, not the size of the value: 0x123 needs two bytes for its
// three digits, and octal 0123 has width 2 although 83 fits in one byte. Decimal numbers and
// single digits have width 0.
TEST(RadixLiteral, KindsValuesAndWidths) {
    struct {
        const char *text;
        bool numeric;
        int64_t value;
        int width;
    } cases[] = {
        {"0x41", true, 65, 1},        {"&H4142", true, 0x4142, 2},    {"0x123", true, 0x123, 2},
        {"0x4", true, 4, 0},          {"0x0102030405", true, 0x0102030405, 5},
        {"0b01000001", true, 65, 1},  {"&b1", true, 1, 0},            {"0o777", true, 511, 2},
        {"0123", true, 83, 2},        {"07", true, 7, 0},             {"0", true, 0, 0},
        {"-17", true, -17, 0},        {"42", true, 42, 0},            {"abc", false, 0, 0},
        {"", false, 0, 0},            {"12a", false, 0, 0},
    };
    for (auto &c : cases) {
        // Starting from -1 shows up an output that was never written, since 0 is a valid answer
        // for both.
        int64_t v = -1;
        int w = -1;
        short kind = zemloParseRadixLiteral(c.text, &v, &w);
        EXPECT_EQ(kind > 0, c.numeric) << c.text;
        if (!c.numeric) continue;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(w, c.width) << c.text;
    }
    EXPECT_EQ(zemloParseRadixLiteral(nullptr, nullptr, nullptr), 0);
}

// Each key leads one level deeper into nested key and value lists. For "a {x 1}" with keys a, z,
// q, the first is found, z is missing from "x 1", so "z {q v}" is appended there and the result is
// "a {x 1 z {q v}}".
TEST(ListSetPath, ReplacesInPlaceOrAddsTheMissingKeys) {
    struct {
        const char *text;
        std::vector<std::string> keys;
        const char *value, *want;
    } cases[] = {
        {"a 1 b 2", {"b"}, "9", "a 1 b 9"},
        {"a 1", {"c"}, "3", "a 1 c 3"},
        {"", {"x", "y"}, "v", "x {y v}"},
        {"a {x 1 y 2}", {"a", "y"}, "new value", "a {x 1 y {new value}}"},
        {"", {"x", "y"}, "two words", "x {y {two words}}"},
        {"a {x 1}", {"a", "z", "q"}, "v", "a {x 1 z {q v}}"},
        {"k {} j 2", {"k"}, "", "k {} j 2"},
        {"1 a 2 b", {"a"}, "v", "1 a 2 b a v"},  // a value equal to the key is no key
    };
    for (auto &c : cases) {
        std::vector<char *> keys;
        for (std::string &k : c.keys) keys.push_back(&k[0]);
        char *got = zemloListSetPath(c.text, keys.data(), static_cast<int>(keys.size()), c.value, 1);
        ASSERT_NE(got, nullptr) << c.text;
        EXPECT_STREQ(got, c.want) << c.text;
        // The returned text belongs to the caller.
        free(got);
    }
    char *k = const_cast<char *>("a");
    // An empty path or a null value yields null, not an unchanged copy.
    EXPECT_EQ(zemloListSetPath("a 1", &k, 0, "v", 1), nullptr);
    EXPECT_EQ(zemloListSetPath("a 1", &k, 1, nullptr, 1), nullptr);
}

TEST_F(MemoryCommands, StructRecordsAsTheEngineAndDumpSeeThem) {
    ASSERT_EQ(run("struct pt 12 {x 4 y 2}"), 0);
    // The command's result is the block's address in decimal, the same text the struct variable
    // holds as its value.
    int64_t block = crt_atoi64(result().c_str());
    zemloVar *s = zemloGetVar(&interp, "pt", -1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type, ZEMLO_VT_STRUCT);
    EXPECT_EQ(s->length, 12);
    EXPECT_EQ(crt_atoi64(s->val), block);
    ASSERT_NE(s->members, nullptr);
    ASSERT_EQ(s->members->count, 2);
    const char *names[] = {"pt.x", "pt.y"};
    int sizes[] = {4, 2};
    int i = 0;
    for (AssocNode *n = s->members->head; n; n = n->next, i++) {
        zemloVar *m = zemloGetVar(&interp, names[i], -1);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(n->key.type, ASSOC_INT);
        // The member list stores no names or offsets, but each field variable's pointer as an
        // integer key. A field record must therefore stay at its address while the list refers to
        // it.
        EXPECT_EQ(n->key.datum, reinterpret_cast<intptr_t>(m));
        EXPECT_EQ(m->type, ZEMLO_VT_FIELD);
        EXPECT_EQ(m->is_pointer, 1);
        EXPECT_EQ(m->length, sizes[i]);
        // Fields lie one after another: y starts at offset 4, right behind the four bytes of x.
        EXPECT_EQ(crt_atoi64(m->val), block + (i ? 4 : 0));
    }
    // The guard covers the 12 bytes declared, not just the 6 the fields use, and not one byte
    // more.
    EXPECT_TRUE(memguard_fits(block, 12));
    EXPECT_FALSE(memguard_fits(block, 13));
}

TEST_F(MemoryCommands, StructBlocksDieWithEveryWayOfRemovingTheStruct) {
    // In the last entry the struct is local to a proc, so returning from it is what removes the
    // struct; the address is returned to allow checking the block afterwards.
    const char *removals[] = {"struct unset s", "unset s", "clear", "proc p {} {struct s {a 4}; return [addressofb s]}"};
    for (const char *how : removals) {
        SCOPED_TRACE(how);
        int64_t block;
        if (strncmp(how, "proc", 4) == 0) {
            ASSERT_EQ(run(how), 0);
            ASSERT_EQ(run("p"), 0);
            block = crt_atoi64(result().c_str());
        } else {
            ASSERT_EQ(run("struct s {a 4}"), 0);
            block = crt_atoi64(result().c_str());
            ASSERT_TRUE(memguard_fits(block, 4));
            run(how);
            EXPECT_EQ(zemloGetVar(&interp, "s.a", -1), nullptr);
        }
        // Without this, an address that failed to parse as a number would pass the next check for
        // the wrong reason.
        EXPECT_GT(block, 0);
        EXPECT_FALSE(memguard_fits(block, 1));
        EXPECT_EQ(zemloGetVar(&interp, "s", -1), nullptr);
    }
}

TEST_F(MemoryCommands, FieldTextIsEmptyWhenItsAddressIsRefused) {
    ASSERT_EQ(run("struct s {a 4}; => s.a abcd"), 0);
    zemloVar *f = zemloGetVar(&interp, "s.a", -1);
    ASSERT_NE(f, nullptr);
    char *t = zemloFieldText(f);
    EXPECT_STREQ(t, "abcd");
    free(t);
    // A field variable's value is the address text itself, so appending a digit makes it point
    // elsewhere, as 1000 would become 10007. The guard then refuses it and the text comes back
    // empty.
    ASSERT_EQ(run("append s.a 7"), 0);
    t = zemloFieldText(f);
    EXPECT_STREQ(t, "");
    free(t);
    EXPECT_EQ(resolveStructMember(&interp, "s", "s.a"), nullptr);
}

// Joins its words with bars so that a test can see exactly what it was called with, its own name
// included.
int fake_dump(zemloInterp *interp, int argc, char **argv, void *) {
    std::string words;
    for (int i = 0; i < argc; i++) words += std::string(i ? "|" : "") + argv[i];
    zemloSetResult(interp, words.c_str(), 0);
    return 0;
}

TEST_F(MemoryCommands, StructDumpRunsDumpWithTheWordsFromTheSubcommandOn) {
    // Removing the command first shows that struct dump depends on it: the call fails while no
    // dump is registered and works once one is. The subcommand matches in either case, but is
    // passed on as typed, hence DUMP in the result.
    zemloDeleteCommand(&interp, "dump");
    ASSERT_EQ(run("struct s {a 4}"), 0);
    EXPECT_EQ(run("struct dump s"), 1);
    zemloRegisterCommand(&interp, "dump", fake_dump, nullptr, 0);
    ASSERT_EQ(run("struct DUMP s -x"), 0);
    EXPECT_EQ(result(), "DUMP|s|-x");
}

TEST_F(MemoryCommands, SetbChangesNothingWhenTheWriteDoesNotFit) {
    ASSERT_EQ(run("set v abc; set w 1094795585; setb p w"), 0);
    // Copied into a string, as a pointer to the old value could go stale or follow a change, and
    // the comparison would then prove nothing.
    std::string before = zemloGetVar(&interp, "p", -1)->val;
    EXPECT_EQ(run("setb p v"), 1);  // eight bytes do not fit "abc"
    EXPECT_EQ(before, zemloGetVar(&interp, "p", -1)->val);
    EXPECT_STREQ(zemloGetVar(&interp, "v", -1)->val, "abc");
}

TEST_F(MemoryCommands, MakestrNeverLeavesAByteLengthPastTheValue) {
    ASSERT_EQ(run("set v abcdefghij"), 0);
    zemloVar *v = zemloGetVar(&interp, "v", -1);
    // Set by hand to play a value with a recorded byte length. If it stayed 10 after the value
    // shrank to 3 characters, a reader trusting it would run past the end.
    v->length = 10;
    ASSERT_EQ(run("makestr 3 x v"), 0);
    EXPECT_STREQ(v->val, "xxx");
    EXPECT_EQ(v->length, 3);
    ASSERT_EQ(run("set w ab"), 0);
    zemloVar *w = zemloGetVar(&interp, "w", -1);
    w->length = 2;
    ASSERT_EQ(run("makestr 6 y w"), 0);
    EXPECT_STREQ(w->val, "yyyyyy");
    EXPECT_EQ(w->length, 2);  // kept: it lies inside the new value
    ASSERT_EQ(run("set z abcd"), 0);
    zemloVar *z = zemloGetVar(&interp, "z", -1);
    z->length = 4;
    ASSERT_EQ(run("makestr 2 NUL z"), 0);
    EXPECT_EQ(z->length, 2);
    // Compares three bytes, the two NULs asked for and the terminator; a string comparison would
    // stop at the first.
    EXPECT_EQ(memcmp(z->val, "\0\0\0", 3), 0);
}

TEST_F(MemoryCommands, RandomstrVarKeepsEveryByteWithItsLength) {
    ASSERT_EQ(run("randomstr 64 5 -var r"), 0);
    EXPECT_EQ(result(), "1");
    zemloVar *r = zemloGetVar(&interp, "r", -1);
    ASSERT_NE(r, nullptr);
    // The recorded length counts all 64 bytes, where strlen would stop early at any NUL among
    // them. The terminator follows as a 65th byte.
    EXPECT_EQ(r->length, 64);
    EXPECT_EQ(r->val[64], '\0');
}

TEST_F(MemoryCommands, MemsetOnAVariableShortensItsByteLength) {
    ASSERT_EQ(run("set v abcdef"), 0);
    zemloVar *v = zemloGetVar(&interp, "v", -1);
    v->length = 6;
    // The value becomes just the two bytes written, not "xxcdef", and the length has to follow it
    // down from 6.
    ASSERT_EQ(run("memset v x 2"), 0);
    EXPECT_STREQ(v->val, "xx");
    EXPECT_EQ(v->length, 2);
}

TEST_F(MemoryCommands, RawMemoryHandlerGoesByTheNameItWasCalledWith) {
    // One handler serves several commands and chooses by its first word, which it also puts at the
    // head of its error message.
    EXPECT_EQ(run_words(&interp, zemloCommandMalloc, {"ms", "v", "x", "1"}), 1);
    ASSERT_EQ(run("set ::errorMsg"), 0);
    EXPECT_EQ(result().rfind("ms: Invalid argument(s)", 0), 0u) << result();
    ASSERT_EQ(run_words(&interp, zemloCommandMalloc, {"malloc", "3"}), 0);
    int64_t a = crt_atoi64(result().c_str());
    // Asking for 3 bytes gives a block of 4, so the guard accepts 4 and refuses 5.
    EXPECT_TRUE(memguard_fits(a, 4));
    EXPECT_FALSE(memguard_fits(a, 5));
    ASSERT_EQ(run_words(&interp, zemloCommandMalloc, {"free", result()}), 0);
    EXPECT_FALSE(memguard_fits(a, 1));
}

TEST_F(MemoryCommands, ContentDecodesItsOwnEscapes) {
    // The handler receives a backslash and a letter here, not a tab, because no parser ran first.
    // It must decode both the text and the opening mark to find the "b" between tab and bar.
    ASSERT_EQ(run_words(&interp, zemloCommandContent, {"content", "a\\tb|c", "\\t", "|"}), 0);
    EXPECT_EQ(result(), "b");
    ASSERT_EQ(run_words(&interp, zemloCommandContent, {"content", "x\\ny", "[", "]"}), 0);
    EXPECT_EQ(result(), "x\ny");  // not found: the decoded word
}

// Every dict command clears the tag first; those that return a dictionary
// text set it, so that `set` makes its target a dictionary variable.
TEST_F(MemoryCommands, DictCommandsLeaveTheKindTag) {
    // Order matters: the append, lappend and unset rows work on the variable d that the dict set
    // row creates.
    struct {
        const char *script;
        int tag;
    } cases[] = {
        {"dict create a 1", 7},      {"dict create", 0},       {"dict merge {a 1} {b 2}", 7},
        {"dict get {a 1} a", 0},     {"dict remove {a 1} a", 7}, {"dict remove {a 1}", 0},
        {"dict replace {a 1} b 2", 7}, {"dict set d k v", 0},   {"dict append d k w", 7},
        {"dict lappend d k w", 7},   {"dict unset d k", 7},    {"dict keys {a 1}", 0},
        {"dict map {k v} {a 1} {}", 7},
    };
    for (auto &c : cases) {
        // No row expects 3, so a command that leaves the tag untouched fails its row.
        interp.last_result_type = 3;
        ASSERT_EQ(run(c.script), 0) << c.script;
        EXPECT_EQ(interp.last_result_type, c.tag) << c.script;
    }
}

}  // namespace
