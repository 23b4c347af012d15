// The one error list: every number appears once, every code the engine can report has a text
// in English and in Japanese (the message file's pair, or the built-in text the engine shows in
// either language), and the engine's built-in texts are the list's.
#include "core/error_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/engine.h"
#include "core/error_report.h"
#include "platform/text_encoding.h"

namespace vt {
namespace {

TEST(ErrorList, NoTwoEntriesShareANumber) {
  std::set<int32_t> seen;
  for (const ErrorListEntry& entry : kErrorList)
    EXPECT_TRUE(seen.insert(entry.number).second) << entry.number << " " << entry.name;
}

TEST(ErrorList, EveryCodeHasAnEnglishAndAJapaneseText) {
  for (const ErrorListEntry& entry : kErrorList) {
    SCOPED_TRACE(entry.name);
    // The message file carries a code in both languages or not at all.
    EXPECT_EQ(entry.english != nullptr, entry.japanese != nullptr);
    if (!entry.english) {
      ASSERT_NE(entry.built_in, nullptr);  // shown whatever the file's language
      EXPECT_NE(std::string(entry.built_in), "");
      continue;
    }
    // Each file text names its own code, so a player's report identifies the fault.
    const std::string number = std::to_string(entry.number);
    EXPECT_EQ(std::string(entry.english).rfind("Error " + number + ": ", 0), 0u) << entry.english;
    EXPECT_EQ(std::string(entry.japanese).rfind("エラー " + number + ": ", 0), 0u) << entry.japanese;
  }
}

TEST(ErrorList, TheEngineShowsTheBuiltInTexts) {
  const ErrorState no_file;
  const std::string fallback(LookupErrorText(no_file, -1));
  for (const ErrorListEntry& entry : kErrorList)
    EXPECT_EQ(LookupErrorText(no_file, entry.number),
              entry.built_in ? Utf8ToSjisLossy(entry.built_in) : fallback)
        << entry.name;
}

}  // namespace
}  // namespace vt
