// The checking builds (debug, sanitizers) verify every use of a kept form
// against its text and take the general paths. ZEMLO_FAST_PATHS (a build
// option) gives a sanitizer build the release build's paths and pools
// instead, so that the sanitizers and the fuzzer see those too.
#pragma once

#if (!defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)) && !defined(ZEMLO_FAST_PATHS)
#define ZEMLO_KEPT_VERIFYING 1
#else
#define ZEMLO_KEPT_VERIFYING 0
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ZEMLO_FAST_PATHS)
#define ZEMLO_NO_SPARE_BLOCKS 1  // the address sanitizer should see every block's life
#else
#define ZEMLO_NO_SPARE_BLOCKS 0
#endif
const bool zemlo_kept_verifying = ZEMLO_KEPT_VERIFYING;
