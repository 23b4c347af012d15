// The stop signals' handler and the main loop's side of it.
#include "app/stop_signals.h"

#include <atomic>
#include <csignal>

#include "core/engine.h"
#include "platform/host.h"
#include "window/main_window.h"

namespace vt {
namespace {

// Signals received and signals already turned into close requests. A signal handler can only
// reach the program through globals; a lock-free atomic is safe to touch there.
std::atomic<int> g_received{0};
int g_taken = 0;
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) {
  if (g_received.fetch_add(1) > 0) {
    // The second signal: the player insists, so the default action ends the process now.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
  }
}

}  // namespace

void InstallStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
}

void TakeStopSignal(Engine& e) {
  const int received = g_received.load();
  if (received == g_taken) return;
  g_taken = received;
  HostEvent close;
  close.type = HostEvent::Type::CloseRequest;
  HandleEvent(e, close);
}

}  // namespace vt
