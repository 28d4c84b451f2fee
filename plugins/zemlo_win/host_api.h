// What the plug-in sees of the interpreter that loads it: opaque records, the
// command-handler form, and the engine routines handed over at load time.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {

struct zemloInterp;
struct zemloVar;
struct zemloCallFrame;
struct zemloCmd;

typedef int (*zemloCmdFunc)(zemloInterp *interp, int argc, char **argv, void *privdata);

// The routines, in the order the engine hands them to _export_common_routines.
typedef zemloVar *(*HostGetVar)(zemloInterp *, const char *name, int level);
typedef int (*HostSetVar)(zemloInterp *, const char *name, const char *value);
typedef char *(*HostHeapAppend)(char **buf, const char *s, int n);
typedef char *(*HostHeapFree)(char **p);
typedef zemloCallFrame *(*HostGetCallFrame)(zemloInterp *, int level);
typedef int (*HostFindCommandIndex)(zemloCmd *commands, int count, const char *name);
typedef zemloCmd *(*HostGetCommand)(zemloInterp *, const char *name);
typedef int (*HostTokenise)(const char *text, char ***list, short count_only);
typedef void (*HostArgvFree)(char ***list, int count);
typedef int (*HostSetResult)(zemloInterp *, const char *text, int len);
typedef void *(*HostMalloc)(size_t);
typedef void (*HostFree)(void *);
typedef int (*HostGetArrayElement)(zemloInterp *, const char *array, const char *subscript, char **out, short nocase);
typedef int (*HostSetArrayElement)(zemloInterp *, const char *array, const char *subscript, const char *value,
                                   short is_const, short is_static, short nocase);
typedef int (*HostArgvAppend)(char ***list, int count, char **items, int nitems, int max);
typedef int (*HostUnsetVar)(zemloInterp *, const char *name);
typedef int (*HostSetOrGetVar)(zemloInterp *, const char *name, const char *value, short report);

}  // extern "C"
