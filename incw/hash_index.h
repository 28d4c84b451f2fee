// A side index from key to node for hash_table. The table's own buckets fix
// the order scripts see, and its growth rule lets chains grow long on large
// tables; this index finds a key's node in constant time however long its
// chain is, without touching that order. Open addressing over the node
// pointers, keyed by a fast hash of the key that each node keeps, so a
// lookup never needs the digest that chooses the bucket.
#pragma once

#include <stdint.h>

struct hash_node;

class hash_index {
 public:
  hash_index() = default;
  ~hash_index();
  hash_index(const hash_index &) = delete;
  hash_index &operator=(const hash_index &) = delete;

  // The hash the index is keyed by. ASCII letters are folded first, so keys
  // that differ only in case share it: it never depends on how a table
  // compares keys, and a case-blind search finds all its candidates here.
  static uint64_t key_hash(const char *key);

  // False when the index could not keep up (memory ran out); the owner then
  // stops using it.
  bool usable() const { return !failed_; }
  hash_node *find(const char *key, uint64_t hash) const;
  // Calls visit(node) for each node whose key hash is hash.
  template <typename Visit>
  void each_with_hash(uint64_t hash, Visit visit) const;
  void insert(hash_node *node);
  void remove(hash_node *node);
  void reset();  // forgets every node, keeps nothing allocated

 private:
  bool grow();
  uint32_t home(uint64_t hash) const { return (uint32_t)hash & mask_; }
  static uint64_t hash_of(const hash_node *node);

  hash_node **slots_ = nullptr;
  uint32_t mask_ = 0;  // slot count - 1; slot count is a power of two
  uint32_t used_ = 0;
  bool failed_ = false;
};

// Every node with a given hash lies in the run of occupied slots that starts
// at the hash's home: insertion fills the first free slot of that run and
// removal shifts later members back over the hole.
template <typename Visit>
void hash_index::each_with_hash(uint64_t hash, Visit visit) const {
  if (!slots_ || failed_) return;
  for (uint32_t i = home(hash); slots_[i]; i = (i + 1) & mask_)
    if (hash_of(slots_[i]) == hash) visit(slots_[i]);
}
