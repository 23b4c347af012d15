// The engine's program entry: parse the command line, choose the host, run.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/environment_report.h"
#include "engine/lifecycle.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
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
    std::fprintf(stderr, "veltan: no window system available; run with --headless\n");
    return 2;
  }
  vt::Engine engine(*host);
  std::string error;
  if (!vt::ParseCommandLine(engine, args, error)) {
    std::fprintf(stderr, "veltan: %s\nusage: veltan [--game DIR] [--headless] [--max-frames N] "
                 "[--screenshot FRAME:FILE] [--watchdog SECONDS] [--report] [/info] [/vtcfg]\n"
                 "       [--input-script FILE] [--record-input FILE]\n", error.c_str());
    return 2;
  }
  if (report) return vt::PrintEnvironmentReport(engine);
  return vt::RunEngineProcess(engine);
}
