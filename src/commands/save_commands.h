// The script commands over save files: staging and writing slots, loading one back, and
// releasing everything staged.
#pragma once

namespace vt {

struct Engine;

int SaveDataCommand(Engine& e);
int LoadDataCommand(Engine& e);
// Empties every staged slot (the file-release command does this).
void ReleaseStagedSaves(Engine& e);

}  // namespace vt
