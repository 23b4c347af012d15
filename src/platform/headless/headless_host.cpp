// The headless host's window, events and message boxes.
#include "platform/headless/headless_host.h"

#include <cstdio>

namespace vt {

bool HeadlessHost::CreateMainWindow(const WindowSpec& spec) {
  spec_ = spec;
  title_ = spec.title;
  window_ = true;
  visible_ = spec.visible;
  return true;
}

bool HeadlessHost::PollEvent(HostEvent& event) {
  if (events_.empty()) return false;
  event = std::move(events_.front());
  events_.pop_front();
  return true;
}

int HeadlessHost::ShowMessageBox(const std::string& caption, const std::string& text,
                                 const std::vector<MessageBoxButton>& buttons, MessageBoxIcon) {
  boxes_.push_back({caption, text});
  if (!quiet_) std::fprintf(stderr, "[%s]\n%s\n", caption.c_str(), text.c_str());
  if (next_answer_ >= 0) {
    int id = next_answer_;
    next_answer_ = -1;
    return id;
  }
  for (auto& b : buttons)
    if (b.is_default && b.enabled) return b.id;
  for (auto& b : buttons)
    if (b.enabled) return b.id;
  return 0;
}

std::unique_ptr<Host> CreateHeadlessHost() { return std::make_unique<HeadlessHost>(); }

}  // namespace vt
