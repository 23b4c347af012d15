// Included first into the Windows build's test sources that need it: the POSIX calls the tests
// use to set their own environment and read the local time, in the C runtime's terms.
#pragma once
#include <stdlib.h>

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && getenv(name)) return 0;
  return _putenv_s(name, value);
}

// An empty value removes the variable from the C runtime's environment.
inline int unsetenv(const char* name) { return _putenv_s(name, ""); }

#include <time.h>
#ifndef _POSIX_THREAD_SAFE_FUNCTIONS
// The C runtime's thread-safe local time, with its arguments the other way round.
inline struct tm* localtime_r(const time_t* when, struct tm* out) { return localtime_s(out, when) == 0 ? out : nullptr; }
#endif
