// The parts of vtcom's command line that live in files of their own.
#pragma once
#include <string>
#include <string_view>

// `vtcom --reference`: Markdown tables of commands, system values and keys.
void PrintReference();
// The reference's words for a system value ("" when it has none), and its rows for the values
// of the named keys ($key_NAME, $press_NAME, $slot_NAME and $key_counter).
const char* SystemValueMeaning(std::string_view name);
const char* KeyValueRows();
// `vtcom --editor-grammar textmate|vim`: the grammar file for editors; false for an unknown kind.
bool PrintEditorGrammar(const std::string& kind);
// `vtcom new NAME`: a project folder that compiles and runs as it stands; the exit status.
int NewProject(const std::string& folder);
// `vtcom vt`: the compiler's side of the link with the engine.
int RunLink();
