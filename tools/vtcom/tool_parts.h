// The parts of vtcom's command line that live in files of their own.
#pragma once
#include <string>

// `vtcom --reference`: Markdown tables of commands, system values and keys.
void PrintReference();
// `vtcom --editor-grammar textmate|vim`: the grammar file for editors; false for an unknown kind.
bool PrintEditorGrammar(const std::string& kind);
// `vtcom new NAME`: a project folder that compiles and runs as it stands; the exit status.
int NewProject(const std::string& folder);
// `vtcom vt`: the compiler's side of the link with the engine.
int RunLink();
