// A dictionary variable's kept text is always the text its table makes, and
// leads back to the table only while it is current and reads back exactly.
#include <gtest/gtest.h>

#include <string>

#include "engine/vars/dict_kept_text.h"
#include "engine/vars/dictionaries.h"
#include "engine/vars/kept_forms.h"
#include "incw/hash_table.h"
#include "tests/unit/test_interp.h"

namespace {

std::string kept_text(zemloVar *v) {
    size_t len = 0;
    const char *t = zemloDictKeptText(v, &len);
    return t ? std::string(t, len) : std::string("(none)");
}

}  // namespace

TEST_F(QuietInterpTest, ADictionaryTextLeadsBackToItsTableWhileCurrent) {
    ASSERT_EQ(run("dict set d a 1; dict set d b {x y}; dict set e a 1"), 0);
    zemloVar *d = zemloGetVar(&interp, "d", -1), *e = zemloGetVar(&interp, "e", -1);
    ASSERT_TRUE(d && e);
    const std::string text = kept_text(d);
    EXPECT_EQ(text, dicttext::table_text(*d->table));
    // Any word holding that very text, not only the kept block itself.
    EXPECT_EQ(zemloDictOfText(text.c_str()), d);
    EXPECT_EQ(zemloDictOfText((text + " ").c_str()), nullptr);
    EXPECT_EQ(zemloDictOfText(text.substr(0, text.size() - 1).c_str()), nullptr);
    // Another dictionary handed out since does not push it out.
    EXPECT_EQ(zemloDictOfText(kept_text(e).c_str()), e);
    EXPECT_EQ(zemloDictOfText(text.c_str()), d);
    // Changed by any way: the old text leads nowhere.
    for (const char *change : {"dict set d a 2", "dict unset d a", "array set d z 1", "dict clear d"}) {
        const std::string before = kept_text(d);
        ASSERT_EQ(zemloDictOfText(before.c_str()), d) << change;
        ASSERT_EQ(run(change), 0) << change;
        EXPECT_EQ(zemloDictOfText(before.c_str()), nullptr) << change;
    }
    // A text with an element that does not read back leads nowhere either.
    ASSERT_EQ(set_var(&interp, "v", "x{ y"), 0);
    ASSERT_EQ(run("dict set d a $v; dict set d b 2"), 0);
    EXPECT_EQ(zemloDictOfText(kept_text(d).c_str()), nullptr);
    ASSERT_EQ(run("dict set d a plain"), 0);
    EXPECT_EQ(zemloDictOfText(kept_text(d).c_str()), d);
    // Nor a text whose variable is gone.
    const std::string gone = kept_text(e);
    ASSERT_EQ(run("unset e"), 0);
    EXPECT_EQ(zemloDictOfText(gone.c_str()), nullptr);
}

TEST_F(QuietInterpTest, AValueChangedInPlaceEditsTheKeptText) {
    ASSERT_EQ(run("dict set d a 1; dict set d b {two words}; dict set d c 3; dict set d e end"), 0);
    zemloVar *d = zemloGetVar(&interp, "d", -1);
    ASSERT_TRUE(d);
    // Each value of c, then of the first and last pairs, in turn: the same
    // length, longer, shorter, empty, braced, not reading back, and back.
    const char *values[] = {"9", "12345", "", "x y", "{", "q}r", "7", "a\\b", "", "last"};
    for (const char *key : {"c", "a", "e", "b"})
        for (const char *value : values) {
            kept_text(d);
            ASSERT_EQ(set_var(&interp, "v", value), 0);
            const std::string script = std::string("dict set d ") + key + " $v";
            ASSERT_EQ(run(script), 0) << script;
            // Edited, not dropped: the variable still keeps a text.
            zemloKept *k = zemloKeptFind(d, ZEMLO_KEPT_DICT_TEXT);
            ASSERT_NE(k, nullptr) << script << " " << value;
            ASSERT_NE(k->u.dict.text, nullptr) << script;
            std::string now;
            const bool exact = dicttext::write_table(*d->table, now);
            EXPECT_EQ(std::string(k->u.dict.text, k->u.dict.len), now) << script << " " << value;
            EXPECT_EQ(k->u.dict.inexact == 0, exact) << script << " " << value;
        }
    // append edits it in place too.
    kept_text(d);
    ASSERT_EQ(run("dict append d a more"), 0);
    ASSERT_NE(zemloKeptFind(d, ZEMLO_KEPT_DICT_TEXT), nullptr);
    EXPECT_EQ(kept_text(d), dicttext::table_text(*d->table));
    // A text not read since its last few edits is dropped rather than
    // edited again: a long run of writes costs no more than before.
    kept_text(d);
    ASSERT_EQ(run("dict set d a 1; dict set d c 2"), 0);
    ASSERT_NE(zemloKeptFind(d, ZEMLO_KEPT_DICT_TEXT), nullptr);
    ASSERT_EQ(run("for {set i 0} {< $i 20} {incr i} {dict set d a $i}"), 0);
    const zemloKept *left = zemloKeptFind(d, ZEMLO_KEPT_DICT_TEXT);
    EXPECT_TRUE(!left || !left->u.dict.text);
    EXPECT_EQ(kept_text(d), dicttext::table_text(*d->table));
}

// Whether a dictionary's text would read back is known without its text, and
// stays right through sets that add pairs, replace values of either kind,
// grow the table, and through writes of other kinds.
TEST_F(QuietInterpTest, ATableKnowsWhetherItsTextReadsBackWithoutTheText) {
    ASSERT_EQ(run("dict set d a 1"), 0);
    zemloVar *d = zemloGetVar(&interp, "d", -1);
    ASSERT_TRUE(d);
    const char *forms[] = {"7", "x y", "", "{", "q}r", "a\\b", "{in} out", "\"q"};
    const size_t n_forms = sizeof forms / sizeof *forms;
    const char *others[] = {"", "dict unset d key3", "dict append d a {{}", "dict lappend d key2 z",
                            "dict set d key4 sub x"};
    for (int i = 0; i < 400; i++) {
        ASSERT_EQ(set_var(&interp, "k", (std::string(i % 9 ? "key" : "{key") + std::to_string(i % 150)).c_str()), 0);
        ASSERT_EQ(set_var(&interp, "v", forms[static_cast<size_t>(i) % n_forms]), 0);
        const std::string script = std::string("dict set d $k $v; ") + others[i % 5 == 0 ? (i / 5) % 5 : 0];
        ASSERT_EQ(run(script), 0) << script;
        std::string now;
        const bool exact = dicttext::write_table(*d->table, now);
        ASSERT_EQ(zemloDictTableReadsBack(d), exact) << i;
        // Asked again, with no text made between: the count kept answers.
        const zemloKept *k = zemloKeptFind(d, ZEMLO_KEPT_DICT_TEXT);
        ASSERT_NE(k, nullptr) << i;
        EXPECT_EQ(k->u.dict.inexact == 0, exact) << i;
        if (i % 7 == 0) {
            EXPECT_EQ(kept_text(d), now) << i;
        }
    }
}

// A pair added with no resize due goes into the kept text where the table's
// order puts it (first, between others, last), whatever the forms of its key
// and value, read between the adds or not; a value set after it still finds
// its place.
TEST_F(QuietInterpTest, APairAddedGoesIntoTheKeptText) {
    ASSERT_EQ(run("dict set d a 1"), 0);
    zemloVar *d = zemloGetVar(&interp, "d", -1);
    ASSERT_TRUE(d);
    const char *forms[] = {"7", "x y", "", "{", "q}r", "a\\b", "{in} out"};
    const size_t n_forms = sizeof forms / sizeof *forms;
    for (int i = 0; i < 300; i++) {
        if (i % 3) kept_text(d);
        ASSERT_EQ(set_var(&interp, "k", (std::string(i % 5 ? "key" : "a key ") + std::to_string(i)).c_str()), 0);
        ASSERT_EQ(set_var(&interp, "v", forms[static_cast<size_t>(i) % n_forms]), 0);
        const bool in_place = d->table->needs_resize() == 0 && zemloKeptFind(d, ZEMLO_KEPT_DICT_TEXT);
        // Values set longer and shorter move the pairs after them.
        ASSERT_EQ(set_var(&interp, "w", std::string(static_cast<size_t>(i % 7), 'x').c_str()), 0);
        const std::string script = i % 4 ? "dict set d $k $v" : "dict set d a $w; dict set d key1 $w; dict set d $k $v";
        ASSERT_EQ(run(script), 0) << script;
        zemloKept *k = zemloKeptFind(d, ZEMLO_KEPT_DICT_TEXT);
        if (in_place) {
            ASSERT_NE(k, nullptr) << i;
        }
        if (k && k->u.dict.text) {
            std::string now;
            const bool exact = dicttext::write_table(*d->table, now);
            ASSERT_EQ(std::string(k->u.dict.text, k->u.dict.len), now) << i;
            ASSERT_EQ(k->u.dict.inexact == 0, exact) << i;
        }
    }
    EXPECT_EQ(kept_text(d), dicttext::table_text(*d->table));
    ASSERT_EQ(run("dict set d key7 changed; dict set d {a key 10} {two words}"), 0);
    EXPECT_EQ(kept_text(d), dicttext::table_text(*d->table));
    char *got = nullptr;
    ASSERT_TRUE(d->table->get("a key 10", &got) && got);
    EXPECT_EQ(std::string(got), "two words");
}

TEST_F(QuietInterpTest, AValueGrownByLappendIsTheLongerValueSet) {
    ASSERT_EQ(run("dict set d a 1; dict set d b {two words}; dict set d c {}; dict set d e end"), 0);
    zemloVar *d = zemloGetVar(&interp, "d", -1);
    ASSERT_TRUE(d);
    // Words of each form onto values of each form, the text read between
    // some appends (so it is edited) and not between others; then a value set
    // shorter, longer and back in the grown block, and grown again.
    const char *words[] = {"7", "x y", "", "{", "}", "q}r", "a\\b", "{in} {out}", "plain"};
    std::string model[4] = {"1", "two words", "", ""};
    const char *keys[] = {"a", "b", "c", "new"};
    for (int round = 0; round < 2; round++)
        for (int k = 0; k < 4; k++)
            for (size_t w = 0; w < sizeof words / sizeof *words; w++) {
                ASSERT_EQ(set_var(&interp, "w", words[w]), 0);
                const std::string script = std::string("dict lappend d ") + keys[k] + " $w";
                ASSERT_EQ(run(script), 0) << script;
                dicttext::append(model[k], std::string(words[w]));
                char *now = nullptr;
                ASSERT_TRUE(d->table->get(keys[k], &now) && now);
                EXPECT_EQ(std::string(now), model[k]) << script << " round " << round;
                EXPECT_EQ(result(), dicttext::table_text(*d->table)) << script;
                if ((w + round) % 3) {
                    EXPECT_EQ(kept_text(d), dicttext::table_text(*d->table)) << script;
                }
                if (w == 4 && round == 0) {
                    // Set shorter, longer, and back in the grown block.
                    for (const char *v : {"s", "a much longer value than before", "{x"}) {
                        ASSERT_EQ(set_var(&interp, "v", v), 0);
                        ASSERT_EQ(run(std::string("dict set d ") + keys[k] + " $v"), 0);
                        model[k] = v;
                        EXPECT_EQ(kept_text(d), dicttext::table_text(*d->table)) << v;
                    }
                }
            }
    // Several words at once, onto a key not there yet.
    ASSERT_EQ(run("dict lappend d fresh 1 {2 3} {}"), 0);
    char *fresh = nullptr;
    ASSERT_TRUE(d->table->get("fresh", &fresh) && fresh);
    EXPECT_EQ(std::string(fresh), "1 {2 3} {}");
}

TEST_F(InterpTest, NoTextIsKeptForADictionaryALibraryHolds) {
    ASSERT_EQ(run("dict set d a 1; dict set e b 2"), 0);
    zemloVar *d = zemloGetVar(&interp, "d", -1), *e = zemloGetVar(&interp, "e", -1);
    ASSERT_TRUE(d && e);
    const std::string text = kept_text(d);
    ASSERT_EQ(zemloDictOfText(text.c_str()), d);
    zemloRawWritesBegin();
    EXPECT_EQ(kept_text(e), "(none)") << "none is made while a library's code runs";
    zemloVarHandedOut(d);
    EXPECT_EQ(zemloDictOfText(text.c_str()), nullptr);
    zemloRawWritesEnd();
    EXPECT_EQ(zemloDictOfText(text.c_str()), nullptr);
    EXPECT_EQ(kept_text(d), "(none)");
    EXPECT_EQ(zemloDictOfText(kept_text(e).c_str()), e);
    // Its text is made at each reading instead.
    ASSERT_EQ(run("set t $d"), 0);
    EXPECT_EQ(result(), "a 1");
}

TEST_F(QuietInterpTest, KeptTextsStayWithinTheirBudget) {
    // A budget that holds one small text and its places, not two.
    const size_t old = zemloDictKeptTextBudget(zemloDictKeptTextHeld() + 150);
    ASSERT_EQ(run("dict set d a 1; dict set d b {x y}; dict set e k 2; dict set e j 3"), 0);
    zemloVar *d = zemloGetVar(&interp, "d", -1), *e = zemloGetVar(&interp, "e", -1);
    ASSERT_TRUE(d && e);
    kept_text(d);
    const size_t with_d = zemloDictKeptTextHeld();
    // Over the budget: no text is kept, yet every reading is the same.
    EXPECT_EQ(kept_text(e), "(none)");
    EXPECT_EQ(zemloDictKeptTextHeld(), with_d);
    ASSERT_EQ(run("set t $e; list [dict get $e k] [dict get $t j] [dict size $e] [string length $e]"), 0);
    EXPECT_EQ(result(), "2 3 2 7");
    // A value grown past the budget drops the text rather than exceeding it.
    ASSERT_EQ(set_var(&interp, "v", std::string(700, 'v').c_str()), 0);
    ASSERT_EQ(run("dict set d a $v"), 0);
    EXPECT_LE(zemloDictKeptTextHeld(), with_d);
    ASSERT_EQ(run("string length [dict get $d a]"), 0);
    EXPECT_EQ(result(), "700");
    ASSERT_EQ(run("unset d; unset e"), 0);
    zemloDictKeptTextBudget(old);
}

TEST_F(QuietInterpTest, KeysAndValuesOfADictionaryWordAreThoseOfItsText) {
    // Pairs whose elements are written braced, as "{}", or plain; a pattern
    // or none; the same text held by no dictionary (a blank in front) is split.
    ASSERT_EQ(run("dict set d alpha 1; dict set d {two words} {x y}; dict set d empty {}; dict set d a* tail"), 0);
    ASSERT_EQ(run("dict set d {} none; dict set d beta {{nested} 2}"), 0);
    struct Ask {
        const char *sub, *pattern;
    };
    const Ask asks[] = {{"keys", ""},     {"values", ""},   {"keys", " a*"},     {"values", " a*"},
                        {"keys", " *o*"}, {"values", " {}"}, {"keys", " nomatch"}};
    for (int round = 0; round < 2; round++) {
        zemloVar *d = zemloGetVar(&interp, "d", -1);
        ASSERT_TRUE(d);
        ASSERT_EQ(set_var(&interp, "t", (" " + dicttext::table_text(*d->table)).c_str()), 0);
        for (const Ask &a : asks) {
            const std::string ask = std::string("dict ") + a.sub + " $";
            ASSERT_EQ(run(ask + "t" + a.pattern), 0) << ask << a.pattern;
            const std::string split = result();
            ASSERT_EQ(run(ask + "d" + a.pattern), 0) << ask << a.pattern;
            EXPECT_EQ(result(), split) << ask << a.pattern << " round " << round;
        }
        // A value that does not read back: the text is split as before.
        ASSERT_EQ(set_var(&interp, "v", "x{ y"), 0);
        ASSERT_EQ(run("dict set d odd $v"), 0);
    }
}
