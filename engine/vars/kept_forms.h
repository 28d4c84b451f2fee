// Forms kept beside a value's text: what a command made of the text once
// (its elements, its number, ...) to use again while the text is unchanged.
// The text stays the truth; a kept form is only a cache of it.
//
// Forms live on the value block (engine/values/value.h), so every holder of
// the text finds them. A block is written in place only by its one holder,
// after the write barrier (zemloValueChanged, engine/vars/variables.h) has freed
// its forms; a block shared by several holders never changes. A record whose
// text is its own private storage (one the memory guard or a library may
// write directly) keeps no forms.
//
// Verifying builds (Debug, sanitizers) also record a hash of the bytes a form
// was made from and check it at every use, so a writer that changed a value
// without zemloValueChanged stops the program with the variable's name. There
// every lookup by name also keeps and checks a probe form on plain variables
// (zemloKeptProbe), so each test that reaches a writer checks its barrier.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "engine/values/checking.h"

struct zemloVar;
struct zemloValue;
struct hash_node;
class hash_table;
struct zemloKeptList;
struct zemloKeptItems;

enum zemloKeptKind {
    ZEMLO_KEPT_PROBE = 1,      // the value's byte count: the verifier's and the tests' form
    ZEMLO_KEPT_DICT_TEXT = 2,  // a dictionary's text (engine/vars/dict_kept_text.h)
    ZEMLO_KEPT_NUMBER = 3,     // what the number readers read in a real's text (engine/numbers/kept_numbers.h)
    ZEMLO_KEPT_ITEMS = 4,      // what a command split the text into by its own rule (engine/vars/kept_items.h)
    // The elements one list splitter makes of the text: ZEMLO_KEPT_SPLIT plus
    // the splitter (a zemloSplitter, engine/vars/lists.h; engine/vars/kept_lists.h).
    ZEMLO_KEPT_SPLIT = 16,
    ZEMLO_KEPT_SPLIT_LAST = 16 + 3,
};

// One pair of a kept dictionary text: its entry and where its value is written.
struct zemloDictPlace {
    const hash_node *node;
    size_t value_at;   // offset of the written value in the text when written (edits since shift it)
    size_t value_len;  // bytes it is written in
};

// A dictionary variable's text, made from its table, current while the table
// is the one it was made from and that table's change serial is unchanged.
struct zemloKeptDictText {
    zemloValue *block;        // held: its text is text, shared with the words made of it
    char *text;               // NUL-terminated
    size_t len;
    size_t room;              // bytes of storage block has for text
    zemloDictPlace *places;   // owned, one per pair in text order, and the shifts of their offsets after them
    size_t count;
    size_t inexact;           // elements the list splitter does not read back from text as the table holds them
    const hash_table *table;
    uint64_t table_serial;
    zemloVar *var;            // the variable keeping it
    bool read;                // handed out since it was made or last edited
    uint8_t edits;            // edits since it was last handed out
    size_t held;              // bytes allocated for text and places
};

// The readings of a real's text as a number that are kept so far (each one
// exactly what its reader gives for the text; see engine/numbers/kept_numbers.h).
struct zemloKeptNumber {
    uint8_t has;          // ZEMLO_NUMBER_* bits: the readings filled in
    bool math_real;       // as an arithmetic operand
    double math_value;
    int64_t math_whole;
    int8_t compare_cls;   // as a relational operand
    double compare_value;
    int64_t compare_whole;
};
enum { ZEMLO_NUMBER_MATH = 1, ZEMLO_NUMBER_COMPARE = 2 };

struct zemloKept {
    zemloKept *next;   // the block's other forms, at most one of each kind
    int32_t kind;      // a zemloKeptKind
    uint64_t hash;     // verifying builds: hash of the value's bytes when made
    union {
        size_t bytes;            // ZEMLO_KEPT_PROBE
        zemloKeptDictText dict;  // ZEMLO_KEPT_DICT_TEXT
        zemloKeptNumber number;  // ZEMLO_KEPT_NUMBER
        zemloKeptList *list;     // ZEMLO_KEPT_SPLIT..ZEMLO_KEPT_SPLIT_LAST
        zemloKeptItems *items;   // ZEMLO_KEPT_ITEMS
    } u;               // a kind that owns memory frees it in free_form (kept_forms.cpp)
};


// The form of kind the value block b keeps; NULL when none (or no b).
zemloKept *zemloKeptFindOn(zemloValue *b, int kind);
// A new form of kind for b's text, zero-filled for the caller to fill, in
// place of any form of that kind b had. NULL when none may be made now: no
// memory, or code that may write records directly is running.
zemloKept *zemloKeptMakeOn(zemloValue *b, int kind);
// Frees the form k that b keeps, and every form b keeps.
void zemloKeptDropOn(zemloValue *b, zemloKept *k);
void zemloKeptDropAllOn(zemloValue *b);

// The same for the value of v: its block's forms (a record whose text is
// private storage keeps none).
zemloKept *zemloKeptFind(zemloVar *v, int kind);
zemloKept *zemloKeptMake(zemloVar *v, int kind);
// Takes the form k out of v's forms without freeing it: a barrier run next
// leaves it alone. The caller gives it back to zemloKeptRestore.
void zemloKeptTake(zemloVar *v, zemloKept *k);
// Puts a taken form k back on v, with its contents, as a form of v's value as
// it is now (the caller has made its contents match it); frees it and gives
// NULL when no form may be kept now.
zemloKept *zemloKeptRestore(zemloVar *v, zemloKept *k);
void zemloKeptDrop(zemloVar *v, zemloKept *k);

// Verifying builds: checks v's probe form against its value, making one when
// v has none. Elsewhere nothing.
void zemloKeptProbeCheck(zemloVar *v);
inline void zemloKeptProbe(zemloVar *v) {
    if (zemlo_kept_verifying) zemloKeptProbeCheck(v);
}

// Raw writes: code that may write variable records directly, which no barrier
// sees, runs between Begin and End (nested). Begin and End each give a new
// epoch, so every lookup remembered before is stale; no form is made in
// between, and every value written then is private storage.
extern uint64_t zemlo_raw_epoch;
void zemloRawWritesBegin(void);
void zemloRawWritesEnd(void);
// True between Begin and End: nothing that rests on records staying as found is kept then.
extern int zemlo_raw_depth;
inline bool zemloRawWritesRunning(void) { return zemlo_raw_depth > 0; }
struct ZemloRawWrites {
    ZemloRawWrites() { zemloRawWritesBegin(); }
    ~ZemloRawWrites() { zemloRawWritesEnd(); }
    ZemloRawWrites(const ZemloRawWrites &) = delete;
    ZemloRawWrites &operator=(const ZemloRawWrites &) = delete;
};
