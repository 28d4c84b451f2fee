// The memory guard on its own: which addresses are live, and that refused
// accesses touch nothing.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "engine/core/textutil.h"
#include "engine/vars/memory_guard.h"
#include "engine/vars/variables.h"

namespace {

// A variable record made and freed as the variable store does it.
struct Var {
    zemloVar *v;
    explicit Var(const char *value) : v(zemloNewVar("v", value)) {}
    ~Var() {
        if (v) zemloFreeVar(v);
    }
    void free_now() {
        zemloFreeVar(v);
        v = nullptr;
    }
};

int64_t le64(const unsigned char *b) {
    uint64_t a = 0;
    for (int i = 7; i >= 0; i--) a = a << 8 | b[i];
    return static_cast<int64_t>(a);
}

TEST(MemoryGuard, HeapBlockIsZeroedAndBounded) {
    int64_t a = memguard_alloc(11, ZEMLO_BLOCK_HEAP, nullptr);
    ASSERT_GT(a, 0);
    EXPECT_LT(a, INT64_C(0x7FFFFFFF));
    EXPECT_EQ(a % 16, 0);
    unsigned char buf[11];
    memset(buf, 0xAA, sizeof buf);
    ASSERT_TRUE(memguard_read(a, buf, 11));
    for (unsigned char c : buf) EXPECT_EQ(c, 0);
    EXPECT_TRUE(memguard_write(a + 8, "xyz", 3));
    EXPECT_FALSE(memguard_write(a + 9, "xyz", 3));  // one byte past the end
    EXPECT_FALSE(memguard_read(a, buf, 12));
    std::string text;
    EXPECT_FALSE(memguard_read_text(a + 8, 0, &text));  // no NUL before the end
    EXPECT_TRUE(memguard_read_text(a + 8, 3, &text));
    EXPECT_EQ(text, "xyz");
    EXPECT_TRUE(memguard_release(a, ZEMLO_BLOCK_HEAP));
    EXPECT_FALSE(memguard_release(a, ZEMLO_BLOCK_HEAP));
}

TEST(MemoryGuard, HostileAddressesAreRefused) {
    int64_t heap = memguard_alloc(10, ZEMLO_BLOCK_HEAP, nullptr);
    int64_t freed = memguard_alloc(10, ZEMLO_BLOCK_HEAP, nullptr);
    ASSERT_TRUE(memguard_release(freed, ZEMLO_BLOCK_HEAP));
    Var stale("abc");
    int64_t old_value = memguard_value_address(stale.v);
    zemlo_replace(&stale.v->val, "a longer value than before");
    Var gone("x");
    int64_t gone_record = memguard_record_address(gone.v);
    int64_t gone_value = memguard_value_address(gone.v);
    gone.free_now();

    struct Case {
        const char *what;
        int64_t address;
        size_t n;
    } cases[] = {
        {"zero", 0, 1},
        {"negative", -5, 1},
        {"never handed out", 12345, 1},
        {"one past a block", heap + 10, 1},
        {"running past a block", heap + 6, 8},
        {"far above every block", INT64_C(0x7FFFFFF0), 1},
        {"a freed block", freed, 1},
        {"a stale value buffer", old_value, 1},
        {"a removed variable's record", gone_record, 1},
        {"a removed variable's value", gone_value, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        unsigned char buf[16] = {0};
        std::string text = "kept";
        EXPECT_FALSE(memguard_fits(c.address, c.n));
        EXPECT_FALSE(memguard_read(c.address, buf, c.n));
        EXPECT_FALSE(memguard_write(c.address, "12345678", c.n));
        EXPECT_FALSE(memguard_fill(c.address, 'x', c.n));
        EXPECT_FALSE(memguard_copy(c.address, heap, c.n));
        EXPECT_FALSE(memguard_copy(heap, c.address, c.n));
        if (c.n == 1) {  // a text read needs only its first byte live
            EXPECT_FALSE(memguard_read_text(c.address, 0, &text));
            EXPECT_EQ(text, "kept");
        }
        EXPECT_FALSE(memguard_release(c.address, ZEMLO_BLOCK_HEAP));
    }
    unsigned char buf[10];
    ASSERT_TRUE(memguard_read(heap, buf, 10));
    for (unsigned char c : buf) EXPECT_EQ(c, 0);
    memguard_release(heap, ZEMLO_BLOCK_HEAP);
}

TEST(MemoryGuard, ValueBufferIsItsTextAndNul) {
    Var v("abc");
    int64_t a = memguard_value_address(v.v);
    ASSERT_GT(a, 0);
    EXPECT_EQ(memguard_value_address(v.v), a);  // one buffer, one address
    EXPECT_TRUE(memguard_fits(a, 4));
    EXPECT_FALSE(memguard_fits(a, 5));
    EXPECT_TRUE(memguard_write(a, "xy", 2));
    EXPECT_STREQ(v.v->val, "xyc");
    // The terminating NUL stays: only a 0 may be written over it.
    EXPECT_FALSE(memguard_write(a, "wxyz", 4));
    EXPECT_FALSE(memguard_fill(a + 3, 'z', 1));
    int64_t h = memguard_alloc(8, ZEMLO_BLOCK_HEAP, nullptr);
    ASSERT_TRUE(memguard_write(h, "abcd", 4));
    EXPECT_FALSE(memguard_copy(a, h, 4));
    EXPECT_STREQ(v.v->val, "xyc");
    EXPECT_TRUE(memguard_write(a + 2, "", 1));
    EXPECT_STREQ(v.v->val, "xy");
    EXPECT_TRUE(memguard_fits(a, 3));
    EXPECT_FALSE(memguard_fits(a, 4));
    memguard_release(h, ZEMLO_BLOCK_HEAP);
    // A shorter text written into the same buffer shrinks what is live.
    zemlo_replace(&v.v->val, "q");
    EXPECT_EQ(memguard_value_address(v.v), a);
    EXPECT_TRUE(memguard_fits(a, 2));
    EXPECT_FALSE(memguard_fits(a, 3));
    // A value replaced in that same storage is another value: the old address dies.
    char *storage = v.v->val;
    zemloValueReplaced(v.v);
    zemlo_replace(&v.v->val, "r");
    ASSERT_EQ(v.v->val, storage);
    EXPECT_FALSE(memguard_fits(a, 1));
    a = memguard_value_address(v.v);
    EXPECT_TRUE(memguard_fits(a, 2));
    // A new buffer gets a new address; the old one is dead.
    zemlo_replace(&v.v->val, "grown past the old one");
    int64_t b = memguard_value_address(v.v);
    EXPECT_NE(b, a);
    EXPECT_FALSE(memguard_fits(a, 1));
    std::string text;
    ASSERT_TRUE(memguard_read_text(b, 0, &text));
    EXPECT_EQ(text, "grown past the old one");
}

TEST(MemoryGuard, RecordReadsAsTheValueAddressAndIsReadOnly) {
    Var v("hello");
    int64_t rec = memguard_record_address(v.v);
    ASSERT_GT(rec, 0);
    unsigned char bytes[8];
    ASSERT_TRUE(memguard_read(rec, bytes, 8));
    int64_t val = le64(bytes);
    EXPECT_EQ(val, memguard_value_address(v.v));
    std::string text;
    ASSERT_TRUE(memguard_read_text(val, 0, &text));
    EXPECT_EQ(text, "hello");
    EXPECT_FALSE(memguard_write(rec, "12345678", 8));
    EXPECT_FALSE(memguard_fill(rec, 0, 1));
    EXPECT_FALSE(memguard_read(rec, bytes, 9));
}

TEST(MemoryGuard, OwnedBlocksDieWithTheirOwner) {
    Var owner("<struct>");
    int64_t a = memguard_alloc(8, ZEMLO_BLOCK_STRUCT, owner.v);
    ASSERT_GT(a, 0);
    EXPECT_FALSE(memguard_release(a, ZEMLO_BLOCK_HEAP));  // not a malloc block
    EXPECT_TRUE(memguard_fits(a, 8));
    owner.free_now();
    EXPECT_FALSE(memguard_fits(a, 1));
}

// Each way the guard learns of a record marks it, so its release tells the
// guard; a record made again from a freed one starts unmarked and reaches
// none of the old addresses.
TEST(MemoryGuard, RecordsItKnowsAreMarked) {
    Var plain("p"), by_record("r"), by_value("v"), owner("<struct>");
    EXPECT_FALSE(plain.v->guarded);
    memguard_record_address(by_record.v);
    memguard_value_address(by_value.v);
    int64_t block = memguard_alloc(8, ZEMLO_BLOCK_STRUCT, owner.v);
    EXPECT_TRUE(by_record.v->guarded);
    EXPECT_TRUE(by_value.v->guarded);
    EXPECT_TRUE(owner.v->guarded);
    int64_t rec = memguard_record_address(by_record.v), val = memguard_value_address(by_value.v);
    by_record.free_now();
    by_value.free_now();
    owner.free_now();
    Var again("r"), more("v");
    EXPECT_FALSE(again.v->guarded);
    EXPECT_FALSE(more.v->guarded);
    EXPECT_FALSE(memguard_fits(rec, 1));
    EXPECT_FALSE(memguard_fits(val, 1));
    EXPECT_FALSE(memguard_fits(block, 1));
    EXPECT_NE(memguard_record_address(again.v), rec);
}

TEST(MemoryGuard, CopyIsOneForwardPass) {
    int64_t a = memguard_alloc(8, ZEMLO_BLOCK_HEAP, nullptr);
    ASSERT_TRUE(memguard_write(a, "abcdefg", 7));
    ASSERT_TRUE(memguard_copy(a + 1, a, 4));  // overlapping: the first byte runs on
    std::string text;
    ASSERT_TRUE(memguard_read_text(a, 0, &text));
    EXPECT_EQ(text, "aaaaafg");
    EXPECT_TRUE(memguard_read_text(a, 3, &text));
    EXPECT_EQ(text, "aaa");
    memguard_release(a, ZEMLO_BLOCK_HEAP);
}

TEST(MemoryGuard, TextWithoutNulInsideItsBlockIsRefused) {
    int64_t a = memguard_alloc(4, ZEMLO_BLOCK_HEAP, nullptr);
    ASSERT_TRUE(memguard_write(a, "abcd", 4));
    std::string text;
    EXPECT_FALSE(memguard_read_text(a, 0, &text));
    EXPECT_FALSE(memguard_read_text(a, 6, &text));  // the bound lies past the block
    EXPECT_TRUE(memguard_read_text(a, 4, &text));
    EXPECT_EQ(text, "abcd");
    memguard_release(a, ZEMLO_BLOCK_HEAP);
}

// Each access below first finds its block, so the guard's memory of the
// block it found last must never answer for a block that has gone.
TEST(MemoryGuard, TheBlockFoundLastGoesWhenItGoes) {
    int64_t a = memguard_alloc(8, ZEMLO_BLOCK_HEAP, nullptr);
    int64_t b = memguard_alloc(8, ZEMLO_BLOCK_HEAP, nullptr);
    Var v("abc");
    int64_t rec = memguard_record_address(v.v);
    int64_t val = memguard_value_address(v.v);
    ASSERT_TRUE(memguard_write(a, "A", 1));
    ASSERT_TRUE(memguard_write(b, "B", 1));
    std::string text;
    ASSERT_TRUE(memguard_read_text(a, 0, &text));
    EXPECT_FALSE(memguard_fits(a + 8, 1));  // the gap after the block just found
    EXPECT_FALSE(memguard_fits(a + 7, 2));
    ASSERT_TRUE(memguard_release(a, ZEMLO_BLOCK_HEAP));
    EXPECT_FALSE(memguard_fits(a, 1));
    EXPECT_FALSE(memguard_read_text(a, 0, &text));
    EXPECT_EQ(memguard_owner(a), nullptr);
    ASSERT_TRUE(memguard_read_text(b, 0, &text));
    EXPECT_EQ(text, "B");
    ASSERT_TRUE(memguard_fits(val, 4));
    zemlo_replace(&v.v->val, "a value too long for the old buffer");
    EXPECT_FALSE(memguard_fits(val, 1));
    ASSERT_TRUE(memguard_fits(rec, 8));
    v.free_now();
    EXPECT_FALSE(memguard_fits(rec, 1));
    EXPECT_TRUE(memguard_fits(b, 8));
    memguard_release(b, ZEMLO_BLOCK_HEAP);
    EXPECT_FALSE(memguard_fits(b, 1));
}

TEST(MemoryGuard, AddressesAreNotReusedAtOnce) {
    int64_t a = memguard_alloc(32, ZEMLO_BLOCK_HEAP, nullptr);
    ASSERT_TRUE(memguard_release(a, ZEMLO_BLOCK_HEAP));
    int64_t b = memguard_alloc(32, ZEMLO_BLOCK_HEAP, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(memguard_alloc(0, ZEMLO_BLOCK_HEAP, nullptr), 0);
    EXPECT_EQ(memguard_alloc(size_t(1) << 31, ZEMLO_BLOCK_HEAP, nullptr), 0);
    memguard_release(b, ZEMLO_BLOCK_HEAP);
}

// A field read or written in one step is refused wherever the two steps it
// stands for (find a struct block, then read or write) would refuse, and a
// refused put touches nothing.
TEST(MemoryGuard, StructFieldsInOneStep) {
    Var owner("<struct>");
    int64_t s = memguard_alloc(8, ZEMLO_BLOCK_STRUCT, owner.v);
    int64_t heap = memguard_alloc(8, ZEMLO_BLOCK_HEAP, nullptr);
    ASSERT_GT(s, 0);
    ASSERT_TRUE(memguard_write(s, "abcdwxyz", 8));
    size_t len = 99;
    const char *t = memguard_struct_text(s + 4, 4, &len);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t, len), "wxyz");  // a full field stops at its size
    ASSERT_TRUE(memguard_struct_put(s, 4, "pq", 2));
    t = memguard_struct_text(s, 4, &len);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::string(t, len), "pq");  // zeroed first, then written
    EXPECT_EQ(memguard_struct_text(s + 6, 4, &len), nullptr);  // runs past the block
    EXPECT_EQ(memguard_struct_text(heap, 4, &len), nullptr);   // no struct block
    EXPECT_EQ(memguard_struct_text(s + 8, 1, &len), nullptr);  // the gap after it
    EXPECT_EQ(memguard_struct_text(0, 1, &len), nullptr);
    EXPECT_FALSE(memguard_struct_put(s + 6, 4, "12", 2));
    EXPECT_FALSE(memguard_struct_put(heap, 4, "12", 2));
    EXPECT_FALSE(memguard_struct_put(s, 2, "123", 3));  // more than the field
    owner.v->is_constant = 1;
    EXPECT_FALSE(memguard_struct_put(s, 4, "12", 2));  // a constant's block
    owner.v->is_constant = 0;
    std::string text;
    ASSERT_TRUE(memguard_read_text(s, 8, &text));
    EXPECT_EQ(text, "pq");
    unsigned char bytes[8];
    ASSERT_TRUE(memguard_read(s, bytes, 8));
    EXPECT_EQ(memcmp(bytes + 4, "wxyz", 4), 0);  // the refusals wrote nothing
    memguard_release(heap, ZEMLO_BLOCK_HEAP);
    owner.free_now();
    EXPECT_EQ(memguard_struct_text(s, 4, &len), nullptr);
}

// A field found once stays good exactly while no block is made or released:
// it is found where memguard_struct_text finds it, and refused where that is.
TEST(MemoryGuard, StructFieldHeldUntilBlocksChange) {
    Var owner("<struct>");
    int64_t s = memguard_alloc(8, ZEMLO_BLOCK_STRUCT, owner.v);
    int64_t heap = memguard_alloc(8, ZEMLO_BLOCK_HEAP, nullptr);
    ASSERT_GT(s, 0);
    MemguardField f;
    EXPECT_FALSE(memguard_field_holds(f));  // none found yet
    ASSERT_TRUE(memguard_struct_field(s + 4, 4, &f));
    EXPECT_TRUE(memguard_field_holds(f));
    EXPECT_EQ(f.owner, owner.v);
    size_t len = 0;
    EXPECT_EQ(reinterpret_cast<const char *>(f.bytes), memguard_struct_text(s + 4, 4, &len));
    MemguardField g;
    EXPECT_FALSE(memguard_struct_field(s + 6, 4, &g));  // runs past the block
    EXPECT_FALSE(memguard_field_holds(g));
    EXPECT_FALSE(memguard_struct_field(heap, 4, &g));   // no struct block
    int64_t more = memguard_alloc(8, ZEMLO_BLOCK_HEAP, nullptr);
    EXPECT_FALSE(memguard_field_holds(f));  // a block made
    ASSERT_TRUE(memguard_struct_field(s + 4, 4, &f));
    memguard_release(more, ZEMLO_BLOCK_HEAP);
    EXPECT_FALSE(memguard_field_holds(f));  // a block released
    memguard_release(heap, ZEMLO_BLOCK_HEAP);
    owner.free_now();
    EXPECT_FALSE(memguard_struct_field(s + 4, 4, &f));
}

}  // namespace
