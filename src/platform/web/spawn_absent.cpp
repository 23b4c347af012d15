// The browser starts no programs: the C library of the browser build has posix_spawn (which
// fails) but not posix_spawnp, which the POSIX process service calls; this one fails the same way.
#include <spawn.h>

#include <cerrno>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
  return ENOSYS;
}
