// Variable records and call frames handed to code that may write records
// directly (a plug-in's), and the renames it makes of them. Such code may
// give a record it holds any name, the name of an older record too, while
// it runs or in a later run; what trusts a record's name to stay (the lookup
// aid of engine/vars/var_index.h) is made again when zemlo_rename_serial moves.
#pragma once

#include <stddef.h>
#include <stdint.h>

struct zemloVar;

// A new value whenever a rename may have happened behind the engine.
extern uint64_t zemlo_rename_serial;

// v (NULL: nothing), or a call frame with all it holds, is handed to such
// code (the routines a plug-in library is given).
void zemloFollowHandedRecord(const zemloVar *v);
void zemloNoteHandedFrame(void);

// At the end of a run of such code: the records handed out so far are looked
// at, and a new serial given when one has another name now (or a frame was
// handed out in the run: its records are not followed one by one).
void zemloCheckRenames(void);
// While such code runs, before a lookup trusts names: zemloCheckRenames for
// the records; false when a frame was handed out in this run (its records
// may be renamed unseen until the run ends).
bool zemloNamesTrustedNow(void);

// v is freed: it is no longer looked at.
extern size_t zemlo_handed_records;
void zemloForgetHandedOutSlow(const zemloVar *v);
inline void zemloForgetHandedOut(const zemloVar *v) {
    if (zemlo_handed_records) zemloForgetHandedOutSlow(v);
}
