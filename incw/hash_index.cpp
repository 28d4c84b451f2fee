#include "incw/hash_index.h"

#include <stdlib.h>
#include <string.h>

#include "incw/hash_table.h"

static const uint32_t kFirstSlots = 16;

hash_index::~hash_index() { free(slots_); }

uint64_t hash_index::key_hash(const char *key) {
  // FNV-1a over the case-folded bytes; its low bits see only the low bits
  // of each byte, so a final mix spreads the high ones down to the slot
  // number.
  uint64_t h = 0xcbf29ce484222325ull;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(key); *p; p++) {
    unsigned c = *p;
    if (c - 'A' < 26u) c += 'a' - 'A';
    h = (h ^ c) * 0x100000001b3ull;
  }
  h ^= h >> 32;
  h *= 0x9e3779b97f4a7c15ull;
  return h ^ (h >> 29);
}

uint64_t hash_index::hash_of(const hash_node *node) { return node->key_hash; }

hash_node *hash_index::find(const char *key, uint64_t hash) const {
  if (!slots_ || failed_) return nullptr;
  for (uint32_t i = home(hash);; i = (i + 1) & mask_) {
    hash_node *n = slots_[i];
    if (!n) return nullptr;
    if (n->key_hash == hash && strcmp(n->key, key) == 0) return n;
  }
}

bool hash_index::grow() {
  uint32_t count = slots_ ? (mask_ + 1) * 2 : kFirstSlots;
  if (count == 0) return false;  // past what 32 bits can number
  hash_node **fresh = static_cast<hash_node **>(calloc(count, sizeof(hash_node *)));
  if (!fresh) return false;
  hash_node **old = slots_;
  uint32_t old_count = slots_ ? mask_ + 1 : 0;
  slots_ = fresh;
  mask_ = count - 1;
  for (uint32_t i = 0; i < old_count; i++) {
    if (!old[i]) continue;
    uint32_t j = home(old[i]->key_hash);
    while (slots_[j]) j = (j + 1) & mask_;
    slots_[j] = old[i];
  }
  free(old);
  return true;
}

void hash_index::insert(hash_node *node) {
  if (failed_) return;
  // At most half full, so probe runs stay short.
  if ((!slots_ || (used_ + 1) * 2 > mask_ + 1) && !grow()) {
    failed_ = true;
    return;
  }
  uint32_t i = home(node->key_hash);
  while (slots_[i]) i = (i + 1) & mask_;
  slots_[i] = node;
  used_++;
}

void hash_index::remove(hash_node *node) {
  if (!slots_ || failed_) return;
  uint32_t i = home(node->key_hash);
  while (slots_[i] && slots_[i] != node) i = (i + 1) & mask_;
  if (!slots_[i]) return;
  // Backward shift: later members of the run move up so that no lookup
  // stops early at the hole.
  for (uint32_t j = (i + 1) & mask_; slots_[j]; j = (j + 1) & mask_) {
    uint32_t k = home(slots_[j]->key_hash);
    bool movable = (i <= j) ? (k <= i || k > j) : (k <= i && k > j);
    if (movable) {
      slots_[i] = slots_[j];
      i = j;
    }
  }
  slots_[i] = nullptr;
  used_--;
}

void hash_index::reset() {
  free(slots_);
  slots_ = nullptr;
  mask_ = 0;
  used_ = 0;
  failed_ = false;
}
