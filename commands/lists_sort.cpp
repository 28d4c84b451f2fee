// lsort with its sorter, lmap and lrand.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/flow_util.h"
#include "commands/lists_util.h"
#include "commands/lists.h"
#include "commands/subroutines.h"
#include "engine/errors.h"
#include "engine/textutil.h"
#include "engine/variables.h"
#include "incw/crt_numbers.h"
#include "incw/heapstr.h"
#include "incw/random.h"

using listcmd::Elements;

namespace {

int sign(double d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }

int compare_text(const char *a, const char *b, short nocase) {
    return nocase ? zemlo_stricmp(a, b) : strcmp(a, b);
}

}  // namespace

char *zemloSortList(const char *list, int order, short nocase, short integer, short real) {
    Elements e;
    listcmd::split_list(list, e, 0);
    // The splitter keeps an empty element followed by a blank: none is sorted.
    // Numbers are read once per element, not once per comparison.
    struct Item {
        const char *text;
        union {
            int64_t i;
            double d;
        } key;
    };
    std::vector<Item> items;
    items.reserve(static_cast<size_t>(e.count));
    for (int i = 0; i < e.count; i++) {
        const char *t = e.at(i);
        if (!*t) continue;
        Item item{t, {0}};
        if (integer) item.key.i = crt_atoi64(t);
        else if (real) item.key.d = crt_atof(t);
        items.push_back(item);
    }
    if (items.empty()) return nullptr;
    // The comparator in its order of precedence: integer, real, caseless, bytes.
    auto cmp = [&](const Item &a, const Item &b) {
        if (integer) return a.key.i < b.key.i ? -1 : (a.key.i > b.key.i ? 1 : 0);
        if (real) return sign(a.key.d - b.key.d);
        return compare_text(a.text, b.text, nocase);
    };
    // Stable, so that equal keys keep their order whatever the library does.
    bool descending = order == 2;
    std::stable_sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
        return descending ? cmp(b, a) < 0 : cmp(a, b) < 0;
    });
    // Written straight into the text handed back: a long list is not held
    // twice more on the way.
    size_t total = 0;
    for (const Item &it : items) total += strlen(it.text) + 3;
    char *text = static_cast<char *>(malloc(total + 1));
    if (!text) return nullptr;
    size_t n = 0;
    for (const Item &it : items) {
        const char *item = it.text;
        size_t len = strlen(item);
        if (n) text[n++] = ' ';
        bool braced = strchr(item, ' ') != nullptr;
        if (braced) text[n++] = '{';
        memcpy(text + n, item, len);
        n += len;
        if (braced) text[n++] = '}';
    }
    text[n] = '\0';
    return text;
}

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
        const char *list = v ? (v->val ? v->val : "") : argv[1];
        char *sorted = zemloSortList(list, order, nocase, integer, real);
        zemloSetResult(interp, sorted ? sorted : "", 0);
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
            std::string element = e.at(i);
            char apply[] = "apply";
            char *words[] = {apply, argv[1], &element[0], nullptr};
            const int rc = zemloCommandApply(interp, 3, words, nullptr);
            if (rc == 1 || flow::is_unnamed_code(rc)) return rc;
            const char *r = zemloResultText(interp);
            if (!*r)
                listcmd::add_braced(out, "{}");
            else
                listcmd::add_braced(out, r);
        }
        listcmd::set_result(interp, e.count == 0 ? std::string("{}") : out);
        return 0;
    });
}

int zemlo_lrand_previous = -1;

int zemloCommandLRand(zemloInterp *interp, int argc, char **argv, void *) {
    if (argc < 2) return zemloArityError(interp, argc, argv);
    for (int i = 2; i < argc; i++)
        if (strcmp(argv[i], "-norepeat")) return zemloArityError(interp, argc, argv);
    bool norepeat = argc > 2;
    return listcmd::guarded(argv[0], [&] {
        Elements e;
        listcmd::split_list(argv[1], e, 1);
        if (e.count == 0) {
            zemloSetResult(interp, "", 0);
            return 0;
        }
        int pick = mt_rand_range(0, e.count - 1);
        if (norepeat && e.count == 1) {
            // Only one index exists: redrawing could never change it.
            zemlo_lrand_previous = 0;
        } else if (norepeat) {
            for (long draws = 1; pick == zemlo_lrand_previous && draws < 10000000L; draws++)
                pick = mt_rand_range(0, e.count - 1);
            if (pick != zemlo_lrand_previous) zemlo_lrand_previous = pick;
        }
        zemloSetResult(interp, e.at(pick), 0);
        return 0;
    });
}
