// Nested dictionary values kept split, level by level, beside the table
// whose entries hold them (see dict_nested.h).
#include "engine/vars/dict_nested.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/vars/dict_kept_text.h"
#include "engine/vars/dictionaries.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/lists.h"
#include "engine/vars/variables.h"
#include "incw/hash_table.h"
#include "incw/strarray.h"

namespace {

size_t g_budget = size_t(4) << 20;
size_t g_held = 0;

// The deepest level kept: a longer key path takes the general path, whose
// walk guards the stack (and so does freeing the levels, one inside another).
const int kMaxDepth = 64;
// A level holds many keys past this: looked up by an index, not in order.
const size_t kIndexFrom = 32;
// The longest text a verifying build splits again at each use.
const size_t kVerifyLimit = 16384;

// The elements of one dictionary text, an even count, none met as a
// bracketed section. An element whose text was split in turn has its level
// as kid, whose text is the element.
struct Level {
    std::string text;
    std::vector<std::string> elems;  // an element's text, unless it has a kid
    std::vector<std::unique_ptr<Level>> kids;
    std::vector<dicttext::ElemForm> forms;  // how each element is written
    std::unique_ptr<std::unordered_map<std::string, size_t>> index;  // each key's first place
    size_t bytes = 0;  // counted in g_held
    size_t last = 0;   // where find found a key last (a key's place)
    bool written = false;  // text is as rewrite wrote it, every element exact

    ~Level() { g_held -= bytes; }
    size_t count() const { return elems.size(); }
    const std::string &at(size_t i) const { return kids[i] ? kids[i]->text : elems[i]; }

    // Counts what the level holds now (its kids count their own).
    void measure() {
        size_t now = sizeof(Level) + text.capacity() +
                     elems.capacity() * (sizeof(std::string) + sizeof(void *) + sizeof(dicttext::ElemForm));
        for (const std::string &e : elems) now += e.capacity() > 15 ? e.capacity() : 0;
        if (index) now += index->size() * 64;
        g_held = g_held - bytes + now;
        bytes = now;
    }
};

// The level text splits into; NULL when it cannot be kept.
std::unique_ptr<Level> parse(const std::string &text) {
    // About what the level will hold: its text, its elements and their forms.
    if (g_held > g_budget || 3 * text.size() > g_budget - g_held) return nullptr;
    zemloSplitBlock block;
    int n;
    {
        zemloSplitUnseen unseen;  // a text that cannot be kept is split again, seen, by the caller
        n = zemloSplitInto(text.c_str(), ZEMLO_SPLIT_WORDS, nullptr, block);
    }
    if (block.bracketed || n % 2) return nullptr;
    std::unique_ptr<Level> l(new Level);
    l->text = text;
    l->elems.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        const size_t at = block.at[static_cast<size_t>(i)];
        l->elems.emplace_back(at == kSplitEmpty ? "" : &block.text[at]);
    }
    l->kids.resize(l->elems.size());
    l->forms.reserve(l->elems.size());
    for (const std::string &e : l->elems) l->forms.push_back(dicttext::elem_form(e.c_str()));
    l->measure();
    return l;
}

// Whether e is the len bytes at key.
inline bool same_text(const std::string &e, const char *key, size_t len) {
    return e.size() == len && (len == 0 || (e[0] == key[0] && memcmp(e.data(), key, len) == 0));
}

// The place of the first pair whose key is key, or -1.
long find(Level &l, const char *key) {
    if (!l.index && l.count() >= kIndexFrom) {
        l.index.reset(new std::unordered_map<std::string, size_t>);
        for (size_t i = l.count(); i >= 2; i -= 2) (*l.index)[l.at(i - 2)] = i - 2;
        l.measure();
    }
    if (l.index) {
        auto it = l.index->find(key);
        return it == l.index->end() ? -1 : static_cast<long>(it->second);
    }
    // A key is never split into a level of its own (kid takes values alone):
    // its text is its element, and its length is at hand.
    const size_t len = strlen(key);
    // A read and the write after it walk the same keys: the pair found last
    // is tried first. It was the first with its key, and stays so: keys keep
    // their places and a pair is added only for a key not there.
    if (l.last < l.count() && same_text(l.elems[l.last], key, len)) return static_cast<long>(l.last);
    for (size_t i = 0; i < l.count(); i += 2) {
        if (same_text(l.elems[i], key, len)) {
            l.last = i;
            return static_cast<long>(i);
        }
    }
    return -1;
}

// Element i's level, split when first asked for; NULL when it cannot be kept.
Level *kid(Level &l, size_t i) {
    if (!l.kids[i]) {
        l.kids[i] = parse(l.elems[i]);
        if (!l.kids[i]) return nullptr;
        std::string().swap(l.elems[i]);  // the kid's text holds it now
        l.measure();
    }
    return l.kids[i].get();
}

// Writes l's text from its elements as dictionary text writes elements; true
// when each one reads back as it is held. Then, as every written element's
// braces balance, so do the text's: it is an exact element itself, braced
// for the blanks between its elements.
bool rewrite(Level &l) {
    size_t len = l.count() ? l.count() - 1 : 0;
    bool exact = true;
    for (const dicttext::ElemForm &f : l.forms) {
        len += dicttext::written_len(f);
        exact = exact && f.exact;
    }
    // Written over the old text: no element's text lies in it.
    l.text.resize(len);
    size_t at = 0;
    for (size_t i = 0; i < l.count(); i++) {
        dicttext::write_elem(&l.text[at], l.at(i).c_str(), l.forms[i]);
        at += dicttext::written_len(l.forms[i]);
        if (at < len) l.text[at++] = ' ';
    }
    l.written = exact;
    l.measure();
    return exact;
}

// Where element i's written form starts in l's text, as rewrite wrote it.
size_t written_at(const Level &l, size_t i) {
    size_t at = 0;
    for (size_t e = 0; e < i; e++) at += dicttext::written_len(l.forms[e]) + 1;
    return at;
}

// The value at path.back()'s element at, given value of form f written as
// long as the one it replaces, is written over it in the text of each level
// on the path (a kid's text lies inside its parent's, after its brace).
// Returns where it lies in the first level's text.
size_t overwrite(Level *const *path, size_t depth, const size_t *at_of, size_t at, const char *value,
                 const dicttext::ElemForm &f) {
    Level &leaf = *path[depth - 1];
    std::string &e = leaf.elems[at];
    if (e.size() == f.len)
        memcpy(&e[0], value, f.len);
    else
        e.assign(value, f.len);
    leaf.forms[at] = f;
    size_t pos = written_at(leaf, at);
    for (size_t p = depth; p-- > 0;) {
        dicttext::write_elem(&path[p]->text[pos], value, f);
        if (p) pos += written_at(*path[p - 1], at_of[p - 1]) + 1;
    }
    return pos;
}

// The form of the text rewrite wrote for l, exact as it said.
dicttext::ElemForm written_form(const Level &l, bool exact) { return {l.text.size(), l.count() > 0, exact}; }

[[noreturn]] void stale(const char *what) {
    fprintf(stderr, "kept nested dictionary level %s\n", what);
    fflush(stderr);
    abort();
}

// Verifying builds: l's elements are what splitting its text gives.
void verify(const Level &l) {
    if (l.text.size() > kVerifyLimit) return;
    std::vector<std::string> now;
    {
        zemloSplitUnseen unseen;
        char **items = nullptr;
        const int n = TclTokenised3(l.text.c_str(), &items, 0);
        for (int i = 0; i < n; i++) now.emplace_back(items[i] ? items[i] : "");
        argv_free(&items, n);
    }
    if (now.size() != l.count()) stale("has a wrong count of elements");
    for (size_t i = 0; i < l.count(); i++) {
        if (now[i] != l.at(i)) stale("has an element that differs from its text");
        const dicttext::ElemForm f = dicttext::elem_form(now[i].c_str());
        if (f.len != l.forms[i].len || f.braced != l.forms[i].braced || f.exact != l.forms[i].exact)
            stale("has an element written in another form than its own");
        if (l.kids[i]) verify(*l.kids[i]);
    }
}

// The kept levels of one table's values, and what they were kept under.
struct TableForms {
    const hash_table *table = nullptr;
    uint64_t serial = 0;
    uint64_t epoch = 0;
    uint64_t used = 0;
    const hash_node *pending = nullptr;  // the entry zemloDictNestedSet wrote a text for
    std::unordered_map<const hash_node *, std::unique_ptr<Level>> roots;
    struct Size {
        size_t len, room;
    };
    std::unordered_map<const hash_node *, Size> sizes;  // of values grown in place

    void clear() {
        roots.clear();
        sizes.clear();
        pending = nullptr;
    }
};

// A few tables at once: the dictionaries a loop works on.
const int kTables = 4;
TableForms g_tables[kTables];
uint64_t g_uses = 0;

TableForms *kept_for(const hash_table *t) {
    for (TableForms &e : g_tables)
        if (e.table == t) return &e;
    return nullptr;
}

// The kept levels of v's table, emptied when the table changed since.
TableForms *forms_of(const zemloVar *v) {
    // As for every kept form: none for a record the memory guard or a library may write.
    if (!v || v->type != ZEMLO_VT_DICTIONARY || !v->table || v->guarded || v->handed_out || zemloRawWritesRunning())
        return nullptr;
    const hash_table *t = v->table;
    TableForms *f = kept_for(t);
    if (!f) {
        f = &g_tables[0];
        for (TableForms &e : g_tables)
            if (e.used < f->used) f = &e;
        f->clear();
        f->table = t;
        f->serial = t->change_serial();
        f->epoch = zemlo_raw_epoch;
    }
    if (f->serial != t->change_serial() || f->epoch != zemlo_raw_epoch) {
        f->clear();
        f->serial = t->change_serial();
        f->epoch = zemlo_raw_epoch;
    }
    f->used = ++g_uses;
    return f;
}

// The level of n's value, split when first asked for.
Level *root_of(TableForms &f, const hash_node *n) {
    auto it = f.roots.find(n);
    if (it != f.roots.end()) {
        if (zemlo_kept_verifying) {
            if (it->second->text != n->value) stale("no longer matches its entry's value");
            verify(*it->second);
        }
        return it->second.get();
    }
    std::unique_ptr<Level> l = parse(n->value);
    if (!l) return nullptr;
    Level *got = l.get();
    f.roots.emplace(n, std::move(l));
    return got;
}

// The text given back when the levels are let go.
std::string g_written;
// The form same_length found for the value.
dicttext::ElemForm g_form;

// Whether value, replacing l's element at (l last on the path), is written
// as long as what it replaces, reads back, and every level on the path was
// written by rewrite: then the texts change in those bytes alone.
bool same_length(Level *const *path, size_t depth, const Level &l, size_t at, const char *value) {
    if (l.kids[at]) return false;
    for (size_t p = 0; p < depth; p++)
        if (!path[p]->written) return false;
    g_form = dicttext::elem_form(value);
    return g_form.exact && dicttext::written_len(g_form) == dicttext::written_len(l.forms[at]);
}

}  // namespace

zemloNestedFound zemloDictNestedGet(const zemloVar *v, hash_node *n, char *const *keys, int count) {
    zemloNestedFound found;
    found.value = n->value;
    TableForms *f = forms_of(v);
    Level *l = f ? root_of(*f, n) : nullptr;
    for (int j = 0; l && j < count && j < kMaxDepth; j++) {
        const long i = find(*l, keys[j]);
        if (i < 0) {
            found.missing = true;
            return found;
        }
        found.walked = j + 1;
        const size_t at = static_cast<size_t>(i) + 1;
        Level *next = j + 1 < count ? kid(*l, at) : nullptr;  // takes the element's text when it splits
        found.value = l->at(at).c_str();
        l = next;
    }
    return found;
}

const char *zemloDictNestedSet(zemloVar *v, hash_node *n, char *const *keys, int count, const char *value,
                               dicttext::ElemForm *form, zemloDictSpan *span) {
    span->len = 0;
    TableForms *f = forms_of(v);
    Level *l = f && count > 0 && count <= kMaxDepth ? root_of(*f, n) : nullptr;
    if (!l) return nullptr;
    // Down the path first, so that a level that cannot be kept leaves all as it was.
    Level *path[kMaxDepth];
    size_t at_of[kMaxDepth];  // where each level on the path holds the next
    size_t depth = 0;
    long i = -1;
    int j = 0;
    for (;; j++) {
        path[depth++] = l;
        i = find(*l, keys[j]);
        if (i < 0 || j + 1 == count) break;
        at_of[depth - 1] = static_cast<size_t>(i) + 1;
        l = kid(*l, static_cast<size_t>(i) + 1);
        if (!l) return nullptr;
    }
    if (i < 0) {
        // A new pair at the end of the level, the rest of the path nested in its value.
        l->elems.emplace_back(keys[j]);
        l->elems.push_back(j + 1 == count ? std::string(value) : dicttext::nested(keys + j + 1, count - j - 1, value));
        l->kids.resize(l->elems.size());
        for (size_t e = l->count() - 2; e < l->count(); e++) l->forms.push_back(dicttext::elem_form(l->elems[e].c_str()));
        if (l->index) l->index->emplace(keys[j], l->count() - 2);
    } else if (const size_t at = static_cast<size_t>(i) + 1; same_length(path, depth, *l, at, value)) {
        // Only the value's bytes change, in every level's text.
        span->at = overwrite(path, depth, at_of, at, value, g_form);
        span->len = dicttext::written_len(g_form);
        f->pending = n;
        *form = written_form(*path[0], true);
        return path[0]->text.c_str();
    } else {
        l->elems[at] = value;
        l->kids[at].reset();
        l->forms[at] = dicttext::elem_form(value);
    }
    // Each level's text is an element of the one above it.
    bool exact = true;
    for (size_t p = depth; p-- > 0;) {
        exact = rewrite(*path[p]) && exact;
        if (p) path[p - 1]->forms[at_of[p - 1]] = written_form(*path[p], exact);
    }
    Level *root = path[0];
    *form = written_form(*root, exact);
    if (!exact || g_held > g_budget) {
        // Kept no further: a split of the new text might not give these elements.
        g_written.swap(root->text);
        f->roots.erase(n);
        if (!exact) *form = dicttext::elem_form(g_written.c_str());
        return g_written.c_str();
    }
    f->pending = n;
    return root->text.c_str();
}

void zemloDictEntryWritten(const zemloVar *v, const hash_node *n, uint64_t before, bool written, size_t len,
                           size_t room) {
    TableForms *f = v->table ? kept_for(v->table) : nullptr;
    if (f && f->serial == before && f->epoch == zemlo_raw_epoch) {
        // Current until this change: only n's forms are stale, unless they wrote it.
        if ((!written || f->pending != n) && !f->roots.empty()) f->roots.erase(n);
        if (written) f->serial = v->table->change_serial();
    } else if (written && room) {
        f = forms_of(v);
    }
    if (!f) return;
    f->pending = nullptr;
    // A value grown again keeps its record: no node freed and made at each append.
    if (written && room && f->serial == v->table->change_serial())
        f->sizes[n] = TableForms::Size{len, room};
    else if (!f->sizes.empty())
        f->sizes.erase(n);
}

void zemloDictEntrySize(const zemloVar *v, const hash_node *n, size_t *len, size_t *room) {
    TableForms *f = forms_of(v);
    auto it = f ? f->sizes.find(n) : decltype(f->sizes.end()){};
    if (f && it != f->sizes.end()) {
        if (zemlo_kept_verifying && strlen(n->value) != it->second.len) stale("has a wrong length of a grown value");
        *len = it->second.len;
        *room = it->second.room;
        return;
    }
    *len = strlen(n->value);
    *room = *len + 1;
}

size_t zemloDictNestedBudget(size_t bytes) {
    const size_t old = g_budget;
    g_budget = bytes;
    return old;
}

size_t zemloDictNestedHeld(void) { return g_held; }
