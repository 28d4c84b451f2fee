// A side index from key to node for hash_table. The table's own buckets fix
// the order scripts see, and its growth rule lets chains grow long on large
// tables; this index finds a key's node in constant time however long its
// chain is, without touching that order. Open addressing over the node
// pointers, keyed by the digest fold each node already keeps.
#pragma once

#include <stdint.h>

struct hash_node;

class hash_index {
 public:
  hash_index() = default;
  ~hash_index();
  hash_index(const hash_index &) = delete;
  hash_index &operator=(const hash_index &) = delete;

  // False when the index could not keep up (memory ran out); the owner then
  // stops using it.
  bool usable() const { return !failed_; }
  hash_node *find(const char *key, uint32_t fold) const;
  void insert(hash_node *node);
  void remove(hash_node *node);
  void reset();  // forgets every node, keeps nothing allocated

 private:
  bool grow();
  uint32_t home(uint32_t fold) const;

  hash_node **slots_ = nullptr;
  uint32_t mask_ = 0;  // slot count - 1; slot count is a power of two
  uint32_t used_ = 0;
  bool failed_ = false;
};
