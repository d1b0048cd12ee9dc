// A message names a path through ShownPath, never through PathText, which keeps the name's control
// characters (an ESC in a file name would reach the terminal) and shows a UTF-8 name in the code
// page. The sources are scanned for PathText in a statement that builds a message (raises,
// throws, prints, shows, or describes an error), directly or through a variable it was kept in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The code of a source without its comments and the text inside its literals, so that neither a
// comment nor a message's words read as code; line ends are kept for the line numbers.
std::string CodeOf(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  auto skipTo = [&](std::size_t& i, std::size_t end) {
    for (; i < end && i < s.size(); ++i)
      if (s[i] == '\n') out += '\n';
  };
  for (std::size_t i = 0; i < s.size();) {
    const bool wordBefore = i > 0 && IsWordChar(s[i - 1]);
    if (s.substr(i, 2) == "//") {
      i = std::min(s.find('\n', i), s.size());
    } else if (s.substr(i, 2) == "/*") {
      const std::size_t end = s.find("*/", i + 2);
      skipTo(i, end == std::string_view::npos ? s.size() : end + 2);
    } else if (s.substr(i, 2) == "R\"" && !wordBefore) {
      const std::size_t open = s.find('(', i + 2);
      const std::string close = ")" + std::string(s.substr(i + 2, open - i - 2)) + "\"";
      const std::size_t end = s.find(close, open);
      out += "\"\"";
      skipTo(i, end == std::string_view::npos ? s.size() : end + close.size());
    } else if (s[i] == '"' || (s[i] == '\'' && !wordBefore)) {  // not a digit separator: 1'000
      const char quote = s[i++];
      while (i < s.size() && s[i] != quote && s[i] != '\n') i += s[i] == '\\' ? 2 : 1;
      out += quote;
      out += quote;
      ++i;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// The statements that build a message from PathText, each as "line: statement".
std::vector<std::string> PathTextInMessages(std::string_view source) {
  static const std::regex pathText(R"((^|[^\w])PathText\s*\()");
  static const std::regex message(
      R"(\b(Raise\w*|\w*Error|MsgBox|TranscriptLine|ShownText|DriverStop|runtime_error|logic_error|Warn|Tell)\s*\()"
      R"(|\bthrow\b|<<|\bDescription\b)");
  static const std::regex kept(R"((\w+)\s*=\s*(vb::)?PathText\s*\()");
  struct Kept {
    std::string name;
    int depth;
  };
  std::vector<Kept> names;  // variables holding a PathText, while in scope
  std::vector<std::string> found;
  const std::string code = CodeOf(source);
  std::string statement;
  int depth = 0, line = 1, startLine = 1;
  auto end = [&] {
    std::erase_if(names, [&](const Kept& k) { return k.depth > depth; });
    const bool named = statement.find("PathText") != std::string::npos;
    if ((named || !names.empty()) && std::regex_search(statement, message)) {
      bool fromPathText = std::regex_search(statement, pathText);
      for (const Kept& k : names)
        fromPathText = fromPathText || std::regex_search(statement, std::regex("\\b" + k.name + "\\b"));
      if (fromPathText) found.push_back(std::to_string(startLine) + ": " + statement);
    }
    std::smatch m;
    if (named && std::regex_search(statement, m, kept)) names.push_back({m[1], depth});
    statement.clear();
  };
  // A call's arguments stay one statement, lambdas and braced values included.
  int parentheses = 0;
  for (char c : code) {
    if (statement.find_first_not_of(" \t\n") == std::string::npos) startLine = line;
    if (c == '\n') ++line;
    parentheses += c == '(' ? 1 : c == ')' && parentheses > 0 ? -1 : 0;
    if (parentheses == 0 && (c == ';' || c == '{' || c == '}')) {
      end();
      depth += c == '{' ? 1 : c == '}' ? -1 : 0;
    } else {
      statement += c == '\n' ? ' ' : c;
    }
  }
  end();
  return found;
}

TEST(PathTextInMessages, TheScanFindsAMessageBuiltFromPathText) {
  const struct {
    const char* source;
    bool found;
  } cases[] = {
      {"Raise(vbErrPathFileAccess, {}, \"Path/File access error: \" + PathText(path));", true},
      {"throw MalformedError(kSource, vb::PathText(file_), i + 1, why);", true},
      {"std::cerr << \"qvide: \" << vb::PathText(file) << \"\\n\";", true},
      {"error.Description += \" in \" + vb::PathText(folder);", true},
      {"return vb::ShownText(vb::PathText(file));", true},
      {"vb::MsgBox(\"Saved \" +\n    vb::PathText(file), vb::vbOKOnly);", true},
      // Kept in a variable first, then told.
      {"void F() {\n  const std::string name = vb::PathText(file);\n  Raise(53, {}, \"File not found: \" + name);\n}", true},
      // Names that are stored, compared or looked up, not shown.
      {"folder.text = vb::PathText(folder.path);", false},
      {"std::string from = \"\\\"\" + vb::PathText(old.filename()) + \"\\\":\";", false},
      {"files.push_back(vb::PathText(file.HostPath()));", false},
      {"// Raise(5, {}, PathText(file)) would show the raw name\nint n = 1'000;", false},
      {"Raise(5, {}, \"PathText(file) is not for messages\");", false},
      {"Raise(5, {}, R\"(PathText(file))\");", false},
      // A variable of the same name in another block is not the one that held the PathText.
      {"void F() {\n  std::string name = vb::PathText(file);\n  names.push_back(name);\n}\n"
       "void G(const std::string& name) {\n  Raise(5, {}, name);\n}",
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(!PathTextInMessages(c.source).empty(), c.found) << c.source;
}

TEST(PathTextInMessages, NoMessageOfTheSystemIsBuiltFromPathText) {
  const fs::path root = fs::path(QV_TEST_FIXTURES).parent_path().parent_path();
  std::size_t scanned = 0;
  std::string offenders;
  for (const char* folder : {"addin", "platform", "ide", "register", "tests/corpus"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& file = entry.path();
      const std::string name = file.filename().string();
      if (!entry.is_regular_file() || (file.extension() != ".cpp" && file.extension() != ".h") ||
          name.ends_with("Test.cpp"))
        continue;
      const std::string rel = fs::relative(file, root).generic_string();
      // ShownPath itself makes the shown form from it.
      if (rel == "platform/vbrt/files/FileNames.cpp") continue;
      std::ifstream in(file, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      ++scanned;
      for (const std::string& at : PathTextInMessages(text.str())) offenders += rel + ":" + at + "\n";
    }
  }
  EXPECT_GT(scanned, 100u);
  EXPECT_EQ(offenders, "") << "name the path through vb::ShownPath";
}

}  // namespace
