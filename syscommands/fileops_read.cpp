// readfile, writefile and input_csv.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/core/value_limits.h"
#include "engine/vars/byte_values.h"
#include "engine/zemlo.h"
#include "incw/crt_numbers.h"
#include "incw/fileio.h"
#include "incw/filequery.h"
#include "incw/hash_table.h"
#include "incw/heapstr.h"
#include "incw/strarray.h"
#include "syscommands/file_common.h"
#include "syscommands/fileops.h"

using filecmd::level;

namespace {

// Moves data between files and script variables: raw bytes, arrays of lines, and CSV text as
// lists. The reading commands sort their option words, check the path and then pass both to a
// helper that reads, stores and sets the result. Lines frees what read_lines handed out when it
// leaves scope, so early returns need no cleanup. zemloCsvLineToList serves both forms of
// input_csv: once per line for an array, once for the whole text otherwise.
struct Lines {
  char **items = nullptr;
  int count = 0;
  ~Lines() { argv_free(&items, count); }
};

// Devices and pipes are no files: reading one could wait for ever.
bool is_plain_file(const char *path) {
  FsInfo info;
  return fs_stat(path, &info) && info.is_regular;
}

// Sets a variable of the current frame to bytes that may hold NULs.
int set_bytes(zemloInterp *interp, const char *name, const char *data, int len) {
  // Setting an empty text first makes sure the variable exists before it is looked up. A variable
  // of another type than ZEMLO_VT_AUTO takes the plain text route, which is given no length.
  if (zemloSetOrGetVar(interp, name, "", 1) != 0) return 1;
  zemloVar *v = zemloGetVar(interp, name, -1);
  if (!v || v->type != ZEMLO_VT_AUTO) return zemloSetOrGetVar(interp, name, data, 1);
  return bytevals::store_bytes(v, data, static_cast<size_t>(len)) ? 0 : 1;
}

// Stores line i under subscript i, counting from 0, and stops at max when max is above 0. The
// result is the number of lines read, so it can exceed the number of elements set. Without an
// array name nothing is stored and the lines are just counted. A path that is no plain file gives
// 0.
int read_into_array(zemloInterp *interp, const char *path, const char *array, bool noblank, int32_t max) {
  Lines lines;
  short err = 0;
  if (is_plain_file(path)) lines.count = read_lines(path, &lines.items, &err, "rb", noblank ? 0 : 1, 0);
  for (int32_t i = 0; i < lines.count; i++) {
    if (max > 0 && i >= max) break;
    char sub[16];
    snprintf(sub, sizeof sub, "%li", static_cast<long>(i));
    if (!array || zemloSetArrayElement(interp, array, sub, lines.items[i] ? lines.items[i] : "", 0, 0, 0) != 0)
      break;
  }
  filecmd::set_result_int(interp, lines.count);
  return 0;
}

// Without a variable name the data itself becomes the result. With one, the data goes into the
// variable and the result is the byte count. An empty or failed read sets the variable to empty,
// so no old value stays behind.
int read_whole(zemloInterp *interp, const char *path, const char *var, int32_t max) {
  HeapText data;
  int n = is_plain_file(path) ? read_file(path, &data.p, max, "rb", 0) : 0;
  if (n <= 0) {
    zemloSetResult(interp, "", 0);
    if (!var) return 0;
    if (zemloSetOrGetVar(interp, var, "", 1) != 0) return 1;
    zemloSetResult(interp, "0", 0);
    return 0;
  }
  if (!var) {
    zemloSetResult(interp, data.p, n);
    return 0;
  }
  if (set_bytes(interp, var, data.p, n) != 0) return 1;
  filecmd::set_result_int(interp, n);
  return 0;
}

}  // namespace

int zemloCommandReadfile(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc < 2) return zemloArityError(interp, argc, argv);
  bool array = false, noblank = false;
  int32_t max = 0;
  const char *var = nullptr;
  // The value of -max is consumed along with it and so is not mistaken for the variable: "readfile
  // a.txt -max 10 v" gives the limit 10 and the variable v.
  for (int i = 2; i < argc; i++) {
    if (filecmd::is_word(argv[i], "-array")) {
      array = true;
    } else if (filecmd::is_word(argv[i], "-noblank")) {
      noblank = true;
    } else if (filecmd::is_word(argv[i], "-max")) {
      if (i + 1 < argc) max = crt_atol(argv[++i]);
      if (max < 0) max = 0;
    } else if (!var && argv[i][0] != '-') {
      var = argv[i];
    }
  }
  // Changes argv[1] in place, so the check, the error message and the read below all see the same
  // path.
  filecmd::unescape_path(argv[1]);
  const char *path = argv[1];
  if (!path_exists(path)) {
    zemloReportError(interp, "%s: File '%s' not found at level %i in %s\r\n", argv[0], path, level(interp),
                     zemloProcName(interp));
    return 1;
  }
  if (array) return read_into_array(interp, path, var, noblank, max);
  return read_whole(interp, path, var, max);
}

// A failed write still returns 0 and shows as the result "0", so the script goes on and can test
// it. With -var, a missing variable gives "0" and returns 1 as well.
int zemloCommandWritefile(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc < 3) return zemloArityError(interp, argc, argv);
  bool append = false, unescape = false, from_var = false, have_length = false;
  int32_t length = 0;
  for (int i = 3; i < argc; i++) {
    if (filecmd::is_word(argv[i], "-append"))
      append = true;
    else if (filecmd::is_word(argv[i], "-unescape"))
      unescape = true;
    else if (filecmd::is_word(argv[i], "-var"))
      from_var = true;
    else if (!have_length && argv[i][0] != '-') {
      length = crt_atol(argv[i]);
      have_length = true;
    }
  }
  try {
    std::vector<char> data;
    if (from_var) {
      zemloVar *v = zemloGetVar(interp, argv[2], -1);
      if (!v || v->type != ZEMLO_VT_AUTO) {
        zemloSetResult(interp, "0", 0);
        return 1;
      }
      const char *val = zemloVarText(v) ? zemloVarText(v) : "";
      size_t held = zemloValueBytes(v);
      // Copied by byte count, not up to the first NUL, so binary values arrive whole.
      data.assign(val, val + held);
    } else {
      data.assign(argv[2], argv[2] + strlen(argv[2]));
    }
    // The terminator is there for the unescape step and strlen; held leaves it out, so it is not
    // written to the file.
    data.push_back('\0');
    size_t held = data.size() - 1;
    if (unescape) {
      zemloUnescapeCrLfTab(data.data());
      // Unescaping can shorten the text, so it is measured again. From here on, a NUL inside the
      // data ends it.
      held = strlen(data.data());
    }
    // A length cuts but does not pad: with 5 bytes held, 3 writes 3 bytes, while 9 or 0 writes 5.
    size_t len = length > 0 && static_cast<size_t>(length) < held ? static_cast<size_t>(length) : held;
    int ok = write_file(argv[1], data.data(), len, append ? 0 : 1);
    zemloSetResult(interp, ok ? "1" : "0", 0);
    return 0;
  } catch (...) {
    zemloPassOnNoMemory();
    zemloReportException(argv[0], nullptr);
    return 1;
  }
}

// The caller passes the address of a null pointer and owns the list put there; a pointer already
// set gives 0 and stays as it was. The return value is the number of fields.
int zemloCsvLineToList(const char *text, char **list, int max, short crlf) {
  (void)crlf;  // line ends are not kept: every field stays whole in one flat list
  if (!list || *list) return 0;
  char **fields = nullptr;
  int count = split_csv(text, &fields, max);
  std::vector<std::string> items;
  for (int i = 0; i < count; i++) {
    std::string f = fields[i] ? fields[i] : "";
    while (!f.empty() && f.back() == ' ') f.pop_back();  // blanks only: a TAB is data
    items.push_back(filecmd::list_item(f));
  }
  argv_free(&fields, count);
  std::string joined = filecmd::join_items(items);
  heapstr_append(list, joined.c_str(), 0);
  return count;
}

namespace {

struct CsvOptions {
  const char *var = nullptr;
  const char *array = nullptr;
  bool crlf = false, swap = false;
  int32_t max = 0, retries = 0;
};

CsvOptions csv_options(int argc, char **argv) {
  CsvOptions o;
  // A lone dash in this place means no variable, so that options can follow it.
  if (argc > 2 && strcmp(argv[2], "-") != 0) o.var = argv[2];
  for (int i = 2; i < argc; i++) {
    if (filecmd::is_word(argv[i], "-crlf")) {
      o.crlf = true;
    } else if (filecmd::is_word(argv[i], "-r")) {
      o.swap = true;
    } else if (filecmd::is_word(argv[i], "-max") && i + 1 < argc) {
      o.max = crt_atol(argv[++i]);
      if (o.max < 0) o.max = 0;
    } else if (filecmd::is_word(argv[i], "-array") && i + 1 < argc) {
      o.array = argv[++i];
    } else if (filecmd::is_word(argv[i], "-retries") && i + 1 < argc) {
      o.retries = crt_atol(argv[++i]);
      if (o.retries < 0) o.retries = 0;
      if (o.retries > 200) o.retries = 200;
    }
  }
  return o;
}

int csv_into_array(zemloInterp *interp, const char *cmd, const char *path, const CsvOptions &o) {
  Lines lines;
  short err = 0;
  lines.count = read_lines(path, &lines.items, &err, "rb", 0, o.retries);
  if (lines.count == 0) {
    zemloReportError(interp, "%s: Failed to read file '%s' at level %i in %s\r\n", cmd, path, level(interp),
                     zemloProcName(interp));
    return 1;
  }
  for (int i = 0; i < lines.count; i++) {
    // Must be new for each line, because zemloCsvLineToList refuses a pointer that is already set.
    HeapText list;
    // A line without fields is skipped but keeps its number: if the second of three lines is
    // skipped, the numbers used are 0 and 2.
    if (zemloCsvLineToList(lines.items[i], &list.p, o.max, o.crlf) < 1) continue;
    char num[16];
    snprintf(num, sizeof num, "%li", static_cast<long>(i));
    const char *sub = o.swap ? list.p : num;
    const char *value = o.swap ? num : list.p;
    if (zemloSetArrayElement(interp, o.array, sub, value, 0, 0, 0) != 0) {
      zemloReportError(interp, "%s: Failed to set array %s(%s)=%s at level %i in %s\r\n", cmd, o.array, sub, value,
                       level(interp), zemloProcName(interp));
      return 1;
    }
  }
  return 0;
}

}  // namespace

int zemloCommandInputCsv(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc < 2) return zemloArityError(interp, argc, argv);
  CsvOptions o = csv_options(argc, argv);
  const char *path = argv[1];
  // A missing, empty or special file is no error here: the result is empty, and the variable or
  // array is left untouched.
  if (!path_exists(path) || !is_plain_file(path) || file_size64(path) == 0) {
    zemloSetResult(interp, "", 0);
    return 0;
  }
  if (o.array) return csv_into_array(interp, argv[0], path, o);
  HeapText data, list;
  int n = read_file(path, &data.p, 0, "rb", o.retries);
  int fields = 0;
  // The text is split only when the bytes read match the file size. After a short read the list
  // stays null, which gives an empty text and a count of 0.
  if (n > 0 && static_cast<uint64_t>(n) == file_size64(path)) fields = zemloCsvLineToList(data.p, &list.p, o.max, o.crlf);
  std::string text = list.p ? list.p : "";
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (!o.var) {
    filecmd::set_result(interp, text);
    return 0;
  }
  if (zemloSetOrGetVar(interp, o.var, text.c_str(), 1) != 0) return 1;
  filecmd::set_result_int(interp, fields);
  return 0;
}
