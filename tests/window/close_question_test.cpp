// The close button's question in close mode 1 speaks the game's language: English when the
// game's message file is English, else Japanese.
#include <gtest/gtest.h>

#include "core/engine.h"
#include "platform/headless/headless_host.h"
#include "window/main_window.h"

namespace vt {
namespace {

TEST(CloseQuestion, IsAskedOnceInTheGamesLanguage) {
  struct Case { bool english; const char* text; };
  const Case cases[] = {{false, "終了します。よろしいですか？"}, {true, "The game will end. Are you sure?"}};
  for (const Case& c : cases) {
    HeadlessHost host;
    host.dialogs().SetQuiet(true);
    host.dialogs().KeepMessageBoxes(true);
    host.dialogs().AnswerNextMessageBox(7);  // no
    Engine e(host);
    e.errors.english_labels = c.english;
    e.windows.windows[0].exists = 1;
    e.windows.windows[0].close_mode = 1;
    HostEvent close;
    close.type = HostEvent::Type::CloseRequest;
    host.windows().PushEvent(close);
    PumpEvents(e);
    ASSERT_EQ(host.dialogs().shown_boxes().size(), 1u) << c.text;
    EXPECT_EQ(host.dialogs().shown_boxes()[0].text, c.text);
    EXPECT_EQ(e.life.running, 1) << c.text;
  }
}

}  // namespace
}  // namespace vt
