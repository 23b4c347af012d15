// vtpack's command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bundle.h"
#include "common/version.h"
#include "vtpack.h"
#include "web.h"

namespace {

// The same text serves as the help (to stdout, status 0) and follows every command-line error (to
// stderr, status 2); the bundle and web sub-commands print their own fuller texts.
const char kUsage[] =
    "usage: vtpack create [-z] [-r] [-C DIR] [--update N] ARCHIVE INPUT...\n"
    "       vtpack list ARCHIVE\n"
    "       vtpack extract [-o DIR] ARCHIVE [NAME...]\n"
    "       vtpack verify ARCHIVE\n"
    "       vtpack bundle [-z] [-r] [--preview BMP] ENGINE GAME OUTPUT   (see vtpack bundle -h)\n"
    "       vtpack web [--engine DIR] [--font FILE]... [--whole-fonts] GAME -o SITE (see vtpack web -h)\n"
    "  -z, --compress   store entries as zlib streams where that makes them smaller\n"
    "  -r, --recovery   write recovery blocks (one damaged block per column can be mended)\n"
    "  -C DIR           inputs and entry names are relative to DIR (default: .)\n"
    "  --update N       write ARCHIVE/updateN.vpf (N 1-9), which overrides other archives\n"
    "  -o DIR           extract into DIR (default: .)\n"
    "  -h, --help       this text;  --version  the version\n"
    "Entry names are the inputs' paths relative to the base folder: pack a game folder with\n"
    "  vtpack create -C GAME_FOLDER data.vpf art sound\n"
    "so that GAME_FOLDER/art/fish.png is stored as art\\fish.png, the name scripts look up.\n";

// Status 2 marks a command line that could not be understood, apart from the status 1 that the
// commands return when their work fails or finds damage.
int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "vtpack: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vt::vtpack;
  if (argc < 2) return Usage(nullptr);
  std::string command = argv[1];
  // bundle and web get the whole argv and parse their own options, so the shared loop below never
  // sees flags such as --preview or --engine, which it would reject as unknown.
  if (command == "bundle") return BundleMain(argc, argv);
  if (command == "web") return WebMain(argc, argv);
  if (command == "-h" || command == "--help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (command == "--version") {
    std::printf("vtpack %s\n", vt::kVersion);
    return 0;
  }
  CreateOptions create;
  std::string out_dir = ".";
  std::vector<std::string> positional;
  // Options and positionals may be mixed in any order ("create data.vpf -z art" works), and each
  // option is accepted whatever the command: -o given to create is parsed and then unused, since
  // only extract reads out_dir.
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Steps i past the option's argument so the loop does not read it again as a positional;
    // nullptr when the option is the last word.
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (a == "-z" || a == "--compress") {
      create.compress = true;
    } else if (a == "-r" || a == "--recovery") {
      create.recovery = true;
    } else if (a == "-h" || a == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "-C") {
      const char* v = value();
      if (!v) return Usage("-C needs a folder");
      create.base = v;
      create.base_given = true;
    } else if (a == "--update") {
      const char* v = value();
      // Exactly one digit is accepted, so "0", "10" and "+3" are refused; "3" becomes 3 and Create
      // writes update3.vpf.
      if (!v || std::strlen(v) != 1 || v[0] < '1' || v[0] > '9') return Usage("--update needs a number from 1 to 9");
      create.update = v[0] - '0';
    } else if (a == "-o") {
      const char* v = value();
      if (!v) return Usage("-o needs a folder");
      out_dir = v;
    } else if (a == "--") {
      for (++i; i < argc; ++i) positional.push_back(argv[i]);
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else {
      positional.push_back(a);
    }
  }
  if (command == "create") {
    if (positional.size() < 2) return Usage("create needs an archive and at least one input");
    return Create(create, positional[0], {positional.begin() + 1, positional.end()});
  }
  if (positional.empty()) return Usage("no archive given");
  // list and verify take exactly one positional; extract takes the archive followed by any entry
  // names, and extra words for list or verify fall through to the usage error below.
  if (command == "list" && positional.size() == 1) return List(positional[0]);
  if (command == "extract") return Extract(positional[0], out_dir, {positional.begin() + 1, positional.end()});
  if (command == "verify" && positional.size() == 1) return Verify(positional[0]);
  return Usage(("unknown command or arguments for " + command).c_str());
}
