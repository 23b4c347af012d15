// The environment report: its lines in order and format from known facts, and the report of
// this machine (`veltan --report`) checked against what the system itself says.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>  // WEXITSTATUS and WIFEXITED for pclose results
#include <fstream>
#include <regex>
#include <sstream>

#include "core/engine.h"
#include "app/environment_report.h"
#include "platform/headless/headless_host.h"

namespace vt {
namespace {

TEST(EnvironmentReport, LinesFollowTheFixedOrderAndFormats) {
  HeadlessHost host;
  Engine e(host);
  e.life.os_version_code = 255;
  e.life.processor_count = 8;
  e.life.worker_count = 2;
  e.life.desktop.width = 2560;
  e.life.desktop.height = 1440;
  e.life.desktop.bits_per_pixel = 32;
  e.life.desktop.refresh_rate = 144;
  EnvironmentFacts f;
  f.cpu_name = "Test CPU @ 3.0GHz";
  f.mmx = f.sse2 = true;
  // (16 << 30) + 12345 bytes is 16384 MB plus a remainder under one MB, and the expected line
  // reads 16384 MB, so the remainder is dropped rather than rounded up; 3 << 20 bytes gives
  // exactly 3 MB.
  f.memory_total = (16ull << 30) + 12345;
  f.memory_available = 3ull << 20;
  f.administrator = true;
  f.graphics_version = 45;
  f.display_devices_known = true;
  // The fourth field carries its own leading space, so " primary" is appended straight after
  // "attached" and an empty one leaves "attached" with nothing after it.
  f.displays = {{"Built-in", "x11:0", "attached", " primary"}, {"HDMI", "x11:1", "attached", ""}};
  // A mode's bracketed index is its position in this list, and widths and heights are padded to
  // four columns, which is why 800x600 prints as "[  2] 800x 600".
  f.modes = {{2560, 1440, 32, 144}, {640, 480, 8, 60}, {800, 600, 16, 75}};
  // Although it has two formats, Speakers shows only 44.1kHz(16-bit), the best one; two channels
  // print Stereo and Mic's one channel prints Mono.
  SoundDeviceFact stereo{"Speakers", 2};
  stereo.hz44_16 = stereo.hz22_8 = true;
  SoundDeviceFact mono{"Mic", 1};
  mono.hz22_8 = mono.hz11_16 = true;
  // With six channels and no format flag, Dead prints Disable for the format and Stereo for its
  // channels.
  SoundDeviceFact none{"Dead", 6};
  f.outputs = {stereo, none};
  f.inputs = {mono};
  const std::vector<std::string> expected = {
      "OS_VER = 255",
      "CPU_NAME = Test CPU @ 3.0GHz",
      "CPU_MMX = 1",
      "CPU_SSE = 0",
      "CPU_SSE2 = 1",
      "CPU_CORENUM = 8",
      "CPU_COREUSE = 2",
      "DirectX_VER = 45",
      "MEM_TOTAL = 16384 MB",
      "MEM_AVAIL = 3 MB",
      "SCREEN = 2560 x 1440 x 32 bit (144Hz)",
      "ADMIN = 1",
      "VIDEO",
      "▼ Name: Built-in [x11:0] attached primary",
      "▼ Name: HDMI [x11:1] attached",
      "SOUND[OUTPUT]",
      "▼ Name: Speakers, 2, 44.1kHz(16-bit), Stereo",
      "▼ Name: Dead, 6, Disable, Stereo",
      "SOUND[INPUT]",
      "▼ Name: Mic, 1, 22.05kHz,(8-bit), Mono",
      "DISPLAYMODE",
      "[  0]2560x1440 32 bit (144 Hz)",
      "[  2] 800x 600 16 bit (75 Hz)",  // the 8-bit mode is left out, its index stays taken
  };
  EXPECT_EQ(BuildEnvironmentReport(e, f), expected);

  // Index 13 is the line right after VIDEO at index 12; without known display devices, this single
  // line takes the place of the display names.
  f.display_devices_known = false;
  std::vector<std::string> lines = BuildEnvironmentReport(e, f);
  ASSERT_GT(lines.size(), 13u);
  EXPECT_EQ(lines[13], "EnumDisplayDevicesA Not Found.");
}

// The member pointer lets one loop set any of the six flags, which are listed from best to worst.
TEST(EnvironmentReport, BestFormatIsTheFirstThatMatches) {
  struct Case {
    bool SoundDeviceFact::*flag;
    const char* text;
  };
  const Case cases[] = {
      {&SoundDeviceFact::hz44_16, "44.1kHz(16-bit)"}, {&SoundDeviceFact::hz44_8, "44.1kHz(8-bit)"},
      {&SoundDeviceFact::hz22_16, "22.05kHz(16-bit)"}, {&SoundDeviceFact::hz22_8, "22.05kHz,(8-bit)"},
      {&SoundDeviceFact::hz11_16, "11.025kHz(16-bit)"}, {&SoundDeviceFact::hz11_8, "11.025kHz(8-bit)"},
  };
  // Each format with every lower one also present still names itself.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SoundDeviceFact d;
    // Sets format i and every worse one: for i = 3 that is hz22_8, hz11_16 and hz11_8, and the
    // expected answer is "22.05kHz,(8-bit)", the best of them.
    for (size_t j = i; j < std::size(cases); ++j) d.*(cases[j].flag) = true;
    EXPECT_EQ(BestSoundFormat(d), cases[i].text);
  }
  // A device with no format flag at all reports Disable.
  EXPECT_EQ(BestSoundFormat(SoundDeviceFact{}), "Disable");
}

// A file that cannot be opened gives an empty string, which then fails the regex searches that use
// it.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EnvironmentReport, ThisMachineAgreesWithTheSystem) {
  FILE* p = popen((std::string(VELTAN_BINARY_DIR) + "/veltan --report --headless").c_str(), "r");
  ASSERT_TRUE(p);
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // WEXITSTATUS takes the exit code from pclose's status, so the report run must end with exit
  // code 0.
  ASSERT_EQ(WEXITSTATUS(pclose(p)), 0);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);

  const char* formats[] = {
      R"(OS_VER = \d+)", R"(CPU_NAME = .*)", R"(CPU_MMX = [01])", R"(CPU_SSE = [01])", R"(CPU_SSE2 = [01])",
      R"(CPU_CORENUM = \d+)", R"(CPU_COREUSE = [12])", R"(DirectX_VER = \d+)", R"(MEM_TOTAL = \d+ MB)",
      R"(MEM_AVAIL = \d+ MB)", R"(SCREEN = \d+ x \d+ x \d+ bit \(-?\d+Hz\))", R"(ADMIN = [01])", "VIDEO",
  };
  // Keeps the indexing below in range: the thirteen fixed lines must be present, with at least
  // four more after them.
  ASSERT_GE(lines.size(), std::size(formats) + 4) << out;
  for (size_t i = 0; i < std::size(formats); ++i)
    EXPECT_TRUE(std::regex_match(lines[i], std::regex(formats[i]))) << lines[i];
  // The sections follow in order, each line of a section in its format.
  const std::regex device(R"(▼ Name: .*, \d+, (44\.1kHz\((16|8)-bit\)|22\.05kHz,?\((16|8)-bit\)|11\.025kHz\((16|8)-bit\)|Disable), (Mono|Stereo))");
  const std::regex display(R"(▼ Name: .* \[.*\] .*)");
  // The index is right-aligned in three columns, width and height in four each, and the bit depth
  // in two.
  const std::regex mode(R"(\[[ \d]{3}\][ \d]{4}x[ \d]{4} [ \d]\d bit \(\d+ Hz\))");
  std::vector<std::string> sections;
  // Starts at the VIDEO line, so sections holds a header before sections.back() is read for any
  // later line.
  for (size_t i = std::size(formats) - 1; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l == "VIDEO" || l == "SOUND[OUTPUT]" || l == "SOUND[INPUT]" || l == "DISPLAYMODE") {
      sections.push_back(l);
      continue;
    }
    const std::string& s = sections.back();
    const bool ok = s == "VIDEO" ? l == "EnumDisplayDevicesA Not Found." || std::regex_match(l, display)
                    : s == "DISPLAYMODE" ? std::regex_match(l, mode)
                                         : std::regex_match(l, device);
    EXPECT_TRUE(ok) << s << ": " << l;
  }
  EXPECT_EQ(sections, (std::vector<std::string>{"VIDEO", "SOUND[OUTPUT]", "SOUND[INPUT]", "DISPLAYMODE"}));

  // Parses the number after the first line that begins with "KEY = "; a missing key records a
  // failure and returns -1, so the checks that use it fail as well.
  auto value = [&](const std::string& key) {
    for (const std::string& l : lines)
      if (l.rfind(key + " = ", 0) == 0) return std::stoll(l.substr(key.size() + 3));
    ADD_FAILURE() << "no " << key;
    return -1LL;
  };
  EXPECT_GT(value("MEM_TOTAL"), 0);
  EXPECT_GT(value("MEM_AVAIL"), 0);
  EXPECT_LE(value("MEM_AVAIL"), value("MEM_TOTAL"));
  EXPECT_GE(value("CPU_CORENUM"), 1);
  EXPECT_LE(value("CPU_COREUSE"), value("CPU_CORENUM"));

  // The feature bits are the ones the kernel lists for the processor.
  const std::string cpuinfo = ReadText("/proc/cpuinfo");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(cpuinfo, m, std::regex("\nflags\\s*:([^\n]*)")));
  // The trailing space lets the last flag match " flag " too, and matching whole space-separated
  // words keeps "sse" from matching inside "sse2".
  const std::string flags = m[1].str() + " ";
  for (const char* flag : {"mmx", "sse", "sse2"}) {
    const bool listed = flags.find(std::string(" ") + flag + " ") != std::string::npos;
    std::string key = std::string("CPU_") + flag;
    for (char& c : key) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(value(key), listed ? 1 : 0) << flag;
  }
  // Administrator means the superuser: the effective user id is 0.
  std::smatch uid;
  const std::string status = ReadText("/proc/self/status");
  // The Uid line lists the real id first and then the effective id, and the capture takes the
  // second of the two.
  ASSERT_TRUE(std::regex_search(status, uid, std::regex("Uid:\\s*\\d+\\s+(\\d+)")));
  EXPECT_EQ(value("ADMIN"), uid[1].str() == "0" ? 1 : 0);
}

}  // namespace
}  // namespace vt
