// Kept list elements: a list reader given a variable's value twice keeps its
// elements, and after any writer changed the text it answers as a fresh split
// of the new text would. The words say which variable they are the whole
// value of only when they are exactly that value.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "engine/vars/kept_forms.h"
#include "engine/vars/kept_lists.h"
#include "tests/unit/test_interp.h"

namespace {

int fail(zemloInterp *interp, const std::string &why) {
    zemloSetResult(interp, why.c_str(), 0);
    return 1;
}

int splitter_named(const char *name) {
    static const char *const kNames[] = {"words", "list", "empty", "lines"};
    for (int i = 0; i < ZEMLO_SPLITTERS; i++)
        if (strcmp(name, kNames[i]) == 0) return i;
    return -1;
}

// kept NAME SPLITTER: "1" while NAME keeps the elements that SPLITTER
// (words, list, empty or lines) made of its value, else "0".
int kept_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 3 || splitter_named(argv[2]) < 0) return fail(interp, "usage: kept NAME SPLITTER");
    zemloVar *v = zemloGetVar(interp, argv[1], -1);
    const bool kept = v && zemloKeptFind(v, ZEMLO_KEPT_SPLIT + splitter_named(argv[2]));
    zemloSetResult(interp, kept ? "1" : "0", 0);
    return 0;
}

// same A B: fails, saying both, unless A and B are the same text.
int same_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 3) return fail(interp, "usage: same A B");
    if (strcmp(argv[1], argv[2]) != 0) return fail(interp, std::string("<") + argv[1] + "> <> <" + argv[2] + ">");
    zemloSetResult(interp, "", 0);
    return 0;
}

// wordvars WORD...: for each word, the name of the variable it is said to be
// the whole value of, or "-"; "!" when that variable's text is another.
int wordvars_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    std::string out;
    for (int i = 1; i < argc; i++) {
        zemloVar *v = zemloWordVar(interp, argv, i);
        if (i > 1) out += ' ';
        if (!v)
            out += '-';
        else
            out += strcmp(v->val, argv[i]) == 0 ? v->name : "!";
    }
    zemloSetResult(interp, out.c_str(), 0);
    return 0;
}

// asktwice NAME WORD: whether WORD has a variable ("1" or "0"), then the same
// once NAME is set to "new".
int asktwice_cmd(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc != 3) return fail(interp, "usage: asktwice NAME WORD");
    const bool before = zemloWordVar(interp, argv, 2) != nullptr;
    set_var(interp, argv[1], "new");
    const bool after = zemloWordVar(interp, argv, 2) != nullptr;
    zemloSetResult(interp, before ? (after ? "1 1" : "1 0") : "0", 0);
    return 0;
}

struct Interp : TestInterp {
    Interp() {
        zemloRegisterCommand(&in, "kept", kept_cmd, nullptr, 0);
        zemloRegisterCommand(&in, "same", same_cmd, nullptr, 0);
        zemloRegisterCommand(&in, "wordvars", wordvars_cmd, nullptr, 0);
        zemloRegisterCommand(&in, "asktwice", asktwice_cmd, nullptr, 0);
    }
};

// A script and the result it gives.
struct Case {
    const char *script, *want;
};

// Each script runs in t, in order, and gives its result.
template <size_t N>
void expect_all(Interp &t, const Case (&cases)[N]) {
    for (const Case &c : cases) {
        ASSERT_EQ(t.eval(c.script), 0) << c.script << ": " << t.result();
        EXPECT_EQ(t.result(), c.want) << c.script;
    }
}

// A list reader: its words with "@" where the list goes, and the splitter
// whose elements it keeps. `lsort` also finds a variable by its name ("#").
struct Reader {
    const char *words;
    const char *splitter;
};
const Reader kReaders[] = {
    {"llength @", "empty"},
    {"lindex @ 1", "empty"},
    {"lindex @ 1 0", "empty"},
    {"lindex @ end", "empty"},
    {"lindex @ end-1", "empty"},
    {"lrange @ 1 end", "words"},
    {"list [lassign @ _p] $_p", "empty"},
    {"set o {}; foreach _e @ {append o <$_e>}; set o", "empty"},
    {"set o {}; foreach {_e _g} @ {append o <$_e|$_g>}; set o", "empty"},
    {"lsearch @ c*", "empty"},
    {"lsearch -all -inline -not @ c*", "empty"},
    {"in @ c", "empty"},
    {"lsort @", "list"},
    {"lsort #", "list"},
};

// The reader's words on the value of the variable name: "$name" where the
// list goes ("name" where a name goes).
std::string read(const Reader &r, const std::string &name) {
    std::string out;
    for (const char *c = r.words; *c; c++) {
        if (*c == '@')
            out += "$" + name;
        else if (*c == '#')
            out += name;
        else
            out += *c;
    }
    return "[" + out + "]";
}

// Expands U(name) to a use of the reader on name's value, K(name) to the
// check that name keeps the reader's elements, and C(name) to the check that
// the reader answers as it does on a copy of the value in a variable of its
// own (split anew: never split before); E(name) likewise, an error included;
// F(name) as E, the copy made by appending the text to an empty variable, so
// that it shares nothing kept with name.
std::string expand(const std::string &script, const Reader &r) {
    std::string out;
    for (size_t i = 0; i < script.size(); i++) {
        char c = script[i];
        if (strchr("UKCEF", c) && i + 1 < script.size() && script[i + 1] == '(') {
            size_t close = script.find(')', i);
            std::string name = script.substr(i + 2, close - i - 2);
            if (c == 'K')
                out += std::string("same [kept ") + name + " " + r.splitter + "] 1";
            else if (c == 'U')
                out += "set _ " + read(r, name);
            else if (c == 'C')
                out += "set _f $" + name + "; same " + read(r, name) + " " + read(r, "_f");
            else
                out += (c == 'F' ? "set _f {}; append _f $" : "set _f $") + name + "; same [list [catch {set _a " +
                       read(r, name) + "} _r] $_r] [list [catch {set _a " + read(r, "_f") + "} _r] $_r]";
            i = close;
            continue;
        }
        out += c;
    }
    return out;
}

void run_for_every_reader(const char *prelude, const std::vector<std::string> &scripts) {
    const int16_t verbose = opt_verbose;
    opt_verbose = 0;
    for (const Reader &r : kReaders) {
        for (const std::string &s : scripts) {
            Interp t;
            ASSERT_EQ(t.eval(prelude), 0) << prelude << ": " << t.result();
            std::string script = expand(s, r);
            EXPECT_EQ(t.eval(script.c_str()), 0) << script << "\n" << t.result();
            t.eval("lib zemlo_cplug -unload -nocomplain");
        }
    }
    opt_verbose = verbose;
}

// For each step, one script running it on every row in turn (one writes it
// for a row), in a loop run twice: the second time as the loop's prepared
// body, whose words share their values.
template <size_t S, size_t R, typename One>
std::vector<std::string> twice_over(const char *const (&steps)[S], const char *const (&rows)[R], One one) {
    std::vector<std::string> scripts;
    for (const char *step : steps) {
        std::string script = "foreach _pass {1 2} {";
        for (const char *row : rows) script += one(row, step);
        scripts.push_back(script + "}");
    }
    return scripts;
}

}  // namespace

// Every writer of a value, after the elements were kept: the reader answers
// as a split of the new text, never from the elements of the old.
TEST(KeptLists, EveryWriterLeavesTheReadersRight) {
    struct Write {
        const char *initial;
        const char *write;
    };
    const Write kWrites[] = {
        {"a b c d e", "set l {x y}"},
        {"a b c d e", "set l {a b c d e}"},
        {"a b c d e", "append l { f g}"},
        {"a b c d e", "lappend l f"},
        {"a b c d e", "lset l 1 X"},
        {"a b c d e", "setl l ZZ"},
        {"a b c d e", "setr l Q"},
        {"a b c d e", "mid l XY 4"},
        {"a b c d e", "string toupper l -var"},
        {"a b c d e", "binary set l 41"},
        {"5", "incr l"},
        {"5", "+= l 2"},
        {"1094795585", "setb p l"},
        {"abc def", "memset l q 2"},
        {"abc def", "set at [addressofb l]; memset $at q 2"},
        {"a b c d e", "unset l; set l {p q r}"},
        {"a b c d e", "cp_replace l {m c n}"},
        {"a b c d e", "cp_poke l 2 Z"},
        {"a b c d e", "proc w {} {upvar l y; set y {u c w}}; w"},
        {"a b c d e", "proc w {} {upvar l y; append y { q}}; w"},
        {"a b c d e", "proc w {} {global l; lappend l z}; w"},
        {"a b c d e", "proc w {} {set ::l {c b a}}; w"},
        {"a b c d e", "upvar 0 l y; set y {k c}; set l $y"},
    };
    std::vector<std::string> scripts;
    for (const Write &w : kWrites)
        scripts.push_back(std::string("set l {") + w.initial + "}; U(l); U(l); K(l); " + w.write +
                          "; C(l); U(l); C(l)");
    run_for_every_reader("lib zemlo_cplug", scripts);
}

// Reads through an alias and through its target, from both levels, with the
// writes on either side.
TEST(KeptLists, AliasesAreReadRightFromEitherLevel) {
    run_for_every_reader(
        "set l {a b c d}; array set arr {k {a b c}}",
        {
            "proc p {} {upvar l y; U(y); U(y); K(y); set y {x c z}; C(y)}; p; C(l)",
            "U(l); U(l); K(l); proc p {} {upvar l y; lappend y c}; p; C(l)",
            "proc p {} {upvar l y; U(y); U(y); K(y); set ::l {q c}; C(y); C(::l)}; p",
            "proc p {} {U(::l); U(::l); K(::l); set ::l {c d}; C(::l)}; p; C(l)",
            "proc g {} {global l; U(l); U(l); K(l); set l {q r c}; C(l)}; g; C(l)",
            "proc g {} {global l; U(l); U(l)}; g; set l {c c c}; g; proc h {} {global l; C(l)}; h",
            "upvar 0 l y; U(y); U(y); K(y); set y {n c}; C(y); C(l)",
            "proc s {} {upvar arr(k) e; U(e); U(e); K(e); set e {x c}; C(e)}; s",
            "proc s {} {upvar arr(k) e; U(e); U(e); set ::arr(k) {x c}; C(e)}; s",
            "proc s {} {upvar arr(k) e; U(e); U(e)}; s; set arr(k) {y c}; s; proc t {} {upvar arr(k) e; C(e)}; t",
        });
}

// A reader that changes the variable it reads, or whose later words do,
// still works on the text it was given.
TEST(KeptLists, ReadersHoldTheElementsTheyWereGiven) {
    Interp t;
    ASSERT_EQ(t.eval("lib zemlo_cplug"), 0) << t.result();
    const Case cases[] = {
        {"set l {a b c}; llength $l; foreach e $l {lappend l $e}; set l", "a b c a b c"},
        {"set l {a b c}; llength $l; set o {}; foreach e $l {set l {}; append o $e}; list $o $l", "abc {}"},
        {"set l {a b c}; llength $l; foreach e $l {unset l; break}; info exists l", "0"},
        {"set l {a b c d}; llength $l; list [lassign $l x l y] $x $l $y", "d a b c"},
        {"set l {a b c}; llength $l; lindex $l [set l {x y z}; expr 1]", "b"},
        {"set l {a b c}; llength $l; lindex $l [unset l; expr 2]", "c"},
        // The variable's new text keeps its elements before the reader runs.
        {"set l {a b c}; lindex $l [set l {x y z}; llength $l; llength $l; expr 1]", "b"},
        {"set l {a b c}; lindex $l [unset l; set l {x y z}; llength $l; llength $l; expr 1]", "b"},
        {"set l {a b c}; lindex $l [cp_poke l 0 Z; expr 0]", "a"},
        {"set l {a b c}; llength $l; set o {}; foreach x $l {foreach y $l {append o $x$y}; lappend l d}; set o",
         "aaabacbabbbcbdcacbcccdcd"},
        // The variable goes with its frame while its elements are read.
        {"proc f1 {} {set l {a b c}; llength $l; llength $l; foreach e $l {return $e}}; f1", "a"},
        {"proc f2 {} {set l {a b c}; llength $l; llength $l; lindex $l [unset l; expr 1]}; f2", "b"},
        {"proc f3 {} {set m {a b c}; llength $m; llength $m; set o {}; foreach e $m {append o $e; unset m; set m {z}}; "
         "list $o $m [llength $m] [llength $m] [lindex $m 0]}; f3",
         "abc z 1 1 z"},
        {"proc f4 {} {upvar l y; llength $y; llength $y; lindex $y [uplevel 1 {unset l}; expr 1]}; set l {a b c}; f4",
         "b"},
    };
    expect_all(t, cases);
    t.eval("lib zemlo_cplug -unload -nocomplain");
}

// The readers answer from kept elements as from the text, whatever its shape.
TEST(KeptLists, EveryShapeOfListReadsAsItsText) {
    const char *const kShapes[] = {
        "a {} b c",        "a \"\" b c",        "{a b} \"c d\" c g\\ h", "x \"q\"\r\ny c",
        "a\n\nb {c\nd} c", " \t a  c\tb\t ",   "{} {} c {}",           "c\\ d e\\",
        "[x [y] z] c w",   "{a {b c}} {c} d",   "\\{ c \\}",            "  ",
    };
    std::vector<std::string> scripts;
    for (const char *shape : kShapes)
        scripts.push_back(std::string("set l {") + shape + "}; E(l); E(l); E(l)");
    run_for_every_reader("", scripts);
}

// A text split once keeps nothing; split again by the same splitter, by the
// same variable or by another one sharing its value (a copy, a parameter), it
// keeps that splitter's elements, and only those.
TEST(KeptLists, TheSecondSplitKeeps) {
    Interp t;
    const Case cases[] = {
        {"set l {a b c}; lindex $l 1; kept l empty", "0"},
        {"set l {a b c}; lindex $l 1; lindex $l 2; kept l empty", "1"},
        {"set l {a b c}; llength $l; lindex $l 1; kept l empty", "1"},
        {"set l {a b c}; lrange $l 0 1; lindex $l 1; list [kept l empty] [kept l words]", "0 0"},
        {"set l {a b c}; lrange $l 0 1; lrange $l 1 2; list [kept l empty] [kept l words]", "0 1"},
        {"set l {a b c}; lindex $l 1; set l {a b c}; lindex $l 1; kept l empty", "0"},
        {"set l {a b c}; set m $l; lindex $l 1; lindex $m 1; list [kept l empty] [kept m empty]", "1 1"},
        {"set l {a b c}; set m $l; lindex $l 1; llength $m; list [kept l words] [kept m empty]", "0 1"},
        {"set l {a b c}; set m $l; lindex $l 1; set m {a b c}; lindex $m 1; list [kept l empty] [kept m empty]",
         "0 0"},
        {"set l {a b c}; lindex $l 1; set m $l; append m { d}; lindex $m 1; list [kept l empty] [kept m empty]",
         "0 0"},
        {"proc at1 {x} {lindex $x 1}; set l {a b c}; at1 $l; at1 $l; kept l empty", "1"},
        {"proc at2 {x} {lindex $x 1}; set l {a b c}; at2 $l; kept l empty", "0"},
        {"set l {a b c}; lindex [set l] 1; lindex [set l] 1; kept l empty", "0"},
        {"set l {}; llength $l; llength $l; kept l empty", "0"},
    };
    expect_all(t, cases);
}

// A list a list command made, however short, comes with its elements to the
// variable set to it (one that exists), and keeps them as it grows; its text
// is the one the command wrote.
TEST(KeptLists, ShortListResultsBringTheirElements) {
    Interp t;
    const Case cases[] = {
        {"proc p1 {} {set q {}; set s {a b c d}; set q [lrange $s 1 end]; llength $q; list [kept q words] $q}; p1",
         "1 {b c d}"},
        {"proc p2 {} {set q {}; set s {a  b  c d}; lindex $s 0; set q [lrange $s 0 2]; llength $q; "
         "list [kept q words] $q}; p2",
         "1 {a b c}"},
        {"proc p3 {} {set q {}; set s {a b c}; llength $s; llength $s; set q [lrange $s 1 end]; lappend q d; "
         "list [kept q words] $q}; p3",
         "1 {b c d}"},
        // set answered where it stands, the old text longer than the new one.
        {"proc p4 {} {set q {a b c d e f}; for {set i 0} {< $i 6} {incr i} {set q [lrange $q 1 end]; "
         "lappend q x}; list [kept q words] [llength $q] $q}; p4",
         "1 6 {x x x x x x}"},
        {"proc p5 {} {set q {}; set q [lrange {{a b} c {}} 0 end]; "
         "list [kept q words] [lindex $q 0] [llength $q]}; p5",
         "1 {a b} 3"},
    };
    expect_all(t, cases);
}

// A variable made by its first write takes the value as one that exists
// does: a list result's elements come with it, and every holder keeps its
// own view of the text when another one writes (copy on write), whatever
// writes it.
TEST(KeptLists, NewVariablesTakeTheValueAsItIs) {
    Interp t;
    const Case cases[] = {
        {"proc n1 {} {set s {a b c d}; set q [lrange $s 1 end]; llength $q; list [kept q words] $q}; n1",
         "1 {b c d}"},
        {"proc n2 {} {set s {a b c d}; set q [lrange $s 1 end]; set w $q; llength $w; "
         "list [kept w words] $w}; n2",
         "1 {b c d}"},
        {"proc n3 {} {set q [lrange {{a b} c {}} 0 end]; list [kept q words] [lindex $q 0] [llength $q]}; n3",
         "1 {a b} 3"},
        // Each holder keeps its text when another is written.
        {"proc n4 {} {set a [lrange {a b c d} 1 end]; set b $a; lappend b e; list $a $b}; n4",
         "{b c d} {b c d e}"},
        {"proc n5 {} {set a [string repeat a 40]; set b $a; append a x; list [string length $a] "
         "[string length $b]}; n5",
         "41 40"},
        // An edit in place, of a copy of a text written in the script: the
        // script's text stays as written for its next run.
        {"proc n6 {} {set a abababababababababababababababababababab; set b $a; replacechar b a x; "
         "list [left $a 4] [left $b 4]}; n6; n6",
         "abab xbxb"},
        {"proc n6b {} {set b abababababababababababababababababababab; replacechar b a x; left $b 4}; n6b; n6b",
         "xbxb"},
        {"proc n7 {} {set a 41; set b $a; incr b; list $a $b}; n7", "41 42"},
        {"proc n8 {} {set a [lrange {1 2 3} 0 end]; set b $a; lset b 1 x; list $a $b}; n8", "{1 2 3} {1 x 3}"},
        {"set g8 [lrange {p q r} 0 end]; proc n9 {} {set l $::g8; lappend l s; list $::g8 $l}; n9",
         "{p q r} {p q r s}"},
        // Made in the root frame by a name that says so, seen by all.
        {"proc n10 {} {set ::made10 [lrange {x y z} 1 end]; llength $::made10}; n10; list $made10 [llength $made10]",
         "{y z} 2"},
        // Made in the order written, whatever they share.
        {"proc n11 {} {set z [lrange {a b} 0 end]; set y $z; set x $y; info locals}; n11", "x y z"},
        {"proc n12 {} {set c [lrange {a b} 0 end]; const k $c; set d $k; list $c $d}; n12", "{a b} {a b}"},
    };
    expect_all(t, cases);
}

// A new variable sharing another's text, edited where it stands by each kind
// of writer (fixed-length writers, a decoding, -var writers, a library's
// write, a write through the value's address, an alias made before its
// target, a record made again, a recursion's frames, a name in the root
// frame): the other holder keeps the text it had, run after run.
TEST(KeptLists, NewVariablesEditedInPlaceLeaveTheSharedText) {
    Interp t;
    ASSERT_EQ(t.eval("lib zemlo_cplug"), 0) << t.result();
    ASSERT_EQ(t.eval("proc text {} {return abcdefghijabcdefghijabcdefghijabcdefghij}; "
                     "proc e7in {s} {upvar 1 made q; set q $s; replacechar q a W}"),
              0);
    const Case cases[] = {
        {"proc e1 {} {set s [text]; set v $s; setl v XY; setr v QR; setc v MN; list [left $s 4] $v}; list [e1] [e1]",
         "{abcd XYcdefghijabcdefghiMNbcdefghijabcdefghQR} {abcd XYcdefghijabcdefghiMNbcdefghijabcdefghQR}"},
        {"proc e2 {} {set s {a\\tbcdefghijabcdefghij}; set v $s; content v < > -var v; "
         "list [string length $s] [string length $v]}; list [e2] [e2]",
         "{22 21} {22 21}"},
        {"proc e3 {} {set s [text]; set v $s; string toupper v -var; list [left $s 4] [left $v 4]}; list [e3] [e3]",
         "{abcd ABCD} {abcd ABCD}"},
        {"proc e4 {} {set s [string toupper [text]]; set v $s; string tolower -var v; list [left $s 4] [left $v 4]}; "
         "list [e4] [e4]",
         "{ABCD abcd} {ABCD abcd}"},
        {"proc e5 {} {set s [text]; set v $s; cp_poke v 1 ZZ; list [left $s 4] [left $v 4]}; list [e5] [e5]",
         "{abcd aZZd} {abcd aZZd}"},
        {"proc e6 {} {set s [text]; set v $s; memset [addressofb v] Y 2; list [left $s 4] [left $v 4]}; "
         "list [e6] [e6]",
         "{abcd YYcd} {abcd YYcd}"},
        {"proc e7 {} {set s [text]; e7in $s; list [left $s 4] [left $made 4]}; list [e7] [e7]",
         "{abcd Wbcd} {abcd Wbcd}"},
        {"proc e8 {} {set s [text]; set v $s; unset v; set v $s; replacechar v b V; list [left $s 4] [left $v 4]}; "
         "list [e8] [e8]",
         "{abcd aVcd} {abcd aVcd}"},
        {"proc e9 {n s} {set v $s; if {> $n 0} {lappend ::e9 [e9 [- $n 1] $v]}; replacechar v a $n; "
         "list [left $s 2] [left $v 2]}; set ::e9 {}; list [e9 2 [text]] $::e9",
         "{ab 2b} {ab 0b} {ab 1b}"},
        {"proc e10 {} {set s [text]; set ::nv $s; mid ::nv 2 ZZ; list [left $s 4] [left $::nv 4]}; list [e10] [e10]",
         "{abcd 2bcd} {abcd 2bcd}"},
    };
    expect_all(t, cases);
    t.eval("lib zemlo_cplug -unload -nocomplain");
}

// lindex of a plain index into a list each call's parameter shares, its
// split kept from the second call on, gives what a fresh split of the text
// gives, for lists of every shape and indices in and out of range.
TEST(KeptLists, ParametersReadTheKeptElements) {
    Interp t;
    ASSERT_EQ(t.eval("proc el {l i} {lindex $l $i}\n"
                     "proc check {l} {for {set r 0} {< $r 3} {incr r} {"
                     "for {set i 0} {< $i 7} {incr i} {"
                     "same [el $l $i] [lindex [string range $l 0 end] $i]}}}"),
              0)
        << t.result();
    const char *const kLists[] = {
        "a b c",      "a {b c} {} d",      "{x y} \"p q\" z",  "a\\ b c\\{ d",     "  a   b  ",
        "{} {} {}",   "a {b {c d}} e f g", "1 2 3 4 5 6 7 8", "a\tb\nc d",       "{a b}",
    };
    for (const char *l : kLists) {
        const std::string script = std::string("check {") + l + "}";
        EXPECT_EQ(t.eval(script.c_str()), 0) << script << ": " << t.result();
    }
}

// Each splitter keeps its own elements of the same text: they differ.
TEST(KeptLists, EachSplitterKeepsItsOwnElements) {
    const char *const kTexts[] = {
        "a {} b", "a \"\" b", "{a b} \"c d\" [e f] g\\ h", "x \"q\"\r\ny", "a\n\nb {c\nd}", " \t a  b\t", "{} {}",
        "\"unclosed a b", "{unclosed a b", "a\\", "[x [y] z] w",
    };
    for (const char *text : kTexts) {
        Interp t;
        ASSERT_EQ(set_var(&t.in, "l", text), 0);
        zemloVar *v = zemloGetVar(&t.in, "l", -1);
        for (int how = 0; how < ZEMLO_SPLITTERS; how++) {
            for (int pass = 0; pass < 3; pass++) {
                zemloListSplit kept, fresh;
                zemloSplitKept(v, v->val, how, kept);
                zemloSplitKept(nullptr, v->val, how, fresh);
                ASSERT_EQ(kept.count, fresh.count) << text << " splitter " << how;
                EXPECT_EQ(kept.quote_eol, fresh.quote_eol) << text << " splitter " << how;
                for (int i = 0; i < kept.count; i++) {
                    EXPECT_EQ(kept.items[i] == nullptr, fresh.items[i] == nullptr) << text << " " << i;
                    EXPECT_STREQ(kept.at(i), fresh.at(i)) << text << " splitter " << how << " element " << i;
                }
                if (how != ZEMLO_SPLIT_LIST) {
                    int qe = 0, fresh_qe = 0;
                    EXPECT_EQ(zemloCountKept(v, v->val, how, &qe), zemloCountKept(nullptr, v->val, how, &fresh_qe));
                    EXPECT_EQ(qe, fresh_qe);
                }
            }
            EXPECT_NE(zemloKeptFind(v, ZEMLO_KEPT_SPLIT + how), nullptr) << text << " splitter " << how;
        }
    }
}

// The first key equal to a word, and a text made of the elements, answer
// from what is kept as from the elements in order, before and after the text
// changes; duplicate and empty keys and an odd count included.
TEST(KeptLists, KeysAndMadeTextsAnswerAsTheElementsDo) {
    std::string many;
    for (int i = 0; i < 1500; i++) many += "k" + std::to_string(i % 1000) + " v" + std::to_string(i) + " ";
    const std::string kTexts[] = {"a 1 b 2 a 3", "{} e a {} {} f", "a 1 b", "x", "{a b} {c d} \"q\" r", many};
    const char *const kKeys[] = {"a", "b", "", "1", "x", "w", "a b", "\"q\"", "k0", "k999", "v3", "nosuch"};
    // The odd elements joined: a text that differs with every value.
    const zemloDerivedMaker joined = [](const zemloListSplit &e, std::string &out) {
        for (int i = 1; i < e.count; i += 2) out += std::string(e.at(i)) + "|";
    };
    for (const std::string &text : kTexts) {
        Interp t;
        ASSERT_EQ(set_var(&t.in, "d", text.c_str()), 0);
        zemloVar *v = zemloGetVar(&t.in, "d", -1);
        for (const char *change : {"", "append d { a 9 k0 w}", "setl d w"}) {
            ASSERT_EQ(t.eval(change), 0) << change;
            const std::string *kept_text = nullptr;
            for (int pass = 0; pass < 3; pass++) {
                zemloListSplit kept, fresh;
                zemloSplitKept(v, v->val, ZEMLO_SPLIT_WORDS, kept);
                zemloSplitKept(nullptr, v->val, ZEMLO_SPLIT_WORDS, fresh);
                for (const char *key : kKeys)
                    EXPECT_EQ(zemloSplitFindKey(kept, key), zemloSplitFindKey(fresh, key))
                        << "<" << v->val << "> key " << key;
                std::string own, fresh_own;
                const std::string &made = zemloSplitDerived(kept, 0, joined, own);
                EXPECT_EQ(made, zemloSplitDerived(fresh, 0, joined, fresh_own)) << "<" << v->val << ">";
                if (pass == 2) {
                    EXPECT_EQ(&made, kept_text) << "made again: <" << v->val << ">";
                }
                if (kept.kept) kept_text = &made;
            }
        }
    }
}

// The kept lists stay under their bound: the least recently used go first,
// and one borrowed by a running reader outlives its being dropped.
TEST(KeptLists, HeldUnderTheirBound) {
    Interp t;
    // About 3.4 MB kept for each: 300,000 elements.
    std::string text;
    for (int i = 0; i < 300000; i++) text += "ab ";
    const int vars = static_cast<int>(zemloKeptListBudget() / (3u << 20)) + 4;
    for (int i = 0; i < vars; i++)
        ASSERT_EQ(set_var(&t.in, ("v" + std::to_string(i)).c_str(), text.c_str()), 0);
    const size_t before = zemloKeptListBytes();
    // v0's elements are borrowed by foreach while its body keeps everyone's.
    std::string body;
    for (int i = 1; i < vars; i++) body += "llength $v" + std::to_string(i) + "; llength $v" + std::to_string(i) + "; ";
    const std::string script = "llength $v0; llength $v0; set n 0\n"
                               "foreach e $v0 {if {== $n 0} {" + body + "}; incr n}\n"
                               "list $n [kept v0 empty] [kept v" + std::to_string(vars - 1) + " empty] [llength $v1]";
    ASSERT_EQ(t.eval(script.c_str()), 0) << t.result();
    EXPECT_EQ(t.result(), "300000 0 1 300000");
    EXPECT_LE(zemloKeptListBytes(), zemloKeptListBudget());
    EXPECT_GT(zemloKeptListBytes(), before);
    // A list that alone passes the bound is never kept.
    std::string huge;
    while (huge.size() < zemloKeptListBudget()) huge += "abcdefgh ";
    ASSERT_EQ(set_var(&t.in, "h", huge.c_str()), 0);
    ASSERT_EQ(t.eval("llength $h; llength $h; kept h empty"), 0);
    EXPECT_EQ(t.result(), "0");
}

// The word sources: only a word that is exactly one plain variable's value
// names it, and only while that variable still holds the text.
TEST(KeptLists, WordsNameOnlyTheVariableTheyAreTheValueOf) {
    Interp t;
    ASSERT_EQ(t.eval("set l {a b}; set m c; set e {}; array set arr {1 x}; dict set d k v;"
                     "struct create pt {x 16}; => pt.x 3"),
              0)
        << t.result();
    const Case cases[] = {
        {"wordvars $l $m", "l m"},
        {"wordvars \"$l\" ${l}x $l$m x$l", "- - - -"},
        {"wordvars [set l] {$l} $arr(1) {*}$l", "- - - - -"},
        {"wordvars $e $d $arr", "- - -"},
        {"wordvars $l [set l {a b}]", "- -"},
        {"wordvars $l [unset m]", "- -"},
        {"set m c; wordvars $m $l", "m l"},
        {"proc p {} {wordvars $::l}; p", "l"},
        {"proc p2 {} {upvar l y; wordvars $y $::l}; p2", "y l"},
        {"proc p3 {} {global l; wordvars $l}; p3", "l"},
        {"proc p4 {} {upvar arr(1) e; wordvars $e}; p4", "e"},
        {"proc p5 {v} {wordvars $v}; p5 $l", "v"},
        {"set r {}; foreach k {1 2 3} {lappend r [wordvars $l \"$l\"]}; set r", "{l -} {l -} {l -}"},
        {"set r {}; foreach k {1 2 3} {lappend r [eval {wordvars $l}]}; set r", "l l l"},
        {"asktwice l $l", "1 0"},
        {"set l {a b}; asktwice m $l", "1 1"},
    };
    expect_all(t, cases);
    // A struct field's value is read through the struct, never as a word's source.
    ASSERT_EQ(t.eval("wordvars $pt.x"), 0) << t.result();
    EXPECT_EQ(t.result(), "-");
}

namespace {

struct ScriptCase {
    const char *script, *want;
};

// Runs each script in t in turn, each to give its text.
void expect_each(Interp &t, const std::vector<ScriptCase> &cases) {
    for (const ScriptCase &c : cases) {
        ASSERT_EQ(t.eval(c.script), 0) << c.script << ": " << t.result();
        EXPECT_EQ(t.result(), c.want) << c.script;
    }
}

}  // namespace

// Lists the commands write from elements keep them, and nested ones what is
// kept for their elements: every reader answers as it does on the same text
// split afresh, for elements of every shape the writers brace or leave.
TEST(KeptLists, ListsWrittenFromElementsReadAsTheirText) {
    const char *const kRows[] = {
        "a {} {b c} c",
        "{t\tu} c {n\nl} x",
        "{a\\b} c {a\\ b}",
        "{[x]} {[x y]} {{a b} c} c",
        "{x } { y} {a{b}c} c",
        "{} {} c",
        "$bs c $rb d",
    };
    const char *const kWriters[] = {
        "set l [list ROW]",
        "set l [lrange [list first ROW] 1 end]",
        "set l [lreplace [list ROW] 0 0 new {}]",
        "set l [lreplace [list ROW] end end]",
        "set l [lreplace [list ROW] -1 -1 {p q}]",
        "set l [list ROW]; lset l 0 {p q}",
        "set l [list [list ROW] [list ROW]]; lset l 1 0 {r s}",
        "set m [list ROW]; set l [list $m mid $m]",
        "set m [list [list ROW] [list ROW]]; set l [lindex $m 1]",
        "set l [list ROW ROW]; lset l 1 {p q}; lset l 0 r; lset l 1 {s t u}; lset l 0 {}",
    };
    std::vector<std::string> scripts;
    for (const char *w : kWriters) {
        std::string script;
        for (const char *row : kRows) {
            std::string one = w;
            one.replace(one.find("ROW"), 3, row);
            size_t again = one.find("ROW");
            if (again != std::string::npos) one.replace(again, 3, row);
            script += one + "; F(l); F(l); ";
        }
        scripts.push_back(script);
    }
    // Elements ending in a backslash, holding a closing brace.
    run_for_every_reader("set bs \"e\\\\\"; set rb \"x\\}y\"", scripts);
}

// The texts the writers give are the ones they gave before they kept
// elements: which elements are braced, and where an empty one shows.
TEST(KeptLists, WritersGiveTheTextsTheyGave) {
    Interp t;
    expect_each(t, {
        {"list a {} {b c} \"t\tu\" {{x y} z}", "a {} {b c} {t\tu} {x y} z"},
        {"lrange [list a {} {b c} {{x y} z} {[p q]}] 1 end", "{} {b c} {x y} z {[p q]}"},
        {"lreplace [list {{a b} c} q {} r] 1 1 {r s} {}", "{a b} {r s} {} q {} r"},
        {"lreplace [list {{a b} c} q r] -1 -1 {n m}", "{n m} {a b} c q r"},
        {"lreplace [list a b c] end end", "a b"},
        {"set l [list {a b} {c {d e}} f]; lset l 1 1 0 {g h}; set l", "{a b} {c {g h} e} f"},
        {"set l [list {{x y} z} w]; lset l 1 {}; set l", "{x y} {} w"},
        {"set l [list a b]; lset l 0 {{p q} r}", "{p q} r b"},
        {"set m [list 1 {2 3}]; list $m $m {}", "{1 {2 3}} {1 {2 3}} {}"},
        // lset's splitter trims elements and drops empty ones.
        {"set l [list {x } y {} {a\t}]; lset l 1 z; set l", "x z a"},
        {"set l [list [list y {x }] [list w {}]]; lset l 0 0 z; lset l 1 0 q; set l", "{z x} q"},
        {"set l [list {a\\b} {[c d]} {[e]}]; lset l 2 f; set l", "a\\b {[c d]} f"},
    });
}

// Going down into nested lists and editing them, long elements and short,
// answers as the texts do; and what the nested lists keep is all given back
// once their values are gone.
TEST(KeptLists, NestedListsAnswerAsTheirTextsAndAreFreed) {
    Interp t;
    const size_t before = zemloKeptListBytes();
    expect_each(t, {
        // An element past the length a result copies is given whole.
        {"set l [list [list aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd] x]; llength $l; lindex $l 0",
         "aaaaaaaaaa bbbbbbbbbb cccccccccc dddddddddd"},
        {"lindex $l 0 3", "dddddddddd"},
        {"lassign $l a b; list [lindex $a 2] $b [llength $a]", "cccccccccc x 4"},
        {"set g [list [list 0 0 0] [list 0 0 0]]; lset g 1 2 1; lset g 0 0 1; list [lindex $g 1 2] [lindex $g 0] $g",
         "1 {1 0 0} {1 0 0} {0 0 1}"},
        {"set h $g; lset h 1 1 x; list $g $h [lindex $g 1 1] [lindex $h 1 1]", "{1 0 0} {0 0 1} {1 0 0} {0 x 1} 0 x"},
        {"lappend g {2 2}; list [llength $g] [lindex $g 2 1] [lindex $g end]", "3 2 {2 2}"},
        {"set r [lindex $g 1]; lset r 0 y; list $r [lindex $g 1]", "{y 0 1} {0 0 1}"},
        {"set t [list 5 [list 3 {} {}] [list 8 [list 7 {} {}] {}]]; list [lindex $t 2 1 0] [lindex [lindex $t 2] 1]",
         "7 {7 {} {}}"},
        // Down three and four levels of kept splits, and off them: an index
        // past a level's end, a level of one element, an empty element.
        {"lindex $t 2 1 0; list [lindex $t 2 1 0] [lindex $t 2 1 1] [lindex $t 2 5 0] [lindex $t 1 0 0] [lindex $t 2 1 0 0]",
         "7 {} {} 3 7"},
        {"set u [list a [list b [list c [list d e]]]]; lindex $u 1 1 1; list [lindex $u 1 1 1 0] [lindex $u 1 1 1 1] "
         "[lindex $u 1 1 1 2] [lindex $u 1 1 0]",
         "d e {} c"},
        {"set q [list 1 2 3 4]; set q [lrange $q 1 end]; lappend q 5; set q [lreplace $q end end]; list $q [lindex $q 0]",
         "{2 3 4} 2"},
        // An element replaced where it lies: not in a value another holds,
        // nor in elements a reader holds.
        {"set a [list aaaa bbbb cccc dddd eeee ffff gggg hhhh]; set b $a; lset b 1 X; list $a $b",
         "{aaaa bbbb cccc dddd eeee ffff gggg hhhh} {aaaa X cccc dddd eeee ffff gggg hhhh}"},
        {"set l [list aaaa bbbb cccc dddd eeee ffff gggg hhhh]; llength $l; set o {}; "
         "foreach e $l {lset l 0 Z; append o $e}; list $o [lindex $l 0]",
         "aaaabbbbccccddddeeeeffffgggghhhh Z"},
        {"set l [list aaaa bbbb cccc dddd eeee ffff gggg hhhh]; lset l 1 {p q}; lset l 0 r; lset l 2 {s t u}; "
         "lset l 7 {}; list [lset l 3 w] [llength $l] [lindex $l 1]",
         "{r {p q} {s t u} w eeee ffff gggg} 7 {p q}"},
        {"set l [list {aa bb} cccc dddd eeee ffff gggg hhhh iiii]; lset l 0 x; lset l 2 {y z}; lset l 2 w; "
         "list [lindex $l 0] [lindex $l 1] [lindex $l 2] [lindex $l 3]",
         "x cccc w eeee"},
        {"proc f {} {set l [list aaaa bbbb cccc dddd eeee ffff gggg hhhh]; upvar 0 l k; lset k 1 y; lset l 2 z; "
         "return $l}; f",
         "aaaa y z dddd eeee ffff gggg hhhh"},
        {"unset l a b g h r t q u; set z {}", ""},
    });
    EXPECT_EQ(zemloKeptListBytes(), before);
}

// Runs of a list written from its elements (lrange, and lreplace around
// its new elements) keep the source's elements and what is kept for them;
// whatever is done with them next, growing, editing, going down into them,
// taking a run of them again or adding elements around them, answers as
// their texts split afresh. Each script runs twice in a loop, the second
// time as the loop's prepared body, whose words share their values.
TEST(KeptLists, RunsOfListsReadAsTheirText) {
    const char *const kRows[] = {
        "alpha {} {beta gamma} delta {{x y} z} epsilon",
        "{[p q]} {a\\b} long_word_one long_word_two {}",
        "{t\tu} {n\nl} tail_one tail_two tail_three",
        "$bs $rb {c d} word_one word_two word_three",
        "{{a b} c} {{d e} f} {{g h} i} {{j k} l}",
        "{a b} {c d} {e f} {g h} {i j} {k l} {m n}",
    };
    const char *const kRuns[] = {
        "set l [lrange $s 1 end]",
        "set l [lrange $s 0 end-1]",
        "set l [lrange $s 2 3]",
        "set l [lreplace $s end end]",
        "set l [lreplace $s 0 0]",
        "set l [lreplace $s 1 1 {n m}]",
        "set l [lreplace $s 2 3 x {} {y z}]",
        "set l [lreplace $s -1 -1 new]",
        "set l [lrange $s 1 end]; lappend l tail",
        "set l [lreplace $s end end]; lappend l {x y} w",
        "set l [lrange $s 1 end]; lset l 0 z",
        "set l [lrange $s 1 end]; lset l end {x y}",
        "set l $s; lset l 0 0 {p q}",
        "set l [lrange [lrange $s 1 end] 1 end]",
        "set l [lreplace [lrange $s 0 end-1] 0 0]; lappend l q",
        "set l [list [lrange $s 1 end] [lreplace $s end end]]",
        "set l [lrange $s 1 end]; set l [lindex $l 1]",
    };
    const auto scripts = twice_over(kRuns, kRows, [](const char *row, const char *w) {
        return std::string("set s [lrange [list ") + row + "] 0 end]; llength $s; lindex $s 2 0; lindex $s end 0; " + w +
               "; F(l); F(l); lindex $s 1; F(s); ";
    });
    run_for_every_reader("set bs \"e\\\\\"; set rb \"x\\}y\"", scripts);
}

// The texts the runs give, and what they kept is given back with them.
TEST(KeptLists, RunsGiveTheirTextsAndAreFreed) {
    Interp t;
    zemloKeptTextsForget();
    const size_t before = zemloKeptListBytes();
    const ScriptCase kCases[] = {
        {"set l [lrange $s 1 end]", "{} {d e} long_word_one long_word_two {f g}"},
        {"set l [lreplace $s end end]", "{a b} {} {d e} long_word_one long_word_two"},
        {"set l [lreplace $s 0 0]; list [llength $l] [lindex $l end 1]", "5 {f g}"},
        {"set l [lrange $s 0 end-1]; lappend l {h i}; list [lindex $l 0 0] [lindex $l end] [llength $l]",
         "a {h i} 6"},
        {"set l [lrange $s 0 end-1]; lappend l {h i}; set l [lrange $l 2 end]; lset l 0 1 x; set l",
         "{d x} long_word_one long_word_two {h i}"},
        {"set l [lrange $s 1 end]; lappend l z; lrange $l 3 end", "long_word_two {f g} z"},
        // Runs on either side of new elements, each element ending where it should.
        {"set l [lreplace $s 1 1 X]; list [lindex $l 0] [lindex $l 1] [lindex $l 2] [llength $l]", "{a b} X {d e} 6"},
        {"set l [lreplace $s 0 0 {p q} {}]; list [lindex $l 0] [lindex $l 1] [lindex $l 2] [lindex $l end]",
         "{p q} {} {} {f g}"},
        {"set l [lreplace $s 4 4]; list [lindex $l 3] [lindex $l 4] [lsearch $l {f g}]", "long_word_one {f g} 4"},
        {"set l [lreplace $s 1 1 {x y}]; lset l 0 Z; list [lindex $l 0] [lindex $l 1] [lindex $l 2]",
         "Z {x y} {d e}"},
        {"set l $s; lset l 1 1 Q; list [lindex $l 2] [lindex $l 3] $l",
         "long_word_one long_word_two {a b} {d Q} long_word_one long_word_two {f g}"},
    };
    for (const ScriptCase &c : kCases) {
        const std::string script = "foreach _pass {1 2} {set s [lrange [list {a b} {} {d e} long_word_one "
                                   "long_word_two {f g}] 0 end]; lindex $s 0 0; set _r [" + std::string(c.script) +
                                   "]}; set _r";
        ASSERT_EQ(t.eval(script.c_str()), 0) << script << ": " << t.result();
        EXPECT_EQ(t.result(), c.want) << c.script;
    }
    ASSERT_EQ(t.eval("unset s l _r; set z {}"), 0);
    zemloKeptTextsForget();  // the splits of written words, held by no value
    EXPECT_EQ(zemloKeptListBytes(), before);
}

// An element of a nested list replaced where it lies, at every level: the
// list, its rows and what a reader took of them answer as their texts split
// afresh, whether the row was gone down into before, is held by another
// value, or would be written with other braces once edited. Each script runs
// twice in a loop, the second time as the loop's prepared body.
TEST(KeptLists, NestedElementsReplacedWhereTheyLieReadAsTheirText) {
    const char *const kRows[] = {
        "alpha {} {beta gamma} delta",
        "{t\tu} c {n\nl} x",
        "{a\\b} c {a\\ b} d",
        "{[x]} {[x y]} {{a b} c} c",
        "{x } { y} {a{b}c} c",
        "$bs c $rb d",
        "0 1 0 1 1 0 0 1",
    };
    const char *const kEdits[] = {
        "set l [list [list ROW] [list ROW]]; lset l 1 0 z; F(l); lset l 1 1 {y x}; lset l 0 2 w; lset l 1 0 q",
        "set l [list [list ROW] [list ROW]]; lindex $l 1 1; lset l 1 1 longer_than_it_was; lset l 1 1 s",
        "set l [list [list ROW] mid [list ROW]]; set m $l; lset l 2 1 q; F(m); lset m 0 0 {p q}; F(m)",
        "set l [list [list ROW] [list ROW]]; set r [lindex $l 1]; lset l 1 0 z; F(r); lset r 1 {y z}; F(r)",
        "set l [lrange [list [list ROW] [list ROW]] 0 end]; lset l 0 1 z; lset l 1 end z",
        "set l [list [list a [list ROW]] b]; lset l 0 1 0 z; lset l 0 1 1 {p q}; F(l); lset l 0 0 r",
        "set l [list [list ROW] [list b]]; lset l 1 0 {c d}; F(l); lset l 0 0 {{c} d}",
        "set l [list [list ROW] [list ROW]]; lset l 0 0 \"n\\nl\"; lset l 0 1 \\{; lset l 1 0 x\\}; lset l 1 1 \\\"q",
        "set l [list [list ROW] [list ROW]]; lset l 0 0 {}; lset l 1 9 z",
        // Plain words put for plain words, at either end of a row, deep down,
        // and a leading bracket where a row's one element stands unbraced.
        "set l [list [list [list ROW] x] y]; lset l 0 0 end zz; F(l); lset l 0 0 0 w; lset l 0 1 {p q}",
        "set l [list [list [list [list [list ROW] e] d] c] b]; lset l 0 0 0 0 1 longer; F(l); lset l 0 0 0 0 0 q; "
        "lset l 0 0 0 1 r",
        "set l [list [list a] [list ROW]]; lset l 0 0 {[x}; F(l); lset l 0 0 y; lset l 1 end {[z}; F(l); lset l 0 0 v",
    };
    std::vector<std::string> scripts;
    for (const char *w : kEdits) {
        std::string script = "foreach _pass {1 2} {";
        for (const char *row : kRows) {
            std::string one = w;
            for (size_t at; (at = one.find("ROW")) != std::string::npos;) one.replace(at, 3, row);
            // An edit that misses its element fails as it did; the readers
            // are checked whichever way it went.
            std::string guarded;
            for (size_t from = 0, semi; from < one.size(); from = semi + 2) {
                semi = one.find("; ", from);
                if (semi == std::string::npos) semi = one.size();
                const std::string step = one.substr(from, semi - from);
                guarded += (step.compare(0, 5, "lset ") == 0 ? "catch {" + step + "}" : step) + "; ";
            }
            script += guarded + "F(l); lindex $l 0 0; F(l); ";
        }
        scripts.push_back(script + "}");
    }
    run_for_every_reader("set bs \"e\\\\\"; set rb \"x\\}y\"", scripts);
}

// The texts a nested lset gives, each level edited where it lies or
// written anew, and what it kept is given back with the values.
TEST(KeptLists, NestedLsetGivesItsTextsAndIsFreed) {
    Interp t;
    const size_t before = zemloKeptListBytes();
    expect_each(t, {
        {"set g [list [list 0 0 0] [list 0 0 0]]; lset g 1 2 1; lset g 1 1 {a b}; lset g 0 1 x; set g",
         "{0 x 0} {0 {a b} 1}"},
        {"list [lset g 1 0 y] [lindex $g 1 1] [llength [lindex $g 1]]", "{0 x 0} {y {a b} 1} {a b} 3"},
        {"set h $g; lset h 0 0 z; lset h 0 2 w; list $g $h", "{0 x 0} {y {a b} 1} {z x w} {y {a b} 1}"},
        {"set r [lindex $h 1]; lset h 1 2 v; list $r [lindex $h 1]", "{y {a b} 1} {y {a b} v}"},
        // A row that comes to begin with a brace goes unbraced, by the join rule.
        {"lset h 1 0 {p q}; list $h [llength $h]", "{z x w} {p q} {a b} v 4"},
        {"set d [list a [list b [list c [list d e]]]]; lset d 1 1 1 0 Z; lset d 1 1 1 1 {Y X}; list $d [lindex $d 1 1 1 1]",
         "{a {b {c {Z {Y X}}}}} {Y X}"},
        {"lset d 1 1 0 {k m}; lset d 1 0 n; set d", "a {n {k m} {Z {Y X}}}"},
        // A row whose braces change goes by the join rule, as before.
        {"set l [list a [list b]]; lset l 1 0 {c d}; list $l [llength $l]", "{a {c d}} 2"},
        {"set l [list a [list b c]]; lset l 1 0 {{c} d}; list $l [llength $l] [lindex $l 1]", "{a {c} d c} 4 c"},
        {"set l [list a [list {x } y]]; list [catch {lset l 1 1 z}] [catch {lset l 1 0 z}] $l", "1 0 {a z y}"},
        // Braces that do not pair, in the element written.
        {"set ob [format %c 123]; set cb [format %c 125]; set l [list a [list b c]]; lset l 1 0 $ob; set l",
         "a { c"},
        {"set l [list a [list b c]]; lset l 1 1 x$cb; set l", "a {b x}}"},
        {"set l [list a [list b c]]; lset l 1 1 $ob$cb; list $l [lindex $l 1 1]", "{a {b {}}} {}"},
        {"set l [list a [list b c]]; lset l 1 0 {[x y]}; list $l [lindex $l 1 0]", "{a {[x y]} c} [x"},
        {"set l [list a [list b c]]; lset l 1 01 x; set l", "a {b x}"},
        {"set l [list a [list b {c d}]]; lset l 1 1 0 x; set l", "a {b {x d}}"},
        {"list [catch {lset l 1 5 x}] [catch {lset l 3 0 x}] $l", "1 1 {a {b {x d}}}"},
        {"unset g h r d l ob cb; set z {}", ""},
    });
    EXPECT_EQ(zemloKeptListBytes(), before);
}

// Short records taken out of a kept list whose walks kept their splits: the
// record keeps its split in the variable that takes it, and what is done
// with it there (edited, grown, put back with lreplace, handed to a proc and
// back, gone down into) answers as its text split afresh, the list it came
// from unchanged. Each script runs twice in a loop, the second time as the
// loop's prepared body.
TEST(KeptLists, RecordsTakenOutOfAListReadAsTheirText) {
    const char *const kLists[] = {
        "{1 {3 2} ann} {2 {0 1} bob} {3 {5 5} cyd} end",
        "{a {b c}} {{x y} z} {{} {}} e",
        "{{p q} r} {s {t {u v}}} w x",
        "$bs {a $rb} {c {d e}} f",
        "{t\tu} {n {a\\b}} {[x] y} z",
    };
    const char *const kUses[] = {
        "set r [lindex $q 1]; F(r); catch {lset r 1 0 z}; F(r); F(q)",
        "set r [lindex $q 1]; lappend r x y; F(r); F(q)",
        "set r [lindex $q 0]; foreach k {a b c d e f g h i j k l m n o p} {lappend r w$k}; F(r); lindex $r 1 0; F(r); F(q)",
        "set q [lreplace $q 1 1 [lindex $q 1] [lindex $q 0]]; F(q); lindex $q 1 1 0; lindex $q 2 1; F(q)",
        "set r [lindex $q 0]; set q [lreplace $q 2 2 $r $r]; catch {lset q 2 1 z}; F(q); F(r)",
        "set r [lindex $q 1 1]; catch {lset r 0 w}; F(r); F(q)",
        "set r [take $q 2]; F(r); lappend r k; F(r); F(q)",
        "set r [lindex $q 1]; set s [lindex $q 1]; lappend s k; F(r); F(s); set r [lindex $q 1]; F(r)",
    };
    const auto scripts = twice_over(kUses, kLists, [](const char *l, const char *u) {
        return std::string("set q [lrange [list ") + l + "] 0 end]; llength $q; foreach _i {0 1 2} {lindex $q $_i 1 0}; " +
               u + "; ";
    });
    run_for_every_reader("set bs \"e\\\\\"; set rb \"x\\}y\"; proc take {l i} {return [lindex $l $i]}", scripts);
}

// The texts such records give, and what they kept is given back with them.
TEST(KeptLists, RecordsTakenOutGiveTheirTextsAndAreFreed) {
    Interp t;
    const size_t before = zemloKeptListBytes();
    expect_each(t, {
        {"set q [lrange [list {1 {3 2} ann} {2 {0 1} bob} end] 0 end]; llength $q; lindex $q 0 1 0; "
         "lindex $q 1 1 0; set r [lindex $q 1]; list $r [lindex $r 1 1] [lindex $r 2]",
         "{2 {0 1} bob} 1 bob"},
        {"lset r 1 0 9; list $r [lindex $q 1]", "{2 {9 1} bob} {2 {0 1} bob}"},
        {"set q [lreplace $q 0 0 $r [lindex $q 0]]; list $q [lindex $q 0 1 0] [lindex $q 1 1 1]",
         "{2 {9 1} bob} {1 {3 2} ann} {2 {0 1} bob} end 9 2"},  // the join rule: a brace-led list unbraced
        {"set j [lindex $q 1]; foreach k {a b c d e f g h i j} {lappend j $k}; list [llength $j] [lindex $j 1] "
         "[lindex $q 1]",
         "13 {3 2} {1 {3 2} ann}"},
        {"set p [lindex $q 2 1]; lappend p 7; list $p [lindex $q 2]", "{0 1 7} {2 {0 1} bob}"},
        {"unset q r j p; set z {}", ""},
    });
    EXPECT_EQ(zemloKeptListBytes(), before);
}
