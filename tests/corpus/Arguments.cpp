/*
 * Turns the command line into an Options record and holds the list of command names.
 * ParseArguments walks the arguments once from left to right, writes into the caller's record as
 * it goes and stops at the first problem, so options read before it stay set. Names given to
 * --only are stored as typed and not compared with Commands() here.
 */
#include "Arguments.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "vbrt/edge/StandardOutput.h"
#include "vbrt/files/FileNames.h"

namespace corpus {

const std::vector<std::string>& Commands() {
  static const std::vector<std::string> commands = {
      "open-save-all",     "numbering",       "unnumbering", "indenting",         "remove-comments",
      "move-declarations", "sort-procedures", "sort-lines",  "comment-uncomment", "auto-coder",
      "auto-with",         "split-join",      "selection-numbers", "format-procedure", "comment-format",
      "reports",           "callers",         "auto-declare", "msgbox-paste",      "clipboard-paste",
      "custom-errors",     "access-keys",     "property-long", "property-lines"};
  return commands;
}

namespace {

const char kUsage[] =
    "usage: qv_corpus_check [--known FILE] [--only CMD,CMD] [--timeout SECONDS] [--jobs N] [--callers-every N] [--all] "
    "[--keep] FOLDER\n"
    "       qv_corpus_check --help | --version\n";

}  // namespace

void PrintUsage(std::ostream& out) {
  out << kUsage << "commands:";
  for (const auto& c : Commands()) out << " " << c;
  out << "\n";
}

// The options into `o`; what is wrong with them, or nothing.
std::optional<std::string> ParseArguments(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // A whole number of at least `least`, or what is wrong with the value.
    auto number = [&](int& into, int least) -> std::optional<std::string> {
      if (i + 1 >= argc) return a + " needs a value";
      const std::string value = argv[++i];
      // Moves the outer loop's own index, so the value is not read again as an argument.
      std::size_t used = 0;
      int n = 0;
      try {
        n = std::stoi(value, &used);
      } catch (const std::exception&) {
        // Text without a leading number and one too big for int both end here; a successful parse
        // uses at least one character.
        used = 0;
      }
      // stoi stops at the first character it can't use: "12x" gives 12 with used 2 against size 3,
      // and is refused.
      if (used == 0 || used != value.size() || n < least)
        return a + " takes a whole number" + (least > 0 ? " from " + std::to_string(least) : std::string()) +
               ", not " + value;
      into = n;
      return std::nullopt;
    };
    if (a == "--help" || a == "-h") {
      PrintUsage(std::cout);
      std::exit(0);
    } else if (a == "--version") {
      std::cout << vb::VersionLine("qv_corpus_check");
      std::exit(0);
    } else if (a == "--known" || a == "--only") {
      if (i + 1 >= argc) return a + " needs a value";
      if (a == "--known") {
        o.known = argv[++i];
      } else {
        std::stringstream s(argv[++i]);
        // A second --only adds to the set, while a second --known replaces the first.
        for (std::string c; std::getline(s, c, ',');) o.only.insert(c);
      }
    } else if (a == "--timeout") {
      if (auto wrong = number(o.timeout, 1)) return wrong;
    } else if (a == "--jobs") {
      if (auto wrong = number(o.jobs, 1)) return wrong;
    } else if (a == "--callers-every") {
      if (auto wrong = number(o.callersEvery, 1)) return wrong;
    } else if (a == "--all") {
      o.all = true;
    } else if (a == "--keep") {
      o.keep = true;
    } else if (!a.empty() && a[0] == '-') {
      // Tested after every known option, so a folder whose name starts with a dash has to be given
      // as ./-name.
      return "unknown option " + a;
    } else if (o.corpus.empty()) {
      o.corpus = a;
    } else {
      return "one folder at a time: " + vb::ShownPath(o.corpus) + " and " + a;
    }
  }
  // Success does not promise a folder: with none given, o.corpus is still empty.
  return std::nullopt;
}

}  // namespace corpus
