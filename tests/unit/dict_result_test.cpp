// A dictionary write that answers with the whole dictionary leaves its text
// to be made when read: whatever changes or drops the dictionary first, the
// text read is the one of the moment the command answered.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/handler_run.h"
#include "engine/core/interp.h"
#include "engine/vars/dict_kept_text.h"
#include "engine/vars/dictionaries.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"
#include "tests/unit/test_interp.h"

TEST_F(QuietInterpTest, AWholeDictionaryAnswerIsMadeOnlyWhenRead) {
    for (const char *write : {"dict lappend d a 1 {2 3}", "dict unset d b"}) {
        ASSERT_EQ(run("unset d -nocomplain; dict set d a 0; dict set d b 1"), 0);
        ASSERT_EQ(run(write), 0) << write;
        EXPECT_TRUE(zemloResultIsPending(&interp)) << write;
        zemloVar *d = zemloGetVar(&interp, "d", -1);
        ASSERT_TRUE(d && d->table);
        const std::string want = dicttext::table_text(*d->table);
        // The block standing for it is never handed to a reader.
        EXPECT_NE(zemloResultValue(&interp), zemlo_pending_result) << write;
        EXPECT_FALSE(zemloResultIsPending(&interp)) << write;
        EXPECT_EQ(result(), want) << write;
        EXPECT_EQ(interp.last_result_type, ZEMLO_RESULT_DICT) << write;
    }
    // Replaced before anyone read it: dropped unmade.
    ASSERT_EQ(run("dict lappend d a 4; list 5"), 0) << message();
    EXPECT_FALSE(zemloResultIsPending(&interp));
    EXPECT_EQ(result(), "5");
    // A short pair is written at once.
    ASSERT_EQ(run("dict set d a 1"), 0);
    EXPECT_FALSE(zemloResultIsPending(&interp));
    EXPECT_EQ(result(), "a 1");
    // While a library's handler is registered (it may read the result's
    // record as it stands), every answer is written at once.
    const bool known = zemlo_plugin_handlers_known;
    zemlo_plugin_handlers_known = true;
    for (const char *write : {"dict lappend d a 5", "dict set d long {a value long enough to wait for it}"}) {
        ASSERT_EQ(run(write), 0) << write;
        EXPECT_FALSE(zemloResultIsPending(&interp)) << write;
        EXPECT_STRNE(interp.result, "") << write;
    }
    EXPECT_STREQ(interp.result, "long {a value long enough to wait for it}");
    zemlo_plugin_handlers_known = known;
    // An empty dictionary answers at once.
    ASSERT_EQ(run("dict set e a 1; dict unset e a"), 0);
    EXPECT_FALSE(zemloResultIsPending(&interp));
    EXPECT_EQ(result(), "");
}

TEST_F(QuietInterpTest, AnAnswerWaitsInOneInterpreterAtATime) {
    ASSERT_EQ(run("dict lappend d a 1 2"), 0);
    ASSERT_TRUE(zemloResultIsPending(&interp));
    {
        TestInterp other;
        ASSERT_EQ(other.eval("dict lappend d b 3; dict set d c {a value long enough to wait for it}"), 0);
        EXPECT_FALSE(zemloResultIsPending(&interp));
        EXPECT_EQ(result(), "a {1 2}");
        EXPECT_EQ(other.result(), "c {a value long enough to wait for it}");
        ASSERT_EQ(other.eval("dict lappend d b 4"), 0);
        EXPECT_TRUE(zemloResultIsPending(&other.in));
    }
    // The one freed with its answer pending is forgotten.
    ASSERT_EQ(run("dict lappend d a 3"), 0);
    EXPECT_EQ(result(), "a {1 2 3}");
}

TEST_F(QuietInterpTest, APendingDictionaryAnswerKeepsTheTextOfItsMoment) {
    // Each change reaches the table without setting a result, as a command
    // that answers nothing of its own (or a host) could.
    struct Change {
        const char *what;
        std::function<void(zemloInterp *, zemloVar *)> run;
    };
    const std::vector<Change> changes = {
        {"a value set", [](zemloInterp *, zemloVar *d) { zemloDictSetValue(d, "a", "9 9"); }},
        {"a key added", [](zemloInterp *, zemloVar *d) { zemloDictSetValue(d, "new", "x"); }},
        {"a value grown in place",
         [](zemloInterp *, zemloVar *d) {
             char w0[] = "more", w1[] = "words here";
             char *words[] = {w0, w1};
             zemloDictAppendElems(d, "a", words, 2);
         }},
        {"a key erased", [](zemloInterp *, zemloVar *d) { d->table->erase("b"); }},
        {"the table cleared", [](zemloInterp *in, zemloVar *) { zemloDictClear(in, "d"); }},
        {"the table grown",
         [](zemloInterp *, zemloVar *d) {
             for (int i = 0; i < 2000; i++) zemloDictSetValue(d, ("k" + std::to_string(i)).c_str(), "v");
         }},
        {"the variable made plain", [](zemloInterp *in, zemloVar *) { set_var(in, "d", "plain"); }},
        {"the variable freed", [](zemloInterp *in, zemloVar *d) { ASSERT_TRUE(zemloRemoveVar(in->callframe, d)); }},
    };
    // The whole text, and the pair dict set answers with (long enough to
    // wait), of a plain and of a nested value.
    struct Write {
        const char *script;
        std::string (*want)(zemloVar *d);
    };
    const std::vector<Write> writes = {
        {"dict lappend d a 2", [](zemloVar *d) { return dicttext::table_text(*d->table); }},
        {"dict set d a {a value long enough to wait for its reader}",
         [](zemloVar *) { return std::string("a {a value long enough to wait for its reader}"); }},
        {"dict set d n x y {deep and long enough to wait}",
         [](zemloVar *) { return std::string("n {x {y {deep and long enough to wait}}}"); }},
    };
    for (const Write &w : writes)
        for (const Change &c : changes) {
            ASSERT_EQ(run("unset d -nocomplain; dict set d a 1; dict set d b {two words}; dict set d c 3"), 0);
            ASSERT_EQ(run(w.script), 0) << w.script;
            ASSERT_TRUE(zemloResultIsPending(&interp)) << w.script;
            zemloVar *d = zemloGetVar(&interp, "d", -1);
            ASSERT_TRUE(d && d->table);
            const std::string want = w.want(d);
            c.run(&interp, d);
            EXPECT_EQ(result(), want) << w.script << ", then " << c.what;
        }
    // Another table changed meanwhile leaves it pending.
    ASSERT_EQ(run("unset d -nocomplain; dict set d a 1; dict set other x 1; dict lappend d a 2"), 0);
    zemloVar *other = zemloGetVar(&interp, "other", -1);
    ASSERT_TRUE(other);
    zemloDictSetValue(other, "x", "2");
    EXPECT_TRUE(zemloResultIsPending(&interp));
    EXPECT_EQ(result(), "a {1 2}");
}

TEST(HashTableWatch, TheHookRunsOnceBeforeTheNextChange) {
    static std::vector<std::string> seen;
    seen.clear();
    auto hook = [](const hash_table *t) {
        char *v = nullptr;
        seen.push_back(t->get("k", &v) && v ? v : "(none)");
    };
    struct Edit {
        const char *what;
        std::function<void(hash_table &)> run;
    };
    const std::vector<Edit> edits = {
        {"set", [](hash_table &t) { t.set("k", "2"); }},
        {"set of a new key", [](hash_table &t) { t.set("other", "2"); }},
        {"set_value", [](hash_table &t) { t.set_value(t.find_entry("k"), "2"); }},
        {"erase", [](hash_table &t) { t.erase("k"); }},
        {"clear", [](hash_table &t) { t.clear(); }},
        {"resize", [](hash_table &t) { t.resize(1, 0); }},
        {"trim", [](hash_table &t) { t.trim_values(" ", 0); }},
        {"an edit in place", [](hash_table &t) { t.will_edit_value(); }},
    };
    for (const Edit &e : edits) {
        seen.clear();
        hash_table t(250, 0);
        t.set("k", "1");
        hash_table::watch(&t, hook);
        e.run(t);
        e.run(t);
        ASSERT_EQ(seen.size(), 1u) << e.what;
        EXPECT_EQ(seen[0], "1") << e.what;
        EXPECT_EQ(hash_table::watched(), nullptr) << e.what;
    }
    // Its end counts as a change; an erase of a missing key does not.
    seen.clear();
    {
        hash_table t(250, 0);
        t.set("k", "1");
        hash_table::watch(&t, hook);
        t.erase("missing");
        EXPECT_TRUE(seen.empty());
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "1");
}
