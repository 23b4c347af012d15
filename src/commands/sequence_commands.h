// SEQUENCE_FRAME, SEQUENCE_RELEASE and SEQUENCE_INFO: loading an image sequence file, copying
// its frames into layers, releasing it and reading its header values.
#pragma once

namespace vt {

struct Engine;

int SequenceFrameCommand(Engine& e);
int SequenceReleaseCommand(Engine& e);
int SequenceInfoCommand(Engine& e);

}  // namespace vt
