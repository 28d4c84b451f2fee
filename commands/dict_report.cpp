// dict walk, dict debug and dict info: printed views of a dictionary variable.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "commands/dict_util.h"
#include "engine/core/errors.h"
#include "engine/vars/memory_guard.h"
#include "engine/vars/variables.h"
#include "incw/console.h"
#include "incw/crt_numbers.h"
#include "incw/hash_table.h"

namespace dictcmd {

namespace {

// A non-null return has a table, so walk and info use v->table without testing it. On null the
// error is already reported, and the caller only has to return 1.
zemloVar *reported_dict(zemloInterp *interp, char **argv) {
    zemloVar *v = zemloGetVar(interp, argv[2], -1);
    if (v && v->type == ZEMLO_VT_DICTIONARY && v->table) return v;
    zemloReportError(interp, "%s %s: Dictionary variable '%s' not found at level %i in %s\r\n", argv[0], argv[1],
                     argv[2], level(interp), zemloProcName(interp));
    return nullptr;
}

// A record as scripts know it: the address addressof gives.
unsigned long identity(zemloVar *v) { return static_cast<unsigned long>(memguard_record_address(v)); }

void dashes() {
    // Flushed before and after the attribute changes, so that text still in the stdio buffer is
    // not written in the wrong colour.
    fflush(stdout);
    set_text_attr(13);
    printf("%s\r\n", std::string(70, '-').c_str());
    fflush(stdout);
    reset_text_attr();
}

}  // namespace

int walk(zemloInterp *interp, int argc, char **argv) {
    zemloVar *v = reported_dict(interp, argv);
    if (!v) return 1;
    long limit = 0;
    bool bare = false;
    for (int i = 3; i < argc; i++) {
        // Words may come in any order; each one other than -bare is read as the limit, so the last
        // one counts.
        if (strcmp(argv[i], "-bare") == 0)
            bare = true;
        else
            limit = crt_atol(argv[i]);
    }
    fflush(stdout);
    // A negative limit is passed on as 0, the same value as when none is given.
    v->table->dump(static_cast<int>(limit < 0 ? 0 : limit), 0, bare ? 1 : 0);
    return 0;
}

// Unlike walk and info, this also reports on a missing variable or one of another type, so v and
// v->table are tested before each use.
int debug(zemloInterp *interp, int argc, char **argv) {
    zemloVar *v = zemloGetVar(interp, argv[2], -1);
    long limit = argc > 3 ? crt_atol(argv[3]) : 0;
    dashes();
    fflush(stdout);
    set_text_attr(13);
    // A missing variable shows address 0, and the name is cut to 40 characters.
    printf("Dict object\t0x%lx (%.40s)\r\n", v ? identity(v) : 0ul, argv[2]);
    fflush(stdout);
    reset_text_attr();
    dashes();
    if (v) {
        printf("this->next\t0x%lx\r\n", v->next ? identity(v->next) : 0ul);
        printf("this->parent\t0x%lx\r\n", v->parent ? identity(v->parent) : 0ul);
        printf("this->val\t%.50s\r\n", zemloVarText(v) ? zemloVarText(v) : "");
        // No real pointer is shown: the table goes by its record's script address.
        printf("this->table\t0x%lx\r\n", v->table ? identity(v) : 0ul);
        // Pushes the lines above out before the table prints its own.
        fflush(stdout);
        if (v->table) v->table->info(static_cast<int>(limit));
    }
    dashes();
    // Fails only for a variable that exists with another type; a missing one has printed its
    // header and returns 0.
    return v && v->type != ZEMLO_VT_DICTIONARY ? 1 : 0;
}

int info(zemloInterp *interp, int, char **argv) {
    zemloVar *v = reported_dict(interp, argv);
    if (!v) return 1;
    printf("Dictionary '%s' at address 0x%lx %i item(s)\r\n", argv[2], identity(v), v->table->count());
    fflush(stdout);
    v->table->statistics();
    return 0;
}

}  // namespace dictcmd
