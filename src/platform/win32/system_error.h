// The system's last error as the errno numbers the platform interfaces report.
#pragma once

namespace vt {

// GetLastError() as ENOENT, EACCES, ENOSPC, EEXIST or EIO.
int LastErrorAsErrno();

}  // namespace vt
