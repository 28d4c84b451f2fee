// Stands in for the graphics plug-in: finds the host's key queue by name at
// run time, as the plug-in does, and pushes an extended key and a letter.
#include <dlfcn.h>

extern "C" int push_test_keys() {
  typedef void (*push_fn)(int);
  push_fn push = (push_fn)dlsym(RTLD_DEFAULT, "console_key_push");
  if (!push) return 0;
  push(224);
  push(72);
  push('q');
  return 1;
}
