// One running copy per game folder: a lock file named after the instance name, and a local
// socket over which a second copy asks the first to raise its window.
#pragma once
#include <string>

namespace vt {

class Host;

class SingleInstance {
 public:
  SingleInstance() = default;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Takes the lock for `instance_name` in `runtime_folder`. False when another copy holds it;
  // that copy has then been asked to raise its window.
  bool Acquire(const std::string& runtime_folder, const std::string& instance_name);
  // Answers raise requests of later copies (call once per frame); true when one arrived.
  bool PollRaiseRequest();

 private:
  int lock_fd_ = -1;
  int listen_fd_ = -1;
  std::string socket_path_;
};

}  // namespace vt
