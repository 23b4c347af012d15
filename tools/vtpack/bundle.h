// vtpack bundle: a single-file game made of the engine executable, a block header, an optional
// preview picture (which makes it a screen-saver build) and one pack archive.
#pragma once

namespace vt::vtpack {

// The whole sub-command: argv[1] is "bundle". Returns the exit status.
int BundleMain(int argc, char** argv);

}  // namespace vt::vtpack
