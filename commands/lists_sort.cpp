// lsort with its sorter, lmap and lrand.
#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/flow_util.h"
#include "commands/lists.h"
#include "commands/lists_util.h"
#include "commands/subroutines.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/eval/eval.h"
#include "engine/vars/list_sort.h"
#include "engine/vars/variables.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/random.h"

using listcmd::Elements;

// The first word is tried as a variable name before it is taken as a list, so a one-word list that
// names a variable sorts that variable's value. The sorted text goes to the result only. Option
// words it does not know are passed over.
int zemloCommandLSort(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] {
        int order = 1;
        short nocase = 0, integer = 0, real = 0;
        for (int i = 2; i < argc; i++) {
            const char *w = argv[i];
            if (!strcmp(w, "-descending") || !strcmp(w, "-decreasing")) order = 2;
            else if (!strcmp(w, "-nocase")) nocase = 1;
            else if (!strcmp(w, "-integer")) integer = 1;
            else if (!strcmp(w, "-real")) real = 1;
        }
        zemloVar *v = zemloGetVar(interp, argv[1], -1);
        // Sorting reads the value and changes nothing: no copy of it is needed.
        const char *list = v ? (zemloVarText(v) ? zemloVarText(v) : "") : argv[1];
        // For a variable of another type no source is given, and zemloSortList has only the text
        // to work from.
        zemloVar *source = v ? (v->type == ZEMLO_VT_AUTO ? v : nullptr) : zemloWordVar(interp, argv, 1);
        size_t length = 0;
        char *sorted = zemloSortList(list, order, nocase, integer, real, source, &length);
        zemloSetResult(interp, sorted ? sorted : "", length <= INT_MAX ? static_cast<int>(length) : 0);
        // The result must be set before this, since it is made from this block.
        heapstr_free(&sorted);
        return 0;
    });
}

int zemloCommandLMap(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 3) return zemloArityError(interp, argc, argv);
    return listcmd::guarded(argv[0], [&] {
        Elements e;
        listcmd::split_words(argv[2], e);
        std::string out;
        for (int i = 0; i < e.count; i++) {
            // A fresh copy for each round gives apply writable text and leaves the split elements
            // untouched.
            std::string element = e.at(i);
            char apply[] = "apply";
            char *words[] = {apply, argv[1], &element[0], nullptr};
            const int rc = zemloCommandApply(interp, 3, words, nullptr);
            // These codes end the loop and drop what was gathered. After any other code the result
            // text is taken as the new element.
            if (rc == 1 || zemloEndsEveryLevel(rc) || flow::is_unnamed_code(rc)) return rc;
            const char *r = zemloResultText(interp);
            // The result is copied into out now, because the next apply may replace it. An empty
            // one is written as {}, since add_braced would add only a blank for it.
            if (!*r)
                listcmd::add_braced(out, "{}");
            else
                listcmd::add_braced(out, r);
        }
        listcmd::set_result(interp, e.count == 0 ? std::string("{}") : out);
        return 0;
    });
}

// Holds an index, not an element, and is shared by all calls: -norepeat on a second list also
// avoids the index last picked with -norepeat on the first. The initial -1 equals no index. Calls
// without -norepeat neither read nor change it.
int zemlo_lrand_previous = -1;

int zemloCommandLRand(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    for (int i = 2; i < argc; i++)
        if (strcmp(argv[i], "-norepeat")) return zemloArityError(interp, argc, argv);
    bool norepeat = argc > 2;
    return listcmd::guarded(argv[0], [&] {
        Elements e;
        listcmd::split_list(argv[1], e, 1, nullptr, zemloWordVar(interp, argv, 1));
        if (e.count == 0) {
            zemloSetResult(interp, "", 0);
            return 0;
        }
        int pick = mt_rand_range(0, e.count - 1);
        if (norepeat && e.count == 1) {
            // Only one index exists: redrawing could never change it.
            zemlo_lrand_previous = 0;
        } else if (norepeat) {
            // Redraws until the index differs: with 2 stored, draws of 2, 2 and 0 pick element 0.
            // The cap keeps the loop finite; if it is reached, the repeated index is used.
            for (long draws = 1; pick == zemlo_lrand_previous && draws < 10000000L; draws++)
                pick = mt_rand_range(0, e.count - 1);
            if (pick != zemlo_lrand_previous) zemlo_lrand_previous = pick;
        }
        zemloSetResult(interp, e.at(pick), 0);
        return 0;
    });
}
