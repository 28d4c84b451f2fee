// diskfree, disktype and diskstat. The root "/" is drive C:; no drive here is
// a network connection.
#include <ctype.h>
#include <string.h>

#include <string>

#include "engine/zemlo.h"
#include "incw/filequery.h"
#include "syscommands/directories.h"
#include "syscommands/file_common.h"

int zemloCommandDiskfree(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc != 2) return zemloArityError(interp, argc, argv);
  char drive[3] = {argv[1][0], ':', '\0'};
  filecmd::set_result_int(interp, disk_free_bytes(drive));
  return 0;
}

int zemloCommandDisktype(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc != 2) return zemloArityError(interp, argc, argv);
  filecmd::set_result_int(interp, drive_type(argv[1]));
  return 0;
}

// The remote-name query answers "not connected" for every drive, so name mode
// gives the drive itself; a local drive's status is 1, a drive that is not
// there 0.
int zemloCommandDiskstat(zemloInterp *interp, int argc, char **argv, void *) {
  if (argc < 2) return zemloArityError(interp, argc, argv);
  bool name_mode = false;
  for (int i = 2; i < argc; i++) name_mode = name_mode || filecmd::is_word(argv[i], "-name");
  char drive[3] = {(char)toupper((unsigned char)argv[1][0]), ':', '\0'};
  if (drive[0] < 'A' || drive[0] > 'Z') {
    zemloReportError(interp, "%s: Invalid drive %s at level %i in %s\r\n", argv[0], drive, filecmd::level(interp),
                     zemloProcName(interp));
    return 1;
  }
  if (name_mode) {
    zemloSetResult(interp, drive, 0);
    return 0;
  }
  unsigned type = drive_type(drive);
  bool remote_or_unknown = type == 0 || type == 1 || type == 4;
  zemloSetResult(interp, remote_or_unknown ? "0" : "1", 0);
  return 0;
}
