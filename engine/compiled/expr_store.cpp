#include "engine/compiled/expr_store.h"

#include <stdint.h>
#include <string.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/compiled/expr_compile.h"
#include "engine/expr/expr_normalise.h"
#include "incw/heapstr.h"

namespace compiled {

namespace {

// Programs are dropped, all at once, when they take more than this.
const size_t kBudget = 1024 * 1024;

// A text's key: its kind (shapes apart from texts), then its bytes.
struct Key {
    char what;
    std::string_view text;
    size_t hash() const { return std::hash<std::string_view>()(text) * 31 + (unsigned char)what; }
};

// A text's first and last eight bytes (fewer, zero-filled, for a short
// one): two words that tell most texts apart before their bytes are compared.
struct Print {
    uint64_t head = 0, tail = 0;
    explicit Print(std::string_view t) {
        const size_t n = t.size();
        if (n >= 8) {
            memcpy(&head, t.data(), 8);
            memcpy(&tail, t.data() + n - 8, 8);
        } else if (n) {
            memcpy(&head, t.data(), n);
        }
    }
    Print() = default;
    bool operator==(const Print &o) const { return head == o.head && tail == o.tail; }
};

struct Entry {
    char what = 0;
    std::string text;
    std::shared_ptr<const Code> code;
    const char *at = nullptr;  // a recent one's: where it was last asked for
    Print print;               // a recent one's: its text's, compared first
    bool is(const Key &k) const { return what == k.what && text.size() == k.text.size() && text == k.text; }
};

struct Store {
    // By the key's hash: a text whose hash another text's entry holds
    // replaces it (they are compiled again when they come back).
    std::unordered_map<size_t, Entry> programs;
    size_t bytes = 0;
    size_t seen[1024] = {};
    // The programs found last: a loop asks for the same few again and again.
    static const int kRecent = 32;
    Entry recent[kRecent];
    int next_recent = 0;
    int last_found = 0;
    // The recent entries last found for texts at places, by the place: a
    // prepared word hands its text at the same place on every pass. Two to a
    // bucket, the one found last first, so that two places of one loop whose
    // addresses fall together do not put each other out. -1: none.
    static const int kPlaces = 128;
    int8_t by_place[kPlaces][2];
    Store() { memset(by_place, -1, sizeof by_place); }
    static size_t place_of(const char *at) {
        return (size_t)(((uintptr_t)at >> 3) * 0x9E3779B97F4A7C15ull >> 57) % kPlaces;
    }
};

Store *the_store = new Store();

bool seen_before(size_t h) {
    size_t &slot = the_store->seen[h & 1023];
    if (slot == h) return true;
    slot = h;
    return false;
}

std::shared_ptr<const Code> compile_text(Kind kind, const std::string &text,
                                         const std::vector<std::string> *probes) {
    if (kind == Kind::kEvaluate) return compile_expression(text, probes);
    // expr's words are normalised first; a text the normaliser refuses is
    // always scanned (expr's own course reports it).
    char *normal = nullptr;
    heapstr_append(&normal, text.c_str(), (int)text.size());
    std::shared_ptr<const Code> code;
    if (normal && aop(&normal) == 0) code = compile_expression(normal, probes);
    else code = std::make_shared<Code>();
    heapstr_free(&normal);
    return code;
}

void keep(size_t h, const Key &key, const std::shared_ptr<const Code> &code) {
    Store &st = *the_store;
    const size_t cost = code->bytes + key.text.size() + 64;
    if (st.bytes + cost > kBudget) forget();
    st.bytes += cost;
    Entry &e = st.programs[h];
    e.what = key.what;
    e.text.assign(key.text.data(), key.text.size());
    e.code = code;
}

// The program of key, compiled when the key comes the second time from the
// text (and probes, for a shape) that compile_text's caller writes then.
template <class Write>
std::shared_ptr<const Code> found(const Key &key, Kind kind, Write write) {
    Store &st = *the_store;
    const size_t h = key.hash();
    auto it = st.programs.find(h);
    std::shared_ptr<const Code> code;
    if (it != st.programs.end() && it->second.is(key)) {
        code = it->second.code;
    } else {
        if (!seen_before(h)) return nullptr;
        std::string text;
        std::vector<std::string> probes;
        const bool shaped = write(text, probes);
        code = compile_text(kind, text, shaped ? &probes : nullptr);
        keep(h, key, code);
    }
    st.last_found = st.next_recent;
    Entry &r = st.recent[st.next_recent];
    st.next_recent = (st.next_recent + 1) % Store::kRecent;
    r.what = key.what;
    r.at = nullptr;
    r.print = Print(key.text);
    r.text.assign(key.text.data(), key.text.size());
    r.code = code;
    return code;
}

// The recent program of key, when it is one: the one found last first.
// A text that varies from run to run misses them all: the prints compared
// cost less than the texts.
const std::shared_ptr<const Code> *recent(const Key &key) {
    Store &st = *the_store;
    if (st.recent[st.last_found].is(key) && st.recent[st.last_found].code) return &st.recent[st.last_found].code;
    const Print print(key.text);
    for (int k = 0; k < Store::kRecent; k++) {
        const Entry &r = st.recent[k];
        if (r.print == print && r.code && r.is(key)) {
            st.last_found = k;
            return &r.code;
        }
    }
    return nullptr;
}

// What a character is to a shape: a digit, a name's, one of the blanks,
// parentheses, commas and operator characters (nothing the scanner reads as
// a name, a reference, a quote or a script), or anything else.
enum CharClass : uint8_t { kOtherChar, kDigitChar, kNameChar, kShapeChar };

struct CharClasses {
    CharClass of[256] = {};
    constexpr CharClasses() {
        for (int c = '0'; c <= '9'; c++) of[c] = kDigitChar;
        for (int c = 'a'; c <= 'z'; c++) of[c] = kNameChar;
        for (int c = 'A'; c <= 'Z'; c++) of[c] = kNameChar;
        of['_'] = kNameChar;
        for (const char *p = " \t+-*/%()<>=!&|^~,"; *p; p++) of[(unsigned char)*p] = kShapeChar;
    }
};
constexpr CharClasses kClasses;

inline CharClass class_of(char c) { return kClasses.of[(unsigned char)c]; }
bool is_digit(char c) { return class_of(c) == kDigitChar; }
bool is_name_char(char c) { return class_of(c) == kNameChar; }

const int kMostNumbers = 24;

}  // namespace

const std::shared_ptr<const Code> *find_recent(Kind kind, const char *text) {
    Store &st = *the_store;
    const char what = kind == Kind::kEvaluate ? 'e' : 'c';
    // A prepared word hands the same text at the same place on every pass:
    // the entry last found there is the one to compare, the others are not
    // read. The bytes are compared all the same (the place may hold another
    // text now).
    int8_t *bucket = st.by_place[Store::place_of(text)];
    for (int b = 0; b < 2; b++) {
        if (bucket[b] < 0) continue;
        Entry &r = st.recent[bucket[b]];
        if (r.at == text && r.code && r.what == what && strcmp(r.text.c_str(), text) == 0) {
            st.last_found = bucket[b];
            if (b) std::swap(bucket[0], bucket[1]);
            return &r.code;
        }
    }
    const size_t len = strlen(text);
    int k = st.last_found;
    for (int tried = 0; tried < Store::kRecent; tried++, k = (k + 1) % Store::kRecent) {
        Entry &r = st.recent[k];
        if (r.code && r.what == what && r.text.size() == len && memcmp(r.text.data(), text, len) == 0) {
            st.last_found = k;
            r.at = text;
            if (bucket[0] != (int8_t)k) bucket[1] = bucket[0];
            bucket[0] = (int8_t)k;
            return &r.code;
        }
    }
    return nullptr;
}

std::shared_ptr<const Code> find(Kind kind, std::string_view text) {
    const Key key{kind == Kind::kEvaluate ? 'e' : 'c', text};
    if (const std::shared_ptr<const Code> *r = recent(key)) return *r;
    return found(key, kind, [&](std::string &t, std::vector<std::string> &) {
        t.assign(text.data(), text.size());
        return false;
    });
}

bool read_shape(const char *const *words, int n, Shape *s) {
    s->len = 0;
    s->numbers.count = 0;
    for (int k = 0; k < n; k++) {
        const char *w = words[k];
        if (!w || !*w) return false;
        if (k > 0) {
            if (s->len >= kLongestShape) return false;
            s->text[s->len++] = ' ';
        }
        for (const char *p = w; *p;) {
            if (s->len >= kLongestShape) return false;
            const CharClass c = class_of(*p);
            if (c == kDigitChar) {
                if (s->numbers.count == kMostNumbers) return false;
                // A number that touches a name is a part of that name.
                if (p > w && is_name_char(p[-1])) return false;
                const char *q = p + 1;
                while (is_digit(*q) || *q == '.') q++;
                if (is_name_char(*q)) return false;
                s->numbers.at[s->numbers.count] = p;
                s->numbers.len[s->numbers.count++] = (uint32_t)(q - p);
                s->text[s->len++] = '#';
                p = q;
                continue;
            }
            if (c == kOtherChar) return false;
            s->text[s->len++] = *p++;
        }
    }
    return s->numbers.count > 0;
}

std::shared_ptr<const Code> find_shape(Kind kind, const Shape &s) {
    const Key key{kind == Kind::kEvaluate ? 'E' : 'C', std::string_view(s.text, s.len)};
    if (const std::shared_ptr<const Code> *r = recent(key)) return *r;
    // The shape's text with number k written as 1000 + k: each literal
    // that is one of these is that parameter.
    return found(key, kind, [&](std::string &probe, std::vector<std::string> &probes) {
        for (size_t i = 0; i < s.len; i++) {
            if (s.text[i] != '#') {
                probe += s.text[i];
                continue;
            }
            probes.push_back(std::to_string(1000 + probes.size()));
            probe += probes.back();
        }
        return true;
    });
}

void forget() {
    Store &st = *the_store;
    st.programs.clear();
    st.bytes = 0;
    for (Entry &r : st.recent) r = Entry();
    memset(st.by_place, -1, sizeof st.by_place);
}

}  // namespace compiled
