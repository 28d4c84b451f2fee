#include "incw/ini_reader.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "incw/filequery.h"
#include "incw/heapstr.h"
#include "platform/fs.h"

static void cut_trailing(std::string &s, const char *set) {
  size_t end = s.find_last_not_of(set);
  s.erase(end == std::string::npos ? 0 : end + 1);
}

static void cut_both(std::string &s, const char *set) {
  cut_trailing(s, set);
  s.erase(0, s.find_first_not_of(set) == std::string::npos ? s.size() : s.find_first_not_of(set));
}

// An open that fails for good (missing, permission denied) is not retried:
// waiting cannot help and would stall start-up. A busy file gets 500 more
// tries 100 ms apart.
static FILE *open_ini(const char *path) {
  bool transient = false;
  FILE *f = fs_fopen(path, "rb", &transient);
  for (int i = 0; !f && transient && i < 500; ++i) {
    os_sleep_ms(100);
    f = fs_fopen(path, "rb", &transient);
  }
  return f;
}

static bool enters_section(const std::string &line, const char *section) {
  if (line[0] != '[') return false;
  size_t close = line.find(']');
  if (close == std::string::npos || close < 2) return false;
  std::string name = line.substr(1, close - 1);
  cut_both(name, " \t");
  return strcasecmp(name.c_str(), section) == 0;
}

// The value of `key` when this line of the section holds it.
static bool key_value(std::string line, const char *key, std::string *value) {
  line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                  : line.find_first_not_of(' '));
  size_t klen = strlen(key);
  size_t eq = line.find('=');
  if (eq == std::string::npos || eq != klen) return false;
  cut_trailing(line, " ");
  if (strncasecmp(line.c_str(), key, klen) != 0) return false;
  *value = line.substr(eq + 1);
  size_t semi = value->find(';');
  if (semi != std::string::npos) {
    value->erase(semi);
    cut_both(*value, " \t");
  }
  return true;
}

char *ini_read_value(const char *path, const char *section, const char *key) {
  static char result[INI_VALUE_MAX + 1];
  memset(result, 0, sizeof result);
  if (!path || !*path || !section || !*section || !key || !*key) return nullptr;
  if (!path_exists(path)) return nullptr;
  FILE *f = open_ini(path);
  if (!f) return nullptr;
  char buf[256];
  bool inside = false;
  char *found = nullptr;
  while (!feof(f) && fgets(buf, sizeof buf, f)) {
    std::string line = buf;
    cut_trailing(line, " ");
    cut_trailing(line, "\n");
    cut_trailing(line, "\r");
    cut_trailing(line, "\r\n");
    if (line.empty()) continue;
    if (!inside) {
      inside = enters_section(line, section);
      continue;
    }
    if (line[0] == '[') break;  // only the first occurrence of the section counts
    std::string value;
    if (key_value(line, key, &value)) {
      strcpy_max(result, value.c_str(), INI_VALUE_MAX);
      found = result;
      break;
    }
  }
  fclose(f);
  return found;
}

int ini_read_string(char *out, const char *path, const char *section, const char *key) {
  if (!out) return 0;
  memset(out, 0, INI_VALUE_MAX);
  const char *v = ini_read_value(path, section, key);
  if (!v) return 0;
  strcpy_max(out, v, INI_VALUE_MAX);
  return 1;
}

int ini_read_bool(const char *path, const char *section, const char *key, int32_t *out) {
  if (out) *out = 0;
  if (!path || !*path) return 0;
  const char *v = ini_read_value(path, section, key);
  if (!v || !*v) return 0;
  std::string s = v;
  cut_both(s, "; \t\"");
  bool yes = strcasecmp(s.c_str(), "yes") == 0 || strcasecmp(s.c_str(), "true") == 0 || s == "1";
  if (out && yes) *out = 1;
  return 1;
}
