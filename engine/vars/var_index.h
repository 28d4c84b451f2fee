// A lookup aid beside the variable list of a frame that holds many
// variables: names to records, so that finding one costs the same at any
// size. The list stays what it is, newest first; the aid follows it:
// records pushed at its head are taken in when next looked for, and a record
// found under a name it no longer has makes the aid start over, as does a
// rename behind the engine's back (a plug-in's, engine/vars/handed_records.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

struct zemloCallFrame;
struct zemloVar;

// Records passed over by searches of frame lists and struct member lists, and
// taken in by lookup aids: a count of lookup work that tests can compare at
// different sizes, where a clock would be noise.
extern uint64_t zemlo_lookup_steps;

// Lists shorter than this are walked: an aid would cost more than it saves.
const size_t kVarIndexFrom = 12;

// The newest variable of frame f named name. Sets *answered to false, and
// returns NULL, when the frame has no aid: the caller walks the list.
zemloVar *var_index_find(zemloCallFrame *f, const char *name, bool *answered);
// A walk of f's list passed `walked` records: a long list gets an aid.
void var_index_walked(zemloCallFrame *f, size_t walked);
// v leaves f's list (it is about to be freed).
void var_index_forget(zemloCallFrame *f, const zemloVar *v);
// f goes, with all its variables.
void var_index_drop(zemloCallFrame *f);
