/*
 * Keeps key/value cells in a singly linked list, searched from the head, with a tail pointer so
 * that appending needs no walk. Text cells own their heap copies, while integer and pointer cells
 * own nothing. Methods that change nodes or values first drop the lookup aid, since it may refer
 * to what is about to change.
 */
#include "incw/assoclist.h"

#include <stdlib.h>
#include <string.h>

static const char *cell_text(const AssocCell &c) {
  return assoc_is_text(c) ? reinterpret_cast<const char *>(c.datum) : nullptr;
}

static void free_cell(AssocCell &c) {
  if (assoc_is_text(c)) free(reinterpret_cast<void *>(c.datum));
  c.type = ASSOC_EMPTY;
  c.datum = 0;
}

static void free_node(AssocNode *node) {
  free_cell(node->key);
  free_cell(node->value);
  free(node);
}

AssocList::AssocList() : count(0), tail(nullptr), head(nullptr) {}

AssocList::~AssocList() { clear(); }

void AssocList::set_aid(void *aid, void (*release)(void *)) {
  drop_aid();
  aid_ = aid;
  release_aid_ = release;
}

void AssocList::drop_aid() {
  if (aid_ && release_aid_) release_aid_(aid_);
  aid_ = nullptr;
  release_aid_ = nullptr;
}

// The aid is released while the nodes it was built over still exist. The list is empty but usable
// afterwards.
void AssocList::clear() {
  drop_aid();
  for (AssocNode *n = head; n;) {
    AssocNode *next = n->next;
    free_node(n);
    n = next;
  }
  head = tail = nullptr;
  count = 0;
}

// Takes over a text key only on success; on nullptr the caller still owns it. calloc leaves the
// new node's value ASSOC_EMPTY and its next null.
AssocNode *AssocList::append(AssocCell key) {
  drop_aid();
  AssocNode *node = static_cast<AssocNode *>(calloc(1, sizeof(AssocNode)));
  if (!node) return nullptr;
  node->key = key;
  if (tail) tail->next = node;
  else head = node;
  tail = node;
  count++;
  return node;
}

// A key already present gives back its existing node, unlike add_ptr_key, which answers nullptr
// for a duplicate.
AssocNode *AssocList::add_key(const char *key) {
  if (!key || !*key) return nullptr;
  if (AssocNode *found = find(key, 0)) return found;
  char *copy = strdup(key);
  if (!copy) return nullptr;
  AssocNode *node = append(AssocCell{ASSOC_TEXT, reinterpret_cast<intptr_t>(copy)});
  if (!node) free(copy);
  return node;
}

AssocNode *AssocList::add_ptr_key(const void *ptr) {
  if (find_ptr(ptr)) return nullptr;
  return append_ptr_key(ptr);
}

AssocNode *AssocList::append_ptr_key(const void *ptr) {
  return append(AssocCell{ASSOC_INT, reinterpret_cast<intptr_t>(ptr)});
}

AssocNode *AssocList::set_int(const char *key, intptr_t value) {
  if (!key) return nullptr;
  AssocNode *node = add_key(key);
  if (!node) return nullptr;
  // Needed although append drops the aid as well: when add_key finds an existing key, nothing is
  // appended and the aid is still there.
  drop_aid();
  free_cell(node->value);
  node->value = AssocCell{ASSOC_INT, value};
  return node;
}

AssocNode *AssocList::set_str(const char *key, const char *text) {
  if (!key || !*key) return nullptr;
  AssocNode *node = add_key(key);
  // By now the key is in the list, so a null or empty text returns nullptr but leaves the key
  // there, with whatever value it had before.
  if (!node || !text || !*text) return nullptr;
  // Copied before the old value is freed, so text may point to that very value, and a failed copy
  // leaves it in place.
  char *copy = strdup(text);
  if (!copy) return nullptr;
  drop_aid();
  free_cell(node->value);
  node->value = AssocCell{ASSOC_TEXT, reinterpret_cast<intptr_t>(copy)};
  return node;
}

const char *AssocList::get_str(const char *key) const {
  AssocNode *node = find(key, 0);
  return node ? cell_text(node->value) : nullptr;
}

// The type is not looked at: a text value comes back as its pointer, and an absent key reads the
// same as a stored 0.
intptr_t AssocList::get_int(const char *key) const {
  AssocNode *node = find(key, 0);
  return node ? node->value.datum : 0;
}

AssocNode *AssocList::find(const char *key, int n) const {
  if (!key || !*key) return nullptr;
  size_t len = strlen(key);
  // With n > 0 this is a prefix match over at most the length of key: "ab" with n = 5 compares two
  // characters and finds "abc". remove does not shorten n, so the same arguments there do not
  // match "abc".
  if (n > 0 && (size_t)n < len) len = (size_t)n;
  for (AssocNode *node = head; node; node = node->next) {
    const char *k = cell_text(node->key);
    if (!k) continue;
    if (n <= 0 ? strcmp(k, key) == 0 : strncmp(k, key, len) == 0) return node;
  }
  return nullptr;
}

AssocNode *AssocList::find_ptr(const void *ptr) const {
  for (AssocNode *node = head; node; node = node->next)
    if (node->key.type == ASSOC_INT && node->key.datum == reinterpret_cast<intptr_t>(ptr))
      return node;
  return nullptr;
}

int AssocList::remove(const char *key, int n) {
  if (!key) return 0;
  AssocNode *prev = nullptr;
  for (AssocNode *node = head; node; prev = node, node = node->next) {
    const char *k = cell_text(node->key);
    if (!k) continue;
    if (n > 0 ? strncmp(k, key, (size_t)n) != 0 : strcmp(k, key) != 0) continue;
    drop_aid();
    if (prev) prev->next = node->next;
    else head = node->next;
    // When the last node goes, tail steps back to its predecessor, or to null if the list is now
    // empty.
    if (tail == node) tail = prev;
    free_node(node);
    count--;
    return 1;
  }
  return 0;
}

// Walks from the head, so a loop over indexes costs quadratic time; following next does not. An
// index past the end gives nullptr.
AssocNode *AssocList::node_at(int i) const {
  if (i < 0) return nullptr;
  AssocNode *node = head;
  for (; node && i > 0; i--) node = node->next;
  return node;
}

// For a text key the result is the list's own pointer, valid only while the node lives.
intptr_t AssocList::key_at(int i) const {
  AssocNode *node = node_at(i);
  return node && node->key.type != ASSOC_EMPTY ? node->key.datum : 0;
}

intptr_t AssocList::value_at(int i) const {
  AssocNode *node = node_at(i);
  return node && node->value.type != ASSOC_EMPTY ? node->value.datum : 0;
}
