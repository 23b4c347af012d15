// The text window and font commands: MESSAGE_TEXT, MESSAGE_VALUE, MESSAGE_END, MESSAGE_WINDOW,
// MESSAGE_QUERY, FONT_SETTINGS and FONT_QUERY.
#pragma once

namespace vt {

struct Engine;

int MessageTextCommand(Engine& e);
int MessageValueCommand(Engine& e);
int MessageEndCommand(Engine& e);
int MessageWindowCommand(Engine& e);
int MessageQueryCommand(Engine& e);
int FontSettingsCommand(Engine& e);
int FontQueryCommand(Engine& e);

}  // namespace vt
