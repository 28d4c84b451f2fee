/*
 * Caches a splitter's result as a form on the value block, so the items live until that form is
 * freed.
 */
#include "engine/vars/kept_items.h"

#include "engine/values/value.h"
#include "engine/vars/kept_forms.h"

struct zemloKeptItems {
    zemloItemSplitter split;
    std::vector<std::string> items;
};

const std::vector<std::string> &zemloItemsOf(zemloValue *b, const char *text, zemloItemSplitter split,
                                             std::vector<std::string> &own) {
    // Compared by address: an equal text stored elsewhere is split into own and not kept.
    zemloKept *k = b && zemloValueText(b) == text ? zemloKeptFindOn(b, ZEMLO_KEPT_ITEMS) : nullptr;
    if (k && k->u.items->split == split) return k->u.items->items;
    own = split(text);
    // Items another rule made stay: a command running now may be walking them.
    if (k || !b || zemloValueText(b) != text) return own;
    k = zemloKeptMakeOn(b, ZEMLO_KEPT_ITEMS);
    if (!k) return own;
    // own is moved from only here, past the last return that hands it out.
    k->u.items = new zemloKeptItems{split, std::move(own)};
    return k->u.items->items;
}

void zemloKeptItemsFreed(zemloKept *k) {
    delete k->u.items;
    k->u.items = nullptr;
}
