// Helpers shared by the dict units: dictionary text in and out, the result
// and its kind tag, and the subcommand handlers.
#pragma once

#include <string>
#include <vector>

#include "engine/core/interp.h"
#include "engine/vars/dictionaries.h"
#include "engine/vars/kept_lists.h"

class hash_table;
struct zemloVar;

namespace dictcmd {

// The engine's dictionary text writers.
using dicttext::append;
using dicttext::elem;
using dicttext::table_text;
// The elements of a list text, empty ones kept.
std::vector<std::string> split(const char *text);
// The elements of argv[i] as split gives them (an empty one ""), read from
// those kept for the variable the word was made of ("$d") while its text is
// unchanged, so that reading the same text again costs no new split.
void split_word(zemloInterp *interp, char **argv, int i, zemloListSplit &out);
// Fills t from elements taken as pairs; a last key without a value gets "{}".
void fill_table(hash_table &t, const std::vector<std::string> &elems);

int level(zemloInterp *interp);
void set_result(zemloInterp *interp, const std::string &text);
// Sets the result as dictionary text (kind tag 7).
void set_dict_result(zemloInterp *interp, const std::string &text);
// Sets the result to dictionary variable v's text, tagged as dictionary text,
// made when first read (zemloSetResultPending).
void set_dict_var_result(zemloInterp *interp, zemloVar *v);
// Sets the result to "key value" of key's entry in v's table as it is now,
// made when first read.
void set_dict_pair_result(zemloInterp *interp, zemloVar *v, std::string key);
// A write about to change a table drops the pending result it replaces, so
// that the change does not make it first.
void drop_pending_result(zemloInterp *interp);
// The dictionary variable whose text argv[i] is and whose table holds what
// splitting that text gives (its pairs, in its order): told by the word's
// source when eval made it of the variable ("$d"), else found by the text.
// NULL when there is none. Valid until anything changes a variable.
const zemloVar *dict_of_word(zemloInterp *interp, char **argv, int i);
// Whether v is a constant that this subcommand must not write; reports it.
bool refuse_const(zemloInterp *interp, char **argv, const char *name, const zemloVar *v);
// The dictionary variable name, or NULL after reporting that it is another kind
// or a constant.
// A missing one is made when create is set (NULL after reporting a failure).
zemloVar *dict_var(zemloInterp *interp, char **argv, const char *name, bool create, const char *missing_format);

typedef int (*Sub)(zemloInterp *interp, int argc, char **argv);

// On dictionary variables.
int set(zemloInterp *interp, int argc, char **argv);
int unset(zemloInterp *interp, int argc, char **argv);
int lappend(zemloInterp *interp, int argc, char **argv);
int append_cmd(zemloInterp *interp, int argc, char **argv);
int exists(zemloInterp *interp, int argc, char **argv);
int size(zemloInterp *interp, int argc, char **argv);
int clear(zemloInterp *interp, int argc, char **argv);
int with(zemloInterp *interp, int argc, char **argv);
int walk(zemloInterp *interp, int argc, char **argv);
int debug(zemloInterp *interp, int argc, char **argv);
int info(zemloInterp *interp, int argc, char **argv);

// On dictionary texts.
int create(zemloInterp *interp, int argc, char **argv);
int get(zemloInterp *interp, int argc, char **argv);
int filter(zemloInterp *interp, int argc, char **argv);
int item(zemloInterp *interp, int argc, char **argv);
int keys(zemloInterp *interp, int argc, char **argv);
int values(zemloInterp *interp, int argc, char **argv);
int merge(zemloInterp *interp, int argc, char **argv);
int remove(zemloInterp *interp, int argc, char **argv);
int replace(zemloInterp *interp, int argc, char **argv);
int for_each(zemloInterp *interp, int argc, char **argv);
int map(zemloInterp *interp, int argc, char **argv);

}  // namespace dictcmd
