// The POSIX side of the platform wall: whole-file and positioned reads with their failures,
// the in-memory scratch file, folder listing, the write that never follows a link, shared memory between a maker and a
// reader, child processes, and the headless host keeping message boxes only when asked.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/files.h"
#include "platform/headless/headless_host.h"
#include "platform/process.h"
#include "platform/shared_memory.h"
#include "support/test_folder.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

TEST(PlatformFiles, WholeFileReadsAndTheirFailures) {
  TestFolder dir;
  dir.Write("a.bin", std::string("abcdef"));
  dir.Write("empty", std::string());
  fs::create_directories(dir.path() + "sub");
  struct Case { const char* name; uint64_t max; FileReadResult want; size_t size; };
  const Case cases[] = {
      {"a.bin", UINT64_MAX, FileReadResult::Ok, 6},   {"a.bin", 6, FileReadResult::Ok, 6},
      {"a.bin", 5, FileReadResult::TooLarge, 0},      {"empty", UINT64_MAX, FileReadResult::Ok, 0},
      {"missing", UINT64_MAX, FileReadResult::CannotOpen, 0}, {"sub", UINT64_MAX, FileReadResult::ReadFailed, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" max ") + std::to_string(c.max));
    std::vector<uint8_t> out{1, 2, 3};
    EXPECT_EQ(ReadWholeFile(dir.path() + c.name, out, c.max), c.want);
    EXPECT_EQ(out.size(), c.size);  // a failure leaves nothing behind
  }
}

TEST(PlatformFiles, KindsAndListingsFollowTheFileSystem) {
  TestFolder dir;
  dir.Write("f", std::string("x"));
  dir.Write("d/inner", std::string("y"));
  fs::create_symlink(dir.path() + "d", dir.path() + "link");
  EXPECT_EQ(GetFileKind(dir.path() + "f"), FileKind::File);
  EXPECT_EQ(GetFileKind(dir.path() + "d"), FileKind::Folder);
  EXPECT_EQ(GetFileKind(dir.path() + "link"), FileKind::Folder);  // links are followed
  EXPECT_EQ(GetFileKind(dir.path() + "none"), FileKind::Missing);
  std::vector<std::string> names = ListFolder(dir.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"d", "f", "link"}));  // no "." or ".."
  EXPECT_TRUE(ListFolder(dir.path() + "none").empty());
}

TEST(PlatformFiles, PositionedReadsGiveExactlyTheBytesThatAreThere) {
  TestFolder dir;
  dir.Write("r", std::string("0123456789"));
  ReadOnlyFile f;
  EXPECT_FALSE(f.Open(dir.path()));  // a folder is no file
  ASSERT_TRUE(f.Open(dir.path() + "r"));
  EXPECT_EQ(f.size(), 10u);
  char buf[4] = {};
  EXPECT_TRUE(f.ReadAt(6, buf, 4));
  EXPECT_EQ(std::string(buf, 4), "6789");
  EXPECT_FALSE(f.ReadAt(7, buf, 4));
  EXPECT_FALSE(f.ReadAt(UINT64_MAX, buf, 1));
  EXPECT_TRUE(f.ReadAt(10, buf, 0));
}

TEST(PlatformFiles, ScratchFileContentIsReplacedWhole) {
  ScratchFile scratch;
  ASSERT_FALSE(scratch.path().empty());
  const uint8_t long_text[] = {'l', 'o', 'n', 'g'}, short_text[] = {'s'};
  std::vector<uint8_t> out;
  for (auto [data, size] : {std::pair{long_text, sizeof long_text}, std::pair{short_text, sizeof short_text},
                            std::pair{long_text, size_t(0)}}) {
    ASSERT_TRUE(scratch.Replace(data, size));
    ASSERT_EQ(ReadWholeFile(scratch.path(), out), FileReadResult::Ok);
    EXPECT_EQ(out, std::vector<uint8_t>(data, data + size));
  }
}

TEST(PlatformFiles, NewFilesNeverReplaceOrFollowWhatIsThere) {
  TestFolder dir;
  const std::string probe = dir.path() + "probe";
  EXPECT_EQ(CreateNewFile(probe), NewFileResult::Created);
  EXPECT_EQ(CreateNewFile(probe), NewFileResult::AlreadyExists);
  EXPECT_TRUE(IsWritable(probe));
  EXPECT_TRUE(RemoveFile(probe));
  EXPECT_EQ(CreateNewFile(dir.path() + "none/probe"), NewFileResult::Failed);

  // Extraction writes files in place, but never through a link someone planted there.
  dir.Write("target", std::string("keep"));
  fs::create_symlink(dir.path() + "target", dir.path() + "planted");
  EXPECT_FALSE(WriteNewFile(dir.path() + "planted", {'x'}));
  ASSERT_TRUE(WriteNewFile(dir.path() + "plain", {'a', 'b'}));
  ASSERT_TRUE(WriteNewFile(dir.path() + "plain", {'c'}));
  std::vector<uint8_t> out;
  ASSERT_EQ(ReadWholeFile(dir.path() + "target", out), FileReadResult::Ok);
  EXPECT_EQ(std::string(out.begin(), out.end()), "keep");
  ASSERT_EQ(ReadWholeFile(dir.path() + "plain", out), FileReadResult::Ok);
  EXPECT_EQ(std::string(out.begin(), out.end()), "c");
}

TEST(PlatformSharedMemory, TheReaderSeesTheMakersBytesAndTheNameGoesWithTheMaker) {
  const std::string name = "/veltan-test-shm." + std::to_string(CurrentProcessId());
  {
    SharedMemory made;
    ASSERT_TRUE(made.Create(name, 64));
    EXPECT_EQ(made.data()[10], 0);  // made zeroed
    made.data()[10] = 42;
    SharedMemory seen;
    ASSERT_TRUE(seen.Open(name, 64));
    EXPECT_EQ(seen.data()[10], 42);
    // Mapping past the section's end would crash on the first touch: refused.
    SharedMemory too_long;
    EXPECT_FALSE(too_long.Open(name, 4096 * 4));
  }
  SharedMemory gone;
  EXPECT_FALSE(gone.Open(name, 64));
}

TEST(PlatformProcess, ChildrenStartEndAndCanBeStopped) {
  EXPECT_FALSE(ExecutablePath().empty());
  EXPECT_NE(CurrentProcessId(), ParentProcessId());
  ChildProcess missing;
  EXPECT_FALSE(missing.Start("/nonexistent/program", {}, ""));
  ChildProcess quick;
  ASSERT_TRUE(quick.Start("/bin/sh", {"-c", "exit 0"}, "/"));
  while (!quick.HasExited()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ChildProcess slow;
  ASSERT_TRUE(slow.Start("/bin/sh", {"-c", "sleep 60"}, ""));
  EXPECT_FALSE(slow.HasExited());
  slow.Terminate();
  EXPECT_TRUE(slow.HasExited());
  // One that ignores the request to end is killed rather than waited for.
  ChildProcess deaf;
  ASSERT_TRUE(deaf.Start("/bin/sh", {"-c", "trap '' TERM; exec sleep 60"}, ""));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // until the trap is set
  deaf.Terminate();
  EXPECT_TRUE(deaf.HasExited());
  // A bare name is found in PATH when asked.
  ChildProcess searched;
  searched.SetSearchPath(true);
  ASSERT_TRUE(searched.Start("true", {}, ""));
  searched.Terminate();
}

TEST(HeadlessHost, MessageBoxesAreKeptOnlyWhenAsked) {
  HeadlessHost host;
  Host& as_host = host;
  host.dialogs().SetQuiet(true);
  const std::vector<MessageBoxButton> ok = {{1, "OK", true, true, true}};
  EXPECT_EQ(as_host.dialogs().ShowMessageBox("a", "first", ok), 1);
  EXPECT_TRUE(host.dialogs().shown_boxes().empty());
  host.dialogs().KeepMessageBoxes(true);
  as_host.dialogs().ShowMessageBox("b", "second", ok);
  ASSERT_EQ(host.dialogs().shown_boxes().size(), 1u);
  EXPECT_EQ(host.dialogs().shown_boxes()[0].text, "second");
}

}  // namespace
}  // namespace vt
