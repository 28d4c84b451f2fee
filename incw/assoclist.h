// Ordered list of key/value cells. Keys are texts or pointers, values texts
// or pointer-sized integers; nodes stay in insertion order. Holds macro
// definitions, struct members and tallies.
#pragma once

#include <stdint.h>

enum : int16_t {
  ASSOC_EMPTY = 0,  // no datum
  ASSOC_INT = 3,    // integer or pointer, not owned
  ASSOC_TEXT = 30,  // heap string owned by the list
};

struct AssocCell {
  int16_t type;
  intptr_t datum;
};

struct AssocNode {
  AssocCell key;
  AssocCell value;
  AssocNode *next;
};

class AssocList {
 public:
  AssocList();
  ~AssocList();
  AssocList(const AssocList &) = delete;
  AssocList &operator=(const AssocList &) = delete;

  void clear();
  AssocNode *add_key(const char *key);
  AssocNode *add_ptr_key(const void *ptr);
  // add_ptr_key without the search, for a caller that knows ptr is no key yet
  // (a long list is then built in linear time).
  AssocNode *append_ptr_key(const void *ptr);
  AssocNode *set_int(const char *key, intptr_t value);
  AssocNode *set_str(const char *key, const char *text);
  const char *get_str(const char *key) const;
  intptr_t get_int(const char *key) const;
  AssocNode *find(const char *key, int n) const;
  AssocNode *find_ptr(const void *ptr) const;
  int remove(const char *key, int n);
  AssocNode *node_at(int i) const;
  intptr_t key_at(int i) const;
  intptr_t value_at(int i) const;

  // A lookup aid the list's user builds over the nodes (an index of them).
  // The list owns it: release runs on it whenever a node is added or removed,
  // a value set, or the list cleared or destroyed, so an aid never outlives
  // the nodes it describes nor misses one.
  void set_aid(void *aid, void (*release)(void *));
  void *aid() const { return aid_; }

  int32_t count;
  AssocNode *tail;
  AssocNode *head;

 private:
  AssocNode *append(AssocCell key);
  void drop_aid();
  void *aid_ = nullptr;
  void (*release_aid_)(void *) = nullptr;
};

// A cell holds text when its low six type bits say so.
inline bool assoc_is_text(const AssocCell &c) { return (c.type & 0x3F) == ASSOC_TEXT; }
