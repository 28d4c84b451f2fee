// mktemp: a new temporary file under a name nobody else holds.
#include "engine/zemlo.h"
#include "incw/tempname.h"
#include "syscommands/directories.h"
#include "syscommands/file_common.h"

namespace {

const int kNameLength = 8;
const int kDigitsAndCapitals = 16;  // random_string mode: safe in every file name

}  // namespace

int zemloCommandMktemp(zemloInterp *interp, int argc, char **argv, void *) {
  const char *ext = argc > 1 ? argv[1] : "tmp";
  const char *folder = argc > 2 ? argv[2] : nullptr;
  const char *name = make_temp_file(folder, ext, kNameLength, 1, kDigitsAndCapitals);
  if (!name) {
    zemloReportError(interp, "%s: Failed to create temp file or folder at level %i in %s\r\n", argv[0],
                     filecmd::level(interp), zemloProcName(interp));
    return 1;
  }
  filecmd::set_result(interp, name);
  return 0;
}
