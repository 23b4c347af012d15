// Watch mode: polling the sources, recompiling and restarting the game in place.
#include "app/watch_mode.h"

#include <cstdio>
#include <mutex>

#include "common/sjis.h"
#include "core/engine.h"
#include "graphics/layer_tree.h"
#include "platform/files.h"
#include "sound/sound.h"
#include "vm/script_system.h"
#include "platform/text_encoding.h"
#include "platform/host.h"

namespace vt {
namespace {

// The compiler's messages in a message box: the first lines are enough to find the fault.
std::string BoxText(const std::string& messages) {
  std::string text = "The scripts did not compile; the game goes on as it was.\n\n";
  int lines = 0;
  for (size_t i = 0; i < messages.size() && lines < 20; ++i) {
    text += messages[i];
    if (messages[i] == '\n') ++lines;
  }
  if (lines >= 20) text += "...\n";
  return text;
}

// Takes every layer of the main screen away, as layer deletions would.
void ClearScreenLayers(Engine& e) {
  LayerNode* screen = e.windows.windows[0].root_layer;
  if (!screen) return;
  LayerNode* c = screen->first_child;
  while (c) {
    LayerNode* next = c->next;
    MarkDirty(c);
    if (c->is_group() || c->first_child) DestroyLayerSubtree(e, c);
    DestroyLayerNode(e, c);
    c = next;
  }
  e.layers_changed = 1;
}

// Unloads every sound of the game's sound tree and takes its nodes out, as sound deletions
// would; the engine's own silent channel stays.
void RemoveSounds(Engine& e, SoundNode* group) {
  SoundNode* c = group->first_child;
  while (c) {
    SoundNode* next = c->next;
    if (c->is_group()) RemoveSounds(e, c);
    PostSoundRequest(e, c, kReqUnload, 0);
    if (c->record) WaitForSoundIdle(e, c->record);
    {
      std::lock_guard<std::mutex> lock(e.sound.lock);
      UnlinkNode(c);
      c->parent = nullptr;
      c->name.clear();
      e.sound.removed.push_back(c);  // a request still in the ring may name it
    }
    c = next;
  }
}

}  // namespace

bool StartWatching(Engine& e, WatchMode& w) {
  w = WatchMode{};
  if (e.resources.compiler_memory.empty()) {
    std::fprintf(stderr, "veltan: warning: --watch needs the development layout (a project.vtp in the game "
                         "folder and vtcom beside veltan, or the compiler at system/VTCom/VTCom in the "
                         "game folder; no packed game); nothing is watched\n");
    return false;
  }
  w.folder = e.config.project_folder.empty() ? e.options.game_dir : SjisToUtf8Lossy(e.config.project_folder);
  w.sources = TakeSourceSnapshot(w.folder);
  w.next_poll_ms = e.host->clock().NowMs() + kWatchPollMs;
  w.active = true;
  std::fprintf(stderr, "veltan: watching %zu source files in %s\n", w.sources.size(), w.folder.c_str());
  return true;
}

int WatchStep(Engine& e, WatchMode& w) {
  if (!w.active) return 0;
  uint32_t now = e.host->clock().NowMs();
  if (int32_t(now - w.next_poll_ms) < 0) return 0;
  w.next_poll_ms = now + kWatchPollMs;
  SourceSnapshot current = TakeSourceSnapshot(w.folder);
  if (current == w.sources) {
    w.has_pending = false;
    return 0;
  }
  const uint64_t real_now = e.host->clock().RealMicros();
  if (!w.has_pending || current != w.pending) {
    w.pending = std::move(current);
    w.has_pending = true;
    w.pending_since_us = real_now;
    return 0;
  }
  if (real_now - w.pending_since_us < kWatchSettleUs) return 0;
  // Broken sources are tried once; the next save tries again.
  w.sources = std::move(current);
  w.has_pending = false;
  std::string messages;
  if (RecompileSources(e, e.host->desktop().GetUserFolders().runtime, messages) != 0) {
    ++w.failed_compiles;
    w.last_messages = messages;
    if (!e.host->IsHeadless()) std::fprintf(stderr, "%s", messages.c_str());
    std::fprintf(stderr, "veltan: watch: the scripts did not compile; the game goes on as it was\n");
    e.host->dialogs().ShowMessageBox("VEL-TAN compile error", BoxText(messages), {{1, "OK", true, true, true}},
                           MessageBoxIcon::Error);
    return 0;
  }
  if (RestartGame(e) != 0) return -1;
  ++w.restarts;
  std::fprintf(stderr, "veltan: watch: recompiled; the game starts again\n");
  return 1;
}

int RestartGame(Engine& e) {
  ShutdownScriptSystem(e);
  ClearScreenLayers(e);
  if (SoundNode* root = e.sound.tree.root) {
    for (SoundNode* c = root->first_child; c; c = c->next)
      if (c->is_group()) RemoveSounds(e, c);  // "S0": the game's sounds; the silent channel stays
  }
  // A new game may show its own first error and warnings again.
  e.errors.dialog_shown = false;
  e.errors.warned.clear();
  if (LoadScriptSystem(e) != 0) {
    e.life.quit_flag = 1;
    return 1;
  }
  return 0;
}

}  // namespace vt
