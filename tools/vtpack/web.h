// vtpack web: a compiled game as a static web folder (the page, the engine's .js and .wasm, the
// game's files and the fonts it draws with) that any plain web host can serve.
#pragma once
#include <string>

namespace vt::vtpack {

// Beside veltan.js in the browser build: every character of the engine's own texts (messages,
// questions, button labels), UTF-8, so that a site's fonts keep them.
inline constexpr char kEngineTextsFile[] = "veltan-texts.txt";

// The whole sub-command: argv[1] is "web". Returns the exit status.
int WebMain(int argc, char** argv);

// The page (index.html) every site gets; it reads game.json beside it.
const std::string& WebPage();

}  // namespace vt::vtpack
