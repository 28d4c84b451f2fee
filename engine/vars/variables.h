// The variable record and its kinds, lookup by name and level, the plain
// write through aliases, constants, field setters and frame removal.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "engine/core/interp.h"
#include "engine/values/value.h"
#include "engine/vars/kept_forms.h"

extern uint64_t zemlo_raw_epoch;

class AssocList;
class Stack;
class hash_table;
struct zemloKept;

enum zemloVarType {
    ZEMLO_VT_AUTO = 0,
    ZEMLO_VT_CONST = 1,
    ZEMLO_VT_ARRAY = 2,
    ZEMLO_VT_STRUCT = 3,
    ZEMLO_VT_FIELD = 4,
    ZEMLO_VT_POINTER = 5,
    ZEMLO_VT_VARIANT = 6,
    ZEMLO_VT_DICTIONARY = 7,
    ZEMLO_VT_STACK = 8,
    ZEMLO_VT_UNKNOWN = 9,
    ZEMLO_VT_LIST = 10
};

// Kind names 0..10 and a last entry "error" for every other code.
extern const char *const _type_name[12];

struct zemloVar {
    char *val;                 // value text, or a marker such as "<array>"; may be NULL
    char *name;                // stored without a leading "::"
    int32_t type;              // a zemloVarType
    int32_t length;            // byte length of a binary value; 0 for text
    unsigned char is_pointer;
    unsigned char is_constant;
    unsigned char is_protected;  // static: kept by `clear`
    unsigned char ignore_case;   // element keys compare without case
    AssocList *members;        // struct member list
    int32_t variant[4];        // reserved, zero
    int32_t level;             // level of the frame that made it (0 for constants)
    zemloVar *parent;          // link target of an alias; NULL otherwise
    Stack *stack;              // stack variables
    hash_table *table;         // array elements or dictionary entries
    zemloVar *next;            // next (older) variable of the frame
    unsigned char changed;     // set on every write
    char *subscript;           // alias of an array element: its subscript
    // Only the engine makes records (plug-ins get them made), so fields may
    // follow here without changing what plug-ins see.
    uint64_t text_serial;      // new with every change of the value (zemloValueChanged)
    // The value block whose text val is (engine/values/value.h), or NULL
    // while the text is storage of the record's own: a record the memory
    // guard gave an address of or that a library was handed (either may
    // write it directly), and one written while a library's code runs.
    zemloValue *value;
    // The length up to its first NUL of a text in own storage, measured once:
    // it holds while the record has that storage, that text serial and the
    // raw write epoch of then (zemloTextLength).
    const char *len_val;
    uint64_t len_serial;
    uint64_t len_epoch;
    size_t text_len;
    // 1 + its place in its frame's slots (zemloCallFrame), 0 when it has none.
    uint32_t frame_slot;
    // 1 once the memory guard gave out an address of the record or of its
    // value, or made a block it owns (engine/vars/memory_guard.h): only such a
    // record has anything to tell the guard when it goes.
    unsigned char guarded;
    // 1 once a library was handed the record (engine/plugin.cpp): it may
    // write the value's bytes in place, or replace its block, at any time.
    unsigned char handed_out;
    // The links upvar and global made: the first alias registered with this
    // record as its target, and, in an alias, the target it is registered
    // with and its neighbours among that target's aliases.
    zemloVar *aliases;
    zemloVar *linked_to;
    zemloVar *alias_prev, *alias_next;
    // What the lookup of a link record's target found when it was last made
    // (zemloNoteLinkTarget): kept while the record waits for its proc's next
    // call, where it answers as a prepared script's memo does.
    zemloVarMemo last_target;
    // The frame name bit of the name at bit_name, the record's name storage
    // then, measured at raw-write epoch bit_epoch (engine/vars/variables.cpp).
    const char *bit_name;
    uint64_t name_bit, bit_epoch;
};

zemloVar *zemloGetVar(zemloInterp *interp, const char *name, int level);
// zemloGetVar(interp, name, -1) for a caller that asks for the same name again
// and again (a prepared script's `$x`) and keeps memo for it: while memo is
// valid for the running frame (zemloVarMemo) the record comes without a
// lookup. All a read does to the record (an alias shows its target's value)
// is done on every call.
// The record memo gives for name in f without a lookup, or NULL: memo's own
// finding while f is as it was then, else the record in memo's slot of f when
// it has that name and f's slots hold (the newest of that name in f, so the
// one a lookup would find). Slots that hold were made at this epoch outside
// raw writes and none has begun since, so the answer is remembered.
inline zemloVar *zemloMemoAnswer(zemloCallFrame *f, const char *name, zemloVarMemo *memo) {
    const uint64_t epoch = zemlo_raw_epoch;
    zemloVar *v = memo->var;
    if (v && memo->serial == f->vars_serial && memo->epoch == epoch) return v;
    const uint32_t k = memo->slot - 1;
    if (k >= f->slot_count || f->slots_epoch != epoch) return nullptr;
    v = f->slots[k];
    const char *a = v->name, *b = name;
    while (*a && *a == *b) a++, b++;
    if (*a != *b) return nullptr;
    memo->serial = f->vars_serial;
    memo->epoch = epoch;
    memo->var = v;
    return v;
}
// zemloGetVarMemo past its common case.
zemloVar *zemloGetVarMemoFull(zemloInterp *interp, const char *name, zemloVarMemo *memo);
inline zemloVar *zemloGetVarMemo(zemloInterp *interp, const char *name, zemloVarMemo *memo) {
    // Verifying builds probe every read (zemloKeptProbe), and an alias read
    // from another level is refreshed: both on the full path.
    if (!zemlo_kept_verifying && interp && interp->callframe && memo && name && name[0] != ':') {
        zemloVar *v = zemloMemoAnswer(interp->callframe, name, memo);
        if (v && !v->parent) return v;
    }
    return zemloGetVarMemoFull(interp, name, memo);
}
// The newest variable of frame f named name, found as zemloGetVar finds it but
// in f itself (no "::" rule, no alias refresh); NULL when f holds none. Costs
// the same however many variables f holds.
zemloVar *zemloFindInFrame(zemloCallFrame *f, const char *name);
zemloVar *zemloGetVarGlob(zemloInterp *interp, const char *pattern, int nocase, int level);
// set_var, the plain write by name, and zemloFrameVarsChanged are declared with
// the interpreter record (engine/core/interp.h), whose reports call them.
// set_var for a name that zemloGetVar(interp, name, -1) has just found no
// variable for: the new variable is made without looking again.
int zemloSetNewVar(zemloInterp *interp, const char *name, const char *value);
// The same for a value of n bytes before its NUL, the new record sharing
// shared, the block whose text value is, when given and the record may hold
// it (else it takes a copy); the record, or NULL on failure.
zemloVar *zemloPushNewVar(zemloInterp *interp, const char *name, const char *value, size_t n, zemloValue *shared);
// set_var's write once v, the variable it would find for name, is in hand
// (name only goes into its messages).
int zemloWriteVar(zemloInterp *interp, const char *name, zemloVar *v, const char *value);
// zemloWriteVar for a value of n bytes before its NUL (value[n]).
int zemloWriteVarN(zemloInterp *interp, const char *name, zemloVar *v, const char *value, size_t n);
// The plain write of one record: v's text becomes value, a text of n bytes
// ending at its NUL (value[n]), in its block when the old text is
// at least as long, so that an address taken of it stays valid; its byte
// length becomes n and it is marked changed. No alias or element is followed.
void zemloStoreText(zemloVar *v, const char *value, size_t n);

// ---- a value's text, for the commands ----------------------------------------
// Only the engine's value and variable units touch a record's `val`
// (scripts/check-value-writes.py): a value may be shared with other
// variables, words and results, so every other writer goes through these.

// v's value text (NULL when it has none), to read and not to keep past the
// next change of the variable.
inline const char *zemloVarText(const zemloVar *v) { return v->val; }
// Its length up to the first NUL (0 for none).
size_t zemloVarTextLen(zemloVar *v);
// The value becomes a copy of the n bytes of s and a NUL: written over the old
// text when that is at least as long and v's alone, else in new storage. The
// address of the old buffer dies (zemloValueReplaced). Neither the byte length
// nor the changed flag is touched. False, the value unchanged, when memory
// runs out.
bool zemloReplaceText(zemloVar *v, const char *s, size_t n);
// The value becomes the empty text in new storage, its old storage released;
// byte length 0, marked changed. False, the value unchanged, when memory runs out.
bool zemloEmptyValue(zemloVar *v);
// The value becomes block, a malloc'd block of n bytes and tail bytes after
// them, the first a NUL (NULs may lie inside; wide text ends in a zero unit of
// two), which v takes over (it is freed should v not keep it); its byte length
// becomes n, and it is marked changed. False, the value unchanged and block
// freed, when memory runs out.
bool zemloVarAdoptBlock(zemloVar *v, char *block, size_t n, size_t tail = 1);
// The value becomes the text of block b, which v then holds with every other
// holder of it, as zemloStoreText of that text would make it (marked
// changed). False, having done nothing, when v keeps its own storage or b
// holds bytes past a NUL: the caller then stores a copy.
bool zemloVarShare(zemloVar *v, zemloValue *b);
// The result becomes v's value, len bytes: it shares v's block when v has one
// and len is share_from at least, else it is a copy (zemloSetResult).
void zemloResultOfVar(zemloInterp *interp, zemloVar *v, size_t len, size_t share_from = 0);
// The result lets go of v's block when it shares it (zemloResultLetGoOf): for
// a handler about to write v's value in place.
void zemloResultLetGoOfVar(zemloInterp *interp, const zemloVar *v);
// v's text, made v's alone, for an edit in place that does not lengthen it
// (setl, replacechar, a decoding in place); NULL when v has none (or memory
// runs out). An address taken of the buffer stays valid.
// zemloVarTextEdited follows the edit.
char *zemloVarWritableText(zemloVar *v);
// The text zemloVarWritableText gave was edited: the barrier, and what is
// known of the text's NULs is measured again.
void zemloVarTextEdited(zemloVar *v);
// v holds no text (val NULL), its storage released: the barrier runs.
void zemloClearText(zemloVar *v);
// v's byte length becomes n, its text unchanged.
void zemloSetByteLength(zemloVar *v, int32_t n);
// True, after "%s: Can't assign to const '%s' at level %i in %s" with cmd and
// name, when v (the variable found for name, or NULL) is a constant.
bool zemloRefuseConst(zemloInterp *interp, const char *cmd, const char *name, const zemloVar *v);
// set_var for the writer cmd: 0 when written; 1 after its report, the
// constant message for a constant.
int zemloSetVarAs(zemloInterp *interp, const char *cmd, const char *name, const char *value);
int zemloSetConst(zemloInterp *interp, const char *name, const char *value, int static_flag,
                  int replace);
int zemloVarExists(zemloInterp *interp, const char *name);
int zemloSetVarType(zemloInterp *interp, const char *name, int type);
int zemloSetVarLength(zemloInterp *interp, const char *name, int length);
int zemloSetVarPointerFlag(zemloInterp *interp, const char *name, short flag);
// Passes var's value on to what it is linked to: every variable along its link
// chain, or, for an alias of an array element, that element. Every writer that
// changes a value other than through set_var calls it, so that an alias made by
// upvar or global and its target never disagree.
void zemloPropagateLinks(zemloVar *var);
// For a command that grows a value in place (lappend) and is handed v, an
// alias: the variable its write ends in when every record along v's link
// chain is a plain one (not constant, no element, no pointer, text in a
// block) holding the target's text, else NULL. The aliases along the way then hold no text, so that
// the target holds its block alone; zemloAliasesFollow gives each of them
// the target's value again once it grew (or did not), as a write through
// them would have left them.
zemloVar *zemloGrowthTarget(zemloVar *v);
void zemloAliasesFollow(zemloVar *v, zemloVar *target);
// dst's value becomes a copy of src's: every byte of a plain value (one with
// NULs inside included), else its text. A plain dst's byte length becomes the
// number of bytes copied. Returns 0 (dst unchanged) when memory runs out.
int zemloCopyValue(zemloVar *dst, const zemloVar *src);
// The bytes a value's buffer holds before its final NUL: a plain value's byte
// length when that runs past its text (binary data), else the text's length.
// A struct's, field's or pointer's length sizes memory elsewhere and is not
// counted. Every reader of a value's bytes goes by this, never past it.
size_t zemloValueBytes(const zemloVar *v);
// strlen(v->val) (0 for NULL): a block's length, or for own storage kept
// beside the text once measured, so that a long value read again and again
// is not measured each time.
extern uint64_t zemlo_raw_epoch;
const size_t kZemloKeptLengthFrom = 128;
size_t zemloMeasureText(zemloVar *v);
// v's text is len bytes long before its first NUL, as it is now.
void zemloNoteTextLength(zemloVar *v, size_t len);
inline size_t zemloTextLength(zemloVar *v) {
#if ZEMLO_KEPT_VERIFYING
    return zemloMeasureText(v);  // checking builds measure every time and compare
#else
    if (v->value) return zemloValueTextLen(v->value);
    if (!v->val) return 0;
    if (v->len_val == v->val && v->len_serial == v->text_serial && v->len_epoch == zemlo_raw_epoch)
        return v->text_len;
    // A short text is measured again at less than keeping its length costs.
    const size_t len = strlen(v->val);
    if (len >= kZemloKeptLengthFrom) zemloNoteTextLength(v, len);
    return len;
#endif
}
const char *zemloTypeName(int type);
void zemloDropCallFrame(zemloInterp *interp);
// A zero-filled call frame, to be removed by zemloDropCallFrame.
zemloCallFrame *zemloNewCallFrame(void);
// A proc's records kept between its calls: a call's frame takes the ones its
// last call left (zemloFrameTakeWaiting, on a frame just made), and its drop
// leaves its own in their place (zemloDropCallFrameKeeping), whatever frames
// other procs took and dropped meanwhile; the frame keeps what it held
// instead. zemloFreeWaiting (engine/core/interp.h) releases such a chain.
// The two swap, so that every chain waits somewhere as frames alone kept them
// (a recursion's frames each keep one): a chain of another proc's names goes
// to the spares at its first push that does not match.
inline void zemloFrameTakeWaiting(zemloCallFrame *f, zemloVar **waiting) {
    zemloVar *own = f->reusable;
    f->reusable = *waiting;
    *waiting = own;
}
void zemloDropCallFrameKeeping(zemloInterp *interp, zemloVar **waiting);
// f's proc name becomes a copy of name (the frame's own; freed when it is dropped).
void zemloSetFrameProcName(zemloCallFrame *f, const char *name);
// f's proc name becomes name itself, uncopied: name must stay unchanged until
// f is dropped (the words of the command that made f do).
void zemloLendFrameProcName(zemloCallFrame *f, const char *name);
// A new plain variable, set and marked changed, at the head of f's list; no
// lookup, so the caller knows f holds none of that name. NULL when memory runs out.
zemloVar *zemloPushVar(zemloCallFrame *f, const char *name, const char *value);
// The record zemloPushVar would push, not yet pushed: one waiting in f from
// its proc's last call when the next waiting has that name, else a new one.
// value is a text of n bytes (value[n] its NUL; NULL is the empty text).
// named: f's next waiting record when it is known to be of name
// (zemloWaitingNameAbsent gave it): its name is not compared again.
// shared: the block whose text value is, held by the record when it may.
zemloVar *zemloTakeRecord(zemloCallFrame *f, const char *name, const char *value, size_t n,
                          const zemloVar *named = nullptr, zemloValue *shared = nullptr);
// zemloPushVar, for a name and value of known lengths, for a parameter of a
// frame just made (zemloNewCallFrame) that nothing has looked in yet, under a
// name no other parameter of it has: the frame keeps its serials.
// The frame keeps no name bits for these (zemloCallFrame): once they are all
// pushed, zemloNoteParamNames gives it theirs.
// shared, when given, is a block whose text value is: the record shares it
// when it may.
zemloVar *zemloPushParam(zemloCallFrame *f, const char *name, size_t name_len, const char *value,
                         size_t value_len, zemloValue *shared = nullptr);
// The bit of a name among a frame's name bits; the bits of the names of the
// records zemloPushParam pushed into f, all at once.
uint64_t zemloNameBit(const char *name);
inline void zemloNoteParamNames(zemloCallFrame *f, uint64_t bits) { f->name_bits |= bits; }

// Allocates a zero-filled record (name and value copied; value NULL gives "").
zemloVar *zemloNewVar(const char *name, const char *value);
// Unlinks var from frame's list and releases it (an alias never releases what
// belongs to its target). Returns 1 when var was in the list.
int zemloRemoveVar(zemloCallFrame *frame, zemloVar *var);
// Unlinks and releases the count records of vars in one pass over frame's list
// (the pass stops once all are found). Returns how many of them it held.
size_t zemloRemoveVars(zemloCallFrame *frame, zemloVar *const *vars, size_t count);
// Releases one record: value, owned table and stack, name, subscript; tells the
// aliases that named it so none keeps a dangling link.
void zemloFreeVar(zemloVar *var);
// Moves on at every release of a record (zemloFreeVar) and every exchange of
// names (swap): while it and a frame's head record are unchanged, each name
// finds in that frame the record it found before.
extern uint64_t zemlo_var_list_serial;

// v was pushed at the head of f's list: lookups callers remember are stale, and
// the frame's own memos of v's name now find v.
void zemloFrameVarPushed(zemloCallFrame *f, zemloVar *v);
// Records of interp's frames, the running one's and its callers' up to the root,
// exchanged their names.
void zemloVarNamesExchanged(zemloInterp *interp);

// The write barrier: v's value (its text, bytes, byte length or kind) changes
// or has just changed. It gets a new text serial, the forms kept for the old
// text are freed and its length is measured again. Every writer of a value
// calls it (or zemloValueReplaced, or zemloValueGrown, which call it), the
// ones that edit bytes in place included; no kept form may be made between the
// change and the call.
void zemloValueChanged(zemloVar *v);
// The newest text serial given out; serials are never given twice, so a record
// freed and made again does not repeat one.
extern uint64_t zemlo_text_serials;

// Values that grow in place (append, lappend): the length of v's value text,
// the block made ready for need bytes, which holds v's text from then on
// (NULL when memory runs out; a text past a value's limit throws
// std::length_error for the command's dispatch), and the new length once the
// text is written after it. The block grown last keeps room to
// spare and its length is known, so a long run of appends stays linear.
size_t zemloValueLength(const zemloVar *v);
char *zemloGrowValue(zemloVar *v, size_t need);
// Both at once: the block made ready for add more bytes after the value's
// *len bytes of text, and a NUL.
char *zemloGrowValueBy(zemloVar *v, size_t add, size_t *len);
void zemloValueGrown(zemloVar *v, size_t len);
// The common step of a long run of appends: the k bytes of w written after
// the text of v, the value grown last, when its block has the room and v is
// a plain variable (no const, no alias, no element). False, having done
// nothing, otherwise. w must not lie past v's text in v's block.
bool zemloAppendInRoom(zemloVar *v, const char *w, size_t k);
// v holds a new value, whether in new storage or written over the old: the
// barrier, and an address taken of its old value buffer stops reaching
// anything. Every writer that replaces a value calls it; writes through the
// value's address and fixed-length edits in place call zemloValueChanged.
void zemloValueReplaced(zemloVar *v);

// A library's code is handed v (the routines engine/plugin.cpp hands it): v,
// and the records its alias chain leads to, are marked handed_out, and their
// texts become storage of their own for good.
void zemloVarHandedOut(zemloVar *v);
// The same for every record of f and of the frames it leads to.
void zemloFrameHandedOut(zemloCallFrame *f);
// v's text becomes storage of its own (it stays there while v is guarded or
// handed out, or while raw writes run): the memory guard gives out its
// address, a library writes it. False, nothing changed, when memory runs out.
bool zemloVarMakePrivate(zemloVar *v);
// Whether v's value keeps forms now.
inline bool zemloVarHasForms(const zemloVar *v) { return v->value && v->value->kept; }

// The record a lookup of name in frame finds, told without a lookup by what
// f's next waiting record (zemloFrameTakeWaiting) found when last linked
// (zemloMemoAnswer); NULL when that tells nothing, and the caller looks.
zemloVar *zemloLinkedBefore(zemloCallFrame *f, zemloCallFrame *frame, const char *name);
// f's next waiting record (zemloFrameTakeWaiting) when it is of name and
// tells that f surely holds no record so named: the name's bit, kept on
// that record, is clear among f's name bits (no hashing of name). NULL tells
// nothing: the caller looks (zemloFindInFrame).
const zemloVar *zemloWaitingNameAbsent(zemloCallFrame *f, const char *name);
// alias is being linked to target, the record a lookup found in frame.
void zemloNoteLinkTarget(zemloVar *alias, const zemloCallFrame *frame, zemloVar *target);

// Alias bookkeeping: every link made by upvar/global is registered so that
// unsetting the target, or dropping its frame, leaves the aliases safe.
void zemloLinkAlias(zemloVar *alias, zemloVar *target);
// The target's table, stack or member list was replaced: aliases follow it.
void zemloAliasTargetChanged(zemloVar *target);
