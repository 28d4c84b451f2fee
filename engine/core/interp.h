// The interpreter record, call frames, command entries, proc descriptors and
// completion codes, with the routines that own them: set-up, the result, the
// frame walk and the sorted command table.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "engine/values/value.h"

struct zemloInterp;
struct zemloVar;
namespace prepared {
struct Script;
}

// Completion codes of every handler and of eval.
enum zemloCode {
    ZEMLO_OK = 0,
    ZEMLO_ERROR = 1,
    ZEMLO_RETURN = 2,
    ZEMLO_BREAK = 3,
    ZEMLO_CONTINUE = 4,
    ZEMLO_EXIT = 5,
    ZEMLO_STOP = 6,
    ZEMLO_GOTO = 7,
    ZEMLO_DEFINED = 8
};

// Exit and stop end every level of evaluation, not only the script they
// stand in: whatever runs a script passes them on.
inline bool zemloEndsEveryLevel(int code) { return code == ZEMLO_EXIT || code == ZEMLO_STOP; }

// Names of the nine completion codes, indexed by code ("ok" ... "defined").
extern const char *const zemloCodeNames[9];

// A command handler: argv[0] is the command name as written; the words belong
// to eval, so a handler copies what it keeps. Returns a completion code.
typedef int (*zemloCmdFunc)(zemloInterp *interp, int argc, char **argv, void *privdata);

// What a lookup of one name found in a frame: the record, and a serial of the
// frame and the raw-write epoch then. While both are unchanged the record is
// still the one that name finds there (engine/vars/variables.h).
struct zemloVarMemo {
    uint64_t serial;
    uint64_t epoch;
    zemloVar *var;
    // 1 + the place var had in its frame's slots (zemloCallFrame), 0 for
    // none: a later frame's record in that place, of that name, is the one
    // the name finds there too, so a fresh frame of the same proc answers
    // without a search.
    uint32_t slot;
};

// Lookups a frame remembers, by a hash of the name.
enum { ZEMLO_FRAME_MEMOS = 16 };
// Records a frame keeps in the order they were pushed.
enum { ZEMLO_FRAME_SLOTS = 16 };

struct zemloCallFrame {
    int32_t level;             // 0 for the root; parent's level + 1 for a proc
    int32_t argc;              // words of the command running in this frame
    char **argv;               // those words (owned by eval)
    zemloVar *variables;       // newest first
    zemloCallFrame *parent;    // the calling frame; NULL for the root
    char *procname;            // running proc's name as called; NULL in the root
    void *var_index;           // lookup aid of a frame with many variables (engine/vars/var_index.h)
    // Only the engine makes frames, so fields may follow here. Serials are
    // given once, both new for every frame made; 0: nothing is memoised.
    // vars_serial: new with every change to which record a name finds in the
    // frame (zemloFrameVarsChanged, zemloFrameVarPushed).
    uint64_t vars_serial;
    // names_serial: the same but for a record pushed at the head, which
    // changes what its own name finds and nothing else: the frame's memos of
    // that name are put right instead.
    uint64_t names_serial;
    // One bit per hash of every name the frame's records were pushed under
    // (engine/vars/variables.cpp): a name whose bit is clear names none of them.
    // Trusted while name_bits_epoch is the raw-write epoch.
    uint64_t name_bits;
    uint64_t name_bits_epoch;
    // Left out when a spare frame is cleared for reuse: its new serials make
    // every memo stale.
    zemloVarMemo memo[ZEMLO_FRAME_MEMOS];
    // slots[0 .. slot_count - 1]: the frame's first records in the order they
    // were pushed, each the newest of its name in the frame. They hold while
    // slots_epoch is the raw-write epoch; 0 once anything but a push changed
    // which record a name finds (engine/vars/variables.cpp). Set afresh, not
    // cleared, for a frame made.
    uint64_t slots_epoch;
    uint32_t slot_count;
    zemloVar *slots[ZEMLO_FRAME_SLOTS];
    // 1 while procname is the caller's text, lent for the frame's life
    // (zemloLendFrameProcName), not a copy of the frame's own; 0 again once
    // the frame is dropped.
    unsigned char procname_lent;
    // Plain records the frame held when last dropped, waiting in the order
    // they were pushed for a push of the same name in its next use
    // (engine/vars/variables.cpp). Kept when a spare frame is cleared for reuse.
    zemloVar *reusable;
};

struct zemloCmd {
    char *name;                // copy made at registration
    zemloCmdFunc handler;
    void *privdata;            // the pd of a proc, else NULL
    int16_t is_proc;           // 1 for proc/sub entries and their aliases
};

struct zemloProcParam {
    int32_t parts;             // 0 empty element, 1 name only, 2 name and default
    char *name;
    char *def;
    // Lengths of name and def, kept by the proc invoker.
    uint32_t name_len, def_len;
    // def as a value, made by the proc invoker on its first use, which the
    // parameters bound to the default share; NULL until then.
    zemloValue *def_value;
};

// Proc descriptor, shared by every command entry naming the same proc.
struct pd {
    char *arglist;             // the parameter list text as given
    char *body;
    int32_t param_count;
    zemloProcParam *params;    // NULL when param_count is 0
    unsigned char plain_params; // 1: names all set, distinct and not global
    // Kept by the proc invoker (engine/eval/procs.cpp) from one call to the next:
    // the body's length, whether it was run before or is never prepared, and
    // its prepared form, usable while prepared::drops() is body_drops.
    int32_t body_len;
    unsigned char body_state;
    prepared::Script *body_script;
    uint64_t body_drops;
    // Calls of it now running, and whether it was freed meanwhile (it goes
    // when the last call ends).
    int32_t running;
    unsigned char doomed;
    // The name bits of its parameters (zemloNameBit), for plain_params.
    uint64_t param_name_bits;
    // Records its last call left for the next (zemloFrameTakeWaiting).
    zemloVar *waiting;
};

struct zemloInterp {
    int32_t level;             // 0 at creation, never changed
    zemloCallFrame *callframe; // current frame
    zemloCmd *commands;        // sorted by name (unsigned byte order)
    int32_t count;
    int16_t sorted;            // lookups find nothing while 0
    char *result;              // may be NULL (read as empty)
    int32_t result_len;        // length given to the last zemloSetResult
    int32_t cmd_counter;       // commands dispatched by eval (wraps)
    char *trace_line;
    int16_t trace_on;
    char **trace_names;        // "*" traces everything
    int32_t trace_count;
    int16_t watch_on;
    char **watch_names;
    int32_t watch_count;
    int32_t last_code;         // code of the last [command] substitution
    int32_t last_result_type;  // 7 after a dictionary-producing command
    // Only the engine reads and writes what follows (hosts zero it).
    // The value block the result shares (zemloSetResultValue): while set and
    // result is its text, result is no block of its own and is never written
    // or freed; the block the result had of its own waits in result_spare
    // (result_spare_size bytes) for the next text set.
    zemloValue *result_value;
    char *result_spare;
    size_t result_spare_size;
};

// The interpreter made last by zemloInitInterp.
extern zemloInterp *_pglobal_interp;

// Changes with every change to any command table (an entry added, removed,
// renamed or moved). Eval remembers which entry a command word named and
// trusts that memory only while this is unchanged, so code that edits an
// entry in place (its name, handler or data) calls zemloCommandTableChanged.
extern uint64_t zemlo_command_epoch;
void zemloCommandTableChanged(void);

int zemloInitInterp(zemloInterp *interp);
int zemloSetResult(zemloInterp *interp, const char *data, int len);
// Makes the result a new block of len bytes and a NUL for the caller to fill
// (a text built in place needs no second copy). NULL, and an empty result,
// when memory runs out or len passes a value's limit; the running command
// then fails.
char *zemloResultBuffer(zemloInterp *interp, size_t len);
// The result becomes the text of b, which it holds from now on with b's other
// holders, uncopied; b holds no NUL before its end. A routine that sets the
// result afterwards gives it a block of its own again, as zemloSetResult says.
void zemloSetResultValue(zemloInterp *interp, zemloValue *b);
// Texts shorter than this are copied into the result rather than shared: the
// copy costs less, and leaves the value's other holder alone in its block.
const size_t ZEMLO_SHARE_RESULT_FROM = 33;
// The block the result shares now, or NULL.
inline zemloValue *zemloResultValue(const zemloInterp *interp);
// The result, when it shares a block, gets a copy of its own of the text.
void zemloResultMakeOwn(zemloInterp *interp);
// The result lets go of b when it shares b, and is then empty: a handler that
// is about to write a variable's value block in place calls it first, so that
// its own last result does not hold the block too and make it copy it.
void zemloResultLetGoOf(zemloInterp *interp, const zemloValue *b);
// Counts the calls of zemloSetResult (so eval can tell whether a result was replaced).
extern uint64_t zemlo_result_serial;
// Bytes of text copied into results so far (a measure of work, for tests).
extern uint64_t zemlo_result_bytes;
// The running proc's name, "root" outside one; C linkage for plug-ins, which
// end their messages with it.
extern "C" const char *zemloProcName(zemloInterp *interp);
zemloCallFrame *zemloGetCallFrame(zemloInterp *interp, int level);

// Routines of the frames' variables (engine/vars/variables.h), declared
// here, below them, for the reports and the interpreter record that call them.
// Creates or assigns a plain variable, through its aliases. A constant is
// never written: set_var refuses it (1) without a message, and the writers
// refuse it first with their message (zemloRefuseConst).
int set_var(zemloInterp *interp, const char *name, const char *value);
// f gets new serials: called on every change to which record a name finds in f
// (a record removed, names exchanged, the frame made or dropped) but a push,
// so every lookup f or a caller remembers is stale. Serials are never given twice.
void zemloFrameVarsChanged(zemloCallFrame *f);
// Releases a chain of records a proc keeps between its calls.
void zemloFreeWaiting(zemloVar *waiting);

int zemloRegisterCommand(zemloInterp *interp, const char *name, zemloCmdFunc handler,
                         void *privdata, short is_proc);
int zemloFindCommandIndex(zemloCmd *commands, int count, const char *name);
// The name a command is stored under: without one leading "::", as the
// lookup compares it, so a command defined as ::name can be called.
const char *zemloStoredCommandName(const char *name);
zemloCmd *zemloGetCommand(zemloInterp *interp, const char *name);
int zemloDeleteCommand(zemloInterp *interp, const char *name);
const char *zemloFindCommandByHandler(zemloInterp *interp, zemloCmdFunc handler);
int zemloUnregisterHandler(zemloInterp *interp, zemloCmdFunc handler);
int zemloCountCommandsWithData(zemloInterp *interp, void *privdata);
int zemloFreeCommandTable(zemloInterp *interp);
int build_keyword_list_and_print(zemloInterp *interp, char **lines, int count, int end_marker,
                                 int paging);

// Releases a proc descriptor with its texts and parameters (NULL is ignored).
void zemloFreeProcDescriptor(pd *desc);
// Bracket a proc's call: a descriptor freed while its proc runs is released
// when the call ends.
inline void zemloProcCallBegin(pd *desc) { desc->running++; }
inline void zemloProcCallEnd(pd *desc) {
    if (--desc->running == 0 && desc->doomed) zemloFreeProcDescriptor(desc);
}
// Restores the sorted order after an entry's name was changed in place.
void zemloSortCommandTable(zemloInterp *interp);

// A result whose text is made only when something reads it: a command
// whose whole text is mostly never read (a dictionary write answers with the
// whole dictionary) leaves its maker instead, and the next result set drops
// it unmade. Meanwhile the result shares zemlo_pending_result, a block no
// command gives (its text is empty, or in the checking builds a text that
// shows where a reader forgot zemloResultReady); any text set replaces it as
// it replaces any shared block. source is what the text is made of: whoever
// frees it calls zemloResultSourceGone first.
typedef void (*zemloResultMaker)(zemloInterp *interp, void *source);
extern zemloValue *zemlo_pending_result;
void zemloSetResultPending(zemloInterp *interp, zemloResultMaker make, void *source);
// The pending result's text is made now (no-op when none is pending).
void zemloMakePendingResult(zemloInterp *interp);
// (Before the first pending result it is an address no result shares.)
inline bool zemloResultIsPending(const zemloInterp *interp) {
    return interp->result_value == zemlo_pending_result;
}
// Every reader of the result calls it first (zemloResultText and
// zemloResultValue do).
inline void zemloResultReady(const zemloInterp *interp) {
    if (__builtin_expect(zemloResultIsPending(interp), 0)) zemloMakePendingResult(const_cast<zemloInterp *>(interp));
}
// source is about to be freed or changed: a pending result made of it is
// made now.
void zemloResultSourceGone(const void *source);

inline zemloValue *zemloResultValue(const zemloInterp *interp) {
    zemloResultReady(interp);
    zemloValue *b = interp->result_value;
    return b && interp->result == zemloValueText(b) ? b : nullptr;
}

// Result text that is never NULL.
inline const char *zemloResultText(const zemloInterp *interp) {
    if (!interp) return "";
    zemloResultReady(interp);
    return interp->result ? interp->result : "";
}
