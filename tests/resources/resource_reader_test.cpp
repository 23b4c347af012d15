// Pack and resource reading with no engine: a ResourceReader over records of its own, its
// problems handed to the sink it carries (or to nobody), its extension orders used for media
// names.
#include <algorithm>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "resources/pack_fixture.h"
#include "resources/pack_format.h"
#include "resources/resource_reader.h"

namespace vt {
namespace {

// One problem as the sink received it; number arguments written as decimal text.
struct Problem {
  ErrorCode code;
  bool halt;
  std::vector<std::string> args;
  bool operator==(const Problem&) const = default;
};

void Collect(void* target, ErrorCode code, bool halt, ErrorArgs args) {
  Problem p{code, halt, {}};
  for (const ErrorArg& a : args) p.args.push_back(a.is_text ? std::string(a.text) : std::to_string(a.number));
  static_cast<std::vector<Problem>*>(target)->push_back(std::move(p));
}

class ResourceReaderTest : public PackTest {
 protected:
  void SetUp() override {
    PackTest::SetUp();
    resources_.base_folder = dir_ + "/";
  }
  ResourceReader Reader(bool with_sink) {
    return ResourceReader(packs_, resources_, with_sink ? ResourceErrorSink{&Collect, &problems_} : ResourceErrorSink{});
  }
  int Open(const ResourceReader& r, const std::string& name) {
    ResourceFile f;
    return OpenResource(r, f, name);
  }
  PackState packs_;
  ResourceState resources_;
  std::vector<Problem> problems_;
};

TEST_F(ResourceReaderTest, ProblemsReachTheSinkWithTheirArgumentsOrNobody) {
  std::vector<uint8_t> raw = MakeArchive({{"bad.txt", Pattern(100)}, {"ok.txt", Bytes("ok")}});
  std::vector<PackRecord> recs;
  ASSERT_TRUE(ParsePackTable(raw.data() + 32, LoadU32(&raw[12]), 2, recs));
  raw[recs[0].data_offset + 5] ^= 1;  // stored entry damaged, no recovery data
  Write("g.vpf", raw);
  for (bool with_sink : {false, true}) {
    problems_.clear();
    const ResourceReader r = Reader(with_sink);
    ASSERT_EQ(BuildPackDirectory(r), 0);
    EXPECT_EQ(Open(r, "ok.txt"), 0);
    EXPECT_EQ(Open(r, "bad.txt"), -2);
    EXPECT_EQ(Open(r, "none.txt"), -1);
    const std::vector<Problem> expected{{kErrPackEntryCorrupt, false, {".\\g.vpf", "bad.txt"}},
                                        {kErrFileMissing, false, {"none.txt"}}};
    EXPECT_EQ(problems_, with_sink ? expected : std::vector<Problem>{}) << with_sink;
  }
  // A failed build halts the run.
  WritePack("a.vpf", {{"x\\same.txt", Bytes("1")}});
  WritePack("pac/b.vpf", {{"X/Same.txt", Bytes("2")}});
  problems_.clear();
  EXPECT_EQ(BuildPackDirectory(Reader(true)), -1);
  EXPECT_EQ(problems_, (std::vector<Problem>{{kErrDuplicatePackEntry, true, {"x\\same.txt"}}}));
  EXPECT_TRUE(Codes().empty());  // the fixture's engine never hears of any of it
}

TEST_F(ResourceReaderTest, MediaNamesTryTheReadersExtensionOrder) {
  Write("bg/title.png", Bytes("png"));
  Write("bg/title.bmp", Bytes("bmp"));
  Write("se/hit.wav", Bytes("wav"));
  struct Case {
    uint8_t image[4];
    uint8_t sound[2];
    const char* name;
    int kind;
    int result;
    const char* matched;
  } cases[] = {
      {{1, 2, 3, 4}, {1, 2}, "BG/Title", 0, 0, "bg\\title.png"},
      {{2, 1, 3, 4}, {1, 2}, "bg/title", 0, 0, "bg\\title.bmp"},
      {{3, 4, 0, 9}, {1, 2}, "bg/title", 0, 1, ""},           // only jpg and gif are tried
      {{3, 4, 0, 9}, {1, 2}, "bg/title.bmp", 0, 0, "bg\\title.bmp"},  // an extension is kept
      {{1, 2, 3, 4}, {1, 2}, "se/hit", 1, 0, "se\\hit.wav"},
      {{1, 2, 3, 4}, {1, 0}, "se/hit", 1, 1, ""},
  };
  ResourceReader r = Reader(true);
  ASSERT_EQ(BuildPackDirectory(r), 0);
  for (const Case& c : cases) {
    std::copy_n(c.image, 4, r.image_extension_order);
    std::copy_n(c.sound, 2, r.sound_extension_order);
    ResourceFile f;
    std::string matched;
    EXPECT_EQ(ResolveMediaName(r, f, matched, c.name, c.kind), c.result) << c.name;
    EXPECT_EQ(matched, c.matched) << c.name;
  }
  EXPECT_TRUE(problems_.empty());
}

}  // namespace
}  // namespace vt
