// The elements of a list kept beside the variable whose value it is: a list
// command that splits the same text again takes the elements its splitter
// made the last time instead of splitting it once more. One kept form per
// splitter (they differ), made by the splitter itself, dropped with the text
// (engine/vars/kept_forms.h), under one bound of memory for all of them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "engine/vars/lists.h"
#include "engine/vars/variables.h"

struct zemloVar;
struct zemloKept;
struct zemloKeptList;

// One split of a list text: the elements exactly as the splitter's argument
// array holds them (an empty element is a NULL entry). Either the split's own
// array (of its own texts, or of texts in one block), or one borrowed from a
// kept form, read-only, that stays alive while the split does, whatever
// happens to the variable meanwhile.
struct zemloListSplit {
    char **items = nullptr;
    int count = 0;
    int quote_eol = 0;  // the zemloSplitList splitters: a quoted element before a line end
    zemloKeptList *kept = nullptr;  // the kept form borrowed; NULL when items are owned
    zemloSplitBlock *block = nullptr;  // owned: the texts items point into, when split in one block

    zemloListSplit() = default;
    ~zemloListSplit();
    zemloListSplit(const zemloListSplit &) = delete;
    zemloListSplit &operator=(const zemloListSplit &) = delete;
    const char *at(int i) const { return (i >= 0 && i < count && items[i]) ? items[i] : ""; }
};

// The split that the splitter how (a zemloSplitter) makes of text, into a
// fresh out. source is the variable whose whole value text is (see
// zemloWordVar, engine/eval/eval.h), or NULL: then the elements kept for it are
// used, or kept when this text of it is split the second time. block, when
// source is NULL, is the value block text is the text of (zemloWordValue),
// or NULL: its elements are used, or kept when another holder keeps it too
// (at its first split when that holder keeps it long, else at its second).
void zemloSplitKept(zemloVar *source, const char *text, int how, zemloListSplit &out, zemloValue *block = nullptr);

// The element count alone, as the splitter's counting mode gives it, and its
// quote_eol when asked (source and block as for zemloSplitKept). Not for ZEMLO_SPLIT_LIST, whose counting mode counts
// the empty elements its split drops.
int zemloCountKept(zemloVar *source, const char *text, int how, int *quote_eol, zemloValue *block = nullptr);

// The elements kept for source's text, or block's, by how (made now on its
// second split, as zemloSplitKept does), lent until anything else runs: no reference is
// taken. False when none is kept: then the text is to be split with no
// source, so that this sight of it is not counted twice.
struct zemloKeptView {
    char *const *items;
    int count;
    int quote_eol;
    zemloKeptList *const *children;  // what is kept for each element (NULL for none), or NULL
    int child_count;
    const char *at(int i) const { return (i >= 0 && i < count && items[i]) ? items[i] : ""; }
};
// Whether a lent element is a list of two elements or more whose split
// would come with its value (zemloElementKept): a record read again as a
// list, worth a value of its own however short.
bool zemloKeptListCarried(const zemloKeptList *l);
inline bool zemloViewElementKept(const zemloKeptView &view, int i) {
    return view.children && i >= 0 && i < view.child_count && view.children[i] &&
           zemloKeptListCarried(view.children[i]);
}
bool zemloKeptPeek(zemloVar *source, const char *text, int how, zemloKeptView &out, zemloValue *block = nullptr);
// The same, then down the index path at (depth indices) through the
// elements' splits kept there (as zemloSplitElement keeps them), while each
// list has two elements or more: the number of lists walked, the top one
// included, with the last one reached lent in out; 0 when none is kept (as
// zemloKeptPeek gives false).
int zemloKeptPeekPath(zemloVar *source, const char *text, int how, const int *at, int depth, zemloKeptView &out);

// The place of the first element at an even place (a dictionary text's key)
// that is key (an empty element is ""), or -1 when none is. A split borrowed
// from a kept form is answered from an index of its keys, made at its first
// lookup and kept with the elements; any other is searched in order.
int zemloSplitFindKey(const zemloListSplit &split, const char *key);

// A text that make writes of split's elements into its (empty) second
// argument. A split borrowed from a kept form keeps the text made for each
// slot with its elements, so that asking again makes it no more; any other
// split has it made into own. The text given stays valid while split does.
typedef void (*zemloDerivedMaker)(const zemloListSplit &split, std::string &out);
enum { ZEMLO_DERIVED_SLOTS = 2 };  // slot 0: a dictionary's keys, 1: its values
const std::string &zemloSplitDerived(const zemloListSplit &split, int slot, zemloDerivedMaker make, std::string &own);

// A variable's text about to grow in place by one element, a word of n bytes
// after a blank: the lists kept for the text, when it is plain words between
// single blanks and so is the word (no blank, quote, brace, bracket,
// backslash, dollar, semicolon, hash or control character), take the word
// as their last element when done(true) says the text grew, instead of being
// split again; a text split before counts as split before once grown.
// Made before the growth. done(false), or leaving the scope without done,
// gives the lists back unchanged, the text being as it was.
extern uint64_t zemlo_split_serials[64];  // the text serials split lately, by serial % 64
struct zemloListGrowth {
    zemloListGrowth(zemloVar *v, const char *w, size_t len) : var(v), word(w), n(len) {
        // Most lists grow with nothing kept for them and not split yet.
        if (v && v->value && (v->value->kept || zemlo_split_serials[v->text_serial & 63] == v->text_serial))
            begin();
    }
    ~zemloListGrowth() { done(false); }
    zemloListGrowth(const zemloListGrowth &) = delete;
    zemloListGrowth &operator=(const zemloListGrowth &) = delete;
    void done(bool grew) {
        if (!finished && (taken || sights)) finish(grew);
        finished = true;
    }
    void begin();
    void finish(bool grew);

    zemloVar *var;
    const char *word;
    size_t n;
    unsigned sights = 0;  // splitters the text was split by once already
    int taken = 0;
    zemloKept *forms[ZEMLO_SPLITTERS];
    bool finished = false;
};

// Lets go of the splits kept for short texts that no value holds (a word
// written in a script): those are found again by their text, a few at a time.
void zemloKeptTextsForget(void);

// Bytes the kept lists take now (borrowed ones included), and their bound.
size_t zemloKeptListBytes(void);
size_t zemloKeptListBudget(void);

// For engine/vars/kept_forms.cpp: the form holding list is freed.
void zemloKeptListDetached(zemloKeptList *list);

// The split of element i of parent by how, into a fresh out: kept with
// parent's elements when parent borrows a kept form, so that a nested list is
// split once however often it is gone down into; else split now.
void zemloSplitElement(const zemloListSplit &parent, int i, int how, zemloListSplit &out);

// A list text written one element at a time, as the list commands write
// their elements (an empty one as "{}", one with a blank or tab inside
// braces), with where each lies in it: the value made of it keeps its
// elements for every splitter that reads that text back into exactly them,
// so the next command that splits it finds them split, and what was kept for
// an element taken from a kept split comes along with it.
struct zemloListBuilder {
    std::string text;
    zemloListBuilder() = default;
    ~zemloListBuilder();
    zemloListBuilder(const zemloListBuilder &) = delete;
    zemloListBuilder &operator=(const zemloListBuilder &) = delete;

    // join_rule: the rule of zemloListJoin, which leaves an element that
    // begins with an opening brace unbraced.
    void add(const char *e, size_t n, bool join_rule = false);
    void add(const char *e, bool join_rule = false);
    // Element i of from (e.g. a kept split's), with the split of it kept there.
    void add_from(const zemloListSplit &from, int i, bool join_rule = false);
    // text, the text of block b when b is given (or NULL), with what b keeps of its elements.
    void add_value(zemloValue *b, const char *text, bool join_rule = false);
    // Elements first to last of from, the split of from_text, as add_from
    // adds them; a run of a list this one wrote is copied as one.
    void add_range(const zemloListSplit &from, const char *from_text, int first, int last, bool join_rule = false);
    // The text of inner as one element, with inner's elements kept for it.
    void add_list(zemloListBuilder &inner, bool join_rule = false);
    int count() const { return static_cast<int>(at.size()) + in_runs; }

    // Elements added one by one: where each one's text begins (kSplitEmpty
    // for an empty one), its bytes, and what is kept for it (held), or NULL
    // (or none).
    std::vector<size_t> at;
    std::vector<size_t> len;
    std::vector<zemloKeptList *> children;
    // Runs of lists this one wrote, taken as they stand: their elements and
    // what is kept for them are taken from their list's own when the list of
    // this text is made, as one copy each.
    struct Run {
        zemloKeptList *list;  // held
        int first, count;
        int before;           // elements before the run
        size_t from;          // where the run's text begins in its list's text
        size_t text_at;       // and in this text
        size_t bytes;
    };
    // Most builders take one or two: those are held in line.
    struct Runs {
        Run few[2];
        std::vector<Run> more;
        int n = 0;
        void push_back(const Run &r) {
            if (n < 2) few[n] = r;
            else more.push_back(r);
            n++;
        }
        const Run &operator[](int i) const { return i < 2 ? few[i] : more[static_cast<size_t>(i - 2)]; }
        int size() const { return n; }
        bool empty() const { return n == 0; }
    };
    Runs runs;
    int in_runs = 0;  // their elements
    unsigned safe = (1u << ZEMLO_SPLITTERS) - 1;  // splitters that read text back into these elements
    // The text is plain words between single blanks (lappend may grow what is
    // kept): 1 yes, -1 no, 0 not known.
    int8_t plain = 1;
    // Some element is braced and begins with a brace: the join rule writes
    // it without its braces, so the text is not what a join would write.
    bool brace_led = false;

  private:
    void child(zemloKeptList *c);
};

// A new value block (refs 1) of b's text keeping b's elements; NULL when
// memory runs out. b gives up what it holds.
zemloValue *zemloListValue(zemloListBuilder &b);

// Whether what is kept for split's element i would come with its value.
bool zemloElementKept(const zemloListSplit &split, int i);
// The same, for a list of two elements or more (as zemloViewElementKept).
bool zemloElementKeptRecord(const zemloListSplit &split, int i);
// A new value block of element i of split's text (refs 1), keeping what is
// kept for it there; NULL when memory runs out.
zemloValue *zemloElementValue(const zemloListSplit &split, int i);

// v's value, a list written from its elements and kept so (one the splitter
// how answers for), gets the element at the index path at (depth indices,
// one per level of nesting) replaced by e as the joiner writes it, in place:
// the text and the kept elements of every level are edited together instead
// of the levels being split and written anew. An inner level's kept list
// that others hold too is copied first, for this value alone. False, nothing
// visible changed, when it cannot be so (v shared, not plain, a level with no
// such list kept, e or an inner level's new text not read back as itself, an
// index not an element); the caller then writes the list anew.
bool zemloListReplaceInPlace(zemloVar *v, const int *at, int depth, const char *e, int how);
