// Diagnostics that teach: the closest known name for a mistyped one, places that point at the
// cause (the '{' that never closes, a declaration's first place, a script name in the project
// file), labels and images checked at compile time, and the project file's comments.
#include <algorithm>
#include <filesystem>

#include "driver.h"
#include "resources/pack_writer.h"
#include "support/test_folder.h"
#include "toolchain_fixture.h"

namespace vt::vtcom::test {
namespace {

struct Case {
  const char* source;   // after "label SYSTEM_START"
  const char* where;    // "line:column"
  const char* message;  // a part of the message
};

TEST(AuthoringDiagnostics, WrongSourcesNameTheirPlaceAndWhatWasMeant) {
  const Case cases[] = {
      {"layer_sett path: \"a\"", "2:1", "unknown command 'layer_sett' (did you mean 'layer_set'?)"},
      {"Wait frames: 1", "2:1", "(did you mean 'wait'?)"},
      {"layer_set path: \"a\", opacty: 3", "2:22", "has no argument 'opacty' (did you mean 'opacity'?)"},
      {"wait frame: 1", "2:6", "(did you mean 'frames'?)"},
      {"global int n\nn = $loop_cont", "3:5", "unknown system value '$loop_cont' (did you mean '$loop_count'?)"},
      {"global int n\nn = $key_entr", "3:5", "unknown system value '$key_entr' (did you mean '$key_enter'?)"},
      {"global int route\nrout = 2", "3:1", "unknown variable 'rout' (did you mean 'route'?)"},
      {"if 1 {\nend", "3:1", "unknown command 'end' (a block ends with '}')"},
      {"global int score\nscore = scor + 1", "3:9", "unknown variable 'scor' (did you mean 'score'?)"},
      {"goto SYSTEM_STRAT", "2:6", "unknown label 'SYSTEM_STRAT' (did you mean 'SYSTEM_START'?)"},
      {"xyzzy_plugh", "2:1", "unknown command 'xyzzy_plugh'\n"},  // nothing close: no guess
      {"while 1 {\n  if 1 {\n  }\n", "2:9", "this '{' is not closed with '}'"},
      {"global int hp\n\nglobal int hp", "4:12", "'hp' is declared twice (first at main.vts:2:12)"},
      {"thread path: \"t\", label: \"no_such_label\"", "2:26", "unknown label 'no_such_label'"},
      {"call helpr\nlabel helper", "2:6", "(did you mean 'helper'?)"},
  };
  for (const auto& c : cases) {
    Compiled r = Compile(std::string("label SYSTEM_START\n") + c.source + "\n");
    EXPECT_FALSE(r.ok) << c.source;
    std::string all = r.diag.Format();
    EXPECT_NE(all.find(std::string("main.vts:") + c.where + ": error: "), std::string::npos) << c.source << "\n" << all;
    EXPECT_NE(all.find(c.message), std::string::npos) << c.source << "\n" << all;
  }
  // Labels reached through a computed text are the author's to check: only run time knows them.
  EXPECT_TRUE(Compile("label SYSTEM_START\ngoto (\"some\" + \"where\")\nthread path: \"t\", label: \"x\" + \"y\"\n").ok);
  EXPECT_TRUE(Compile("label SYSTEM_START\nthread path: \"t\", label: \"worker\"\nlabel worker\n").ok);
}

TEST(AuthoringDiagnostics, ProjectFileCommentsKeysAndScriptNames) {
  struct ProjectCase {
    const char* project;
    const char* expect;  // a part of the diagnostics, or "" when it compiles
  };
  const ProjectCase cases[] = {
      {"// settings\ntitle = \"A // B # C\"   // the title\nscreen = 320 x 240 # the screen\n  # indented\n", ""},
      {"scren = 320 x 240\n", "project.vtp:1:1: error: unknown key 'scren' (did you mean 'screen'?)"},
      {"\n  debugg = yes\n", "project.vtp:2:3: error: unknown key 'debugg' (did you mean 'debug'?)"},
      {"screen = 320 x 2\n", "project.vtp:1:10: error: screen must be"},
      {"messages = klingon\n", "project.vtp:1:12: error: messages must be english or japanese"},
  };
  for (const auto& c : cases) {
    Compiled r = Compile("label SYSTEM_START\n", c.project);
    if (*c.expect == 0) {
      EXPECT_TRUE(r.ok) << c.project << "\n" << r.diag.Format();
    } else {
      EXPECT_NE(r.diag.Format().find(c.expect), std::string::npos) << c.project << "\n" << r.diag.Format();
    }
  }
  // Comment markers inside the quoted title belong to the title.
  Compiled titled = Compile("label SYSTEM_START\n", "title = \"A // B # C\"  // comment\n");
  const auto& cfg = titled.File("vtbin\\vtcfg.vbn");
  EXPECT_EQ(std::string(cfg.begin() + 66, cfg.end()), "A // B # C");
}

TEST(AuthoringDiagnostics, ProjectFolderMistakesAreReportedWhereTheyAre) {
  TestFolder dir;
  dir.Write("main.vts", "label SYSTEM_START\n");
  dir.Write("story.vts", "label story\n");
  // A missing project file compiles with the defaults, and says so.
  Diagnostics none;
  EXPECT_TRUE(CompileProject(dir.path(), none));
  EXPECT_NE(none.Format().find("project.vtp:1:1: warning: there is no project file: compiling with the defaults"),
            std::string::npos) << none.Format();
  // A script the project names that is not there: at its own line and column.
  dir.Write("project.vtp", "title = \"T\"\n\nscripts = main.vts,  stroy.vts\n");
  Diagnostics wrong;
  EXPECT_FALSE(CompileProject(dir.path(), wrong));
  EXPECT_NE(wrong.Format().find("project.vtp:3:22: error: cannot read the script 'stroy.vts' (did you mean 'story.vts'?)"),
            std::string::npos) << wrong.Format();
}

TEST(AuthoringDiagnostics, ImagesFoundNowhereAreWarningsNotErrors) {
  TestFolder project, game;
  project.Write("project.vtp", "image_order = png, bmp\n");
  project.Write("main.vts",
                "label SYSTEM_START\n"
                "layer_set path: \"a\", image: \"art/Fish\", priority: 1\n"  // loose in the project, other case
                "layer_set path: \"b\", image: \"bg.bmp\", priority: 1\n"    // loose in the game folder
                "layer_set path: \"c\", image: \"art/missing\", priority: 1\n"
                "layer_set path: \"d\", image: \"gif_only\", priority: 1\n"  // .gif is not in image_order
                "layer_set path: \"e\", image: \"x\" + \"y\", priority: 1\n"  // computed: not checked
                "layer_set path: \"f\", image: \"packed/ship\", priority: 1\n");  // in the game's pack archive
  project.Write("art/fish.png", "not decoded here");
  project.Write("gif_only.gif", "x");
  game.Write("bg.bmp", "x");
  std::vector<uint8_t> pack;
  std::string error;
  ASSERT_TRUE(WritePackArchive({{"packed\\ship.png", {1, 2, 3}, false, false}}, pack, error)) << error;
  game.Write("pac/data.vpf", pack);
  Diagnostics diag;
  auto files = CompileProject(project.path(), diag, {game.path()});
  EXPECT_TRUE(files) << diag.Format();
  const std::string all = diag.Format();
  EXPECT_EQ(diag.ErrorCount(), 0u);
  EXPECT_NE(all.find("main.vts:4:29: warning: the image 'art/missing' is not found"), std::string::npos) << all;
  EXPECT_NE(all.find("main.vts:5:29: warning: the image 'gif_only'"), std::string::npos) << all;
  EXPECT_NE(all.find("tries .png .bmp)"), std::string::npos) << all;
  EXPECT_EQ(all.find("'art/Fish'"), std::string::npos) << all;
  EXPECT_EQ(all.find("'bg.bmp'"), std::string::npos) << all;
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 2) << all;
}

TEST(AuthoringDiagnostics, SoundsFoundNowhereAreWarnedLikeImagesAndEachFolderIsNamedOnce) {
  TestFolder project;
  project.Write("main.vts",
                "label SYSTEM_START\n"
                "sound path: \"bgm\", file: \"music/theme\", play: 1\n"  // loose .ogg
                "sound path: \"se\", file: \"click\", play: 1\n"         // .wav
                "sound path: \"se\", file: \"thme\", play: 1\n"
                "layer_set path: \"a\", image: \"nowhere\", priority: 1\n");
  project.Write("music/theme.ogg", "x");
  project.Write("click.wav", "x");
  Diagnostics diag;
  // Compiled in place: the project folder is the game folder as well.
  EXPECT_TRUE(CompileProject(project.path(), diag, {project.path()}));
  const std::string all = diag.Format();
  // The one folder is named once, though it is both the project and the game folder.
  EXPECT_NE(all.find("main.vts:4:25: warning: the sound 'thme' is not found as a loose file or in a pack archive in " +
                     project.path() + " (a name without extension tries .ogg .wav)"),
            std::string::npos) << all;
  EXPECT_NE(all.find("main.vts:5:29: warning: the image 'nowhere'"), std::string::npos) << all;
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 3) << all;  // the two above and "no project file"
}

}  // namespace
}  // namespace vt::vtcom::test
