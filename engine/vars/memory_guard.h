// The memory guard: every read or write that goes through an address taken
// from a script lies wholly inside a live block, or is not made.
//
// Scripts never see a real pointer. Each live block gets a synthetic address
// range (16-byte aligned, below 2^31 so the 32-bit readers take it, with a gap
// after every block so one past its end belongs to nothing). A number from a
// script is looked up here; it is never cast to a pointer.
//
// Live blocks:
// - a variable record, while the variable exists; it reads as eight bytes
//   holding the address of the variable's value buffer (least significant
//   byte first) and cannot be written;
// - a variable's value buffer: its text and terminating NUL, measured at each
//   access, until the value is replaced or the variable removed (writes through
//   the buffer's own address, and edits in place of a fixed length, keep it);
// - a block made here for a struct or by `malloc`, until it is released.
// A constant's value buffer, and the block of a struct (its owner) that is a
// constant, read as usual but are never written.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

struct zemloVar;

enum zemloBlockKind {
    ZEMLO_BLOCK_NONE = 0,
    ZEMLO_BLOCK_RECORD = 1,
    ZEMLO_BLOCK_VALUE = 2,
    ZEMLO_BLOCK_STRUCT = 3,
    ZEMLO_BLOCK_HEAP = 4
};

// A new zero-filled block of size bytes, owned by owner (a variable's record,
// or NULL) until it is released. Returns its address, or 0 when the size is 0, memory runs out or
// no address range is free.
int64_t memguard_alloc(size_t size, int kind, const void *owner);
// Releases the block that starts exactly at address when it is a live block of
// that kind made by memguard_alloc. Returns 1 when released, else 0.
int memguard_release(int64_t address, int kind);
// Releases every block that owner owns.
void memguard_release_owned(const void *owner);

// The address of a variable's record, and of its value buffer (0 when it has
// no value). The same buffer keeps its address while it lives.
int64_t memguard_record_address(zemloVar *var);
int64_t memguard_value_address(zemloVar *var);
// The variable is being freed: its record, its value buffer and the blocks it
// owns stop being live. Only a record marked guarded (engine/vars/variables.h) has
// any: the guard marks each one it gives an address or a block.
void memguard_forget_var(const zemloVar *var);
// The variable's value was replaced: the address of its old value buffer dies,
// also when the new text was written into the same storage. A later
// memguard_value_address gives the new value a new address.
// (A call while no value was ever given an address costs a test.)
extern bool memguard_values_addressed;
void memguard_value_replaced_known(const zemloVar *var);
inline void memguard_value_replaced(const zemloVar *var) {
    if (memguard_values_addressed) memguard_value_replaced_known(var);
}

// The live block holding address: its start, live size in bytes and kind.
// Returns 0 (and fills nothing) when address lies in no live block.
int memguard_find(int64_t address, int64_t *start, size_t *size, int *kind);
// The owner given to memguard_alloc for the block starting at address, or NULL.
const void *memguard_owner(int64_t address);
// 1 when the n bytes from address (n >= 1) lie inside one live block.
int memguard_fits(int64_t address, size_t n);

// Byte access; each returns 1 when made, 0 when refused (nothing is touched).
int memguard_read(int64_t address, void *out, size_t n);
int memguard_write(int64_t address, const void *data, size_t n);
int memguard_fill(int64_t address, unsigned char byte, size_t n);
// Copies n bytes in one forward pass, first byte first (overlap allowed).
int memguard_copy(int64_t dest, int64_t src, size_t n);
// The text at address up to its NUL, or up to limit bytes when limit > 0.
// Refused when the block ends before the NUL (or before limit bytes).
int memguard_read_text(int64_t address, size_t limit, std::string *out);

// Struct fields, each in one step of the guard. The text of the n bytes at
// address, which lie wholly inside one live struct block: the bytes there
// (good until the guard's blocks next change) and, in len, the count before
// the first NUL (n when none). NULL when refused.
const char *memguard_struct_text(int64_t address, size_t n, size_t *len);
// Zeroes the field of n bytes at address, inside one live struct block whose
// owner is no constant, then writes count bytes of data (count <= n) from its
// start. Returns 1 when made, 0 when refused (nothing is touched).
int memguard_struct_put(int64_t address, size_t n, const char *data, size_t count);

// New with every block made or released: while it is unchanged every block
// is where and what it was, so a field found inside one still is.
extern uint64_t memguard_blocks_serial;
// The bytes of a struct field found once for use after use: they are the
// field's while serial is memguard_blocks_serial (0: none found).
struct MemguardField {
    uint64_t serial = 0;
    unsigned char *bytes = nullptr;
    const void *owner = nullptr;  // the block's owner (a struct's record, or NULL)
};
// Fills field for the n bytes at address when they lie wholly inside one live
// struct block (as memguard_struct_text finds them); false, field emptied, else.
bool memguard_struct_field(int64_t address, size_t n, MemguardField *field);
inline bool memguard_field_holds(const MemguardField &field) { return field.serial == memguard_blocks_serial; }
