#include "incw/hash_index.h"

#include <stdlib.h>
#include <string.h>

#include "incw/hash_table.h"

static const uint32_t kFirstSlots = 16;

hash_index::~hash_index() { free(slots_); }

uint32_t hash_index::home(uint32_t fold) const {
  // The fold's low bits come from the digest's last characters only; a
  // multiplicative mix spreads every bit over the slot number.
  uint32_t h = fold * 0x9E3779B1u;
  return (h ^ (h >> 15)) & mask_;
}

hash_node *hash_index::find(const char *key, uint32_t fold) const {
  if (!slots_ || failed_) return nullptr;
  for (uint32_t i = home(fold);; i = (i + 1) & mask_) {
    hash_node *n = slots_[i];
    if (!n) return nullptr;
    if (n->fold == fold && strcmp(n->key, key) == 0) return n;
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
    uint32_t j = home(old[i]->fold);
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
  uint32_t i = home(node->fold);
  while (slots_[i]) i = (i + 1) & mask_;
  slots_[i] = node;
  used_++;
}

void hash_index::remove(hash_node *node) {
  if (!slots_ || failed_) return;
  uint32_t i = home(node->fold);
  while (slots_[i] && slots_[i] != node) i = (i + 1) & mask_;
  if (!slots_[i]) return;
  // Backward shift: later members of the run move up so that no lookup
  // stops early at the hole.
  for (uint32_t j = (i + 1) & mask_; slots_[j]; j = (j + 1) & mask_) {
    uint32_t k = home(slots_[j]->fold);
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
