// fopen as Windows opens files: a folder or a named pipe is no file to open.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs.h"

// open() flags for an fopen mode; false (EINVAL) for a mode fopen refuses.
static bool open_flags(const char *mode, int *flags) {
  int access, extra;
  switch (mode ? mode[0] : '\0') {
    case 'r': access = O_RDONLY; extra = 0; break;
    case 'w': access = O_WRONLY; extra = O_CREAT | O_TRUNC; break;
    case 'a': access = O_WRONLY; extra = O_CREAT | O_APPEND; break;
    default: errno = EINVAL; return false;
  }
  for (const char *m = mode + 1; *m && *m != ','; ++m) {
    if (*m == '+') access = O_RDWR;
    else if (*m == 'x') extra |= O_EXCL;
    else if (*m == 'e') extra |= O_CLOEXEC;
  }
  *flags = access | extra;
  return true;
}

// Opened without waiting, so that a named pipe with nobody at the other end
// is refused at once instead of holding the open for ever; a folder is
// refused too, where Linux would give a stream whose reads all fail.
static int open_file_only(const char *path, int flags) {
  int fd = open(path, flags | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat st;
  int refusal = 0;
  if (fstat(fd, &st) != 0) refusal = errno;
  else if (S_ISDIR(st.st_mode)) refusal = EACCES;
  else if (S_ISFIFO(st.st_mode)) refusal = ENXIO;
  else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) refusal = errno;
  if (refusal == 0) return fd;
  close(fd);
  errno = refusal;
  return -1;
}

FILE *fs_fopen(const char *path, const char *mode, bool *transient) {
  int flags = 0;
  FILE *f = nullptr;
  if (open_flags(mode, &flags)) {
    int fd = open_file_only(os_path(path).c_str(), flags);
    f = fd >= 0 ? fdopen(fd, mode) : nullptr;
    if (fd >= 0 && !f) {
      int e = errno;
      close(fd);
      errno = e;
    }
  }
  if (transient) {
    int e = errno;
    *transient = !f && (e == EINTR || e == EAGAIN || e == EBUSY || e == ETXTBSY ||
                        e == EMFILE || e == ENFILE);
  }
  return f;
}
