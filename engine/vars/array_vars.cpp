// Array variables: element reads and writes by name and by reference text.
#include "engine/vars/array_vars.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/core/builtin_table.h"
#include "engine/core/errors.h"
#include "engine/core/textutil.h"
#include "engine/core/value_limits.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/lists.h"
#include "incw/hash_table.h"
#include "incw/strarray.h"
#include "incw/texttest.h"
#include "platform/stack_guard.h"

static int cur_level(zemloInterp *interp) {
    return interp->callframe ? interp->callframe->level : 0;
}

// ---- elements in value blocks ------------------------------------------------------
// An element's text is the text of a value block, so that a read hands the
// block to the words, results and variables that take the text, and what
// commands keep of it (its elements, its number) stays with it between reads.
// A block shared by several holders is never written: a write makes another.

namespace {

inline zemloValue *block_of(char *text) { return reinterpret_cast<zemloValue *>(text) - 1; }

char *element_make(const char *text, size_t len) {
    zemloValue *b = zemloValueNewFitted(text, len);
    if (!b) return nullptr;
    b->flags |= ZEMLO_VALUE_HELD_LONG;
    return zemloValueText(b);
}

// Written over when the element alone holds its block and the new text fits
// about as well as the old (a counter changes without the allocator); a much
// shorter one gets a block of its own, so that a value that shrinks does not
// keep its old size.
char *element_replace(char *old, const char *text, size_t len) {
    zemloValue *b = block_of(old);
    if (b->refs == 1 && len < b->room && b->room <= 2 * len + 40) {
        if (b->kept) zemloKeptDropAllOn(b);
        memmove(old, text, len);
        old[len] = '\0';
        zemloValueWritten(b, len, false);
        b->flags |= ZEMLO_VALUE_HELD_LONG;
        return old;
    }
    char *made = element_make(text, len);
    if (made) zemloValueRelease(b);
    return made;
}

void element_release(char *text) { zemloValueRelease(block_of(text)); }

// An element alone in its block is edited where it stands, as a copy of its
// own was, what is kept of it going first.
char *element_writable(char *text) {
    zemloValue *b = block_of(text);
    if (b->refs != 1) return nullptr;
    if (b->kept) zemloKeptDropAllOn(b);
    return text;
}

void element_edited(char *text) {
    zemloValue *b = block_of(text);
    zemloValueWritten(b, strlen(text), false);
    b->flags |= ZEMLO_VALUE_HELD_LONG;
}

const hash_value_store kElementStore = {element_make, element_replace, element_release, element_writable,
                                        element_edited};

// Whether v's elements may be shared: neither v nor what it is an alias of
// was handed to a library or guarded (its elements are storage of its own
// then), and no code that writes records directly runs.
bool shares_elements(const zemloVar *v) {
    if (zemloRawWritesRunning() || !v->table || v->table->value_store() != &kElementStore) return false;
    for (const zemloVar *t = v; t; t = t->parent)
        if (t->guarded || t->handed_out) return false;
    return true;
}

}  // namespace

hash_table *zemloNewElementTable(int size) {
    hash_table *t = new hash_table(size, 0);
    t->set_value_store(&kElementStore);
    return t;
}

zemloValue *zemloElementBlock(const zemloVar *v, const char *text) {
    return text && v && shares_elements(v) ? block_of(const_cast<char *>(text)) : nullptr;
}

zemloValue *zemloElementToShare(const zemloVar *v, const char *text) {
    if (!text || !v->table || v->table->value_store() != &kElementStore) return nullptr;
    zemloValue *b = block_of(const_cast<char *>(text));
    // A short text that keeps nothing and has no blank is copied: that costs
    // less than sharing it, and no split of it is worth keeping.
    if (!b->kept && b->len < ZEMLO_SHARE_RESULT_FROM && !memchr(text, ' ', b->len)) return nullptr;
    return shares_elements(v) ? b : nullptr;
}

void zemloElementsMakePrivate(hash_table *t) {
    if (!t || t->value_store() != &kElementStore) return;
    for (int i = 0; t->table && i < t->size; i++)
        for (hash_node *n = t->table[i]; n; n = n->next) {
            zemloValue *b = block_of(n->value);
            if (b->refs > 1) {
                if (char *copy = element_make(n->value, zemloValueTextLen(b))) t->adopt_value(n, copy);
            } else if (b->kept) {
                zemloKeptDropAllOn(b);
            }
        }
}

int zemloStoreElement(zemloVar *v, const char *subscript, const char *value, zemloValue *shared) {
    if (!value) value = "";
    hash_table &t = *v->table;
    // A short text that keeps no forms is copied, as into the result: that
    // costs less, and leaves its other holder alone in its block to write
    // it in place (a counter).
    if (!shared || zemloValueText(shared) != value || (shared->flags & ZEMLO_VALUE_NUL_INSIDE) ||
        (!shared->kept && shared->len < ZEMLO_SHARE_RESULT_FROM) || !shares_elements(v))
        return t.set(subscript, value, 1) ? 0 : 1;
    // As set with its resize check, the element then holding the block.
    t.resize(t.needs_resize(), 0);
    zemloValueRetain(shared);
    if (hash_node *n = t.find_entry(subscript)) {
        t.adopt_value(n, zemloValueText(shared));
        return 0;
    }
    return t.add_adopted(subscript, zemloValueText(shared)) ? 0 : 1;
}

int zemloAppendToElement(zemloVar *v, hash_node *n, char *const *words, int count) {
    if (!v->table || v->table->value_store() != &kElementStore) return 1;
    hash_table &t = *v->table;
    zemloValue *b = block_of(n->value);
    const size_t had = zemloValueTextLen(b);
    size_t total = had;
    for (int i = 0; i < count; i++) total += words[i] ? strlen(words[i]) : 0;
    t.resize(t.needs_resize(), 0);  // as a write by the key checks it
    char *text = n->value;
    if (b->refs != 1 || total >= b->room) {
        // A text that grows gets room to grow again where it stands.
        zemloValue *grown = zemloValueNew(n->value, had, false, total + total / 2 + 16);
        if (!grown) return 1;
        grown->flags |= ZEMLO_VALUE_HELD_LONG;
        t.adopt_value(n, zemloValueText(grown));
        b = grown;
        text = n->value;
    }
    t.will_edit_value();
    if (b->kept) zemloKeptDropAllOn(b);
    size_t at = had;
    for (int i = 0; i < count; i++) {
        if (!words[i]) continue;
        const size_t k = strlen(words[i]);
        memcpy(text + at, words[i], k);
        at += k;
    }
    text[at] = '\0';
    zemloValueWritten(b, at, false);
    b->flags |= ZEMLO_VALUE_HELD_LONG;
    t.note_value_edit();
    return 0;
}

namespace {

// name(subscript) taken apart into two NUL-terminated texts, held on the
// stack when short (the common case), so a lookup by reference allocates
// nothing.
class RefParts {
public:
    RefParts() = default;
    RefParts(const RefParts &) = delete;
    RefParts &operator=(const RefParts &) = delete;

    // A leading '$' is dropped; the name runs to the first '(' and must not be
    // empty, the subscript to the ')' that closes it (what follows is
    // ignored). False when the text has no such shape.
    bool split(const char *ref) {
        if (!ref) return false;
        if (*ref == '$') ref++;
        const char *open = strchr(ref, '(');
        if (!open || open == ref) return false;
        const char *close = nullptr;
        int depth = 0;
        for (const char *p = open; *p; p++) {
            if (*p == '(') depth++;
            else if (*p == ')') depth--;
            if (depth <= 0) {
                close = p;
                break;
            }
        }
        if (!close) return false;
        const size_t name_len = static_cast<size_t>(open - ref), sub_len = static_cast<size_t>(close - open - 1);
        char *buf = small_;
        if (name_len + sub_len + 2 > sizeof small_) {
            big_.resize(name_len + sub_len + 2);
            buf = &big_[0];
        }
        memcpy(buf, ref, name_len);
        buf[name_len] = '\0';
        memcpy(buf + name_len + 1, open + 1, sub_len);
        buf[name_len + 1 + sub_len] = '\0';
        name_ = buf;
        sub_ = buf + name_len + 1;
        return true;
    }
    const char *name() const { return name_; }
    const char *sub() const { return sub_; }

private:
    char small_[128];
    std::string big_;
    const char *name_ = "";
    const char *sub_ = "";
};

}  // namespace

namespace {

// The element a reference text found last: `info exists a($k)` and then
// `incr a($k)` name the same one, which is found once. The answer holds while
// the running frame finds the same records (its vars_serial), no record was
// freed, the table holds what it held (its change serial: no entry added,
// erased or set) and no raw writes ran. Only plain texts of a plain array
// are kept: no "::" or "$" before the name, no alias, keys compared with case.
const size_t kElementRefRoom = 64;
struct ElementMemo {
    char ref[kElementRefRoom] = {0};
    zemloVar *array = nullptr;
    const hash_table *table = nullptr;
    hash_node *node = nullptr;
    const zemloCallFrame *frame = nullptr;
    uint64_t frame_serial = 0, records = 0, table_serial = 0, epoch = 0;
};
ElementMemo g_element;

// The array and the node the memo names for ref while that holds, else NULL.
hash_node *remembered_element(const zemloInterp *interp, const char *ref, zemloVar **array) {
    const ElementMemo &m = g_element;
    const zemloCallFrame *f = interp->callframe;
    if (zemlo_kept_verifying || !m.array || f != m.frame || f->vars_serial != m.frame_serial ||
        m.records != zemlo_var_list_serial || m.epoch != zemlo_raw_epoch)
        return nullptr;
    zemloVar *v = m.array;
    if (v->type != ZEMLO_VT_ARRAY || v->table != m.table || v->table->change_serial() != m.table_serial ||
        v->ignore_case || v->parent || strcmp(m.ref, ref) != 0)
        return nullptr;
    *array = v;
    return m.node;
}

// The lookup of ref in the running frame found node n of array v.
void remember_element(const zemloInterp *interp, const char *ref, zemloVar *v, hash_node *n) {
    const zemloCallFrame *f = interp->callframe;
    if (!f || !f->vars_serial || zemloRawWritesRunning() || v->parent || v->ignore_case) return;
    const size_t len = strlen(ref);
    // A name with "::" may be found in another frame than the running one.
    if (len >= kElementRefRoom || ref[0] == '$' || memchr(ref, ':', len)) return;
    ElementMemo &m = g_element;
    memcpy(m.ref, ref, len + 1);
    m.array = v;
    m.table = v->table;
    m.node = n;
    m.frame = f;
    m.frame_serial = f->vars_serial;
    m.records = zemlo_var_list_serial;
    m.table_serial = v->table->change_serial();
    m.epoch = zemlo_raw_epoch;
}

// Node n of array v found for ref, as zemloFindArrayElementRef answers.
int found_element(const zemloInterp *interp, const char *ref, char **out, zemloVar *v, hash_node *n,
                  zemloFoundElement *found) {
    if (out) *out = n->value;
    // The write would find this very record by the name and this node by the
    // subscript, but would refuse a constant with its own message.
    if (!v->is_constant && interp->callframe)
        *found = zemloFoundElement{ref, v, n, v->table->change_serial(), zemlo_var_list_serial,
                                   interp->callframe, interp->callframe->vars_serial};
    return 1;
}

// The element name(subscript); ref, when not NULL, the reference text it
// was read from, remembered with the element found.
int get_element(zemloInterp *interp, const char *name, const char *subscript, char **out, short nocase,
                const char *ref, zemloValue **block = nullptr, zemloVarMemo *memo = nullptr) {
    if (out) *out = nullptr;
    if (block) *block = nullptr;
    if (!interp || !name || !subscript || !*subscript) return 0;
    if (*name == '$') {
        name++;
        ref = nullptr;
    }
    zemloVar *v = memo ? zemloGetVarMemo(interp, name, memo) : zemloGetVar(interp, name, -1);
    if (!v || v->type != ZEMLO_VT_ARRAY || !v->table) return 0;
    // A library's code may write the text it is given, now or at a later
    // call: the array's elements are its own from now on.
    if (zemloRawWritesRunning() && !v->handed_out) zemloVarHandedOut(v);
    if (nocase || v->ignore_case) {
        char *value = nullptr;
        int found = v->table->scan_get(subscript, &value, 1);
        if (out) *out = found ? value : nullptr;
        return found ? 1 : 0;
    }
    hash_node *n = v->table->find_entry(subscript);
    if (!n) return 0;
    if (out) *out = n->value;
    if (block) *block = zemloElementToShare(v, n->value);
    if (ref) remember_element(interp, ref, v, n);
    return 1;
}

}  // namespace

namespace {
inline bool subscript_name_char(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
// Characters that substitution leaves as they are, wherever they stand.
inline bool subscript_plain_char(unsigned char c) {
    return subscript_name_char(c) || (c && strchr(",-+*/=@!%&^~<>?|'.", c));
}
}  // namespace

size_t zemloPlainSubscript(zemloInterp *interp, const char *sub, size_t len, char *key, size_t room,
                           zemloVarMemo *memo) {
    if (!interp || !sub || room == 0 || interp->trace_on || interp->watch_on) return 0;
    size_t n = 0;
    for (size_t i = 0; i < len;) {
        const unsigned char c = static_cast<unsigned char>(sub[i]);
        if (c != '$') {
            if (!subscript_plain_char(c) || n + 1 >= room) return 0;
            key[n++] = static_cast<char>(c);
            i++;
            continue;
        }
        const size_t from = ++i;
        while (i < len && subscript_name_char(static_cast<unsigned char>(sub[i]))) i++;
        // A dot, parenthesis or "::" after the name makes another kind of reference.
        char name[64];
        const size_t name_len = i - from;
        if (name_len == 0 || name_len >= sizeof name || (i < len && (sub[i] == '.' || sub[i] == '(' || sub[i] == ':')))
            return 0;
        memcpy(name, sub + from, name_len);
        name[name_len] = '\0';
        zemloVar *v = memo && from == 1 && i == len ? zemloGetVarMemo(interp, name, memo) : zemloGetVar(interp, name, -1);
        if (!v || (v->type != ZEMLO_VT_AUTO && v->type != ZEMLO_VT_CONST) || !v->val) return 0;
        const size_t vl = zemloTextLength(v);
        if (n + vl >= room) return 0;
        memcpy(key + n, v->val, vl);
        n += vl;
    }
    key[n] = '\0';
    return n;
}

const char *zemloSubscriptVarText(zemloInterp *interp, const char *sub, size_t len, size_t room,
                                  zemloVarMemo *memo, size_t *n) {
    char name[64];
    if (!interp || !sub || len < 2 || len > sizeof name || sub[0] != '$' || interp->trace_on || interp->watch_on)
        return nullptr;
    for (size_t i = 1; i < len; i++) {
        if (!subscript_name_char(static_cast<unsigned char>(sub[i]))) return nullptr;
        name[i - 1] = sub[i];
    }
    name[len - 1] = '\0';
    zemloVar *v = zemloGetVarMemo(interp, name, memo);
    if (!v || (v->type != ZEMLO_VT_AUTO && v->type != ZEMLO_VT_CONST) || !v->val) return nullptr;
    const size_t vl = zemloTextLength(v);
    // An empty key, or one the plain way would not take, goes the general way.
    if (vl == 0 || vl >= room) return nullptr;
    *n = vl;
    return v->val;
}

int zemloGetArrayElement(zemloInterp *interp, const char *name, const char *subscript, char **out,
                         short nocase) {
    return get_element(interp, name, subscript, out, nocase, nullptr);
}

int zemloGetArrayElementValue(zemloInterp *interp, const char *name, const char *subscript, char **out,
                              zemloValue **block, zemloVarMemo *memo) {
    return get_element(interp, name, subscript, out, 0, nullptr, block, memo);
}

int zemloGetArrayElementRef(zemloInterp *interp, const char *ref, char **out, short nocase) {
    if (out) *out = nullptr;
    zemloVar *v = nullptr;
    if (!nocase && interp && ref) {
        if (hash_node *n = remembered_element(interp, ref, &v)) {
            if (out) *out = n->value;
            return 1;
        }
    }
    RefParts parts;
    if (!parts.split(ref) || !*parts.sub()) return 0;
    return get_element(interp, parts.name(), parts.sub(), out, nocase, ref);
}

int zemloFindArrayElementRef(zemloInterp *interp, const char *ref, char **out, zemloFoundElement *found) {
    *found = zemloFoundElement{ref, nullptr, nullptr, 0, 0, nullptr, 0};
    if (out) *out = nullptr;
    zemloVar *v = nullptr;
    if (hash_node *n = interp && ref ? remembered_element(interp, ref, &v) : nullptr)
        return found_element(interp, ref, out, v, n, found);
    RefParts parts;
    if (!interp || !parts.split(ref) || !*parts.sub()) return 0;
    const char *name = parts.name();
    // The read drops a second '$' and the write does not: such a name, and a
    // table whose keys compare without case (found without it, set with it),
    // take the two ways as they are.
    if (*name == '$') return zemloGetArrayElement(interp, name, parts.sub(), out, 0);
    v = zemloGetVar(interp, name, -1);
    if (!v || v->type != ZEMLO_VT_ARRAY || !v->table) return 0;
    if (v->ignore_case) return zemloGetArrayElement(interp, name, parts.sub(), out, 0);
    hash_node *n = v->table->find_entry(parts.sub());
    if (!n) return 0;
    // Not remembered: the write that follows changes the table, which ends
    // what a memo of it would say.
    return found_element(interp, ref, out, v, n, found);
}

int zemloSetFoundElement(zemloInterp *interp, const zemloFoundElement *found, const char *value) {
    if (!value) value = "";
    return zemloSetFoundElementN(interp, found, value, strlen(value));
}

int zemloSetFoundElementN(zemloInterp *interp, const zemloFoundElement *found, const char *value, size_t len) {
    zemloVar *v = found->array;
    if (!v || found->records != zemlo_var_list_serial || interp->callframe != found->frame ||
        found->frame->vars_serial != found->frame_serial || v->type != ZEMLO_VT_ARRAY || v->is_constant ||
        !v->table || v->table->change_serial() != found->table_serial)
        return zemloSetArrayElementRef(interp, found->ref, value, 0, 0, 0);
    // As hash_table::set with its resize check, the key being there.
    hash_table &t = *v->table;
    t.resize(t.needs_resize(), 0);
    if (!t.set_value(found->node, value, len)) {
        if (!len) return 1;
        zemloReportError(interp, "array set: Failed to update element at level %i in %s\r\n", cur_level(interp),
                         zemloProcName(interp));
        return 1;
    }
    v->changed = 1;
    zemloValueChanged(v);
    return 0;
}

char *zemloResolveArrayRef(zemloInterp *interp, const char *text) {
    if (!text || text[0] != '$') return nullptr;
    if (stack_bytes_left() < 64 * 1024) return nullptr;  // subscripts nested past all reason
    std::string t = text;
    while (t.compare(0, 2, "${") == 0) {
        int m = match_bracket(t.c_str() + 1, '{', '}');
        if (m <= 2) break;
        std::string group = t.substr(0, static_cast<size_t>(m) + 1);
        char *x = zemloSubstVarRefs(interp, group.c_str());
        if (!x) break;
        t = std::string(x) + t.substr(static_cast<size_t>(m) + 1);
        free(x);
    }
    size_t open = t.find('(', 1);
    if (open == std::string::npos) {
        if (t[0] != '$') return zemlo_strdup(t.c_str());
        std::string name = t.substr(1);
        zemloVar *v = zemloGetVar(interp, name.c_str(), -1);
        if (!v) {
            zemloReportError(interp, "array: '%s' not found in the current scope at level %i in %s\r\n",
                             name.c_str(), cur_level(interp), zemloProcName(interp));
            return zemlo_strdup(name.c_str());
        }
        if (v->type == ZEMLO_VT_AUTO) return zemlo_strdup(v->val);
        return zemlo_strdup(name.c_str());
    }
    int m = match_bracket(t.c_str() + open, '(', ')');
    if (m <= 2) return nullptr;
    std::string sub = t.substr(open + 1, static_cast<size_t>(m - 2));
    if (!sub.empty() && sub[0] == '"') sub.erase(0, 1);
    size_t a = 0;
    while (a < sub.size() && (sub[a] == ' ' || sub[a] == '\t')) a++;
    sub.erase(0, a);
    while (!sub.empty() && (sub.back() == ' ' || sub.back() == '\t' || sub.back() == '"'))
        sub.pop_back();
    if (!sub.empty() && sub[0] == '$') {
        char *inner = zemloResolveArrayRef(interp, sub.c_str());
        if (!inner) return nullptr;
        sub = inner;
        free(inner);
    }
    std::string ref = t.substr(1, open - 1) + "(" + sub + ")";
    char *value = nullptr;
    if (!zemloGetArrayElementRef(interp, ref.c_str(), &value, 0) || !value || !*value) return nullptr;
    return zemlo_strdup(value);
}

int zemloSetArrayElement(zemloInterp *interp, const char *name, const char *subscript,
                         const char *value, short const_flag, short static_flag, short nocase) {
    return zemloSetArrayElementShared(interp, name, subscript, value, const_flag, static_flag, nocase, nullptr);
}

int zemloSetArrayElementShared(zemloInterp *interp, const char *name, const char *subscript,
                               const char *value, short, short static_flag, short nocase, zemloValue *shared) {
    auto store = [shared](zemloVar *v, const char *sub, const char *text) {
        return zemloStoreElement(v, sub, text, shared);
    };
    if (!interp || !name || !*name || !subscript || !*subscript) return 1;
    if (!value) value = "";
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v) {
        if (set_var(interp, name, "<array>") != 0) return 1;
        v = zemloGetVar(interp, name, -1);
        if (!v) return 1;
        v->type = ZEMLO_VT_ARRAY;
        v->is_protected = static_flag ? 1 : 0;
        v->ignore_case = nocase ? 1 : 0;
        v->table = zemloNewElementTable(250);
        store(v, subscript, value);
        v->changed = 1;
        zemloValueChanged(v);
        return 0;
    }
    if (v->type != ZEMLO_VT_AUTO) {
        if (v->is_constant) {
            zemloReportError(interp, "Can't assign to const array '%s' at level %i in %s\r\n", name,
                             cur_level(interp), zemloProcName(interp));
            return 1;
        }
        if (!v->table) return 1;
        if (store(v, subscript, value) != 0) {
            if (!*value) return 1;
            zemloReportError(interp, "array set: Failed to update element at level %i in %s\r\n",
                             cur_level(interp), zemloProcName(interp));
            return 1;
        }
        v->changed = 1;
        zemloValueChanged(v);
        return 0;
    }
    // A plain variable becomes an array; its old value is gone. A constant's
    // value must not go.
    if (v->is_constant) {
        zemloReportError(interp, "Can't assign to const '%s' at level %i in %s\r\n", name, cur_level(interp),
                         zemloProcName(interp));
        return 1;
    }
    if (set_var(interp, name, "<array>") != 0) {
        zemloReportError(interp, "Unexpected error setting array %s(%s) at level %i in %s\r\n", name,
                         subscript, cur_level(interp), zemloProcName(interp));
        return 1;
    }
    v = zemloGetVar(interp, name, -1);
    if (!v) return 0;
    v->type = ZEMLO_VT_ARRAY;
    v->is_protected = static_flag ? 1 : 0;
    v->ignore_case = nocase ? 1 : 0;
    if (v->parent) {
        // The table belongs to the end of the alias chain, which frees it;
        // every alias of that variable then shares it.
        zemloVar *owner = v->parent;
        while (owner->parent) owner = owner->parent;
        if (!owner->table || owner->type != ZEMLO_VT_ARRAY) {
            delete owner->table;
            owner->table = zemloNewElementTable(250);
            owner->type = ZEMLO_VT_ARRAY;
            zemloReplaceText(owner, "<array>", 7);
            zemloAliasTargetChanged(owner);
        }
        v->table = owner->table;
        v->type = ZEMLO_VT_ARRAY;
        store(v, subscript, value);
    } else {
        v->table = zemloNewElementTable(250);
        store(v, subscript, value);
    }
    v->changed = 1;
    zemloValueChanged(v);
    return 0;
}

int zemloSetArrayElementRef(zemloInterp *interp, const char *ref, const char *value,
                            short const_flag, short static_flag, short nocase) {
    RefParts parts;
    if (!parts.split(ref) || !*parts.sub()) {
        zemloReportError(interp, "array: Error in set array at level %i in %s\r\n", cur_level(interp),
                         zemloProcName(interp));
        return 1;
    }
    return zemloSetArrayElement(interp, parts.name(), parts.sub(), value, const_flag, static_flag, nocase);
}

zemloVar *zemloFindArrayVarRef(zemloInterp *interp, const char *ref) {
    if (!ref) return nullptr;
    if (*ref == '$') ref++;
    const char *open = strchr(ref, '(');
    if (!*ref || !open || open == ref) return nullptr;
    std::string name(ref, static_cast<size_t>(open - ref));
    return zemloGetVar(interp, name.c_str(), -1);
}

int zemloSetVarConst(zemloInterp *interp, const char *name) {
    if (!name || !*name) return 1;
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v) return 1;
    v->is_constant = 1;
    return 0;
}

int zemloUnlockVar(zemloInterp *interp, const char *name) {
    if (!name || !*name) return 1;
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v) return 1;
    v->is_constant = 0;
    v->is_protected = 0;
    return 0;
}

int zemloSetArrayNocase(zemloInterp *interp, const char *name) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v || v->type != ZEMLO_VT_ARRAY) return 1;
    v->ignore_case = 1;
    return 0;
}

int zemloArraySetInt(zemloInterp *interp, const char *name, const char *list, int *count,
                     long base, short const_flag, short nocase) {
    if (count) *count = 0;
    if (!interp || !name || !list || !*list) return 1;
    try {
        zemloVar *v = zemloGetVar(interp, name, -1);
        if (v && v->type != ZEMLO_VT_ARRAY) {
            zemloReportError(interp, "array setint: '%s' exists and is not an array at level %i in %s\r\n",
                             name, cur_level(interp), zemloProcName(interp));
            return 1;
        }
        if (v && v->is_constant) {
            zemloReportError(interp, "%s: Can't assign to const '%s' at level %i in %s\r\n",
                             "array setint", name, cur_level(interp), zemloProcName(interp));
            return 1;
        }
        if (!v) {
            set_var(interp, name, "<array>");
            v = zemloGetVar(interp, name, -1);
            if (!v) {
                zemloReportError(interp,
                                 "array setint: Failed to create array variable '%s' at level %i in %s\r\n",
                                 name, cur_level(interp), zemloProcName(interp));
                return 1;
            }
            v->type = ZEMLO_VT_ARRAY;
            v->table = zemloNewElementTable(100);
            zemloValueChanged(v);
        }
        char **items = nullptr;
        int n = TclTokenised3(list, &items, 0);
        if (n <= 0) {
            argv_free(&items, n);
            return 1;
        }
        for (int i = 0; i < n; i++) {
            char sub[32];
            snprintf(sub, sizeof sub, "%li", base + i);
            if (zemloSetArrayElement(interp, name, sub, items[i], const_flag, 0, nocase) != 0) {
                argv_free(&items, n);
                zemloReportError(interp,
                                 "array setint: Failed to create set array element for '%s' at level %i in %s\r\n",
                                 name, cur_level(interp), zemloProcName(interp));
                return 1;
            }
        }
        argv_free(&items, n);
        if (count) *count = n;
        v = zemloGetVar(interp, name, -1);
        if (v && const_flag) v->is_constant = 1;
        if (v && nocase) v->ignore_case = 1;
        zemloSetResult(interp, "", 0);
        return 0;
    } catch (...) {
        zemloPassOnNoMemory();
        zemloReportException("zemloArraySetInt", nullptr);
        return 1;
    }
}

int zemloUnsetArrayVar(zemloInterp *interp, const char *name) {
    zemloVar *v = zemloGetVar(interp, name, -1);
    if (!v) return 1;
    if (v->type == ZEMLO_VT_ARRAY) {
        if (!v->parent) delete v->table;
        v->table = nullptr;
        v->type = ZEMLO_VT_AUTO;
        zemloAliasTargetChanged(v);
    }
    // What is left goes as `unset` takes a variable, quietly and constants too.
    std::string n = name;
    char w0[] = "unset", w2[] = "-nocomplain", w3[] = "-const";
    char *words[5] = {w0, &n[0], w2, w3, nullptr};
    return zemloCallBuiltin(interp, "unset", 4, words);
}
