// The list sorter of lsort and of the sorted listings.
#include "engine/vars/list_sort.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/textutil.h"
#include "engine/vars/kept_lists.h"
#include "engine/vars/lists.h"
#include "incw/crt_numbers.h"

namespace {

int sign(double d) { return d > 0 ? 1 : (d < 0 ? -1 : 0); }

int compare_text(const char *a, const char *b, short nocase) {
    return nocase ? zemlo_stricmp(a, b) : strcmp(a, b);
}

}  // namespace

namespace {

struct Item {
    const char *text;
    size_t len;
    union {
        int64_t i;
        uint64_t u;  // the radix sort's order
        double d;
    } key;
};

// The key of a run of text that is not NUL-terminated, as crt_atoi64 reads
// the run alone: [blanks][sign]digits, wrapping on overflow.
int64_t integer_key(const zemloTextRun &r) {
    const char *p = r.at, *const end = r.at + r.len;
    bool neg = false;
    if (static_cast<unsigned char>(*p - '0') > 9) {
        while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) p++;
        if (p < end && (*p == '+' || *p == '-')) neg = *p++ == '-';
    }
    uint64_t v = 0;
    for (unsigned d; p < end && (d = static_cast<unsigned char>(*p - '0')) <= 9; p++) v = v * 10 + d;
    return static_cast<int64_t>(neg ? 0 - v : v);
}

// The elements to sort, their keys read once each, not once per comparison.
// An integer sort of a text of plain words and blanks takes the words where
// they stand; else the splitter's elements (the kept ones of source, if any).
// True when the elements are such words, none holding a blank.
bool gather(const char *list, short integer, short real, zemloVar *source, zemloListSplit &e,
            std::vector<Item> &items) {
    std::vector<zemloTextRun> runs;
    if (integer && zemloPlainRuns(list, runs) >= 0) {
        items.reserve(runs.size());
        for (const zemloTextRun &r : runs) {
            Item item{r.at, r.len, {0}};
            item.key.i = integer_key(r);
            items.push_back(item);
        }
        return true;
    }
    zemloSplitKept(source, list, ZEMLO_SPLIT_LIST, e);
    items.reserve(static_cast<size_t>(e.count));
    // The splitter keeps an empty element followed by a blank: none is sorted.
    for (int i = 0; i < e.count; i++) {
        const char *t = e.at(i);
        if (!*t) continue;
        Item item{t, strlen(t), {0}};
        if (integer) item.key.i = crt_atoi64(t);
        else if (real) item.key.d = crt_atof(t);
        items.push_back(item);
    }
    return false;
}

// Below this many elements comparisons cost less than the radix sort's tables.
const size_t kRadixFrom = 1024;
// The bits sorted in each pass.
const int kDigit = 11;
const size_t kDigits = size_t(1) << kDigit;

// Sorts items by integer key, equal keys in their order (as stable_sort
// does): least significant byte first, each pass stable, passing over the
// digits in which all keys agree. The keys are left in their unsigned order:
// the sign bit turned over, and all bits for a descending sort.
void radix_sort(std::vector<Item> &items, bool descending) {
    const size_t n = items.size();
    const uint64_t flip = descending ? ~(uint64_t(1) << 63) : uint64_t(1) << 63;
    uint64_t differ = 0;
    const uint64_t first = static_cast<uint64_t>(items[0].key.i) ^ flip;
    for (Item &it : items) {
        it.key.u = static_cast<uint64_t>(it.key.i) ^ flip;
        differ |= it.key.u ^ first;
    }
    const uint64_t mask = kDigits - 1;
    int shifts[64 / kDigit + 1], passes = 0;
    for (int shift = 0; shift < 64; shift += kDigit)
        if ((differ >> shift) & mask) shifts[passes++] = shift;
    std::vector<size_t> at(static_cast<size_t>(passes) * kDigits);
    for (const Item &it : items)
        for (int p = 0; p < passes; p++) at[static_cast<size_t>(p) * kDigits + ((it.key.u >> shifts[p]) & mask)]++;
    std::vector<Item> other(n);
    Item *from = items.data(), *to = other.data();
    for (int p = 0; p < passes; p++) {
        size_t *const place = &at[static_cast<size_t>(p) * kDigits];
        size_t sum = 0;
        for (size_t d = 0; d < kDigits; d++) {
            const size_t k = place[d];
            place[d] = sum;
            sum += k;
        }
        const int shift = shifts[p];
        for (const Item *it = from, *end = from + n; it != end; it++) to[place[(it->key.u >> shift) & mask]++] = *it;
        std::swap(from, to);
    }
    if (from != items.data()) items.swap(other);
}

}  // namespace

char *zemloSortList(const char *list, int order, short nocase, short integer, short real,
                    zemloVar *source, size_t *length) {
    zemloListSplit e;
    std::vector<Item> items;
    const bool plain = gather(list, integer, real, source, e, items);
    if (items.empty()) return nullptr;
    // The comparator in its order of precedence: integer, real, caseless, bytes.
    auto cmp = [&](const Item &a, const Item &b) {
        if (integer) return a.key.i < b.key.i ? -1 : (a.key.i > b.key.i ? 1 : 0);
        if (real) return sign(a.key.d - b.key.d);
        return compare_text(a.text, b.text, nocase);
    };
    // Stable, so that equal keys keep their order whatever the library does.
    bool descending = order == 2;
    if (integer && items.size() >= kRadixFrom)
        radix_sort(items, descending);
    else if (integer && descending)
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
        if (n) text[n++] = ' ';
        const bool braced = !plain && memchr(it.text, ' ', it.len) != nullptr;
        if (braced) text[n++] = '{';
        memcpy(text + n, it.text, it.len);
        n += it.len;
        if (braced) text[n++] = '}';
    }
    text[n] = '\0';
    if (length) *length = n;
    return text;
}
