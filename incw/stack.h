// Fixed-capacity stack of pointer-sized values or of owned text copies.
// The kind is chosen when the stack is made; a full stack refuses pushes and
// the caller reports the overflow in its own words.
#pragma once

#include <stdint.h>

class Stack {
 public:
  explicit Stack(int capacity = 0, int owns_strings = 0);
  ~Stack();
  Stack(const Stack &) = delete;
  Stack &operator=(const Stack &) = delete;

  int init(int capacity, int owns_strings);
  void release();
  int is_valid() const;
  void clear();

  int push(intptr_t value);
  int pushstr(const char *text);
  intptr_t item(int index) const;
  intptr_t pop();
  char *popstr();
  intptr_t peek() const;
  // The same slots read as texts, for owning stacks.
  const char *itemstr(int index) const { return reinterpret_cast<const char *>(item(index)); }
  const char *peekstr() const { return reinterpret_cast<const char *>(peek()); }

  int count() const { return top; }
  int capacity() const { return slots; }
  int empty() const { return top <= 0; }

  intptr_t *items;
  int32_t default_size;
  int32_t slots;  // capacity; 0 when the slot array was not allocated
  int32_t top;
  int16_t owns_strings;

 private:
  void free_owned();
};
