#include "incw/hash_table.h"

#include <stdlib.h>
#include <string.h>

#include "incw/heapstr.h"
#include "incw/md5.h"

static const int kDefaultSize = 250;
static const int kGrowStep = 100;
static const int kResizeFloor = 200;  // smaller tables never change size
static const int kShrinkFloor = 100;

// The key lives in the node's own block: one allocation per entry, and a
// key comparison reads memory the lookup has already touched. The value is
// adopted when given (made by the store), else made of value.
hash_node *hash_table::new_node(const char *key, const char *value, char *adopted, uint32_t fold,
                                uint64_t key_hash) {
  size_t klen = strlen(key);
  // Only the node's fields are cleared: the key bytes are written at once.
  hash_node *n = static_cast<hash_node *>(malloc(sizeof(hash_node) + klen + 1));
  if (!n) return nullptr;
  *n = hash_node();
  n->fold = fold;
  n->key_hash = key_hash;
  n->key = reinterpret_cast<char *>(n + 1);
  memcpy(n->key, key, klen + 1);
  if (!value) value = "";
  n->value = adopted ? adopted : store_ ? store_->make(value, strlen(value)) : strdup(value);
  if (!n->value) {
    free(n);
    return nullptr;
  }
  return n;
}

// The serials all tables draw from.
static uint64_t g_change_serials = 0;

void hash_table::changed() { change_serial_ = ++g_change_serials; }

const hash_table *hash_table::watched_ = nullptr;
hash_table::change_hook hash_table::watch_hook_ = nullptr;

void hash_table::watch(const hash_table *t, change_hook hook) {
  watched_ = hook ? t : nullptr;
  watch_hook_ = t ? hook : nullptr;
}

void hash_table::announce() {
  change_hook hook = watch_hook_;
  watched_ = nullptr;
  watch_hook_ = nullptr;
  if (hook) hook(this);
}

void hash_table::free_node(hash_node *n) {
  if (n == recent_) recent_ = nullptr;
  if (store_)
    store_->release(n->value);
  else
    free(n->value);
  free(n);
}

void hash_table::init_fields(short binary) {
  table = nullptr;
  used_buckets = nodes = size = bucket_count = max_depth = 0;
  grow_step = kGrowStep;
  max_mean_chain = 2.5;
  ignore_case = 1;
  is_binary = binary;
  changed();
}

hash_table::hash_table(int n, short binary) {
  init_fields(binary);
  resize(1, n);
}

hash_table::hash_table() : hash_table(kDefaultSize, 0) {}

hash_table::~hash_table() {
  will_change();
  release_nodes();
  free(table);
  init_fields(0);
  grow_step = 0;
  max_mean_chain = 0;
  ignore_case = 0;
}

void hash_table::release_nodes() {
  for (int i = 0; table && i < size; i++) {
    for (hash_node *n = table[i]; n;) {
      hash_node *next = n->next;
      free_node(n);
      n = next;
    }
    table[i] = nullptr;
  }
  index_.reset();
}

namespace {

// What one digest byte adds to the fold: its two lower-case hex characters,
// the first shifted once, as the fold would take them from the hex text.
struct fold_steps {
  uint16_t step[256];
  constexpr fold_steps() : step() {
    const char hex[] = "0123456789abcdef";
    for (int b = 0; b < 256; b++)
      step[b] = (uint16_t)(((unsigned)(unsigned char)hex[b >> 4] << 1) ^ (unsigned char)hex[b & 15]);
  }
};
constexpr fold_steps kFoldSteps;

}  // namespace

// The fold of the digest's hex text, taken from the digest itself without
// writing that text out.
uint32_t hash_table::fold(const char *key) {
  unsigned char digest[16];
  md5_digest(key ? key : "", key ? strlen(key) : 0, digest);
  uint32_t h = 0;
  for (unsigned char byte : digest) h = (h << 2) ^ kFoldSteps.step[byte];
  return h;
}

unsigned hash_table::hash(const char *key, unsigned buckets) {
  return buckets ? fold(key) % buckets : 0;
}

// Finds key's node: through the index, or by walking its chain when the
// index could not be kept (only then is the digest needed).
hash_node *hash_table::walk_chain(const char *key) const {
  for (hash_node *n = table[fold(key) % (uint32_t)size]; n; n = n->next)
    if (strcmp(n->key, key) == 0) return n;
  return nullptr;
}

void hash_table::link_after_head(hash_node *head, hash_node *n) {
  n->next = head->next;
  if (n->next) n->next->prev = n;
  n->prev = head;
  head->next = n;
  head->chain++;
}

int hash_table::set(const char *key, const char *value, int check_resize) {
  if (!table || !key) return 0;
  will_change();
  if (check_resize) resize(needs_resize(), 0);
  uint64_t key_hash = hash_index::key_hash(key);
  hash_node *found = recent(key, key_hash);
  if (!found && (found = locate(key, key_hash))) recent_ = found;
  if (found) return set_value(found, value);
  return insert(key, value, nullptr, key_hash);
}

int hash_table::add_adopted(const char *key, char *text, int check_resize) {
  if (!table || !key) {
    store_->release(text);
    return 0;
  }
  will_change();
  if (check_resize) resize(needs_resize(), 0);
  return insert(key, nullptr, text, hash_index::key_hash(key));
}

int hash_table::insert(const char *key, const char *value, char *adopted, uint64_t key_hash) {
  uint32_t h = fold(key);
  hash_node **slot = &table[h % (uint32_t)size];
  hash_node *head = *slot;
  hash_node *n = new_node(key, value, adopted, h, key_hash);
  if (!n) {
    if (adopted) store_->release(adopted);
    return 0;
  }
  if (!head) {
    n->chain = 1;
    *slot = n;
    used_buckets++;
  } else {
    link_after_head(head, n);
    if (head->chain > max_depth) max_depth = head->chain;
  }
  index_.insert(n);
  recent_ = n;
  nodes++;
  bucket_count++;
  changed();
  return 1;
}

// A value about as long as the one it replaces is written over it: a counter
// or a flag changes without the allocator. A much shorter one gets its own
// block, so a value that shrinks does not keep its old size.
int hash_table::set_value(hash_node *n, const char *value) {
  if (!value) value = "";
  return set_value(n, value, strlen(value));
}

int hash_table::set_value(hash_node *n, const char *value, size_t len) {
  will_change();
  if (store_) {
    char *made = store_->replace(n->value, value, len);
    if (!made) return 0;
    n->value = made;
    changed();
    return 1;
  }
  const size_t had = strlen(n->value);
  if (len <= had && had <= 2 * len + 32) {
    memmove(n->value, value, len + 1);
  } else {
    char *copy = static_cast<char *>(malloc(len + 1));
    if (!copy) return 0;
    memcpy(copy, value, len + 1);
    free(n->value);
    n->value = copy;
  }
  changed();
  return 1;
}

void hash_table::adopt_value(hash_node *n, char *text) {
  will_change();
  store_->release(n->value);
  n->value = text;
  changed();
}

hash_node *hash_table::find_entry(const char *key) const {
  if (!table || !key) return nullptr;
  return remember(key, hash_index::key_hash(key));
}

hash_node *hash_table::find_hashed(const char *key, uint64_t key_hash) const {
  if (!table || !key) return nullptr;
  return remember(key, key_hash);
}

int hash_table::get(const char *key, char **value) const {
  hash_node *n = find_entry(key);
  if (value) *value = n ? n->value : nullptr;
  return n != nullptr;
}

int hash_table::erase(const char *key) {
  if (!table || !key) return 0;
  hash_node *n = locate(key, hash_index::key_hash(key));
  if (!n) return 0;
  will_change();
  hash_node **slot = &table[n->fold % (uint32_t)size];
  if (!n->prev) {
    // The next node becomes the head and takes over the chain count.
    *slot = n->next;
    if (*slot) {
      (*slot)->chain = n->chain;
      (*slot)->prev = nullptr;
    } else {
      used_buckets--;
    }
  } else {
    n->prev->next = n->next;
    if (n->next) n->next->prev = n->prev;
  }
  if (*slot) (*slot)->chain--;
  index_.remove(n);
  free_node(n);
  nodes--;
  bucket_count--;
  changed();
  return 1;
}

int hash_table::needs_resize() const {
  if (size < kResizeFloor || !table || used_buckets <= 0 || size >= 2 * used_buckets) return 0;
  double mean = (double)nodes / used_buckets;
  if (mean > max_mean_chain) return 1;
  if (mean >= 1.0) return 0;
  return -1;
}

int hash_table::resize(int direction, int n) {
  if (direction == 0) return 0;
  int new_size;
  if (direction < 0) new_size = size / 2 > kShrinkFloor ? size / 2 : kShrinkFloor;
  else if (table) new_size = size + grow_step;
  else new_size = n < 1 ? kDefaultSize : n;
  if (new_size > HASH_TABLE_MAX_BUCKETS) return 1;
  hash_node **fresh = static_cast<hash_node **>(calloc((size_t)new_size, sizeof(hash_node *)));
  if (!fresh) return 1;
  will_change();
  max_depth = 0;
  bucket_count = 0;
  for (int i = 0; table && i < size; i++) {
    for (hash_node *node = table[i]; node;) {
      hash_node *next = node->next;
      hash_node **slot = &fresh[node->fold % (uint32_t)new_size];
      if (!*slot) {
        node->next = nullptr;
        node->prev = nullptr;
        node->chain = 1;
        *slot = node;
      } else {
        link_after_head(*slot, node);
      }
      if ((*slot)->chain > max_depth) max_depth = (*slot)->chain;
      bucket_count++;
      node = next;
    }
  }
  free(table);
  table = fresh;
  size = new_size;
  changed();  // even at the same size: chains are relinked in a new order
  return 1;
}

static bool same_text(const char *a, const char *b, short nocase, int n) {
  for (int i = 0; n <= 0 || i < n; i++) {
    char ca = a[i], cb = b[i];
    if (nocase) {
      ca = ascii_tolower((unsigned char)ca);
      cb = ascii_tolower((unsigned char)cb);
    }
    if (ca != cb) return false;
    if (!ca) return true;
  }
  return true;
}

// The first entry in listing order whose key equals key with ASCII case
// folded. Its case variants share key's hash, so the index holds every
// candidate: the first listed lies in the lowest of their buckets (each
// node's bucket is its fold modulo the size), first of them in its chain.
hash_node *hash_table::first_nocase(const char *key) const {
  uint32_t from = 0;  // without the index: every bucket, in order
  if (index_.usable()) {
    uint32_t best = UINT32_MAX;
    index_.each_with_hash(hash_index::key_hash(key), [&](hash_node *n) {
      uint32_t bucket = n->fold % (uint32_t)size;
      if (bucket < best && same_text(n->key, key, 1, 0)) best = bucket;
    });
    if (best == UINT32_MAX) return nullptr;
    from = best;
  }
  for (uint32_t i = from; i < (uint32_t)size; i++)
    for (hash_node *n = table[i]; n; n = n->next)
      if (same_text(n->key, key, 1, 0)) return n;
  return nullptr;
}

int hash_table::scan_get(const char *key, char **value, short nocase) const {
  if (value) *value = nullptr;
  if (!table || !key || !*key) return 0;
  hash_node *n = nocase ? first_nocase(key) : locate(key, hash_index::key_hash(key));
  if (n && value) *value = n->value;
  return n != nullptr;
}

const char *hash_table::find_key_by_value(const char *text, short nocase, int n,
                                          int occurrence) const {
  if (!text || !*text) return nullptr;
  int seen = 0;
  for (int i = 0; table && i < size; i++)
    for (hash_node *node = table[i]; node; node = node->next) {
      if (!same_text(node->value, text, nocase, n)) continue;
      if (++seen >= occurrence) return node->key;
    }
  return nullptr;
}

int hash_table::clear() {
  will_change();
  release_nodes();
  used_buckets = nodes = bucket_count = max_depth = 0;
  changed();
  return 1;
}
