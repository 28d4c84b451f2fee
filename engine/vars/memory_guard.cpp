// The registry of live blocks behind every script-visible address.
#include "engine/vars/memory_guard.h"

#include <stdlib.h>
#include <string.h>

#include <map>
#include <unordered_map>
#include <vector>

#include "engine/vars/variables.h"

uint64_t memguard_blocks_serial = 1;

namespace {

// Script addresses run from kBase to kLimit; each block is followed by at
// least kGap unused bytes so that an address just past a block hits nothing.
constexpr int64_t kBase = 0x00100000;
constexpr int64_t kLimit = 0x7FFF0000;
constexpr int64_t kAlign = 16;
constexpr int64_t kGap = 16;
constexpr size_t kRecordSize = 8;

struct Block {
    size_t reserved = 0;          // bytes of the address range
    int kind = ZEMLO_BLOCK_NONE;
    unsigned char *data = nullptr;  // owned storage (struct and heap blocks)
    zemloVar *var = nullptr;      // record and value blocks
    char *pinned = nullptr;       // value blocks: the buffer seen when pinned
    const void *owner = nullptr;
};

struct Registry {
    std::map<int64_t, Block> blocks;
    std::unordered_map<const zemloVar *, int64_t> records;
    std::unordered_map<const zemloVar *, int64_t> values;
    std::unordered_map<const void *, std::vector<int64_t>> owned;
    int64_t cursor = kBase;
    // The block found last: a script mostly reaches one block many times in a
    // row. Cleared when that block is dropped; a map node never moves.
    int64_t last_start = 0;
    Block *last = nullptr;
};

// Never destroyed: blocks stay reachable until the process ends.
Registry &reg() {
    static Registry *r = new Registry();
    return *r;
}

int64_t span_of(size_t size) {
    int64_t s = static_cast<int64_t>(size);
    return (s + kAlign - 1) / kAlign * kAlign + kGap;
}

// First free range of size bytes at or after from, or 0.
int64_t free_range_from(Registry &r, int64_t from, int64_t span) {
    int64_t at = from;
    auto it = r.blocks.lower_bound(at);
    if (it != r.blocks.begin()) {
        auto prev = std::prev(it);
        int64_t end = prev->first + span_of(prev->second.reserved);
        if (end > at) at = end;
    }
    for (; it != r.blocks.end(); ++it) {
        if (at + span <= it->first) break;
        int64_t end = it->first + span_of(it->second.reserved);
        if (end > at) at = end;
    }
    return at + span <= kLimit ? at : 0;
}

// A new address range: after the last one handed out, else the first hole
// from the bottom once the top is reached.
int64_t reserve(Registry &r, size_t size) {
    if (size == 0 || size > static_cast<size_t>(kLimit - kBase)) return 0;
    int64_t span = span_of(size);
    int64_t at = free_range_from(r, r.cursor, span);
    if (!at) at = free_range_from(r, kBase, span);
    if (!at) return 0;
    r.cursor = at + span;
    return at;
}

int64_t add_block(Registry &r, const Block &b) {
    int64_t at = reserve(r, b.reserved);
    if (at) {
        r.blocks[at] = b;
        memguard_blocks_serial++;
    }
    return at;
}

void drop_block(Registry &r, int64_t at) {
    auto it = r.blocks.find(at);
    if (it == r.blocks.end()) return;
    if (r.last == &it->second) r.last = nullptr;
    free(it->second.data);
    r.blocks.erase(it);
    memguard_blocks_serial++;
}

// Bytes of the block that are live now: a value buffer shrinks with its text
// and dies when the variable holds another buffer.
size_t live_size(const Block &b) {
    switch (b.kind) {
    case ZEMLO_BLOCK_VALUE: {
        if (!b.var || b.var->val != b.pinned || !b.pinned) return 0;
        size_t n = strlen(b.pinned) + 1;
        return n < b.reserved ? n : b.reserved;
    }
    case ZEMLO_BLOCK_RECORD:
        return kRecordSize;
    default:
        return b.reserved;
    }
}

// The block whose range starts last at or before address, or NULL. Ranges
// never overlap, so an address inside the last block's range is in no other.
Block *nearest_below(Registry &r, int64_t address, int64_t *start) {
    if (r.last && address >= r.last_start &&
        static_cast<uint64_t>(address - r.last_start) < static_cast<uint64_t>(span_of(r.last->reserved))) {
        *start = r.last_start;
        return r.last;
    }
    auto it = r.blocks.upper_bound(address);
    if (it == r.blocks.begin()) return nullptr;
    --it;
    r.last_start = it->first;
    r.last = &it->second;
    *start = it->first;
    return &it->second;
}

// The block holding address with n bytes from it live, and the offset.
Block *locate(int64_t address, size_t n, size_t *offset, int64_t *start = nullptr) {
    if (address <= 0 || n == 0) return nullptr;
    int64_t at = 0;
    Block *b = nearest_below(reg(), address, &at);
    if (!b) return nullptr;
    size_t off = static_cast<size_t>(address - at);
    size_t live = live_size(*b);
    if (off >= live || n > live - off) return nullptr;
    *offset = off;
    if (start) *start = at;
    return b;
}

// The eight bytes a record reads as.
void record_bytes(Block &b, unsigned char out[kRecordSize]) {
    uint64_t a = static_cast<uint64_t>(memguard_value_address(b.var));
    for (size_t i = 0; i < kRecordSize; i++) out[i] = static_cast<unsigned char>(a >> (8 * i));
}

// The bytes of b from off on; a record's eight are made in rec.
const unsigned char *bytes_from(Block &b, size_t off, unsigned char rec[kRecordSize]) {
    if (b.kind == ZEMLO_BLOCK_RECORD) {
        record_bytes(b, rec);
        return rec + off;
    }
    if (b.kind == ZEMLO_BLOCK_VALUE) return reinterpret_cast<const unsigned char *>(b.pinned) + off;
    return b.data + off;
}


// Writable storage for n bytes at address, or NULL. A value buffer keeps its
// terminating NUL: a write that reaches it must put a 0 there (last is the
// byte that would land on it).
unsigned char *writable(int64_t address, size_t n, unsigned char last) {
    size_t off = 0;
    Block *b = locate(address, n, &off);
    if (!b || b->kind == ZEMLO_BLOCK_RECORD) return nullptr;
    // A constant's bytes are written through no address.
    if (b->kind == ZEMLO_BLOCK_STRUCT && b->owner && static_cast<const zemloVar *>(b->owner)->is_constant)
        return nullptr;
    if (b->kind == ZEMLO_BLOCK_VALUE) {
        if (b->var->is_constant) return nullptr;
        if (off + n == live_size(*b) && last != 0) return nullptr;
        zemloValueChanged(b->var);
        return reinterpret_cast<unsigned char *>(b->pinned) + off;
    }
    return b->data + off;
}

// var has something to tell the guard when it goes, and its text is storage
// of its own from now on: bytes written through an address reach it alone.
void guard(zemloVar *var) {
    var->guarded = 1;
    zemloVarMakePrivate(var);
}

}  // namespace

int64_t memguard_alloc(size_t size, int kind, const void *owner) {
    if (size == 0 || size > static_cast<size_t>(kLimit - kBase)) return 0;
    if (kind != ZEMLO_BLOCK_STRUCT && kind != ZEMLO_BLOCK_HEAP) return 0;
    Registry &r = reg();
    Block b;
    b.reserved = size;
    b.kind = kind;
    b.owner = owner;
    b.data = static_cast<unsigned char *>(calloc(1, size));
    if (!b.data) return 0;
    int64_t at = add_block(r, b);
    if (!at) {
        free(b.data);
        return 0;
    }
    if (owner) {
        r.owned[owner].push_back(at);
        guard(const_cast<zemloVar *>(static_cast<const zemloVar *>(owner)));
    }
    return at;
}

static void disown(Registry &r, const void *owner, int64_t at) {
    auto it = r.owned.find(owner);
    if (it == r.owned.end()) return;
    auto &v = it->second;
    for (size_t i = 0; i < v.size(); i++) {
        if (v[i] == at) {
            v[i] = v.back();
            v.pop_back();
            break;
        }
    }
    if (v.empty()) r.owned.erase(it);
}

int memguard_release(int64_t address, int kind) {
    Registry &r = reg();
    auto it = r.blocks.find(address);
    if (it == r.blocks.end() || it->second.kind != kind || !it->second.data) return 0;
    if (it->second.owner) disown(r, it->second.owner, address);
    drop_block(r, address);
    return 1;
}

void memguard_release_owned(const void *owner) {
    if (!owner) return;
    Registry &r = reg();
    auto it = r.owned.find(owner);
    if (it == r.owned.end()) return;
    std::vector<int64_t> blocks;
    blocks.swap(it->second);
    r.owned.erase(it);
    for (int64_t at : blocks) drop_block(r, at);
}

int64_t memguard_record_address(zemloVar *var) {
    if (!var) return 0;
    Registry &r = reg();
    auto it = r.records.find(var);
    if (it != r.records.end()) return it->second;
    Block b;
    b.reserved = kRecordSize;
    b.kind = ZEMLO_BLOCK_RECORD;
    b.var = var;
    int64_t at = add_block(r, b);
    if (at) {
        r.records[var] = at;
        guard(var);
    }
    return at;
}

int64_t memguard_value_address(zemloVar *var) {
    if (!var || !var->val) return 0;
    // Writes through the address reach this buffer alone.
    if (!var->guarded) guard(var);
    if (var->value) return 0;
    Registry &r = reg();
    auto it = r.values.find(var);
    if (it != r.values.end()) {
        auto b = r.blocks.find(it->second);
        if (b != r.blocks.end() && b->second.pinned == var->val && live_size(b->second) > 0)
            return it->second;
        drop_block(r, it->second);  // the value was replaced: its old address dies
        r.values.erase(it);
    }
    Block b;
    b.reserved = strlen(var->val) + 1;
    b.kind = ZEMLO_BLOCK_VALUE;
    b.var = var;
    b.pinned = var->val;
    int64_t at = add_block(r, b);
    if (at) {
        r.values[var] = at;
        memguard_values_addressed = true;
    }
    return at;
}

void memguard_forget_var(const zemloVar *var) {
    if (!var) return;
    Registry &r = reg();
    if (r.blocks.empty()) return;
    // Most records never had an address taken: no lookup for them.
    if (!r.records.empty()) {
        auto rec = r.records.find(var);
        if (rec != r.records.end()) {
            drop_block(r, rec->second);
            r.records.erase(rec);
        }
    }
    if (!r.values.empty()) {
        auto val = r.values.find(var);
        if (val != r.values.end()) {
            drop_block(r, val->second);
            r.values.erase(val);
        }
    }
    if (!r.owned.empty()) memguard_release_owned(var);
}

bool memguard_values_addressed = false;

void memguard_value_replaced_known(const zemloVar *var) {
    Registry &r = reg();
    if (r.values.empty()) return;
    auto val = r.values.find(var);
    if (val == r.values.end()) return;
    drop_block(r, val->second);
    r.values.erase(val);
}

int memguard_find(int64_t address, int64_t *start, size_t *size, int *kind) {
    size_t off = 0;
    int64_t at = 0;
    Block *b = locate(address, 1, &off, &at);
    if (!b) return 0;
    if (start) *start = at;
    if (size) *size = live_size(*b);
    if (kind) *kind = b->kind;
    return 1;
}

const void *memguard_owner(int64_t address) {
    Registry &r = reg();
    if (r.last && r.last_start == address) return r.last->owner;
    auto it = r.blocks.find(address);
    return it == r.blocks.end() ? nullptr : it->second.owner;
}

int memguard_fits(int64_t address, size_t n) {
    size_t off = 0;
    return locate(address, n, &off) ? 1 : 0;
}

int memguard_read(int64_t address, void *out, size_t n) {
    size_t off = 0;
    Block *b = locate(address, n, &off);
    if (!b || !out) return 0;
    unsigned char rec[kRecordSize];
    memcpy(out, bytes_from(*b, off, rec), n);
    return 1;
}

int memguard_write(int64_t address, const void *data, size_t n) {
    if (!data || n == 0) return 0;
    unsigned char *p = writable(address, n, static_cast<const unsigned char *>(data)[n - 1]);
    if (!p) return 0;
    memmove(p, data, n);
    return 1;
}

int memguard_fill(int64_t address, unsigned char byte, size_t n) {
    unsigned char *p = writable(address, n, byte);
    if (!p) return 0;
    memset(p, byte, n);
    return 1;
}

int memguard_copy(int64_t dest, int64_t src, size_t n) {
    size_t off = 0;
    Block *from = locate(src, n, &off);
    if (!from) return 0;
    unsigned char bytes[kRecordSize];
    const unsigned char *s;
    if (from->kind == ZEMLO_BLOCK_RECORD) {
        record_bytes(*from, bytes);
        s = bytes + off;
    } else {
        s = from->kind == ZEMLO_BLOCK_VALUE ? reinterpret_cast<const unsigned char *>(from->pinned) + off
                                            : from->data + off;
    }
    // The byte that lands last, as the forward pass leaves it when the ranges overlap.
    unsigned char last = s[n - 1];
    if (dest > src && dest - src < static_cast<int64_t>(n)) last = s[(n - 1) % static_cast<size_t>(dest - src)];
    unsigned char *to = writable(dest, n, last);
    if (!to) return 0;
    for (size_t i = 0; i < n; i++) to[i] = s[i];
    return 1;
}

int memguard_read_text(int64_t address, size_t limit, std::string *out) {
    size_t off = 0;
    Block *b = locate(address, 1, &off);
    if (!b || !out) return 0;
    size_t avail = live_size(*b) - off;
    unsigned char rec[kRecordSize];
    const unsigned char *bytes = bytes_from(*b, off, rec);
    size_t want = limit > 0 && limit < avail ? limit : avail;
    const void *nul = memchr(bytes, 0, want);
    size_t n = nul ? static_cast<size_t>(static_cast<const unsigned char *>(nul) - bytes) : want;
    if (n == avail && !(limit > 0 && limit <= avail)) return 0;  // no NUL or bound inside the block
    out->assign(reinterpret_cast<const char *>(bytes), n);
    return 1;
}

namespace {

// The struct block holding the n bytes from address, and their offset in it
// (locate for a struct block, whose live size is all it reserved).
Block *struct_field(int64_t address, size_t n, size_t *offset) {
    if (address <= 0 || n == 0) return nullptr;
    int64_t at = 0;
    Block *b = nearest_below(reg(), address, &at);
    if (!b || b->kind != ZEMLO_BLOCK_STRUCT) return nullptr;
    size_t off = static_cast<size_t>(address - at);
    if (off >= b->reserved || n > b->reserved - off) return nullptr;
    *offset = off;
    return b;
}

}  // namespace

const char *memguard_struct_text(int64_t address, size_t n, size_t *len) {
    size_t off = 0;
    Block *b = struct_field(address, n, &off);
    if (!b || !len) return nullptr;
    const char *bytes = reinterpret_cast<const char *>(b->data + off);
    const void *nul = memchr(bytes, 0, n);
    *len = nul ? static_cast<size_t>(static_cast<const char *>(nul) - bytes) : n;
    return bytes;
}

int memguard_struct_put(int64_t address, size_t n, const char *data, size_t count) {
    size_t off = 0;
    Block *b = struct_field(address, n, &off);
    if (!b || count > n || (count && !data)) return 0;
    // A constant's bytes are written through no address.
    if (b->owner && static_cast<const zemloVar *>(b->owner)->is_constant) return 0;
    unsigned char *p = b->data + off;
    memset(p, 0, n);
    if (count) memmove(p, data, count);
    return 1;
}

bool memguard_struct_field(int64_t address, size_t n, MemguardField *field) {
    size_t off = 0;
    Block *b = struct_field(address, n, &off);
    *field = MemguardField();
    if (!b) return false;
    field->serial = memguard_blocks_serial;
    field->bytes = b->data + off;
    field->owner = b->owner;
    return true;
}
