// The pastes: the MsgBox Builder's Paste Code, and the Multi and Enhanced Clipboards' pastes of
// statement blocks, declaration blocks and whole procedures.
#include "Checker.h"

#include <algorithm>
#include <fstream>

namespace corpus {

namespace {

// The Multi Clipboard's item for the two lines the clipboard pass copies: their first line and "...".
constexpr const char* kPastedCaption = "\"Debug.Print \"\"qv-corpus-paste 1\"\"...\"";

// The places of a code window the paste passes try: every tenth line from the first, the caret at
// the line's start and, every other place, at its end; and every Case line right below a
// directive (the caret at its start), where the gap after a Select Case is easy to misread. Last
// place first, so that what a paste adds never moves the places still to try.
std::vector<std::pair<int, int>> PastePlaces(const Component& c) {
  std::map<int, int> places;
  for (std::size_t i = 0; i < c.pane.size(); i += 10)
    places[static_cast<int>(i) + 1] = (i / 10) % 2 ? static_cast<int>(c.pane[i].size()) + 1 : 1;
  int above = -1;  // the last line above that is neither blank nor a comment
  for (std::size_t i = 0; i < c.pane.size(); ++i) {
    const std::string& line = c.pane[i];
    const std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] == '\'') continue;
    if (above >= 0 && c.pane[static_cast<std::size_t>(above)].find_first_not_of(" \t") != std::string::npos &&
        c.pane[static_cast<std::size_t>(above)][c.pane[static_cast<std::size_t>(above)].find_first_not_of(" \t")] == '#' &&
        Lower(line.substr(at, 5)) == "case ")
      places[static_cast<int>(i) + 1] = 1;
    above = static_cast<int>(i);
  }
  return {places.rbegin(), places.rend()};
}

// The places the declaration and procedure pastes try, first line first: line 1, every hundredth
// line, the first member of every Type and Enum block, the blank or comment line below every tenth
// procedure's End, each with the caret inside the line.
std::vector<std::pair<int, int>> BlockPlaces(const Component& c) {
  const Module m = Pane(c);
  std::set<int> lines{1};
  for (std::size_t i = 0; i < c.pane.size(); i += 100) lines.insert(static_cast<int>(i) + 1);
  for (std::size_t li = 1; li < m.logical.size(); ++li)
    if (!m.logical[li].block.empty() && m.logical[li - 1].block.empty()) lines.insert(m.logical[li].first + 1);
  for (std::size_t p = 0; p < m.procedures.size(); p += 10)
    lines.insert(m.logical[static_cast<std::size_t>(m.procedures[p].end)].last + 2);
  std::vector<std::pair<int, int>> out;
  for (int line : lines)
    if (line <= static_cast<int>(c.pane.size()))
      out.push_back({line, static_cast<int>(c.pane[static_cast<std::size_t>(line - 1)].size()) / 2 + 1});
  return out;
}

// A module of the check's own added to the copy, whose lines the clipboard passes copy: a
// statement block, and declaration blocks and procedures each with names of its own (as many as a
// module of the project has places), so that no paste declares a name twice.
class PasteModule {
 public:
  explicit PasteModule(std::size_t blocks) : blocks_(blocks) {}

  // Writes the module and names it in the project; the script's first line opens nothing.
  std::string Add(const fs::path& vbp) const {
    std::string text = "Attribute VB_Name = \"QvCorpusPaste\"\r\nOption Explicit\r\n";
    for (std::size_t k = 1; k <= blocks_; ++k)
      text += "Private mlngQvPaste" + std::to_string(k) + " As Long\r\nPrivate Const QV_PASTE_" + std::to_string(k) +
              " As Long = " + std::to_string(k) + "\r\n";
    text += "Private Sub Block()\r\nDebug.Print \"qv-corpus-paste 1\"\r\nDebug.Print \"qv-corpus-paste 2\"\r\nEnd Sub\r\n";
    for (std::size_t k = 1; k <= blocks_; ++k)
      text += "Private Sub QvPaste" + std::to_string(k) + "()\r\n    Debug.Print \"qv-corpus-paste " + std::to_string(k) +
              "\"\r\nEnd Sub\r\n";
    text += "' the end\r\n";
    std::ofstream(vbp.parent_path() / "QvCorpusPaste.bas", std::ios::binary) << text;
    // Right below the first line: the project's own lines, and any [section] at the end, stay as they were.
    std::string project = ReadAll(vbp);
    const std::size_t end = project.find('\n');
    project.insert(end == std::string::npos ? project.size() : end + 1, "Module=QvCorpusPaste; QvCorpusPaste.bas\r\n");
    std::ofstream(vbp, std::ios::binary) << project;
    return "";
  }
  // The two statement lines into the Multi Clipboard's first slot and the Enhanced Clipboard.
  std::string CopyStatements() const {
    const std::string lines = "select " + std::to_string(Block()) + " 1 " + std::to_string(Block() + 2) + " 1\n";
    return "code QvCorpusPaste\n" + lines + "menu 15 \"Multi Clipboard\" \"Copy to Clipboard\" \"Clipboard 1\"\n" +
           lines + "menu 15 \"Enhanced Clipboard\" \"Copy\"\n";
  }
  // Declaration block or procedure k, selected down to column 1 of the line below, into the Multi
  // Clipboard's first slot (`caption` names its copy item, and then the copy) or the Enhanced
  // Clipboard.
  std::string Copy(bool procedure, std::size_t k, bool multi, std::string& caption) const {
    const std::size_t first = procedure ? Block() + 3 + 3 * (k - 1) : 2 * k;
    std::string script = "code QvCorpusPaste\nselect " + std::to_string(first) + " 1 " +
                         std::to_string(first + (procedure ? 3 : 2)) + " 1\n";
    if (!multi) return script + "menu 15 \"Enhanced Clipboard\" \"Copy\"\n";
    script += "menu 15 \"Multi Clipboard\" \"Copy to Clipboard\" " + caption + "\n";
    caption = procedure ? "\"Private Sub QvPaste" + std::to_string(k) + "()...\""
                        : "\"Private mlngQvPaste" + std::to_string(k) + " As Long...\"";
    return script;
  }

 private:
  std::size_t Block() const { return 2 + 2 * blocks_ + 1; }  // the line of the statement block's first line
  std::size_t blocks_;
};

}  // namespace

// The MsgBox Builder's Paste Code, the two clipboards' pastes of a statement block, of a
// declaration block and of a whole procedure, at their places: the module keeps every statement
// and comment as it was (and still compiles), or is left alone.
void Checker::Paste(const Project& p, const fs::path& dir) {
  auto at = [](const std::pair<int, int>& place) {
    return "select " + std::to_string(place.first) + " " + std::to_string(place.second) + "\n";
  };
  if (Wanted("msgbox-paste"))
    PerModule(p, dir, "msgbox-paste", {},
              [&](const Component& c) {
                if (c.pane.empty()) return std::string();
                std::string edits = "code " + c.name + "\nmenu 1 Add-Ins \"MsgBo&x Builder\"\n"
                                    "set frmMsgboxBuilder.txtCaption \"Saved.\"\n";
                for (const auto& place : PastePlaces(c)) edits += at(place) + "click frmMsgboxBuilder.cmdPasteCode\n";
                return edits + "close frmMsgboxBuilder\n";
              },
              corpus::CompareCodeKept);
  if (!Wanted("clipboard-paste")) return;
  std::size_t blocks = 1;
  for (const Component& c : p.components) blocks = std::max(blocks, BlockPlaces(c).size());
  const PasteModule source(blocks);
  // The statement block: the Multi Clipboard's at every other place, the Enhanced Clipboard's
  // (kept after each paste) at the others, the caret inside the line.
  PerModule(p, dir, "clipboard-paste", {{"ergrb4345cF4c", "0"}},
            [&](const Component& c) {
              if (c.pane.empty()) return std::string();
              std::string edits = "code " + c.name + "\n";
              bool multi = true;
              for (auto place : PastePlaces(c)) {
                if (multi) {
                  edits += at(place) + "menu 15 \"Multi Clipboard\" \"Paste from Clipboard\" " + kPastedCaption + "\n";
                } else {
                  place.second = static_cast<int>(c.pane[static_cast<std::size_t>(place.first - 1)].size()) / 2 + 1;
                  edits += at(place) + "menu 15 \"Enhanced Clipboard\" \"Paste\"\n";
                }
                multi = !multi;
              }
              return edits;
            },
            corpus::CompareCodeKept, [&](const fs::path& vbp) { return source.Add(vbp) + source.CopyStatements(); });
  // Declaration blocks (first place first: each goes in above the places still to try, which
  // move down by its lines) and whole procedures (last place first), each paste its own names,
  // copied afresh, by the two clipboards in turn.
  for (const bool procedures : {false, true}) {
    std::string caption;  // the Multi Clipboard's first copy item
    PerModule(p, dir, "clipboard-paste", {},
              [&](const Component& c) {
                std::vector<std::pair<int, int>> places = BlockPlaces(c);
                if (procedures) std::reverse(places.begin(), places.end());
                std::string edits;
                int moved = 0;
                for (std::size_t k = 0; k < places.size(); ++k) {
                  const bool multi = k % 2 == 0;
                  edits += source.Copy(procedures, k + 1, multi, caption);  // names the copy in `caption`
                  edits += "code " + c.name + "\n" + "select " + std::to_string(places[k].first + moved) + " " + std::to_string(places[k].second) + "\n" +
                           (multi ? "menu 15 \"Multi Clipboard\" \"Paste from Clipboard\" " + caption + "\n"
                                  : "menu 15 \"Enhanced Clipboard\" \"Paste\"\n");
                  if (!procedures) moved += multi ? 2 : 3;  // the Enhanced Clipboard's blank line first
                }
                return edits;
              },
              corpus::CompareCodeKept, [&](const fs::path& vbp) {
                caption = "\"Clipboard 1\"";
                return source.Add(vbp);
              });
  }
}

}  // namespace corpus
