// The engine's program entry: parse the command line, choose the host, run.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/build_info.h"
#include "core/engine.h"
#include "app/environment_report.h"
#include "app/lifecycle.h"
#include "app/stop_signals.h"
#include "platform/host.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  // --help and --version answer before any window, game or lock is touched.
  std::string information;
  if (vt::InformationRequest(args, information)) {
    std::fputs(information.c_str(), stdout);
    return 0;
  }
  bool headless = false;
  for (auto& a : args)
    if (a == "--headless") headless = true;
  // "--report": the environment report on stdout, for players asked by support.
  bool report = false;
  for (size_t i = 1; i < args.size(); ++i)
    if (args[i] == "--report") {
      report = true;
      args.erase(args.begin() + long(i));
      break;
    }
  std::unique_ptr<vt::Host> host = headless ? vt::CreateHeadlessHost() : vt::CreateSdlHost();
  if (!host && report) host = vt::CreateHeadlessHost();  // the report without a window system
  if (!host) {
    std::fprintf(stderr, "veltan: no display can be opened (DISPLAY is \"%s\"); run with --headless to play without a window\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
    return 1;
  }
  vt::Engine engine(*host);
  std::string error;
  if (!vt::ParseCommandLine(engine, args, error)) {
    std::fprintf(stderr, "veltan: %s\n%sveltan --help lists every option\n", error.c_str(),
                 vt::EngineUsageText().substr(0, vt::EngineUsageText().find('\n') + 1).c_str());
    return 2;
  }
  if (report) return vt::PrintEnvironmentReport(engine);
  vt::InstallStopSignals();
  return vt::RunEngineProcess(engine);
}
