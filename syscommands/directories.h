// Directory, path and disk commands, and the exists worker of `file exists`.
#pragma once

#include <string>
#include <vector>

#include "engine/core/interp.h"

// Collects the entries under a pattern's folder and its subfolders whose
// class shares a bit with `mask`; stops descending once `limit` (above 0)
// entries are counted. Returns the number of entries counted.
int zemloListDirectory(const char *pattern, short with_path, short long_form, std::vector<std::string> *list,
                       int count, int limit, unsigned mask);
int zemloPathExists(zemloInterp *interp, int argc, char **argv, void *privdata);

int zemloCommandGlob(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLs(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsFile(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandIsDir(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandCd(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandGetcwd(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMkdir(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMkdirs(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandRmdir(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandMktemp(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandNormalPath(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandLinkToPath(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDiskfree(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDisktype(zemloInterp *interp, int argc, char **argv, void *privdata);
int zemloCommandDiskstat(zemloInterp *interp, int argc, char **argv, void *privdata);
