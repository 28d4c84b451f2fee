/*
 * Keeps a fixed array of pointer-sized slots, where top is both the count and the next free index.
 * The owning kind holds strdup copies and frees those still on it in clear and release; the other
 * kind holds plain values. init drops earlier contents, and release also forgets the kind, so init
 * must run before the stack is used again.
 */
#include "incw/stack.h"

#include <stdlib.h>
#include <string.h>

// items has to be null before init runs, because init releases what it finds there.
Stack::Stack(int capacity, int owns)
    : items(nullptr), default_size(0), slots(0), top(0), owns_strings(0) {
  init(capacity, owns);
}

Stack::~Stack() { release(); }

int Stack::init(int capacity, int owns) {
  if (items) release();  // a second init must not lose the first slots
  if (capacity <= 0) {
    capacity = 100;
    default_size = 1;
  }
  owns_strings = owns ? 1 : 0;
  items = static_cast<intptr_t *>(malloc(sizeof(intptr_t) * (size_t)capacity));
  if (!items) {
    slots = 0;
    return 0;
  }
  slots = capacity;
  return 1;
}

void Stack::free_owned() {
  if (!owns_strings) return;
  for (int i = 0; i < top; i++)
    if (items[i]) free(reinterpret_cast<void *>(items[i]));
}

void Stack::release() {
  if (items) {
    free_owned();
    free(items);
  }
  items = nullptr;
  default_size = 0;
  slots = 0;
  top = 0;
  owns_strings = 0;
}

int Stack::is_valid() const { return items && slots > 0; }

void Stack::clear() {
  if (!items) return;
  free_owned();
  for (int i = 0; i < top; i++) items[i] = 0;
  top = 0;
}

int Stack::push(intptr_t value) {
  if (top >= slots) return -1;
  // free_owned would pass a plain value to free(), so an owning stack refuses it.
  if (owns_strings) return -2;
  items[top] = value;
  // Returns the slot index, 0 for the first push; negative results mean refusal.
  return top++;
}

int Stack::pushstr(const char *text) {
  if (!text || !*text || !owns_strings || top >= slots) return -1;
  char *copy = strdup(text);
  if (!copy) return -1;
  items[top] = reinterpret_cast<intptr_t>(copy);
  return top++;
}

intptr_t Stack::item(int index) const {
  if (index < 0 || index >= top) return 0;
  return items[index];
}

intptr_t Stack::pop() {
  if (top <= 0) return 0;
  return items[--top];
}

// Ownership passes to the caller, who must free the text. peekstr and itemstr leave it with the
// stack.
char *Stack::popstr() {
  if (top <= 0) return nullptr;
  top--;
  char *text = reinterpret_cast<char *>(items[top]);
  items[top] = 0;
  return text;
}

intptr_t Stack::peek() const { return top > 0 ? items[top - 1] : 0; }
