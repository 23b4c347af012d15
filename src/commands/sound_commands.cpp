// SOUND creates sound nodes, loads files into them and changes their playback; SOUND_DELETE
// unloads and removes a sound or a whole channel; SOUND_INFO reads one property. The commands
// never touch the audio device for playback: they post requests to the sound thread and wait
// for the ones whose result the script may rely on at once (load, play, pause and resume, and
// unload before a reload).
#include "commands/sound_commands.h"

#include <string>

#include "platform/text_encoding.h"
#include "core/engine.h"
#include "core/error_codes.h"
#include "core/error_report.h"
#include "resources/resource.h"
#include "sound/sound.h"
#include "vm/command_args.h"
#include "vm/command_numbers.h"
#include "vm/script_paths.h"
#include "vm/variables.h"

namespace vt {
namespace {

enum SoundArg : int {
  kPath = 0, kAudible = 1, kFile = 2, kPlay = 3, kPause = 4, kFade = 5, kStart = 6,
  kLoopStart = 7, kEnd = 8, kPlays = 9, kVolume = 10, kPan = 11, kFrequency = 12,
};
constexpr int kInfoResult = 22;

int32_t Arg32(const Engine& e, int id) { return int32_t(ArgInt(e, id)); }

// The node a sound path names, or null; `group` tells whether the path named a channel. -1
// after a reported path error.
int FindSoundNode(Engine& e, SoundNode*& node, std::string& path, bool& group) {
  int8_t kind = NormalizeLayerPath(e, path, ArgText(e, kPath), "S0", false);
  if (kind < 0) return -1;
  group = kind == 1;
  node = e.sound.tree.root
             ? FindNode(e.sound.tree.root, path, group ? kSelectGroup : kSelectLeaf)
             : nullptr;
  return 0;
}

// A new node with a fresh record at priority 1; null after a reported error.
SoundNode* CreateSoundNode(Engine& e, const std::string& path, bool group) {
  SoundNode* root = e.sound.tree.root;
  if (!root) return nullptr;
  // The parent is found (and a missing one reported) outside the lock: only this thread
  // changes the tree's shape, so reading it needs no lock.
  SoundNode* parent = ResolveParentPath(e, path, root);
  if (!parent) return nullptr;
  std::lock_guard<std::mutex> lock(e.sound.lock);
  auto* node = new SoundNode;
  node->name = std::string(SplitLastComponent(path).last);
  node->kind = group ? NodeKind::Group : NodeKind::Leaf;
  node->name_hash = KindedNameHash(node->name, node->kind);
  AttachSoundRecord(e, node);
  InsertChild(parent, node, 1);
  return node;
}

// Unloads one node, waits until it is idle and takes it out of the tree. The node stays
// allocated: a request still in the ring may name it.
void RemoveSoundNode(Engine& e, SoundNode* node) {
  UnloadSoundAndWait(e, node);
  std::lock_guard<std::mutex> lock(e.sound.lock);
  UnlinkNode(node);
  node->parent = nullptr;
  node->name.clear();
  e.sound.removed.push_back(node);
}

void RemoveChildren(Engine& e, SoundNode* group) {
  SoundNode* c = group->first_child;
  while (c) {
    SoundNode* next = c->next;
    if (c->is_group()) RemoveChildren(e, c);
    RemoveSoundNode(e, c);
    c = next;
  }
}

// Loads the file of argument `kFile`: 0 loaded (or nothing found: `found` false), -1 error.
int LoadFile(Engine& e, SoundNode* node, bool& found) {
  SoundRecord* r = node->record;
  found = false;
  bool busy;
  {
    std::lock_guard<std::mutex> lock(e.sound.lock);
    busy = r->state != kSoundIdle;
  }
  if (busy && !UnloadSoundAndWait(e, node)) return -1;
  ResourceFile file;
  std::string resolved;
  const std::string name(ArgText(e, kFile));
  const int rc = ResolveMediaName(e, file, resolved, name, 1);
  if (rc < 0) return -1;
  if (rc == 1) {
    // The game goes on without the sound, as it always has; the author hears of it once.
    if (!name.empty())
      WarnOnce(e, "sound:" + name, "sound \"" + SjisToUtf8Lossy(name) +
               "\" not found (no loose file or pack entry under any sound extension); nothing plays");
    return 0;
  }
  // The kind is the type the file was stored with (a pack entry's own type, whatever its name
  // says); files the compiler handed over carry no type but their name's.
  const uint8_t type = file.source == kSourceCompiler ? FileTypeOfName(resolved) : file.file_type;
  if (type != kFileWav && type != kFileOgg) {
    ReportScriptError(e, kErrUnsupportedFileType, true, {CommandName(e, kCmdSound), ArgText(e, kFile)});
    return -1;
  }
  {
    std::lock_guard<std::mutex> lock(e.sound.lock);
    r->kind = type == kFileWav ? kSoundWav : kSoundOgg;
  }
  found = true;
  // A load that never completes means the sound thread has stopped and reports why itself.
  WaitForSoundRequest(e, PostSoundRequest(e, node, kReqLoad, 0, resolved));
  return 0;
}

}  // namespace

int SoundCommand(Engine& e) {
  if (DecodeArguments(e, kCmdSound) != 0) return -1;
  if (!e.config.sound_output) return 0;
  SoundNode* node = nullptr;
  std::string path;
  bool group = false;
  if (FindSoundNode(e, node, path, group) < 0) return -1;
  const bool has_file = ArgGiven(e, kFile);
  if (!node) {
    if (group && has_file) {
      ReportScriptError(e, kErrSoundFileForChannel, true, {CommandName(e, kCmdSound)});
      return -1;
    }
    if (!group && !has_file) return 0;
    node = CreateSoundNode(e, path, group);
    if (!node) return -1;
  }
  if (!node->record) {
    std::lock_guard<std::mutex> lock(e.sound.lock);
    AttachSoundRecord(e, node);
  }
  SoundRecord* r = node->record;
  if (has_file) {
    bool found = false;
    if (LoadFile(e, node, found) < 0) return -1;
    if (!found) return 0;
  }
  if (ArgGiven(e, kAudible)) {
    int32_t volume;
    {
      std::lock_guard<std::mutex> lock(e.sound.lock);
      r->audible = uint8_t(ArgInt(e, kAudible));
      volume = r->volume;
    }
    PostSoundRequest(e, node, kReqVolume, volume);
  }
  if (ArgGiven(e, kStart)) PostSoundRequest(e, node, kReqStartPos, Arg32(e, kStart));
  if (ArgGiven(e, kLoopStart)) PostSoundRequest(e, node, kReqLoopStart, Arg32(e, kLoopStart));
  if (ArgGiven(e, kEnd)) PostSoundRequest(e, node, kReqEndPos, Arg32(e, kEnd));
  if (ArgGiven(e, kPlays)) {
    {
      std::lock_guard<std::mutex> lock(e.sound.lock);
      r->play_limit = Arg32(e, kPlays);
    }
    PostSoundRequest(e, node, kReqPlays, Arg32(e, kPlays));
  }
  if (ArgGiven(e, kPan)) PostSoundRequest(e, node, kReqPan, Arg32(e, kPan));
  if (ArgGiven(e, kFrequency)) PostSoundRequest(e, node, kReqFrequency, Arg32(e, kFrequency));
  if (ArgGiven(e, kVolume))
    PostSoundRequest(e, node, ArgGiven(e, kPlay) ? kReqFadeTarget : kReqVolume, Arg32(e, kVolume));
  if (ArgGiven(e, kPlay)) {
    const int32_t fade = ArgGiven(e, kFade) ? Arg32(e, kFade) : 0;
    if (ArgInt(e, kPlay) == 1) WaitForSoundRequest(e, PostSoundRequest(e, node, kReqPlay, fade));
    else PostSoundRequest(e, node, kReqStop, fade);
  }
  if (ArgGiven(e, kPause))
    WaitForSoundRequest(e, PostSoundRequest(e, node, kReqPause, ArgInt(e, kPause) == 1 ? 1 : 0));
  return 0;
}

int SoundDeleteCommand(Engine& e) {
  if (DecodeArguments(e, kCmdSoundDelete) != 0) return -1;
  SoundNode* node = nullptr;
  std::string path;
  bool group = false;
  if (FindSoundNode(e, node, path, group) < 0) return -1;
  if (!node) return 0;
  if (node->is_group()) RemoveChildren(e, node);
  RemoveSoundNode(e, node);
  return 0;
}

int SoundInfoCommand(Engine& e) {
  if (DecodeArguments(e, kCmdSoundInfo) != 0) return -1;
  VarRef out;
  ArgVarRef(e, kInfoResult, out);
  VariableRecord* var = FindVariable(e, out.variable);
  const uint8_t out_type = var ? var->type : uint8_t(kTypeNone);
  SoundNode* node = nullptr;
  std::string path;
  bool group = false;
  if (FindSoundNode(e, node, path, group) < 0) return -1;
  if (!node || !node->record) {
    if (out_type == kTypeText) SetTextElement(e, out.variable, out.element, "");
    else if (out_type == kTypeReal) SetRealElement(e, out.variable, out.element, 0.0);
    else SetNumberElement(e, out.variable, out.element, 0);
    return 0;
  }
  // The answers are read under the lock and stored after it, so no variable store (which may
  // report an error) runs while the sound thread waits.
  std::string name;
  int64_t answer = 0;
  bool answered = false, text_answer = false;
  {
    std::lock_guard<std::mutex> lock(e.sound.lock);
    const SoundRecord& r = *node->record;
    static constexpr int kFirst[] = {1, 2, 3, 4, 5, 6, 7};
    for (int id : kFirst) {
      if (!ArgGiven(e, id)) continue;
      switch (id) {
        case 1: answer = r.kind > 0; break;
        case 2: answer = r.audible; break;
        case 3: answer = r.state >= kSoundFading; break;
        case 4: answer = r.paused; break;
        case 5: answer = r.volume; break;
        case 6: answer = r.pan; break;
        default: answer = r.frequency; break;
      }
      answered = true;
      break;
    }
    if (!answered) {
      static constexpr int kSecond[] = {9, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
      for (int id : kSecond) {
        if (!ArgGiven(e, id)) continue;
        answered = true;
        text_answer = id == 8;
        switch (id) {
          case 9: answer = r.kind; break;
          case 8: name = r.name; break;
          case 10: answer = r.start_pos; break;
          case 11: answer = r.loop_start; break;
          case 12: answer = r.end_pos; break;
          case 13: answer = r.play_limit; break;
          case 14: answer = r.plays_done; break;
          case 15: answer = r.bytes_per_second ? r.bytes_played * 1000 / r.bytes_per_second : 0; break;
          case 16: answer = r.duration; break;
          case 17: answer = r.format.channels; break;
          case 18: answer = r.format.bits; break;
          case 19: answer = r.format.rate; break;
          default: answer = SoundLevelAtCursor(e, r, id == 20 ? 0 : 1); break;
        }
      }
    }
  }
  if (!answered) return 0;
  if (text_answer) {
    StoreTextElement(e, out.variable, out.element, name.data(), name.size());
    return 0;
  }
  return SetNumberElement(e, out.variable, out.element, answer) == 0 ? 0 : -1;
}

}  // namespace vt
