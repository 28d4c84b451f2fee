// The interactive command loop, its prompt and the console title, and the
// loaded-script state that the loop shares with `load`, `run` and `dump` (its
// record stands with the preprocessor's built-in names, which read its path).
#pragma once

#include <stdint.h>

#include <string>

#include "engine/core/interp.h"
#include "engine/preprocess/preprocess_builtins.h"

// Releases the loaded text and clears the loaded flag (the path stays).
void zemloForgetLoadedScript();
// Makes FILE's full path the loaded script's path, for `info script`, the
// console title and #__FILE__ (the text loaded stays as it is).
void zemloSetLoadedScriptPath(const char *file);

enum { ZEMLO_PROMPT_MAX = 256 };
extern const char *const zemlo_default_prompt;  // "$u@$h$s$k$g"
// The template `prompt` sets and `cli` passes to the loop.
extern char zemlo_prompt_template[ZEMLO_PROMPT_MAX + 1];
// The host-name text handed to the loop; nothing in this system fills it.
extern char zemlo_host_text[261];

// Reads, preprocesses and evaluates lines from standard input until `exit`
// or the end of input. Returns the integer value of the last non-empty
// result, 0 when there was none.
int zemloCliLoop(zemloInterp *interp, const char *host, const char *prompt);
// The same; *by_exit tells whether `exit` ended it (else the end of input).
int zemloCliLoopRun(zemloInterp *interp, const char *host, const char *prompt, int *by_exit);

// The prompt a template gives now, with its trailing blank.
std::string zemloCliPromptText(zemloInterp *interp, const char *host, const char *prompt);
// The login name, at most 24 characters; false (and "") when unknown.
bool zemloCliUserName(std::string *out);
// Shows the user and the script (or "<No file>") in the console title.
void zemloSetConsoleTitle(const char *script);
