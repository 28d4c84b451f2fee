#include "incw/strarray.h"

#include <stdlib.h>
#include <string.h>

#include <string>

#include "incw/heapstr.h"
#include "incw/texttest.h"

static char *copy_bytes(const char *p, size_t n) {
  char *s = (char *)malloc(n + 1);
  if (!s) return NULL;
  memcpy(s, p, n);
  s[n] = '\0';
  return s;
}

char **argv_alloc(char ***list, int count, int len) {
  if (!list) return NULL;
  if (count <= 0) return *list;
  char **arr = (char **)calloc((size_t)count, sizeof(char *));
  if (!arr) return NULL;
  for (int i = 0; len > 0 && i < count; i++) {
    arr[i] = (char *)calloc((size_t)len + 1, 1);
    if (!arr[i]) {
      argv_free(&arr, i);
      return NULL;
    }
  }
  *list = arr;
  return arr;
}

// Widening: a new array of count + extra slots takes over the first `keep`
// entries; the rest of the old array is released.
static int argv_widen(char ***list, int count, int extra, int keep) {
  if (!*list) return count;
  char **arr = (char **)calloc((size_t)count + (size_t)extra, sizeof(char *));
  if (!arr) return count;
  for (int i = 0; i < count; i++) {
    if (i < keep)
      arr[i] = (*list)[i];
    else
      free((*list)[i]);
  }
  free(*list);
  *list = arr;
  return count + extra;
}

int argv_append(char ***list, int count, const char *const *items, int nitems, int max) {
  if (!list) return 0;
  if (!*list) count = 0;  // nothing to keep: a count without an array is stale
  if (nitems <= 0 || max < 0) return count;
  if (!items) return argv_widen(list, count, nitems, (max > 0 && max < count) ? max : count);
  int add = nitems;
  if (max > 0) add = count >= max ? 0 : (max - count < add ? max - count : add);
  if (add <= 0) return count;
  // Copy first, so that running out of memory leaves the array as it was.
  char **copies = (char **)calloc((size_t)add, sizeof(char *));
  if (!copies) return count;
  for (int i = 0; i < add; i++) {
    if (!items[i]) continue;
    copies[i] = copy_bytes(items[i], strlen(items[i]));
    if (!copies[i]) {
      argv_free(&copies, i);
      return count;
    }
  }
  char **grown = (char **)realloc(*list, ((size_t)count + (size_t)add) * sizeof(char *));
  if (!grown) {
    argv_free(&copies, add);
    return count;
  }
  memcpy(grown + count, copies, (size_t)add * sizeof(char *));
  free(copies);
  *list = grown;
  return count + add;
}

int argv_remove(char ***list, int *count, const char *text, short nocase) {
  if (!count) return 0;
  if (!list || !*list || !text || !*text) return *count;
  char **arr = *list;
  for (int i = 0; i < *count; i++) {
    if (!arr[i]) continue;
    if ((nocase ? compare_stri_asc(&arr[i], &text) : strcmp(arr[i], text)) != 0) continue;
    free(arr[i]);
    arr[i] = arr[*count - 1];
    if (--*count == 0) {
      free(arr);
      *list = NULL;
      return 0;
    }
    char **shrunk = (char **)realloc(arr, (size_t)*count * sizeof(char *));
    if (shrunk) *list = shrunk;  // a failed shrink keeps the larger block
    return *count;
  }
  return *count;
}

void argv_free(char ***list, int count) {
  if (!list || !*list) return;
  for (int i = 0; i < count; i++) free((*list)[i]);
  free(*list);
  *list = NULL;
}

namespace {

// Every splitter walks its text twice with the same walker: once to count the
// fields, once to fill an array allocated at its final size. A field is a span
// of the text; `present` false makes a NULL entry, true a copy of the span.
struct Field {
  const char *start;
  size_t len;
  bool present;
};

struct Collector {
  char **arr = NULL;
  int count = 0;
  void operator()(const Field &f) {
    if (arr && f.present) arr[count] = copy_bytes(f.start, f.len);
    count++;
  }
};

template <class Walk>
int split_twice(char ***list, Walk walk) {
  Collector counter;
  walk(counter);
  if (counter.count == 0) return 0;
  char **arr = NULL;
  // Without an array there is nothing to count: the holder must not see a count.
  if (!argv_alloc(&arr, counter.count, 0)) return 0;
  Collector filler;
  filler.arr = arr;
  walk(filler);
  *list = arr;
  return filler.count;
}

bool set_member(const char *set, char c, bool nocase) {
  return nocase ? strchr_pos_nocase(set, c) > 0 : strchr_pos(set, c) > 0;
}

}  // namespace

int split_on_chars(const char *text, char ***list, const char *set, int nocase) {
  if (!text || !*text || !set || !list) return 0;
  return split_twice(list, [&](Collector &emit) {
    const char *start = text, *p = text;
    while (*p) {
      if (!set_member(set, *p, nocase)) {
        p++;
        continue;
      }
      // Only a run at the very start closes an empty field.
      emit(Field{start, (size_t)(p - start), p > start});
      while (*p && set_member(set, *p, nocase)) p++;
      start = p;
    }
    if (*start) emit(Field{start, (size_t)(p - start), true});
  });
}

int split_on_chars_keep_empty(const char *text, char ***list, const char *set) {
  if (!text || !set || !list) return 0;
  return split_twice(list, [&](Collector &emit) {
    const char *start = text, *p = text;
    for (; *p; p++) {
      if (!set_member(set, *p, false)) continue;
      emit(Field{start, (size_t)(p - start), p > start});
      start = p + 1;
    }
    emit(Field{start, (size_t)(p - start), p > start});
  });
}

static int split_on_text(const char *text, char ***list, const char *sep, bool keep_empty,
                         bool nocase) {
  if (!text || !*text || !sep || !*sep || !list) return 0;
  const size_t seplen = strlen(sep);
  return split_twice(list, [&](Collector &emit) {
    const char *p = text;
    for (int pos; (pos = nocase ? instr_nocase(p, sep) : instr(p, sep)) > 0;
         p += pos - 1 + seplen) {
      if (pos > 1 || keep_empty) emit(Field{p, (size_t)pos - 1, true});
    }
    if (*p) emit(Field{p, strlen(p), true});
  });
}

int split_on_str(const char *text, char ***list, const char *sep, int keep_empty) {
  return split_on_text(text, list, sep, keep_empty != 0, false);
}

int split_on_str_nocase(const char *text, char ***list, const char *sep) {
  return split_on_text(text, list, sep, false, true);
}

// Maximal runs of bytes outside delims, as the C runtime's tokeniser cuts
// them, but without its hidden static position.
int split_strtok(const char *text, char ***list, const char *delims) {
  if (!text || !*text || !delims || !list) return 0;
  return split_twice(list, [&](Collector &emit) {
    const char *p = text;
    while (*p) {
      while (*p && set_member(delims, *p, false)) p++;
      const char *start = p;
      while (*p && !set_member(delims, *p, false)) p++;
      if (p > start) emit(Field{start, (size_t)(p - start), true});
    }
  });
}

int split_csv(const char *line, char ***list, int max) {
  if (!line || !*line || !list || *list) return 0;
  int count = 0;
  std::string field;
  bool quoted = false;
  auto store = [&]() {
    if (field.empty()) return;
    const char *item = field.c_str();
    count = argv_append(list, count, &item, 1, 0);
    field.clear();
  };
  for (const char *p = line; *p; p++) {
    char c = *p;
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && (c == ',' || c == '\r' || c == '\n')) {
      store();
      if (max > 0 && count >= max) return count;
    } else if (c != '\r' && c != '\n') {
      field += c;
    }
  }
  store();
  return count;
}
