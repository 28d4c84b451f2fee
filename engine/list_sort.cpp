// The list sorter of lsort and of the sorted listings.
#include "engine/list_sort.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "engine/kept_lists.h"
#include "engine/lists.h"
#include "engine/textutil.h"
#include "incw/crt_numbers.h"

namespace {

int sign(double d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }

int compare_text(const char *a, const char *b, short nocase) {
    return nocase ? zemlo_stricmp(a, b) : strcmp(a, b);
}

}  // namespace

char *zemloSortList(const char *list, int order, short nocase, short integer, short real,
                    zemloVar *source, size_t *length) {
    zemloListSplit e;
    zemloSplitKept(source, list, ZEMLO_SPLIT_LIST, e);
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
    if (integer && descending)
        std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return b.key.i < a.key.i; });
    else if (integer)
        std::stable_sort(items.begin(), items.end(), [](const Item &a, const Item &b) { return a.key.i < b.key.i; });
    else
        std::stable_sort(items.begin(), items.end(), [&](const Item &a, const Item &b) {
            return descending ? cmp(b, a) < 0 : cmp(a, b) < 0;
        });
    // Written straight into the text handed back: a long list is not held
    // twice more on the way. No element is longer than the list's text, nor
    // all of them together.
    const size_t bound = strlen(list) + 3 * items.size() + 1;
    char *text = static_cast<char *>(malloc(bound));
    if (!text) return nullptr;
    size_t n = 0;
    for (const Item &it : items) {
        const char *item = it.text;
        size_t len = strlen(item);
        if (n) text[n++] = ' ';
        bool braced = memchr(item, ' ', len) != nullptr;
        if (braced) text[n++] = '{';
        memcpy(text + n, item, len);
        n += len;
        if (braced) text[n++] = '}';
    }
    text[n] = '\0';
    if (length) *length = n;
    return text;
}
