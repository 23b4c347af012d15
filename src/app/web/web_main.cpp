// The browser build's program entry. A --headless run (the page's ?frames=N mode) runs on the
// virtual clock inside main as on the desktop. Otherwise the engine starts on the page's canvas
// and its frame step becomes the browser's main loop callback: the page has one thread, so the
// engine may never loop or wait inside a call; the engine lives on the heap because main's
// stack is given up when the loop is installed.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/bundle_startup.h"
#include "app/build_info.h"
#include "app/lifecycle.h"
#include "app/startup_hints.h"
#include "core/engine.h"
#include "platform/host.h"
#include "window/main_window.h"

namespace {

struct WebRun {
  std::unique_ptr<vt::Host> host;
  std::unique_ptr<vt::Engine> engine;
};

// Ends the run: the same shutdown and status as the desktop's, then the page learns the status
// through Module.onExit.
void Finish(WebRun* run, int started) {
  vt::Engine& e = *run->engine;
  vt::ShutdownEngine(e);
  if (started == 0) vt::WarnUntakenScreenshots(e);
  const int status = started != 0 ? (e.life.ended_by_switch ? 0 : 1) : vt::ExitStatus(e);
  run->engine.reset();
  run->host.reset();
  delete run;
  emscripten_force_exit(status);
}

// One browser frame: one engine frame, then the events that came.
void Step(void* arg) {
  auto* run = static_cast<WebRun*>(arg);
  vt::Engine& e = *run->engine;
  if (e.life.running) {
    if (e.life.quit_flag || vt::FrameTick(e) != 0) vt::RequestQuit(e);
    vt::PumpEvents(e);
  }
  if (!e.life.running) {
    emscripten_cancel_main_loop();
    Finish(run, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  std::string information;
  if (vt::InformationRequest(args, information)) {
    std::fputs(information.c_str(), stdout);
    return 0;
  }
  bool headless = false;
  for (auto& a : args)
    if (a == "--headless") headless = true;
  auto* run = new WebRun;
  run->host = headless ? vt::CreateHeadlessHost() : vt::CreateSdlHost();
  if (!run->host) {
    std::fprintf(stderr, "veltan: the page's canvas cannot be opened\n");
    return 1;
  }
  run->engine = std::make_unique<vt::Engine>(*run->host);
  vt::Engine& e = *run->engine;
  std::string error;
  if (!vt::ParseCommandLine(e, args, error)) {
    std::fprintf(stderr, "veltan: %s\n", error.c_str());
    return 2;
  }
  if (headless) return vt::RunEngineProcess(e);
  // One page runs one copy: there is no other instance to lock out.
  if (vt::DetectEmbeddedData(e) != 0) return 1;
  const int started = vt::StartEngine(e);
  if (started != 0) {
    Finish(run, started);
    return 1;
  }
  vt::PumpEvents(e);
  // 0 frames per second: the browser's own display rate (requestAnimationFrame).
  emscripten_set_main_loop_arg(Step, run, 0, 1);
  return 0;
}
