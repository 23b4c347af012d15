// One running copy per game folder: a lock named after the instance name, and a knock by which
// a second copy asks the first to raise its window. The lock itself is the platform's
// InstanceLock; this file decides its name.
#pragma once
#include <string>

#include "platform/instance_lock.h"

namespace vt {

class SingleInstance {
 public:
  // Takes the lock for `instance_name` in `runtime_folder`. False when another copy holds it;
  // that copy has then been asked to raise its window.
  bool Acquire(const std::string& runtime_folder, const std::string& instance_name);
  // Answers raise requests of later copies (call once per frame); true when one arrived.
  bool PollRaiseRequest() { return lock_.PollKnock(); }

 private:
  InstanceLock lock_;
};

}  // namespace vt
