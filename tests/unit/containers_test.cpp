/*
 * Pins down how the stack, the chunked text buffer and the associative list behave at their edges:
 * full, empty, released, or given null and duplicate input. Much of it concerns ownership. Texts
 * put into an owning stack are copied, while texts taken out with popstr or detach belong to the
 * caller, so the tests free them. The buffer collects characters in a fixed chunk and moves each
 * full chunk into a growing text. The list keeps its keys in insertion order and discards a
 * derived aid whenever its nodes change.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "incw/assoclist.h"
#include "incw/buffer.h"
#include "incw/stack.h"

namespace {

// A size of zero or less falls back to 100 and sets default_size; a positive size is taken as
// given, down to 1.
TEST(Stack, CapacityRules) {
  struct { int asked, owns, capacity, defaulted; } cases[] = {
      {0, 1, 100, 1}, {-3, 0, 100, 1}, {5, 0, 5, 0}, {1, 1, 1, 0},
  };
  for (const auto &c : cases) {
    Stack s(c.asked, c.owns);
    EXPECT_EQ(s.capacity(), c.capacity) << c.asked;
    EXPECT_EQ(s.default_size, c.defaulted) << c.asked;
    EXPECT_EQ(s.is_valid(), 1);
  }
}

// A non-owning stack holds plain numbers. A push answers the index it used, counted from 0, or -1
// when there is no room. Reading outside the filled part or popping an empty stack gives 0, which
// looks the same as a stored 0, so callers need count or empty to tell them apart.
TEST(Stack, RawStackRefusesTextsAndOverflow) {
  Stack s(5, 0);
  for (int i = 0; i < 5; i++) EXPECT_EQ(s.push(100 + i), i);
  EXPECT_EQ(s.push(7), -1);
  EXPECT_EQ(s.pushstr("x"), -1);
  EXPECT_EQ(s.count(), 5);
  EXPECT_EQ(s.peek(), 104);
  EXPECT_EQ(s.item(0), 100);
  EXPECT_EQ(s.item(-1), 0);
  EXPECT_EQ(s.item(5), 0);
  for (int i = 4; i >= 0; i--) EXPECT_EQ(s.pop(), 100 + i);
  EXPECT_EQ(s.pop(), 0);
  EXPECT_EQ(s.empty(), 1);
  EXPECT_EQ(s.peek(), 0);
}

TEST(Stack, OwningStackKeepsCopies) {
  Stack s(3, 1);
  // An owning stack answers -2 to a plain number, which sets the wrong kind apart from the -1 for
  // a full stack or a null or empty text.
  EXPECT_EQ(s.push(1), -2);
  EXPECT_EQ(s.pushstr(""), -1);
  EXPECT_EQ(s.pushstr(nullptr), -1);
  char word[] = "alpha";
  EXPECT_EQ(s.pushstr(word), 0);
  word[0] = 'X';  // the stack holds its own copy
  EXPECT_EQ(s.pushstr("beta"), 1);
  EXPECT_EQ(s.pushstr("gamma"), 2);
  EXPECT_EQ(s.pushstr("delta"), -1);
  EXPECT_EQ(s.push(1), -1);  // full is reported before the wrong kind
  EXPECT_STREQ(s.itemstr(0), "alpha");
  // popstr hands the copy to the caller, who must free it, whereas peekstr returns a text the
  // stack still owns.
  char *top = s.popstr();
  EXPECT_STREQ(top, "gamma");
  free(top);
  EXPECT_EQ(s.item(2), 0);
  EXPECT_STREQ(s.peekstr(), "beta");
  s.clear();  // frees what is left
  EXPECT_EQ(s.count(), 0);
  EXPECT_EQ(s.popstr(), nullptr);
  EXPECT_EQ(s.pushstr("again"), 0);
}

// Unlike clear, release ends the use of the stack: the capacity drops to 0 and later pushes fail.
// A number now gets -1 rather than -2, because the check for room comes before the check of the
// kind. The destructor still runs on the released stack.
TEST(Stack, ReleasedStackRefusesWork) {
  Stack s(2, 1);
  s.pushstr("left behind");  // released with the stack
  s.release();
  EXPECT_EQ(s.is_valid(), 0);
  EXPECT_EQ(s.capacity(), 0);
  EXPECT_EQ(s.pushstr("x"), -1);
  EXPECT_EQ(s.push(1), -1);
}

// A chunk moves to text as soon as it is full, not when the next character arrives. With capacity
// 4, "abcdefghij" flushes after d and h and leaves "ij", while "abcd" leaves an empty chunk.
// Before the first flush text is null.
TEST(Buffer, ChunksFlushWhenFull) {
  struct { int cap; const char *in; const char *text; const char *chunk; } cases[] = {
      {4, "abcdefghij", "abcdefgh", "ij"},
      {4, "abcd", "abcd", ""},
      {4, "abc", nullptr, "abc"},
      {1, "xyz", "xyz", ""},
  };
  for (const auto &c : cases) {
    Buffer b(c.cap);
    b.addstr(c.in);
    if (c.text) EXPECT_STREQ(b.text, c.text) << c.in;
    else EXPECT_EQ(b.text, nullptr) << c.in;
    EXPECT_STREQ(b.getbuf(), c.chunk) << c.in;
    char *all = b.detach();
    EXPECT_STREQ(all, c.in);
    free(all);
  }
}

TEST(Buffer, DetachGivesOwnedTextAndStartsAgain) {
  Buffer b;
  EXPECT_EQ(b.capacity, 8192);
  // Detaching an empty buffer still gives an allocated empty text, so callers can use and free the
  // result without a null check.
  char *empty = b.detach();
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  free(empty);
  std::string want;
  // 20000 characters pass the 8192 limit twice, leaving 3616 in the chunk, so detach has to join
  // the flushed text and the rest in order.
  for (int i = 0; i < 20000; i++) {
    b.addchar('a' + i % 26);
    want += (char)('a' + i % 26);
  }
  b.addstr("!");
  want += "!";
  char *text = b.detach();
  EXPECT_EQ(std::string(text), want);
  free(text);
  b.addstr("next");
  char *next = b.detach();
  EXPECT_STREQ(next, "next");
  free(next);
}

// There is nothing to expect here: "abcd" has been flushed and "e" is still in the chunk when the
// buffer goes, and a leak would show up only under a leak checker.
TEST(Buffer, UndetachedTextIsNotLeaked) {
  Buffer b(2);
  b.addstr("abcde");  // the destructor frees the flushed text
}

TEST(Buffer, NonPositiveSizeTakesDefault) {
  Buffer b(0);
  EXPECT_EQ(b.capacity, 8192);
}

// The exit happens in a child process, so the runner survives it. The suite name ends in DeathTest
// because googletest runs such suites first.
TEST(BufferDeathTest, AddingNullEndsTheProcess) {
  EXPECT_EXIT(
      {
        Buffer b(4);
        b.addstr(nullptr);
      },
      ::testing::ExitedWithCode(1), "");
}

TEST(Buffer, FreeStandingChunking) {
  // Here the caller keeps the chunk, its fill and the text. The array needs one byte more than the
  // chunk size of 4 for the terminator.
  char chunk[5] = {0};
  int fill = 0;
  char *text = nullptr;
  addstr_to_dynamic(&text, "abcdefghij", chunk, &fill, 4);
  EXPECT_STREQ(text, "abcdefgh");
  EXPECT_EQ(fill, 2);
  addstr_to_dynamic(&text, "", chunk, &fill, 4);
  EXPECT_EQ(flush_to_dynamic(&text, chunk, &fill), 0);
  EXPECT_STREQ(text, "abcdefghij");
  EXPECT_EQ(fill, 0);
  // The flush answers 0 when the chunk held something and 1 when it was already empty; the text
  // stays as it was.
  EXPECT_EQ(flush_to_dynamic(&text, chunk, &fill), 1);
  free(text);
}

// The answer tells whether the chunk held anything; fill only says how much
// of it to take, and is 0 afterwards in every case.
TEST(Buffer, FreeStandingFlushAnswersByChunk) {
  struct Case {
    const char *chunk;
    int fill;
    int answer;
    const char *text;
  } cases[] = {
      {"", 0, 1, nullptr},
      {"", 3, 1, nullptr},
      {"abc", 2, 0, "ab"},
      {"abc", 0, 0, nullptr},  // nothing claimed: nothing taken, yet not empty
  };
  for (const Case &c : cases) {
    char chunk[8] = {0};
    strcpy(chunk, c.chunk);
    int fill = c.fill;
    char *text = nullptr;
    EXPECT_EQ(flush_to_dynamic(&text, chunk, &fill), c.answer) << c.chunk << " " << c.fill;
    EXPECT_STREQ(text, c.text) << c.chunk << " " << c.fill;
    EXPECT_EQ(fill, 0);
    free(text);
  }
  int fill = 2;
  // Null pointers count as an empty chunk, and fill is still reset.
  EXPECT_EQ(flush_to_dynamic(nullptr, nullptr, &fill), 1);
  EXPECT_EQ(fill, 0);
}

TEST(AssocList, KeysStayUniqueAndOrdered) {
  AssocList l;
  AssocNode *a = l.add_key("alpha");
  // Adding an existing key returns its node instead of a second one, so the count and the order do
  // not change.
  EXPECT_EQ(l.add_key("alpha"), a);
  EXPECT_EQ(l.add_key(""), nullptr);
  EXPECT_EQ(l.add_key(nullptr), nullptr);
  l.set_int("beta", 42);
  l.set_str("gamma", "three");
  EXPECT_EQ(l.count, 3);
  const char *order[] = {"alpha", "beta", "gamma"};
  // key_at and value_at return an integer that holds either a number or a pointer to text, hence
  // the cast. Past the end they give 0.
  for (int i = 0; i < 3; i++) EXPECT_STREQ(reinterpret_cast<const char *>(l.key_at(i)), order[i]);
  EXPECT_EQ(l.key_at(3), 0);
  EXPECT_EQ(l.value_at(0), 0);  // alpha has an empty value cell
  EXPECT_EQ(l.value_at(1), 42);
  EXPECT_STREQ(reinterpret_cast<const char *>(l.value_at(2)), "three");
  EXPECT_EQ(l.get_int("beta"), 42);
  // A missing key reads as 0, just like a stored 0; find tells the two apart.
  EXPECT_EQ(l.get_int("missing"), 0);
  EXPECT_EQ(l.get_str("beta"), nullptr);
  EXPECT_STREQ(l.get_str("gamma"), "three");
}

TEST(AssocList, ValuesReplaceEachOther) {
  AssocList l;
  EXPECT_EQ(l.set_str("k", ""), nullptr);
  EXPECT_NE(l.find("k", 0), nullptr);  // the key stays
  l.set_str("k", "text");
  l.set_int("k", 7);  // frees the text value
  EXPECT_EQ(l.get_str("k"), nullptr);
  EXPECT_EQ(l.get_int("k"), 7);
  l.set_str("k", "again");
  l.set_str("k", "and again");
  EXPECT_STREQ(l.get_str("k"), "and again");
  EXPECT_EQ(l.count, 1);
}

TEST(AssocList, FindAndRemoveByPrefix) {
  AssocList l;
  l.add_key("colour");
  l.add_key("count");
  // With n at 0 the whole key must match; otherwise only the first n characters count and the
  // earliest key in the list wins. "cou" with 2 compares "co" and finds "colour", with 3 it finds
  // "count", and "counter" with 5 finds "count" too.
  struct { const char *key; int n; const char *found; } cases[] = {
      {"count", 0, "count"}, {"co", 0, nullptr}, {"co", 2, "colour"},
      {"cou", 2, "colour"},  {"cou", 3, "count"}, {"counter", 5, "count"},
      {"", 3, nullptr},
  };
  for (const auto &c : cases) {
    AssocNode *n = l.find(c.key, c.n);
    if (!c.found) {
      EXPECT_EQ(n, nullptr) << c.key;
    } else {
      ASSERT_NE(n, nullptr) << c.key;
      EXPECT_STREQ(reinterpret_cast<const char *>(n->key.datum), c.found);
    }
  }
  // remove matches as find does, so the prefix takes out "count" and the exact removal after it
  // finds nothing.
  EXPECT_EQ(l.remove("cou", 3), 1);
  EXPECT_EQ(l.remove("count", 0), 0);
  EXPECT_EQ(l.remove(nullptr, 0), 0);
  EXPECT_EQ(l.remove("colour", 0), 1);
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(l.head, nullptr);
  EXPECT_EQ(l.tail, nullptr);
  l.add_key("fresh");
  EXPECT_EQ(l.head, l.tail);
  EXPECT_EQ(l.count, 1);
}

TEST(AssocList, RemovingTheTailKeepsAppending) {
  AssocList l;
  l.add_key("a");
  l.add_key("b");
  // Removing the last node must move tail back to "a"; otherwise "c" would be linked behind the
  // removed node and lost from the list.
  l.remove("b", 0);
  l.add_key("c");
  EXPECT_STREQ(reinterpret_cast<const char *>(l.key_at(1)), "c");
  EXPECT_EQ(l.count, 2);
}

TEST(AssocList, PointerKeys) {
  AssocList l;
  int x, y;
  AssocNode *n = l.add_ptr_key(&x);
  ASSERT_NE(n, nullptr);
  // A duplicate pointer key is refused with null, unlike a text key, where add_key returns the
  // existing node. Pointers are compared by address, and key.type separates the two kinds in one
  // list.
  EXPECT_EQ(l.add_ptr_key(&x), nullptr);
  EXPECT_EQ(l.find_ptr(&x), n);
  EXPECT_EQ(l.find_ptr(&y), nullptr);
  l.add_key("text");
  EXPECT_EQ(l.find("text", 0)->key.type, ASSOC_TEXT);
  EXPECT_EQ(l.remove("text", 0), 1);
  EXPECT_EQ(l.count, 1);
}

// An aid built over the nodes goes whenever they change, and with the list.
TEST(AssocList, AidGoesWithEveryChange) {
  int released = 0;
  // The callback receives the aid itself, which here is the counter, so each release adds one to
  // it.
  auto release = [](void *counter) { ++*static_cast<int *>(counter); };
  int x;
  {
    AssocList l;
    // The order matters: "k" has to exist before its value is replaced and before it is removed.
    const std::vector<std::function<void()>> changes = {
        [&] { l.append_ptr_key(&x); }, [&] { l.add_key("k"); },         [&] { l.set_str("k", "v"); },
        [&] { l.set_int("k", 3); },    [&] { l.remove("k", 0); },       [&] { l.clear(); },
    };
    for (size_t i = 0; i < changes.size(); i++) {
      l.set_aid(&released, release);
      EXPECT_EQ(l.aid(), &released);
      changes[i]();
      EXPECT_EQ(l.aid(), nullptr) << "change " << i;
      EXPECT_EQ(released, static_cast<int>(i + 1));
    }
    l.find("k", 0);  // a lookup leaves it
    l.set_aid(&released, release);
    l.find_ptr(&x);
    EXPECT_EQ(l.aid(), &released);
  }
  // Six changes released the aid once each and the destructor released the last one, while the
  // lookups released none.
  EXPECT_EQ(released, 7);
}

}  // namespace
