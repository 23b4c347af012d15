// The menu commands. MENU_ITEM creates a missing node (it then needs a caption and an order)
// and changes what is given; the order takes an assignment operator like a layer priority.
#include "commands/menu_commands.h"

#include <string>

#include "core/engine.h"
#include "core/error_codes.h"
#include "menu/menu.h"
#include "vm/arithmetic.h"
#include "vm/command_args.h"
#include "vm/variables.h"

namespace vt {
namespace {

// Argument ids of MENU_ITEM as passed to ArgGiven, FindArg and ArgText; the order slot's extra
// byte holds its assignment operator, which ApplyOperator reads.
enum : int { kItemPath = 0, kItemCaption = 1, kItemOrder = 2, kItemFlag = 3, kItemEnabled = 4, kItemChecked = 5,
             kItemCommand = 6 };
// Argument ids of MENU_INFO: slot 0 is the result variable, slot 1 the path, and each of the rest
// selects which property is read.
enum : int { kInfoResult = 0, kInfoPath = 1, kInfoCaption = 2, kInfoExists = 3, kInfoOrder = 4, kInfoItem = 5,
             kInfoEnabled = 6, kInfoChecked = 7, kInfoCommand = 8 };

// The canonical path and the kind of node it names; false after an error was reported.
bool MenuPath(Engine& e, int id, std::string& canonical, bool& folder) {
  // NormalizeMenuPath returns a negative value after it has reported an error, and 1 for a folder
  // path; any other non-negative value is a leaf.
  const int kind = NormalizeMenuPath(e, ArgText(e, id), canonical);
  if (kind < 0) return false;
  folder = kind == 1;
  return true;
}

}  // namespace

// A missing node is created only when both a caption and an order are given, and an existing one
// gets its order changed through the operator; then each given property overwrites its field in
// the node's record.
int MenuItemCommand(Engine& e) {
  if (DecodeArguments(e, kCmdMenuItem) != 0) return -1;
  const char* cmd = CommandName(e, kCmdMenuItem);
  std::string path;
  bool folder = false;
  // An omitted, malformed or empty path does nothing and returns 0; only the malformed one has
  // been reported.
  if (!ArgGiven(e, kItemPath) || !MenuPath(e, kItemPath, path, folder) || path.empty()) return 0;
  MenuNode* node = FindMenuNode(e, path, folder ? kSelectGroup : kSelectLeaf);
  const ArgSlot* order = FindArg(e, kItemOrder);
  if (!node) {
    if (!ArgGiven(e, kItemCaption)) {
      ReportScriptError(e, kErrMenuWithoutCaption, true, {cmd, path});
      return -1;
    }
    if (!order) {
      ReportScriptError(e, kErrLayerWithoutPriority, true, {cmd});
      return -1;
    }
    // A new node's order is the written operator applied to a current value of 0, kept within
    // kPriorityBounds.
    node = CreateMenuNode(e, path, folder, ApplyOperator(uint8_t(order->extra), 0, order->value, kPriorityBounds));
    if (!node) return -1;  // a missing parent was reported
  } else if (order) {
    // -= never goes below 1, and a division by 0 keeps the order.
    ChangePriority(node, ApplyOperator(uint8_t(order->extra), node->priority, order->value, kPriorityBounds));
  }
  // The arguments not given keep the record's current values, which for a new node are whatever
  // CreateMenuNode set.
  MenuDefinition& d = *node->record;
  if (ArgGiven(e, kItemCaption)) d.caption = std::string(ArgText(e, kItemCaption));
  if (ArgGiven(e, kItemFlag)) d.item = ArgInt(e, kItemFlag) != 0;
  if (ArgGiven(e, kItemEnabled)) d.enabled = ArgInt(e, kItemEnabled) != 0;
  // Checked is set only by exactly 1, while flag and enabled take any non-zero value as true.
  if (ArgGiven(e, kItemChecked)) d.checked = ArgInt(e, kItemChecked) == 1;
  if (ArgGiven(e, kItemCommand)) d.command = ArgInt(e, kItemCommand);
  return 0;
}

int MenuDeleteCommand(Engine& e) {
  if (DecodeArguments(e, kCmdMenuDelete) != 0) return -1;
  std::string path;
  bool folder = false;
  // An omitted path does nothing and returns 0; a malformed one was reported by MenuPath and
  // returns -1.
  if (!ArgGiven(e, 0) || !MenuPath(e, 0, path, folder)) return ArgGiven(e, 0) ? -1 : 0;
  // A missing node is not an error.
  DeleteMenuNode(e, FindMenuNode(e, path, folder ? kSelectGroup : kSelectLeaf));
  return 0;
}

// Reads one property of the node into the result variable: caption is checked first, then the
// numeric selectors in order, and a missing node reads as an empty caption or 0.
int MenuInfoCommand(Engine& e) {
  if (DecodeArguments(e, kCmdMenuInfo) != 0) return -1;
  std::string path;
  bool folder = false;
  // Without a path argument, path stays empty and folder false, so the lookup is a leaf search for
  // the empty path.
  if (ArgGiven(e, kInfoPath) && !MenuPath(e, kInfoPath, path, folder)) return -1;
  const MenuNode* node = FindMenuNode(e, path, folder ? kSelectGroup : kSelectLeaf);
  const MenuDefinition* d = node ? node->record : nullptr;
  VarRef out;
  // With no result variable nothing is read and the command returns 0.
  if (!ArgVarRef(e, kInfoResult, out)) return 0;
  if (ArgGiven(e, kInfoCaption)) {
    const std::string caption = d ? d->caption : std::string();
    return StoreTextElement(e, out.variable, out.element, caption.data(), caption.size()) == 0 ? 0 : -1;
  }
  int64_t value = 0;
  if (ArgGiven(e, kInfoExists)) value = d ? 1 : 0;
  else if (ArgGiven(e, kInfoOrder)) value = d ? node->priority : 0;
  else if (ArgGiven(e, kInfoItem)) value = d ? d->item : 0;
  else if (ArgGiven(e, kInfoEnabled)) value = d ? d->enabled : 0;
  else if (ArgGiven(e, kInfoChecked)) value = d ? d->checked : 0;
  else if (ArgGiven(e, kInfoCommand)) value = d ? d->command : 0;
  else return 0;
  return SetNumberElement(e, out.variable, out.element, value) == 0 ? 0 : -1;
}

int MenuPopupCommand(Engine& e) {
  if (DecodeArguments(e, kCmdMenuPopup) != 0) return -1;
  // Opens the pop-up only when a path is given and argument 1 is exactly 1; an omitted argument 1
  // reads as 0, so nothing opens.
  if (!ArgGiven(e, 0) || ArgInt(e, 1, 0) != 1) return 0;
  RequestPopupMenu(e, ArgText(e, 0), kPopupMenuSet);
  return 0;
}

}  // namespace vt
