// Script-defined commands: definition, the invoker with its call frame and
// parameter binding, return and level.
#include "engine/eval/procs.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/eval/escapes.h"
#include "engine/eval/eval.h"
#include "engine/eval/eval_internal.h"
#include "engine/eval/prepared.h"
#include "engine/values/value.h"
#include "engine/vars/lists.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/strarray.h"

int32_t zemlo_max_proc_level = 1000;

static int cur_level(zemloInterp *interp) {
    return interp->callframe ? interp->callframe->level : 0;
}

// Removes one pair of surrounding double quotes.
static std::string unquote(const char *s) {
    std::string r = s ? s : "";
    if (r.size() > 1 && r.front() == '"' && r.back() == '"') r = r.substr(1, r.size() - 2);
    return r;
}

static void free_params(zemloProcParam *params, int n) {
    if (!params) return;
    for (int i = 0; i < n; i++) {
        free(params[i].name);
        free(params[i].def);
    }
    free(params);
}

// Parses one parameter element into p; 1 when it has more than two parts.
static int parse_param(zemloInterp *interp, const char *element, zemloProcParam *p) {
    std::string e = element ? element : "";
    while (!e.empty() && (e.back() == ' ' || e.back() == '\t')) e.pop_back();
    char **parts = nullptr;
    int n = TclTokenised3(e.c_str(), &parts, 0);
    if (n > 2) {
        argv_free(&parts, n);
        return 1;
    }
    p->parts = n;
    if (n >= 1) {
        p->name = zemlo_strdup(unquote(parts[0]).c_str());
        p->name_len = p->name ? static_cast<uint32_t>(strlen(p->name)) : 0;
    }
    if (n == 2) {
        std::string def = unquote(parts[1]);
        // The splitter hands a bracketed default back wrapped in braces; the
        // braces are its own, not the script's, so the command runs bare.
        if (def.size() > 3 && def.compare(0, 2, "{[") == 0 && def.compare(def.size() - 2, 2, "]}") == 0)
            def = def.substr(1, def.size() - 2);
        if (def.empty() || def == "{}" || def == "\"\"") {
            p->def = zemlo_strdup("");
        } else {
            char *s = zemloSubstAdapter(interp, def.c_str(), 0, 1, 0);
            p->def = s ? s : zemlo_strdup(def.c_str());
        }
        p->def_len = p->def ? static_cast<uint32_t>(strlen(p->def)) : 0;
    }
    argv_free(&parts, n);
    return 0;
}

// Every name set, not global ("::"), and unlike the others: binding each is
// then the making of a new variable.
static bool plain_param_names(const zemloProcParam *params, int n) {
    for (int i = 0; i < n; i++) {
        const char *name = params[i].name;
        if (!name || !*name || (name[0] == ':' && name[1] == ':')) return false;
        for (int j = 0; j < i; j++)
            if (strcmp(params[j].name, name) == 0) return false;
    }
    return true;
}

int zemloCommandProc(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 4) return zemloArityError(interp, argc, argv);
    const char *name = argv[1] ? argv[1] : "";
    const char *params_text = argv[2] ? argv[2] : "";
    char **elements = nullptr;
    int count = TclTokenised3(params_text, &elements, 0);
    zemloProcParam *params = nullptr;
    if (count > 0) params = static_cast<zemloProcParam *>(calloc(static_cast<size_t>(count), sizeof *params));
    for (int i = 0; i < count && params; i++) {
        if (parse_param(interp, elements[i], &params[i]) != 0) {
            zemloReportError(interp, "%s: Invalid argument '%s' at level %i in %s\r\n", argv[0],
                             elements[i] ? elements[i] : "", cur_level(interp), zemloProcName(interp));
            free_params(params, count);
            argv_free(&elements, count);
            return 1;
        }
    }
    argv_free(&elements, count);
    pd *desc = static_cast<pd *>(calloc(1, sizeof(pd)));
    if (!desc) {
        free_params(params, count);
        return 1;
    }
    desc->arglist = zemlo_strdup(params_text);
    desc->body = zemlo_strdup(argv[3] ? argv[3] : "");
    if (desc->body) {
        const size_t body_len = strlen(desc->body);
        desc->body_len = body_len > INT32_MAX ? INT32_MAX : static_cast<int32_t>(body_len);
    }
    desc->param_count = count;
    desc->params = params;
    desc->plain_params = plain_param_names(params, count) ? 1 : 0;
    for (int i = 0; i < count && params; i++) desc->param_name_bits |= zemloNameBit(params[i].name);
    int code = zemloRegisterCommand(interp, name, zemloCallProc, desc, 1);
    if (code == 8) {
        zemloFreeProcDescriptor(desc);
        zemloReportError(interp, "%s: '%s' is already defined at level %i in %s\r\n", argv[0], name,
                         cur_level(interp), zemloProcName(interp));
        return 1;
    }
    if (code != 0) {
        zemloFreeProcDescriptor(desc);
        zemloSetResult(interp, "", 0);
        return code;
    }
    zemloSetResult(interp, "", 0);
    return 0;
}

static bool has_blank_or_tab(const char *s) { return s && (strchr(s, ' ') || strchr(s, '\t')); }

// One gathered word as a list element: an empty word is "{}", so that it
// stays an argument of its own when the list is split again.
static void append_word(std::string &out, const char *w) {
    if (!w || !*w) {
        out += "{}";
    } else if (has_blank_or_tab(w)) {
        out += '{';
        out += w;
        out += '}';
    } else {
        out += w ? w : "";
    }
}

// Binds the parameters in the new frame; 0, or the name that failed in *failed.
static int bind_params(zemloInterp *interp, pd *desc, int argc, char **argv, const char **failed) {
    zemloCallFrame *frame = interp->callframe;
    std::string gathered;
    int k = 1;
    for (int i = 0; i < desc->param_count; i++) {
        zemloProcParam *p = &desc->params[i];
        if (!p->name) continue;
        const char *value;
        size_t len;
        zemloValue *shared = nullptr;  // the value's block, when it is one
        bool last = (i == desc->param_count - 1);
        if (k < argc) {
            if (last && k + 1 < argc && strcmp(p->name, "args") == 0) {
                append_word(gathered, argv[k]);
                for (int j = k + 1; j < argc; j++) {
                    gathered += ' ';
                    append_word(gathered, argv[j]);
                }
                value = gathered.c_str();
                len = gathered.size();
            } else {
                value = argv[k] ? argv[k] : "";
                shared = evalx::word_value(interp, argv, k);
                len = shared ? zemloValueTextLen(shared) : strlen(value);
            }
            k++;
        } else {
            value = p->def ? p->def : "";
            len = p->def ? p->def_len : 0;
            if (p->def && !p->def_value) p->def_value = zemloValueNew(p->def, len, false);
            shared = p->def_value;
        }
        // Distinct plain names go straight into the new, empty frame: a lookup
        // would find nothing there.
        bool pushed = desc->plain_params && zemloPushParam(frame, p->name, p->name_len, value, len, shared);
        if (!pushed && set_var(interp, p->name, value) != 0) {
            *failed = p->name;
            return 1;
        }
    }
    if (desc->plain_params) zemloNoteParamNames(frame, desc->param_name_bits);
    return 0;
}

namespace {
// What the invoker knows of a body from its earlier calls.
enum BodyState : unsigned char {
    kBodyUnseen = 0,      // never run: eval sees it for the first time
    kBodySeen = 1,        // run before: its prepared form may be found
    kBodyUnprepared = 2   // read token by token whenever it runs
};
}  // namespace

// Runs the body as zemloEval(interp, desc->body, 0) runs it, with the same
// checks in the same order, but the body's prepared form, once found, is kept
// in the descriptor while no kept script is dropped, so that a call does not
// measure and look up the whole text again.
static int run_body(zemloInterp *interp, pd *desc) {
    const char *body = desc->body;
    if (!body) return 1;
    if (!*body) return 0;
    const int32_t len = desc->body_len;
    if (desc->body_script && desc->body_drops == prepared::drops())
        return evalx::eval_prepared(interp, desc->body_script, body, len, evalx::copy_cost(body, len), 0);
    desc->body_script = nullptr;
    if (desc->body_state == kBodySeen) {
        // Found here rather than by eval: the text has been seen, so this
        // lookup prepares it as eval's would have.
        bool again = true;
        prepared::Script *found = nullptr;
        try {
            found = prepared::lookup(body, len, &again);
        } catch (...) {
            // Eval's own lookup meets the failure and reports it; a later call
            // may find the form still.
            found = nullptr;
            again = true;
        }
        if (found) {
            desc->body_script = found;
            desc->body_drops = prepared::drops();
            return evalx::eval_prepared(interp, found, body, len, evalx::copy_cost(body, len), 0);
        }
        if (!again) desc->body_state = kBodyUnprepared;
    } else if (desc->body_state == kBodyUnseen) {
        desc->body_state = kBodySeen;
    }
    return evalx::eval_range(interp, body, len, 0);
}

static int call_proc(zemloInterp *interp, int argc, char **argv, pd *desc, zemloCallFrame *caller,
                     int level) {
    zemloCallFrame *frame = zemloNewCallFrame();
    if (!frame) return 1;
    zemloFrameTakeWaiting(frame, &desc->waiting);
    frame->level = level;
    frame->parent = caller;
    interp->callframe = frame;
    const char *failed = nullptr;
    if (bind_params(interp, desc, argc, argv, &failed) != 0) {
        zemloReportError(interp, "proc '%s' Failed to set variable '%s' at level %i in %s\r\n",
                         argv[0], failed, level, zemloProcName(interp));
        zemloReportError(interp, "proc: Exception calling '%s' at level %i in %s\r\n", argv[0],
                         level, zemloProcName(interp));
        zemloSetResult(interp, "", 0);
        zemloDropCallFrame(interp);
        return 1;
    }
    // The command's words outlive the frame: its name is read where it is.
    zemloLendFrameProcName(frame, argv[0]);
    int code = run_body(interp, desc);
    zemloDropCallFrameKeeping(interp, &desc->waiting);
    return code == 2 ? 0 : code;
}

int zemloCallProc(zemloInterp *interp, int argc, char **argv, void *privdata) {
    pd *desc = static_cast<pd *>(privdata);
    zemloCallFrame *caller = interp->callframe;
    const int level = caller ? caller->level : 0;
    if (!desc) {
        zemloReportError(interp, "proc: NULL pointer in pd at level %i in %s\r\n", level,
                         zemloProcName(interp));
        return 1;
    }
    if (level >= zemlo_max_proc_level) {
        zemloReportError(interp, "Stack overflow in proc '%s' at level %i (check recursion) in %s\r\n",
                         argv[0], level, zemloProcName(interp));
        return 1;
    }
    if (desc->param_count > 0 && !desc->params) {
        zemloReportError(interp, "proc '%s' argument list '%s' is invalid at level %i in %s\r\n",
                         argv[0], desc->arglist ? desc->arglist : "", level, zemloProcName(interp));
        return 1;
    }
    struct Running {
        pd *desc;
        explicit Running(pd *d) : desc(d) { zemloProcCallBegin(d); }
        ~Running() { zemloProcCallEnd(desc); }
    } running(desc);
    try {
        return call_proc(interp, argc, argv, desc, caller, level + 1);
    } catch (...) {
        // Drop what this call pushed; frames of the caller and below stay.
        while (interp->callframe && interp->callframe != caller && interp->callframe->level > level)
            zemloDropCallFrame(interp);
        zemloReportException("proc", "Unhandled exception");
        return 1;
    }
}

int zemloCommandReturn(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc > 4) return zemloArityError(interp, argc, argv);
    const char *value = argc > 1 && argv[1] ? argv[1] : "";
    int word = argc > 1 ? 1 : 0;  // value's, or 0
    int code = 2;
    if (argc > 2) {
        for (int i = 1; i < argc; i++) {
            if (!argv[i] || strcmp(argv[i], "-code") != 0) continue;
            if (i == 1) {
                value = argc > 3 && argv[3] ? argv[3] : "";
                word = argc > 3 ? 3 : 0;
            }
            if (i + 1 < argc) {
                const char *c = argv[i + 1] ? argv[i + 1] : "";
                int found = -1;
                for (int n = 0; n < 9; n++)
                    if (zemlo_stricmp(c, zemloCodeNames[n]) == 0) found = n;
                code = found >= 0 ? found : crt_atoi(c);
            }
            break;
        }
    }
    // A long value shared with the variable it came from is not copied.
    zemloValue *shared = word ? evalx::word_value(interp, argv, word) : nullptr;
    if (shared && shared->len >= ZEMLO_SHARE_RESULT_FROM)
        zemloSetResultValue(interp, shared);
    else
        zemloSetResult(interp, value, 0);
    return code;
}

int zemloCommandLevel(zemloInterp *interp, int, char **, void *) {
    char buf[16];
    snprintf(buf, sizeof buf, "%d", cur_level(interp));
    zemloSetResult(interp, buf, 0);
    return 0;
}
