/*
 * Cuts the running program's path down to its folder and returns it as a heap string, with a lone
 * root separator kept and paths of 260 characters or more refused.
 */
#include "incw/exe_folder.h"

#include <string>

#include "incw/heapstr.h"
#include "incw/paths.h"
#include "platform/process_path.h"

char *get_exe_folder(const void *module) {
  if (module) return NULL;
  std::string exe = os_exe_path();
  if (exe.empty() || exe.size() >= 260) return NULL;
  char dir[261] = "";
  get_dir_part(exe.c_str(), dir, 260);
  // The folder part keeps its separator; the result does not.
  size_t len = std::string(dir).size();
  while (len > 1 && (dir[len - 1] == '/' || dir[len - 1] == '\\')) dir[--len] = '\0';
  if (!dir[0]) return NULL;
  char *out = NULL;
  heapstr_append(&out, dir, 0);
  return out;
}
