#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "incw/hash_table.h"
#include "incw/heapstr.h"
#include "incw/md5.h"
#include "incw/strarray.h"

namespace {

std::vector<std::string> walk(const hash_table &t) {
  std::vector<std::string> out;
  for (int i = 0; i < t.size; i++)
    for (hash_node *n = t.buckets()[i]; n; n = n->next) out.push_back(n->key);
  return out;
}

// A second, deliberately plain account of the bucket rule: vectors of keys,
// the head first and each newcomer in second place, with the same growth
// test. Listing orders of the real table must agree with it.
struct OrderModel {
  int size;
  int used = 0, nodes = 0;
  std::vector<std::vector<std::string>> b;
  explicit OrderModel(int n) : size(n), b((size_t)n) {}

  static unsigned bucket(const std::string &key, int size) {
    char hex[33];
    md5_hex(hex, key.data(), (int)key.size());
    uint32_t h = 0;
    for (int i = 0; i < 32; i++) h = h * 2u ^ (uint32_t)(unsigned char)hex[i];
    return h % (uint32_t)size;
  }
  static void place(std::vector<std::vector<std::string>> &to, int size, const std::string &k) {
    auto &chain = to[bucket(k, size)];
    chain.insert(chain.empty() ? chain.end() : chain.begin() + 1, k);
  }
  void rebuild(int new_size) {
    std::vector<std::vector<std::string>> fresh((size_t)new_size);
    for (auto &chain : b)
      for (auto &k : chain) place(fresh, new_size, k);
    b.swap(fresh);
    size = new_size;
  }
  void maybe_resize() {
    if (size < 200 || used <= 0 || size >= 2 * used) return;
    double mean = (double)nodes / used;
    int new_size = mean > 2.5 ? size + 100 : mean >= 1.0 ? size : std::max(size / 2, 100);
    if (new_size != size) rebuild(new_size);
  }
  void set(const std::string &k, bool check) {
    if (check) maybe_resize();
    auto &chain = b[bucket(k, size)];
    for (auto &have : chain)
      if (have == k) return;
    if (chain.empty()) used++;
    nodes++;
    place(b, size, k);
  }
  bool erase(const std::string &k) {
    auto &chain = b[bucket(k, size)];
    for (size_t i = 0; i < chain.size(); i++) {
      if (chain[i] != k) continue;
      chain.erase(chain.begin() + (long)i);
      if (chain.empty()) used--;
      nodes--;
      return true;
    }
    return false;
  }
  std::vector<std::string> list() const {
    std::vector<std::string> out;
    for (auto &chain : b) out.insert(out.end(), chain.begin(), chain.end());
    return out;
  }
  // The first key listed that equals k with ASCII case folded; "" if none.
  std::string first_nocase(const std::string &k) const {
    for (const std::string &have : list())
      if (equal_nocase(have.c_str(), k.c_str())) return have;
    return "";
  }
};

TEST(HashTable, BucketOfKnownKeys) {
  struct { const char *key; unsigned size, bucket; } cases[] = {
      {"a", 250, 19}, {"a", 100, 69}, {"a", 50, 19}, {"b", 250, 4},
      {"c", 250, 151}, {"c", 100, 1}, {"abc", 250, 150}, {"abc", 100, 0},
  };
  for (const auto &c : cases) EXPECT_EQ(hash_table::hash(c.key, c.size), c.bucket) << c.key;
}

// Short keys are digested in one block of their own; every length about the
// block's limits (55, 56, 64 bytes) must choose the bucket the streamed digest
// gives.
TEST(HashTable, BucketOfKeysOfEveryLength) {
  for (size_t n = 0; n <= 130; n++) {
    std::string key;
    for (size_t i = 0; i < n; i++) key += (char)('!' + (i * 7 + n) % 90);
    for (unsigned size : {65521u, 250u})
      EXPECT_EQ(hash_table::hash(key.c_str(), size), OrderModel::bucket(key, (int)size)) << n;
  }
}

TEST(HashTable, ListingOrderOfSmallTables) {
  struct { int size; std::vector<std::string> in, listed; } cases[] = {
      {250, {"a", "b", "c"}, {"b", "a", "c"}},
      {100, {"a", "b", "c"}, {"c", "b", "a"}},
      {1, {"x", "y", "z"}, {"x", "z", "y"}},
  };
  for (const auto &c : cases) {
    hash_table t(c.size, 0);
    for (auto &k : c.in) EXPECT_EQ(t.set(k.c_str(), "v", 1), 1);
    EXPECT_EQ(walk(t), c.listed) << c.size;
  }
}

TEST(HashTable, GrowthAgreesWithModel) {
  struct { int size, keys; } cases[] = {{200, 2000}, {250, 1500}, {100, 800}, {1, 60}};
  for (const auto &c : cases) {
    hash_table t(c.size, 0);
    OrderModel m(c.size);
    for (int i = 0; i < c.keys; i++) {
      std::string k = "key" + std::to_string(i * 37 % c.keys);
      t.set(k.c_str(), k.c_str(), 1);
      m.set(k, true);
    }
    EXPECT_EQ(t.size, m.size) << c.size;
    EXPECT_EQ(t.count(), c.keys);
    EXPECT_EQ(walk(t), m.list()) << c.size;
  }
  hash_table t(200, 0);
  for (int i = 0; i < 2000; i++) t.set(std::to_string(i).c_str(), "", 1);
  EXPECT_GT(t.size, 200);  // the large table did grow
  hash_table fixed(100, 0);
  for (int i = 0; i < 2000; i++) fixed.set(std::to_string(i).c_str(), "", 1);
  EXPECT_EQ(fixed.size, 100);
}

// Long chains (one bucket, a few buckets, a table that grows, shrinks and
// is rebuilt) under a mixed run of writes, rewrites and erasures of keys that
// differ only in case as well as in text: every lookup, every erasure, every
// case-blind search and the listing order must agree with the model,
// whatever finds the keys.
TEST(HashTable, MixedWritesAndErasuresAgreeWithModel) {
  for (int size : {1, 7, 200}) {
    hash_table t(size, 0);
    OrderModel m(size);
    uint32_t state = 12345;
    auto next = [&state]() { return state = state * 214013u + 2531011u; };
    for (int step = 0; step < 6000; step++) {
      static const char *const kStems[] = {"k", "K", "kEy", "KeY"};
      std::string k = kStems[(next() >> 16) % 4] + std::to_string((next() >> 16) % 400);
      if (step % 1500 == 1499 && t.size >= 200) {
        int direction = step % 3000 == 1499 ? -1 : 1;
        ASSERT_EQ(t.resize(direction, 0), 1);
        m.rebuild(direction < 0 ? std::max(m.size / 2, 100) : m.size + 100);
        ASSERT_EQ(walk(t), m.list()) << size << " step " << step;
      }
      if ((next() >> 16) % 3 == 0) {
        ASSERT_EQ(t.erase(k.c_str()) == 1, m.erase(k)) << size << " " << k;
      } else {
        std::string v = "v" + std::to_string(step);
        t.set(k.c_str(), v.c_str(), 1);
        m.set(k, true);
        char *got = nullptr;
        ASSERT_EQ(t.get(k.c_str(), &got), 1);
        EXPECT_EQ(std::string(got), v);
      }
    }
    EXPECT_EQ(t.size, m.size) << size;
    EXPECT_EQ(t.count(), m.nodes) << size;
    EXPECT_EQ(t.used_buckets, m.used) << size;
    ASSERT_EQ(walk(t), m.list()) << size;
    for (const std::string &k : m.list()) EXPECT_NE(t.find_entry(k.c_str()), nullptr) << k;
    for (int i = 0; i < 400; i += 7) {
      for (const char *stem : {"K", "KEY", "kx"}) {
        std::string probe = stem + std::to_string(i), want = m.first_nocase(probe);
        char *got = nullptr;
        ASSERT_EQ(t.scan_get(probe.c_str(), &got, 1), want.empty() ? 0 : 1) << size << " " << probe;
        if (!want.empty()) {
          EXPECT_EQ(got, t.find_entry(want.c_str())->value) << probe << " " << want;
        }
      }
    }
    for (const std::string &k : m.list()) ASSERT_EQ(t.erase(k.c_str()), 1) << k;
    EXPECT_EQ(t.count(), 0);
    EXPECT_EQ(t.find_entry("k1"), nullptr);
  }
}

// Whatever a caller keeps made from a table (a listing, a text) is current
// only while the serial stands still: every change must move it, and no
// reading may.
TEST(HashTable, ChangeSerialMovesWithEveryChange) {
  hash_table t(300, 0);
  for (int i = 0; i < 50; i++) t.set(std::to_string(i).c_str(), " v ");
  struct { const char *what; std::function<void(hash_table &)> act; bool changes; } cases[] = {
      {"set of a new key", [](hash_table &h) { h.set("new", "1"); }, true},
      {"set of a new key, growth checked", [](hash_table &h) { h.set("new2", "1", 1); }, true},
      {"set of an existing key", [](hash_table &h) { h.set("new", "2"); }, true},
      {"set of the same value", [](hash_table &h) { h.set("new", "2"); }, true},
      {"erase", [](hash_table &h) { h.erase("new"); }, true},
      {"trim", [](hash_table &h) { h.trim_values(nullptr, 0); }, true},
      {"edit in place", [](hash_table &h) { h.note_value_edit(); }, true},
      {"shrink", [](hash_table &h) { h.resize(-1, 0); }, true},
      {"shrink at the floor", [](hash_table &h) { h.resize(-1, 0); h.resize(-1, 0); }, true},
      {"grow", [](hash_table &h) { h.resize(1, 0); }, true},
      {"clear", [](hash_table &h) { h.clear(); }, true},
      {"clear when empty", [](hash_table &h) { h.clear(); }, true},
      {"erase of a missing key", [](hash_table &h) { h.erase("gone"); }, false},
      {"resize by nothing", [](hash_table &h) { h.resize(0, 0); }, false},
      {"readers", [](hash_table &h) {
         char *v = nullptr;
         h.get("new2", &v);
         h.find_entry("new2");
         h.scan_get("NEW2", &v, 1);
         h.find_key_by_value("1", 0, 0, 0);
         h.needs_resize();
         int n = 0;
         char **k = h.keys(&n);
         argv_free(&k, n);
       }, false},
  };
  for (auto &c : cases) {
    uint64_t before = t.change_serial();
    c.act(t);
    if (c.changes) EXPECT_GT(t.change_serial(), before) << c.what;
    else EXPECT_EQ(t.change_serial(), before) << c.what;
  }
}

// The index's hash: case variants share it (so case-blind searches find
// them all), other keys spread over the low bits that pick an index slot.
TEST(HashTable, KeyHashFoldsCaseAndSpreads) {
  EXPECT_EQ(hash_index::key_hash("Word(1)"), hash_index::key_hash("wORD(1)"));
  EXPECT_EQ(hash_index::key_hash(""), hash_index::key_hash(""));
  EXPECT_NE(hash_index::key_hash("a"), hash_index::key_hash("q"));  // same low nibble
  EXPECT_NE(hash_index::key_hash("\xc4"), hash_index::key_hash("\xe4"));  // only ASCII folds
  std::vector<int> slots(1 << 12);
  int worst = 0;
  for (int i = 0; i < 1 << 12; i++) {
    std::string k = "w" + std::to_string(i);
    worst = std::max(worst, ++slots[hash_index::key_hash(k.c_str()) & ((1 << 12) - 1)]);
  }
  EXPECT_LE(worst, 12);
}

TEST(HashTable, SetGetEraseExactKeys) {
  hash_table t;
  EXPECT_EQ(t.size, 250);
  EXPECT_EQ(t.set("Key", "one"), 1);
  EXPECT_EQ(t.set("key", nullptr), 1);
  EXPECT_EQ(t.set(nullptr, "x"), 0);
  char *v = nullptr;
  EXPECT_EQ(t.get("Key", &v), 1);
  EXPECT_STREQ(v, "one");
  EXPECT_EQ(t.get("key", &v), 1);
  EXPECT_STREQ(v, "");  // a NULL value is stored as empty text
  EXPECT_EQ(t.get("KEY", &v), 0);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(t.get("Key", nullptr), 1);
  std::vector<std::string> before = walk(t);
  EXPECT_EQ(t.set("Key", "two"), 1);  // replacing keeps counts and order
  EXPECT_EQ(t.count(), 2);
  EXPECT_EQ(t.nodes, 2);
  EXPECT_EQ(walk(t), before);
  EXPECT_EQ(t.erase("KEY"), 0);
  EXPECT_EQ(t.erase("key"), 1);
  EXPECT_EQ(t.erase("key"), 0);
  EXPECT_EQ(t.count(), 1);
  EXPECT_EQ(t.find_entry("key"), nullptr);
  EXPECT_STREQ(t.find_entry("Key")->value, "two");
}

// A value replaced through its node reads back whole whether it grows, keeps
// its length, shrinks a little (written over the old block) or a lot (a
// block of its own), comes from the old value itself, or is NULL.
TEST(HashTable, SetValueReplacesThroughTheNode) {
  hash_table t(7, 0);
  for (const char *k : {"a", "b", "c"}) t.set(k, "start");
  const std::vector<std::string> order = walk(t);
  hash_node *n = t.find_entry("b");
  ASSERT_NE(n, nullptr);
  const std::string big(300, 'x');
  const char *const kValues[] = {"12", "1234567", "7654321", "12", "", big.c_str(), "y", big.c_str(), "", "z"};
  for (const char *v : kValues) {
    const uint64_t before = t.change_serial();
    ASSERT_EQ(t.set_value(n, v), 1);
    EXPECT_STREQ(n->value, v);
    EXPECT_GT(t.change_serial(), before);
  }
  t.set_value(n, "suffix");
  t.set_value(n, n->value + 3);  // overlaps the block it replaces
  EXPECT_STREQ(n->value, "fix");
  t.set_value(n, nullptr);
  EXPECT_STREQ(n->value, "");
  EXPECT_EQ(walk(t), order);
  EXPECT_EQ(t.count(), 3);
  char *v = nullptr;
  EXPECT_EQ(t.get("a", &v), 1);
  EXPECT_STREQ(v, "start");
}

// A store the table holds its values by: each value is a tagged copy, so
// that one the table made itself, freed twice or leaked shows.
struct CountingStore {
  static int live;
  static char *make(const char *text, size_t len) {
    char *b = static_cast<char *>(malloc(len + 2));
    b[0] = '#';
    memcpy(b + 1, text, len);
    b[len + 1] = '\0';
    live++;
    return b + 1;
  }
  static char *replace(char *old, const char *text, size_t len) {
    char *made = make(text, len);
    release(old);
    return made;
  }
  static void release(char *value) {
    EXPECT_EQ(value[-1], '#');
    value[-1] = '!';
    free(value - 1);
    live--;
  }
};
int CountingStore::live = 0;
const hash_value_store kCounting = {CountingStore::make, CountingStore::replace, CountingStore::release};

TEST(HashTable, AStoreMakesAndReleasesEveryValue) {
  {
    hash_table t(7, 0);
    t.set_value_store(&kCounting);
    hash_table plain(7, 0);
    const std::vector<std::function<void(hash_table &)>> steps = {
        [](hash_table &h) { h.set("a", "one", 1); },
        [](hash_table &h) { h.set("b", "two"); },
        [](hash_table &h) { h.set("a", "uno"); },
        [](hash_table &h) { h.set_value(h.find_entry("b"), h.find_entry("b")->value + 1); },
        [](hash_table &h) { h.set("c", "  pad  "); },
        [](hash_table &h) { h.trim_values(nullptr, 0); },
        [](hash_table &h) { h.erase("a"); },
        [](hash_table &h) { h.set("d", ""); },
    };
    for (const auto &step : steps) {
      step(t);
      step(plain);
      EXPECT_EQ(walk(t), walk(plain));
      for (const std::string &k : walk(plain)) EXPECT_STREQ(t.find_entry(k.c_str())->value, plain.find_entry(k.c_str())->value) << k;
      EXPECT_EQ(CountingStore::live, t.nodes);
    }
    // Values made by the store outside the table are adopted, not copied.
    char *mine = CountingStore::make("adopted", 7);
    t.adopt_value(t.find_entry("c"), mine);
    EXPECT_EQ(t.find_entry("c")->value, mine);
    ASSERT_EQ(t.add_adopted("e", CountingStore::make("new", 3)), 1);
    EXPECT_STREQ(t.find_entry("e")->value, "new");
    EXPECT_EQ(CountingStore::live, t.nodes);
    t.clear();
    EXPECT_EQ(CountingStore::live, 0);
    t.set("f", "last");
  }
  EXPECT_EQ(CountingStore::live, 0);  // the table's end releases what it held
}

TEST(HashTable, ErasingTheHeadPromotesTheNext) {
  hash_table t(1, 0);
  t.set("x", "1");
  t.set("y", "2");
  t.set("z", "3");  // chain: x, z, y
  EXPECT_EQ(t.buckets()[0]->chain, 3);
  EXPECT_EQ(t.max_depth, 3);
  EXPECT_EQ(t.erase("x"), 1);
  ASSERT_NE(t.buckets()[0], nullptr);
  EXPECT_STREQ(t.buckets()[0]->key, "z");
  EXPECT_EQ(t.buckets()[0]->chain, 2);
  EXPECT_EQ(t.used_buckets, 1);
  EXPECT_EQ(t.erase("y"), 1);
  EXPECT_EQ(t.buckets()[0]->chain, 1);
  EXPECT_EQ(t.erase("z"), 1);
  EXPECT_EQ(t.buckets()[0], nullptr);
  EXPECT_EQ(t.used_buckets, 0);
  EXPECT_EQ(t.count(), 0);
}

TEST(HashTable, ResizeRules) {
  hash_table t(300, 0);
  EXPECT_EQ(t.needs_resize(), 0);  // empty
  EXPECT_EQ(t.resize(0, 0), 0);
  for (int i = 0; i < 50; i++) t.set(std::to_string(i).c_str(), "v");
  EXPECT_EQ(t.resize(-1, 0), 1);
  EXPECT_EQ(t.size, 150);
  EXPECT_EQ(t.resize(-1, 0), 1);
  EXPECT_EQ(t.size, 100);  // the shrink floor
  EXPECT_EQ(t.resize(1, 0), 1);
  EXPECT_EQ(t.size, 200);
  EXPECT_EQ(t.count(), 50);
  for (int i = 0; i < 50; i++) EXPECT_EQ(t.get(std::to_string(i).c_str(), nullptr), 1) << i;
  EXPECT_EQ(hash_table(0, 0).size, 250);
  EXPECT_EQ(hash_table(-5, 1).is_binary, 1);
}

TEST(HashTable, ClearKeepsSizeAndOrder) {
  hash_table t(7, 0);
  const char *keys[] = {"red", "green", "blue", "cyan", "magenta", "yellow", "black", "white"};
  for (const char *k : keys) t.set(k, k);
  std::vector<std::string> first = walk(t);
  EXPECT_EQ(t.clear(), 1);
  EXPECT_EQ(t.size, 7);
  EXPECT_EQ(t.count(), 0);
  EXPECT_EQ(t.used_buckets, 0);
  EXPECT_TRUE(walk(t).empty());
  for (const char *k : keys) t.set(k, k);
  EXPECT_EQ(walk(t), first);
}

TEST(HashTable, LinearSearches) {
  hash_table t(1, 0);
  t.set("one", "Apple pie");
  t.set("two", "banana");
  t.set("three", "apple tart");  // order: one, three, two
  char *v = nullptr;
  EXPECT_EQ(t.scan_get("TWO", &v, 1), 1);
  EXPECT_STREQ(v, "banana");
  EXPECT_EQ(t.scan_get("TWO", &v, 0), 0);
  EXPECT_EQ(v, nullptr);
  EXPECT_EQ(t.scan_get("", &v, 0), 0);
  struct { const char *text; short nocase; int n, occurrence; const char *key; } cases[] = {
      {"banana", 0, 0, 0, "two"},     {"BANANA", 1, 0, 0, "two"},
      {"apple", 1, 5, 0, "one"},      {"apple", 1, 5, 2, "three"},
      {"apple", 0, 5, 1, "three"},    {"apple", 0, 5, 2, nullptr},
      {"apple", 1, 0, 0, nullptr},    {"", 0, 0, 0, nullptr},
  };
  for (const auto &c : cases) {
    const char *k = t.find_key_by_value(c.text, c.nocase, c.n, c.occurrence);
    if (c.key) EXPECT_STREQ(k, c.key) << c.text << " " << c.occurrence;
    else EXPECT_EQ(k, nullptr) << c.text << " " << c.occurrence;
  }
}

}  // namespace

namespace {

TEST(HashTableLists, ListsFollowIterationOrder) {
  hash_table t(250, 0);
  t.set("a", "1");
  t.set("b", "2");
  t.set("c", "3");
  int nk = 0, nv = 0;
  char **k = t.keys(&nk);
  char **v = t.values(&nv);
  ASSERT_EQ(nk, 3);
  ASSERT_EQ(nv, 3);
  const char *want_k[] = {"b", "a", "c"}, *want_v[] = {"2", "1", "3"};
  for (int i = 0; i < 3; i++) {
    EXPECT_STREQ(k[i], want_k[i]);
    EXPECT_STREQ(v[i], want_v[i]);
  }
  argv_free(&k, nk);
  argv_free(&v, nv);
  char **ks = nullptr, **vs = nullptr;
  EXPECT_EQ(t.keys_and_values(&ks, &vs), 3);
  EXPECT_STREQ(ks[0], "b");
  EXPECT_STREQ(vs[2], "3");
  char **again = ks;
  EXPECT_EQ(t.keys_and_values(&again, &vs), 0);  // outputs must start NULL
  argv_free(&ks, 3);
  argv_free(&vs, 3);
  hash_table empty;
  int n = -1;
  char **none = empty.keys(&n);
  EXPECT_EQ(n, 0);
  argv_free(&none, n);
}

TEST(HashTableLists, TrimValues) {
  struct { const char *set; int mode; const char *out; } cases[] = {
      {nullptr, 0, "x y"}, {"", 1, "x y \t"}, {" \t", 2, "\t x y"}, {"\tx", 0, " x y "},
  };
  for (const auto &c : cases) {
    hash_table t;
    t.set("k", "\t x y \t");
    EXPECT_EQ(t.trim_values(c.set, c.mode), 0);
    char *v;
    t.get("k", &v);
    EXPECT_STREQ(v, c.out) << c.mode;
  }
}

}  // namespace

// The node found or made last answers the next search of its key at once:
// keys that share it a prefix, its first eight bytes or all but the last, or
// that it is a prefix of, must still find their own nodes, and one erased or
// cleared must never be answered again, whichever way it is searched.
TEST(HashTable, TheRecentNodeAnswersOnlyItsOwnKey) {
  hash_table t;
  const char *const keys[] = {"ab", "abc", "a", "abcdefgh", "abcdefghi", "abcdefghj", "abcdefgh1234", "", "12", "13"};
  for (const char *k : keys) ASSERT_EQ(t.set(k, (std::string("v:") + k).c_str()), 1);
  for (const char *k : keys) {
    for (const char *other : keys) {
      // The recent node is k's; other is found by each way in.
      ASSERT_NE(t.find_entry(k), nullptr);
      const hash_node *n = t.find_hashed(other, hash_index::key_hash(other));
      ASSERT_NE(n, nullptr) << k << " then " << other;
      EXPECT_STREQ(n->key, other);
      EXPECT_EQ(t.find_entry(other), n);
      ASSERT_NE(t.find_entry(k), nullptr);
      EXPECT_EQ(t.set(other, "w"), 1);
      EXPECT_STREQ(t.find_entry(other)->value, "w");
      EXPECT_EQ(t.count(), 10) << "a write through the recent node adds nothing";
      t.set(other, (std::string("v:") + other).c_str());
    }
  }
  for (const char *k : keys) {
    ASSERT_NE(t.find_entry(k), nullptr);
    ASSERT_EQ(t.erase(k), 1);
    EXPECT_EQ(t.find_entry(k), nullptr) << k;
    EXPECT_EQ(t.find_hashed(k, hash_index::key_hash(k)), nullptr) << k;
    ASSERT_EQ(t.set(k, "again"), 1);
    EXPECT_STREQ(t.find_entry(k)->value, "again");
  }
  t.find_entry("abc");
  t.clear();
  EXPECT_EQ(t.find_entry("abc"), nullptr);
  EXPECT_EQ(t.find_hashed("abc", hash_index::key_hash("abc")), nullptr);
  EXPECT_EQ(t.count(), 0);
}
