#include "engine/vars/var_index.h"

#include <string.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/interp.h"
#include "engine/vars/handed_records.h"
#include "engine/vars/kept_forms.h"
#include "engine/vars/variables.h"

uint64_t zemlo_lookup_steps = 0;

namespace {

struct Slot {
    std::string name;
    zemloVar *var;
};

struct VarIndex {
    std::unordered_map<std::string_view, std::unique_ptr<Slot>> slots;
    zemloVar *head = nullptr;  // the newest record taken in; all older ones are in
    uint64_t renames = 0;      // zemlo_rename_serial when the slots were last made from the list
};

VarIndex *index_of(zemloCallFrame *f) { return static_cast<VarIndex *>(f->var_index); }

// Records the newest record of each name among [from, to).
void take_in(VarIndex &ix, zemloVar *from, zemloVar *to, bool fresh) {
    // One record pushed since the last look is the common case: no names
    // to tell apart among the new ones.
    if (!fresh && from && from->next == to) {
        if (!from->name) return;
        std::string_view key(from->name);
        auto it = ix.slots.find(key);
        if (it != ix.slots.end()) {
            it->second->var = from;
            return;
        }
        std::unique_ptr<Slot> slot(new Slot{std::string(key), from});
        std::string_view own(slot->name);
        ix.slots.emplace(own, std::move(slot));
        return;
    }
    std::unordered_map<std::string_view, bool> seen;
    for (zemloVar *v = from; v != to; v = v->next) {
        zemlo_lookup_steps++;
        if (!v->name) continue;
        std::string_view key(v->name);
        if (!fresh) {
            if (seen.count(key)) continue;
            seen.emplace(key, true);
        }
        auto it = ix.slots.find(key);
        if (it != ix.slots.end()) {
            if (!fresh) it->second->var = v;  // newer than what the aid held
            continue;
        }
        std::unique_ptr<Slot> slot(new Slot{std::string(key), v});
        std::string_view own(slot->name);
        ix.slots.emplace(own, std::move(slot));
    }
}

void rebuild(zemloCallFrame *f, VarIndex &ix) {
    ix.slots.clear();
    take_in(ix, f->variables, nullptr, true);
    ix.head = f->variables;
    ix.renames = zemlo_rename_serial;
}

// Takes in the records pushed at the head since the aid last looked.
void catch_up(zemloCallFrame *f, VarIndex &ix) {
    if (ix.head == f->variables) return;
    zemloVar *v = f->variables;
    while (v && v != ix.head) {
        v = v->next;
        zemlo_lookup_steps++;
    }
    if (!v && ix.head) {
        rebuild(f, ix);  // the head the aid knew is gone from the list
        return;
    }
    take_in(ix, f->variables, ix.head, false);
    ix.head = f->variables;
}

zemloVar *walk(zemloCallFrame *f, const char *name) {
    for (zemloVar *v = f->variables; v; v = v->next) {
        zemlo_lookup_steps++;
        if (v->name && strcmp(v->name, name) == 0) return v;
    }
    return nullptr;
}

}  // namespace

zemloVar *var_index_find(zemloCallFrame *f, const char *name, bool *answered) {
    VarIndex *ix = f ? index_of(f) : nullptr;
    // Code that writes records directly (a plug-in's) may rename a record it
    // holds, to the name of an older one too: after a rename the aid is made
    // again, and while the code holds a frame the list is walked.
    *answered = ix != nullptr && (!zemloRawWritesRunning() || zemloNamesTrustedNow());
    if (!*answered) return nullptr;
    if (ix->renames != zemlo_rename_serial) rebuild(f, *ix);
    // The newest few records answer most lookups sooner than a hash does.
    int near = 0;
    for (zemloVar *v = f->variables; v && near < 4; v = v->next, near++) {
        zemlo_lookup_steps++;
        if (v->name && strcmp(v->name, name) == 0) return v;
    }
    catch_up(f, *ix);
    auto it = ix->slots.find(std::string_view(name));
    if (it == ix->slots.end()) return nullptr;
    zemloVar *v = it->second->var;
    if (v->name && strcmp(v->name, name) == 0) return v;
    // Renamed since (swap): start over.
    rebuild(f, *ix);
    return walk(f, name);
}

void var_index_walked(zemloCallFrame *f, size_t walked) {
    if (!f || f->var_index || walked < kVarIndexFrom) return;
    VarIndex *ix = new VarIndex();
    f->var_index = ix;
    rebuild(f, *ix);
}

void var_index_forget(zemloCallFrame *f, const zemloVar *v) {
    VarIndex *ix = f ? index_of(f) : nullptr;
    if (!ix) return;
    if (ix->head == v) ix->head = v->next;
    if (v->name) {
        auto it = ix->slots.find(std::string_view(v->name));
        if (it != ix->slots.end() && it->second->var == v) {
            // An older record of the same name, if any, takes its place.
            zemloVar *older = nullptr;
            for (zemloVar *o = v->next; o; o = o->next) {
                zemlo_lookup_steps++;
                if (o->name && strcmp(o->name, v->name) == 0) {
                    older = o;
                    break;
                }
            }
            if (older) it->second->var = older;
            else ix->slots.erase(it);
            return;
        }
    }
    // Held under another name (renamed): drop whatever points at it.
    for (auto it = ix->slots.begin(); it != ix->slots.end();) {
        if (it->second->var == v) it = ix->slots.erase(it);
        else ++it;
    }
}

void var_index_drop(zemloCallFrame *f) {
    if (!f) return;
    delete index_of(f);
    f->var_index = nullptr;
}
