// Chained table from text keys to text values. The bucket comes from a fold
// of the key's MD5 digest in hex; new entries go directly after a bucket's
// head; tables of at least 200 buckets grow by 100 past a mean chain of 2.5.
// Listings follow bucket order, so this rule fixes the order in which
// scripts see array elements and dictionary keys.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "incw/hash_index.h"

struct hash_node {
  hash_node *next;
  hash_node *prev;  // the node before it in its chain; NULL for the head
  char *key;        // kept in the node's own block: never freed or replaced alone
  char *value;      // never NULL
  int32_t chain;    // entries in the bucket; kept in the head node only
  uint32_t fold;    // the key's digest fold, so a resize need not rehash
  uint64_t key_hash;  // hash_index::key_hash of the key: lookups need no digest
  uint32_t mark;      // the table's user's own, zero when made; the table never reads it
};

// The most buckets a table is made with. A larger request fails as an
// allocation that cannot be made does (the table stays without buckets):
// beyond it each walk of the buckets, as listing and release make, takes
// seconds while the chains are no shorter.
const int HASH_TABLE_MAX_BUCKETS = 1 << 24;

// How a table holds its values. By default each is a copy of its own; a
// user may hand the table a store of its own instead, whose texts the table
// only points at, so that the user may share a value's storage with its other
// holders. The table makes, replaces and releases values only through it.
struct hash_value_store {
  // A new value of the len bytes of text and a NUL; NULL when memory runs out.
  char *(*make)(const char *text, size_t len);
  // old's value becomes the len bytes of text (which may lie within old) and
  // a NUL: old itself when it may be written over, else a new value, old then
  // released. NULL, old unchanged, when memory runs out.
  char *(*replace)(char *old, const char *text, size_t len);
  void (*release)(char *value);
  // Optional: value itself when it may be edited in place by an edit that
  // never lengthens it, else NULL (then it is replaced); and the call after
  // that edit. Without them every value is replaced.
  char *(*writable)(char *value) = nullptr;
  void (*edited)(char *value) = nullptr;
};

class hash_table {
 public:
  hash_table(int size, short is_binary);
  hash_table();
  ~hash_table();
  hash_table(const hash_table &) = delete;
  hash_table &operator=(const hash_table &) = delete;

  // Values are held by store from now on (NULL: copies of their own); only
  // while the table holds no entry.
  void set_value_store(const hash_value_store *store) {
    if (nodes == 0) store_ = store;
  }
  const hash_value_store *value_store() const { return store_; }
  // Gives n the value text, made by this table's store (value_store), which
  // the table holds from now on: its old value is released.
  void adopt_value(hash_node *n, char *text);
  // Adds key with the value text made by the store, which the table holds
  // from now on (released at once when the entry cannot be made); key must
  // not be in the table. 0 when memory runs out.
  int add_adopted(const char *key, char *text, int check_resize = 0);

  static unsigned hash(const char *key, unsigned size);
  static uint32_t fold(const char *key);
  int set(const char *key, const char *value, int check_resize = 0);
  hash_node *find_entry(const char *key) const;
  // find_entry of a key whose hash_index::key_hash the caller kept.
  hash_node *find_hashed(const char *key, uint64_t key_hash) const;
  // Gives n, an entry of this table (from find_entry), value as set gives its
  // key a value; 0 when memory runs out, n then unchanged. No resize: a
  // caller that would set with check_resize asks needs_resize first.
  int set_value(hash_node *n, const char *value);
  // set_value of a value whose length is known: value[len] is its NUL.
  int set_value(hash_node *n, const char *value, size_t len);
  int get(const char *key, char **value) const;
  int erase(const char *key);
  int needs_resize() const;
  int resize(int direction, int n);
  int count() const { return bucket_count; }
  // Moves on with every change to what the table holds or lists: a value
  // set, an entry added or erased, a clear, a resize, a trim. A caller that
  // keeps something made from the table compares it to know it is current.
  // No two changes of any tables get the same serial, so a table made where
  // a freed one was never repeats the serial of what that one held.
  uint64_t change_serial() const { return change_serial_; }
  // For callers that edit a value in place through the pointer get hands out:
  // will_edit_value before the edit, note_value_edit after it.
  void will_edit_value() { will_change(); }
  void note_value_edit() { changed(); }
  // n's value for an edit in place that never lengthens it, its storage kept
  // (a caller may hold it), announced as will_edit_value announces it; NULL
  // when the store has it replaced instead (set_value). value_edited after
  // the edit.
  char *value_for_edit(hash_node *n) {
    char *own = !store_ ? n->value : store_->writable ? store_->writable(n->value) : nullptr;
    if (own) will_change();
    return own;
  }
  void value_edited(hash_node *n) {
    if (store_ && store_->edited) store_->edited(n->value);
    changed();
  }
  // One table at a time may be watched: before its next change (a value
  // set, an entry added or erased, a clear, a resize, a trim, an edit in
  // place announced) or its end, the hook runs once with the table as it
  // still is, and the watch ends. Someone holding what the table holds now
  // without a copy makes the copy then. NULL ends a watch.
  typedef void (*change_hook)(const hash_table *t);
  static void watch(const hash_table *t, change_hook hook);
  static const hash_table *watched() { return watched_; }
  hash_node **buckets() const { return table; }

  // Listings in iteration order; the arrays are argument arrays of copies.
  char **keys(int *count) const;
  char **values(int *count) const;
  int keys_and_values(char ***keys, char ***values) const;
  int scan_get(const char *key, char **value, short nocase) const;
  const char *find_key_by_value(const char *text, short nocase, int n, int occurrence) const;
  int trim_values(const char *set, int mode);
  int clear();

  // Console reports (the info and debugging commands).
  void statistics() const;
  void dump(int limit, short html, short plain) const;
  void info(int limit) const;

  hash_node **table;  // one slot per bucket: the head node or NULL
  int32_t used_buckets;
  int32_t nodes;
  int32_t size;
  int32_t bucket_count;
  int32_t max_depth;
  int32_t grow_step;
  double max_mean_chain;
  int16_t ignore_case;
  int16_t is_binary;

 private:
  void init_fields(short binary);
  void release_nodes();
  hash_node *locate(const char *key, uint64_t key_hash) const {
    return index_.usable() ? index_.find(key, key_hash) : walk_chain(key);
  }
  hash_node *walk_chain(const char *key) const;
  // locate through the recent node, which becomes the one found.
  hash_node *remember(const char *key, uint64_t key_hash) const {
    hash_node *n = recent(key, key_hash);
    if (!n && (n = locate(key, key_hash))) recent_ = n;
    return n;
  }
  hash_node *first_nocase(const char *key) const;
  void link_after_head(hash_node *head, hash_node *n);
  void changed();
  hash_node *new_node(const char *key, const char *value, char *adopted, uint32_t fold, uint64_t key_hash);
  void free_node(hash_node *n);
  int insert(const char *key, const char *value, char *adopted, uint64_t key_hash);
  void will_change() {
    if (this == watched_) announce();
  }
  void announce();
  static const hash_table *watched_;
  static change_hook watch_hook_;

  // The node found or made last, so that a key read, written and read again
  // (`set v($i) [expr {$v($i) + 1}]`) is found without a search; forgotten
  // when its node is freed.
  mutable hash_node *recent_ = nullptr;
  hash_node *recent(const char *key, uint64_t key_hash) const {
    const hash_node *r = recent_;
    if (!r || r->key_hash != key_hash) return nullptr;
    const char *a = r->key;
    for (int i = 0; i < 8; i++) {
      if (a[i] != key[i]) return nullptr;
      if (!a[i]) return recent_;
    }
    return strcmp(a + 8, key + 8) == 0 ? recent_ : nullptr;
  }

  const hash_value_store *store_ = nullptr;
  // Finds keys without walking their chain; never changes what is listed.
  hash_index index_;
  uint64_t change_serial_;
};
