// Listings of a hash_table in iteration order, and in-place value trimming.
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "incw/hash_table.h"
#include "incw/strarray.h"
#include "incw/textedit.h"

namespace {

template <typename Visit>
void each_node(const hash_table &t, Visit visit) {
  for (int i = 0; t.table && i < t.size; i++)
    for (hash_node *n = t.table[i]; n; n = n->next) visit(n);
}

// One argument array of copies, allocated in one step.
char **copy_list(const std::vector<const char *> &items, int *count) {
  char **list = nullptr;
  int n = argv_append(&list, 0, items.data(), (int)items.size(), 0);
  if (count) *count = n;
  return list;
}

}  // namespace

char **hash_table::keys(int *count) const {
  std::vector<const char *> items;
  each_node(*this, [&](hash_node *n) { items.push_back(n->key); });
  return copy_list(items, count);
}

char **hash_table::values(int *count) const {
  std::vector<const char *> items;
  each_node(*this, [&](hash_node *n) { items.push_back(n->value); });
  return copy_list(items, count);
}

int hash_table::keys_and_values(char ***keys_out, char ***values_out) const {
  if (!keys_out || !values_out || *keys_out || *values_out) return 0;
  int nk = 0, nv = 0;
  *keys_out = keys(&nk);
  *values_out = values(&nv);
  if (nk != nv) {  // one of the copies ran out of memory
    argv_free(keys_out, nk);
    argv_free(values_out, nv);
    return 0;
  }
  return nk;
}

int hash_table::trim_values(const char *set, int mode) {
  if (!set || !*set) set = "\t ";
  will_change();
  each_node(*this, [&](hash_node *n) {
    // Trimmed where it stands, or, when the store shares it, in a copy
    // that replaces it.
    char *own = value_for_edit(n);
    char *text = own ? own : strdup(n->value);
    if (!text) return;
    if (mode == 1) ltrim_set(text, set);
    else if (mode == 2) rtrim_set(text, set);
    else trim_set(text, set);
    if (own) {
      value_edited(n);
      return;
    }
    if (char *made = store_->replace(n->value, text, strlen(text))) n->value = made;
    free(text);
  });
  changed();
  return 0;
}
