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

// Numbers are read once per element, not once per comparison.
struct SortItem {
    const char *text;
    union {
        int64_t i;
        double d;
    } key;
};

// The elements to sort in list order, the empty ones left out (the splitter
// keeps an empty element followed by a blank: none is sorted). The texts are
// the variable's kept elements when they serve, else the list split into one
// block: a long list costs no allocation per element.
struct SortElements {
    zemloListSplit kept;
    zemloSplitBlock block;
    std::vector<SortItem> items;

    SortElements(const char *list, zemloVar *source, short integer, short real) {
        if (zemloBorrowKept(source, list, ZEMLO_SPLIT_LIST, kept)) {
            items.reserve(static_cast<size_t>(kept.count));
            for (int i = 0; i < kept.count; i++) add(kept.at(i), integer, real);
            return;
        }
        zemloSplitInto(list, ZEMLO_SPLIT_LIST, nullptr, block);
        const size_t texts = static_cast<size_t>(
            std::count_if(block.at.begin(), block.at.end(), [](size_t at) { return at != kSplitEmpty; }));
        const char *start = block.text.data(), *end = start + block.text.size();
        items.reserve(texts);
        if (static_cast<size_t>(std::count(start, end, '\0')) != texts) {
            // An element holds a NUL of its own: only the offsets tell where each begins.
            for (size_t at : block.at)
                if (at != kSplitEmpty) add(start + at, integer, real);
            return;
        }
        // The block holds the texts one after another, each ended by its NUL:
        // the offsets are not needed, and go before the items grow.
        std::vector<size_t>().swap(block.at);
        for (const char *t = start; t < end; t += strlen(t) + 1) add(t, integer, real);
    }

    void add(const char *t, short integer, short real) {
        if (!*t) return;
        SortItem item{t, {0}};
        if (integer) item.key.i = crt_atoi64(t);
        else if (real) item.key.d = crt_atof(t);
        items.push_back(item);
    }
};

}  // namespace

char *zemloSortList(const char *list, int order, short nocase, short integer, short real,
                    zemloVar *source) {
    SortElements e(list, source, integer, real);
    std::vector<SortItem> &items = e.items;
    if (items.empty()) return nullptr;
    // The comparator in its order of precedence: integer, real, caseless, bytes.
    auto cmp = [&](const SortItem &a, const SortItem &b) {
        if (integer) return a.key.i < b.key.i ? -1 : (a.key.i > b.key.i ? 1 : 0);
        if (real) return sign(a.key.d - b.key.d);
        return compare_text(a.text, b.text, nocase);
    };
    // Stable, so that equal keys keep their order whatever the library does.
    bool descending = order == 2;
    std::stable_sort(items.begin(), items.end(), [&](const SortItem &a, const SortItem &b) {
        return descending ? cmp(b, a) < 0 : cmp(a, b) < 0;
    });
    // Written straight into the text handed back: a long list is not held
    // twice more on the way.
    size_t total = 0;
    for (const SortItem &it : items) total += strlen(it.text) + 3;
    char *text = static_cast<char *>(malloc(total + 1));
    if (!text) return nullptr;
    size_t n = 0;
    for (const SortItem &it : items) {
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
