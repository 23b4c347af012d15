// The one version of the engine and its tools. The number comes from the build (project()'s
// VERSION in CMakeLists.txt, passed as VELTAN_VERSION_STRING), so `veltan --version` and every
// tool's `--version` print the same thing.
#pragma once

#ifndef VELTAN_VERSION_STRING
#define VELTAN_VERSION_STRING "0.0.0-unknown"
#endif

namespace vt {

inline constexpr char kVersion[] = VELTAN_VERSION_STRING;

}  // namespace vt
