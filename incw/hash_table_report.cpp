// Console reports of a hash_table: usage statistics, a dump of the entries
// and the record's fields. Written through the console layer so they reach
// the console even when standard output is redirected.
#include <stdint.h>
#include <string.h>

#include "incw/hash_table.h"
#include "incw/console.h"
#include "platform/keys.h"

namespace {

const int kColourTitle = 14;
const int kColourBucket = 11;

unsigned long address_of(const void *p) { return (unsigned long)(uintptr_t)p; }

// Counts the filled slots by walking the table itself, not from a stored counter; a table without
// buckets gives 0.
int non_empty_buckets(const hash_table &t) {
  int n = 0;
  for (int i = 0; t.table && i < t.size; i++) n += t.table[i] != nullptr;
  return n;
}

void rule_line() {
  console_printf("%s\n", "----------------------------------------------------------------------");
}

}  // namespace

void hash_table::statistics() const {
  console_open(0);
  int used = non_empty_buckets(*this);
  double use = size > 0 ? 100.0 * used / size : 0.0;
  console_printf("%d entries in table, %d bucket(s) (%.2f%% use)\n", bucket_count, size, use);
  // Rows 0 to 9 each hold the number of buckets with exactly that chain length; row 10 gathers the
  // longer ones, so a chain of 13 is counted there.
  int32_t rows[11] = {0};
  long long chain_sum = 0;
  for (int i = 0; table && i < size; i++) {
    int32_t chain = table[i] ? table[i]->chain : 0;
    chain_sum += chain;
    rows[chain >= 10 ? 10 : chain]++;
  }
  int32_t accounted = 0;
  for (int j = 0; j <= 10; j++) {
    // Row 10 mixes chain lengths, so its entries can't be had by multiplying; it takes what the
    // earlier rows left over. With 30 entries, 17 of them in chains shorter than ten, the last
    // total is 13.
    int32_t total = j < 10 ? j * rows[j] : bucket_count - accounted;
    accounted += total;
    console_printf("Buckets with %2d or more entries: %d\t", j, rows[j]);
    console_printf("(Total: %d)\n", total);
  }
  // Averages over the filled buckets only, so 6 nodes in 3 chains give 2.00 however many buckets
  // are empty; with none filled the division is skipped.
  console_printf("Mean search distance per entry: %.2f\n", used ? (double)chain_sum / used : 0.0);
}

void hash_table::dump(int limit, short html, short plain) const {
  if (html) console_printf("<pre>\n");
  if (!plain) {
    set_text_color(kColourTitle);
    rule_line();
    console_printf("hash_table object:0x%lx size:%d\n", address_of(table), size);
    rule_line();
    reset_text_attr();
  }
  // The limit counts buckets, not entries; zero, a negative number or one above the table size
  // means the whole table.
  int last = limit <= 0 || limit > size ? size : limit;
  int found = 0;
  for (int i = 0; table && i < last; i++) {
    // Asking crt_kbhit first keeps the listing from waiting for a key. Escape (27) leaves only the
    // loop, so the summary and the closing tag are still printed, with Found covering just the
    // buckets reached.
    if (crt_kbhit() && crt_getch() == 27) break;
    hash_node *head = table[i];
    if (!head) continue;
    found++;
    if (!plain) {
      set_text_color(kColourBucket);
      console_printf("Bucket(%d) Node: 0x%lx chained nodes:%d\n", i, address_of(head), head->chain);
      reset_text_attr();
    }
    int number = 1;
    for (hash_node *n = head; n; n = n->next, number++) {
      if (plain) {
        console_printf("%.30s %.40s\n", n->key, n->value);
        continue;
      }
      console_printf("   %d: 0x%lx key:'%s' => '", number, address_of(n), n->key ? n->key : "[null]");
      if (strlen(n->value) > 20) console_printf("%-.30s...'\n", n->value);
      else console_printf("%-.30s'\n", n->value);
    }
  }
  if (!plain) {
    set_text_color(kColourTitle);
    console_printf("\nHash Table Statistics:\n");
    console_printf("Root size:%d Found:%d (%.2f%%) Max depth:%d Nodes:%d\n", size, found,
                   size > 0 ? 100.0 * found / size : 0.0, max_depth, bucket_count);
    rule_line();
    reset_text_attr();
  }
  if (html) console_printf("</pre>\n");
}

void hash_table::info(int limit) const {
  // Returning here lets the loop below index the table without a check of its own.
  if (!table) {
    console_printf("table:\t\tNULL\n");
    console_printf("table size:\t%d\n", size);
    return;
  }
  console_printf("table array:\t0x%lx\n", address_of(table));
  console_printf("table size:\t%d\n", size);
  console_printf("bucket_count:\t%d\n", bucket_count);
  console_printf("total nodes:\t%d\n", nodes);
  console_printf("max_depth:\t%d\n", max_depth);
  console_printf("is_binary:\t%s\n", is_binary ? "True" : "False");
  console_printf("ignore_case:\t%s\n", ignore_case ? "True" : "False");
  // Unlike in dump, a limit of zero or less lists no root nodes at all.
  int last = limit < size ? limit : size;
  for (int i = 0; i < last; i++) {
    hash_node *head = table[i];
    console_printf("root node: %i->0x%lx '%.40s'\n", i, address_of(head), head ? head->key : "");
  }
}
