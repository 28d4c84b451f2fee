#include "platform/last_error.h"

#include <errno.h>

unsigned win_error_from_errno(int err) {
    switch (err) {
        case 0: return 0;
        case EPERM:
        case EACCES:
        case EISDIR: return 5;        // access denied
        case ENOENT: return 2;        // file not found
        case ESRCH: return 87;        // no such process: the parameter (process id) is wrong
        case EINTR: return 995;       // operation aborted
        case EIO: return 1117;        // I/O device error
        case ENXIO:
        case ENODEV: return 15;       // drive not found
        case E2BIG: return 10;        // the environment is incorrect
        case ENOEXEC: return 193;     // not a valid application
        case EBADF: return 6;         // invalid handle
        case ECHILD: return 128;      // no child processes
        case EAGAIN: return 170;      // resource busy
        case ENOMEM: return 8;        // not enough memory
        case EFAULT: return 487;      // invalid address
        case EBUSY:
        case ETXTBSY: return 32;      // sharing violation
        case EEXIST: return 183;      // already exists
        case EXDEV: return 17;        // not same device
        case ENOTDIR: return 267;     // directory name invalid
        case EINVAL: return 87;       // invalid parameter
        case ENFILE:
        case EMFILE: return 4;        // too many open files
        case EFBIG: return 223;       // file too large
        case ENOSPC: return 112;      // disk full
        case ESPIPE: return 132;      // seek on device
        case EROFS: return 19;        // write protected
        case EPIPE: return 109;       // broken pipe
        case ERANGE:
        case EDOM: return 87;         // invalid parameter
        case EDEADLK: return 1131;    // possible deadlock
        case ENAMETOOLONG: return 206;  // file name too long
        case ENOSYS:
        case EOPNOTSUPP: return 50;   // not supported
        case ENOTEMPTY: return 145;   // directory not empty
        case ELOOP: return 1921;      // cannot be resolved by the system (link loop)
        case ETIMEDOUT: return 1460;  // timeout
        case ECONNREFUSED: return 1225;  // remote refused the connection
        case ECONNRESET: return 10054;
        case EHOSTUNREACH: return 1232;  // network location unreachable
        case ENETUNREACH: return 1231;   // network location unreachable
        case EADDRINUSE: return 10048;
        case ENOTSOCK: return 10038;
        case EILSEQ: return 1113;     // no mapping for the character
        default: return 31;           // general failure
    }
}

unsigned os_last_error() { return win_error_from_errno(errno); }

void os_clear_last_error() { errno = 0; }
