// The desktop service of the system this build runs on, for the hosts' assemblies and for tests
// that record what a desktop was asked: the POSIX desktop, or the Windows one.
#pragma once
#if defined(_WIN32)
#include "platform/win32/win32_desktop.h"
namespace vt {
using SystemDesktop = Win32Desktop;
}
#else
#include "platform/posix/posix_desktop.h"
namespace vt {
using SystemDesktop = PosixDesktop;
}
#endif
