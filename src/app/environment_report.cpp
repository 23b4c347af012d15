// Building and writing the environment report. The graphics line carries the OpenGL version of
// the presentation (major * 10 + minor) under its historical name "DirectX_VER".
#include "app/environment_report.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "common/sjis.h"
#include "core/debug_trace.h"
#include "core/engine.h"
#include "platform/files.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

// Display modes at index 10000 and beyond are never looked at, which bounds the report's length.
constexpr size_t kMaxModes = 10000;

// The result is cut to 1023 bytes by vsnprintf, so a very long device name or description is cut
// short rather than overflowing.
std::string Format(const char* format, ...) {
  char buf[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// Two or more channels count as stereo. A two-channel device with 44.1 kHz 16-bit support gives "▼
// Name: X, 2, 44.1kHz(16-bit), Stereo".
std::string DeviceLine(const SoundDeviceFact& d) {
  return Format("▼ Name: %s, %d, %s, %s", d.name.c_str(), d.channels, BestSoundFormat(d).c_str(),
                d.channels >= 2 ? "Stereo" : "Mono");
}

}  // namespace

// The first flag set wins, from the highest rate down, with 16-bit before 8-bit at each rate. A
// device with both hz44_8 and hz22_16 reports 44.1kHz(8-bit). With no flag it is "Disable".
std::string BestSoundFormat(const SoundDeviceFact& d) {
  if (d.hz44_16) return "44.1kHz(16-bit)";
  if (d.hz44_8) return "44.1kHz(8-bit)";
  if (d.hz22_16) return "22.05kHz(16-bit)";
  if (d.hz22_8) return "22.05kHz,(8-bit)";
  if (d.hz11_16) return "11.025kHz(16-bit)";
  if (d.hz11_8) return "11.025kHz(8-bit)";
  return "Disable";
}

// Reads the lifecycle facts that StartEngine or PrintEnvironmentReport filled in, so one of them
// must run first.
std::vector<std::string> BuildEnvironmentReport(const Engine& e, const EnvironmentFacts& f) {
  const LifecycleState& l = e.life;
  std::vector<std::string> out;
  out.push_back(Format("OS_VER = %d", int(l.os_version_code)));
  out.push_back(Format("CPU_NAME = %s", f.cpu_name.c_str()));
  out.push_back(Format("CPU_MMX = %d", int(f.mmx)));
  out.push_back(Format("CPU_SSE = %d", int(f.sse)));
  out.push_back(Format("CPU_SSE2 = %d", int(f.sse2)));
  out.push_back(Format("CPU_CORENUM = %d", int(l.processor_count)));
  out.push_back(Format("CPU_COREUSE = %d", l.worker_count));
  out.push_back(Format("DirectX_VER = %d", f.graphics_version));
  // Shifting right by 20 turns bytes into whole megabytes and drops the remainder; 1610612736
  // bytes prints as 1536 MB.
  out.push_back(Format("MEM_TOTAL = %u MB", unsigned(f.memory_total >> 20)));
  out.push_back(Format("MEM_AVAIL = %u MB", unsigned(f.memory_available >> 20)));
  out.push_back(Format("SCREEN = %d x %d x %d bit (%dHz)", l.desktop.width, l.desktop.height,
                       l.desktop.bits_per_pixel, l.desktop.refresh_rate));
  out.push_back(Format("ADMIN = %d", int(f.administrator)));
  out.push_back("VIDEO");
  // When displays cannot be listed, one fixed line stands in place of the device lines.
  if (!f.display_devices_known) {
    out.push_back("EnumDisplayDevicesA Not Found.");
  } else {
    for (const DisplayDeviceFact& d : f.displays)
      out.push_back(Format("▼ Name: %s [%s] %s%s", d.description.c_str(), d.name.c_str(), d.state.c_str(),
                           d.extra.c_str()));
  }
  out.push_back("SOUND[OUTPUT]");
  for (const SoundDeviceFact& d : f.outputs) out.push_back(DeviceLine(d));
  out.push_back("SOUND[INPUT]");
  for (const SoundDeviceFact& d : f.inputs) out.push_back(DeviceLine(d));
  out.push_back("DISPLAYMODE");
  // Modes of 8 bits or fewer are skipped, but i still counts them. The bracketed number is the
  // position in the host's list, so a 16-bit 800x600 mode at index 5 prints "[  5] 800x 600 16 bit
  // (60 Hz)".
  for (size_t i = 0; i < f.modes.size() && i < kMaxModes; ++i) {
    const DisplayModeFact& m = f.modes[i];
    if (m.bits <= 8) continue;
    out.push_back(Format("[%3d]%4dx%4d %2d bit (%d Hz)", int(i), m.width, m.height, m.bits, m.refresh));
  }
  return out;
}

// The file at the trace path is removed first, so the report is not mixed with older content. Each
// line is converted to CP932, and characters CP932 lacks are lost.
int WriteEnvironmentReport(Engine& e) {
  RemoveFile(DebugTracePath(e));
  for (const std::string& line : BuildEnvironmentReport(e, e.host->desktop().QueryEnvironment()))
    DebugTrace(e, Utf8ToSjisLossy(line));
  return 0;
}

// --report returns before StartEngine, so this repeats its fact gathering in the same order.
int PrintEnvironmentReport(Engine& e) {
  // The facts start-up gathers before the report (the worker count needs the user settings).
  e.resources.base_folder = e.options.game_dir;
  LoadUserSettings(e);
  LifecycleState& l = e.life;
  // The count is clamped to 1..127 so that it fits int8_t; a host answer of 0 becomes 1 and 256
  // becomes 127.
  l.processor_count = int8_t(std::clamp(e.host->desktop().ProcessorCount(), 1, 127));
  // Workers are the configured core use, capped by the processors; core_use 8 on 4 processors
  // gives 4.
  l.worker_count = std::min<int>(e.config.core_use, std::max<int>(1, l.processor_count));
  l.desktop = e.host->windows().GetDesktopInfo();
  // A rate under 60 Hz is stored as -1, which the SCREEN line then prints as "(-1Hz)".
  if (l.desktop.refresh_rate < 60) l.desktop.refresh_rate = -1;
  for (const std::string& line : BuildEnvironmentReport(e, e.host->desktop().QueryEnvironment()))
    std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace vt
