// dict for and dict map: a body run for every pair of a dictionary text.
#include <string>
#include <vector>

#include "commands/dict_util.h"
#include "commands/flow_util.h"
#include "engine/core/errors.h"
#include "engine/eval/eval.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"

namespace dictcmd {

namespace {

// Sets the key and value variables; reports the one that fails.
bool set_pair(zemloInterp *interp, char **argv, const std::vector<std::string> &names, const char *k,
              const char *v) {
    if (set_var(interp, names[0].c_str(), k) != 0) {
        zemloReportError(interp, "%s %s: Failed to set keyVariable '%s' at level %i in %s\r\n", argv[0], argv[1],
                         names[0].c_str(), level(interp), zemloProcName(interp));
        return false;
    }
    if (set_var(interp, names[1].c_str(), v) != 0) {
        zemloReportError(interp, "%s %s: Failed to set valueVariable '%s' at level %i in %s\r\n", argv[0], argv[1],
                         names[1].c_str(), level(interp), zemloProcName(interp));
        return false;
    }
    return true;
}

// Whether either loop variable is a constant; reports the first.
bool refuse_consts(zemloInterp *interp, char **argv, const std::vector<std::string> &names) {
    for (const std::string &n : names)
        if (refuse_const(interp, argv, n.c_str(), zemloGetVar(interp, n.c_str(), -1))) return true;
    return false;
}

bool plain_or_missing(zemloInterp *interp, const std::string &name) {
    zemloVar *v = zemloGetVar(interp, name.c_str(), -1);
    return !v || v->type == ZEMLO_VT_AUTO;
}

}  // namespace

int for_each(zemloInterp *interp, int, char **argv) {
    std::vector<std::string> names = split(argv[2]);
    if (names.size() != 2) {
        zemloReportError(interp, "%s %s: Incorrect number of iterator variables (%li) at level %i in %s\r\n", argv[0],
                         argv[1], static_cast<long>(names.size()), level(interp), zemloProcName(interp));
        set_result(interp, "");
        return 1;
    }
    for (int which = 0; which < 2; which++) {
        if (plain_or_missing(interp, names[which])) continue;
        zemloReportError(interp,
                         which ? "%s %s: valueVariable exists and is not an auto type at level %i in %s\r\n"
                               : "%s %s: keyVariable exists and is not an auto type at level %i in %s\r\n",
                         argv[0], argv[1], level(interp), zemloProcName(interp));
        set_result(interp, "");
        return 1;
    }
    if (refuse_consts(interp, argv, names)) {
        set_result(interp, "");
        return 1;
    }
    // Borrowed elements stay alive however the body changes the variable.
    zemloListSplit elems;
    split_word(interp, argv, 3, elems);
    int code = 1;
    flow::LoopBody body(interp, argv, 4);
    for (int i = 0; i + 1 < elems.count; i += 2) {
        if (!set_pair(interp, argv, names, elems.at(i), elems.at(i + 1))) {
            set_result(interp, "");
            return 1;
        }
        code = body.run(interp);
        if (code == ZEMLO_CONTINUE) code = ZEMLO_OK;
        // break ends the walk as it ends any loop; an error ends it too, so that
        // a later pass cannot report the walk as a success.
        if (code == ZEMLO_BREAK) {
            code = ZEMLO_OK;
            break;
        }
        if (code == ZEMLO_ERROR || code == ZEMLO_RETURN || code == ZEMLO_EXIT || code == ZEMLO_STOP ||
            flow::is_unnamed_code(code))
            break;
    }
    set_result(interp, "");
    return code;
}

int map(zemloInterp *interp, int, char **argv) {
    std::vector<std::string> names = split(argv[2]);
    if (names.size() != 2)
        return zemloReportError(interp, "%s %s: Expected keyVariable + valueVariable pair (found %li) at level %i in %s\r\n",
                                argv[0], argv[1], static_cast<long>(names.size()), level(interp), zemloProcName(interp));
    if (refuse_consts(interp, argv, names)) return 1;
    std::vector<std::string> elems = split(argv[3]);
    for (std::string &e : elems)
        if (e.empty()) e = "{}";
    if (elems.size() % 2) elems.push_back("{}");
    hash_table t(50, 0);
    fill_table(t, elems);
    flow::LoopBody body(interp, argv, 4);
    for (size_t i = 0; i < elems.size(); i += 2) {
        if (!set_pair(interp, argv, names, elems[i].c_str(), elems[i + 1].c_str())) return 1;
        int code = body.run(interp);
        if (code == ZEMLO_CONTINUE) continue;
        if (code == ZEMLO_BREAK) break;  // ends the map as it ends any loop, with what was mapped
        if (code != ZEMLO_OK) return code;
        zemloVar *k = zemloGetVar(interp, names[0].c_str(), -1);
        zemloVar *v = zemloGetVar(interp, names[1].c_str(), -1);
        // The map ends by setting the result; a missing or unassignable
        // variable fails with it standing.
        if (!k || !v)
            return zemloReportError(interp,
                                    k ? "%s %s: Failed to access valueVariable '%s' at level %i in %s\r\n"
                                      : "%s %s: Failed to access keyVariable '%s' at level %i in %s\r\n",
                                    argv[0], argv[1], names[k ? 1 : 0].c_str(), level(interp), zemloProcName(interp));
        t.set(zemloVarText(k) ? zemloVarText(k) : "", zemloVarText(v) ? zemloVarText(v) : "");
    }
    set_dict_result(interp, table_text(t));
    return 0;
}

}  // namespace dictcmd
