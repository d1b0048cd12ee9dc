#include "ProgressLine.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "Console.h"
#include "forms/Controls.h"
#include "forms/DisplayWatcher.h"
#include "forms/Form.h"
#include "vbrt/CodePage.h"
#include "vbrt/Environment.h"
#include "vbrt/FileNames.h"

namespace qvide {

namespace {

std::string shown;  // the line on the terminal now; empty when there is none

// One bar and how far it has come, `width` marks wide: "  [#####.....] 50%".
std::string BarText(const vb::ProgressBar& bar, int width) {
  const double share = std::clamp((bar.Value() - bar.Min()) / (bar.Max() - bar.Min()), 0.0, 1.0);
  const int filled = static_cast<int>(std::floor(share * width));
  return "  [" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(width - filled), '.') +
         "] " + std::to_string(static_cast<int>(std::floor(share * 100))) + "%";
}

// The window's line: caption, label texts and bars, fitted to the terminal's width so that it
// never wraps (a wrapped line can't be rewritten in place). The texts give way before the bars,
// which narrow on a narrow terminal but are always there. Empty for a window without a shown bar.
std::string LineOf(const vb::Form& form) {
  struct Part {
    std::string text;
    const vb::ProgressBar* bar = nullptr;
  };
  // Texts with their controls shown before they are fitted, so the width counts what is printed.
  std::vector<Part> parts{{vb::ShownText(form.Caption())}};
  int bars = 0;
  for (const vb::Control* control : form.Controls()) {
    if (!control->Visible()) continue;
    if (const auto* label = dynamic_cast<const vb::Label*>(control)) {
      if (!label->Caption().empty()) parts.push_back({"  " + vb::ShownText(label->Caption())});
    } else if (const auto* bar = dynamic_cast<const vb::ProgressBar*>(control)) {
      parts.push_back({{}, bar});
      ++bars;
    }
  }
  if (bars == 0) return {};
  // The last column stays empty: writing into it wraps the line on some terminals.
  const int width = std::max(vb::TerminalColumns(STDERR_FILENO) - 1, 1);
  constexpr int kBarWidth = 20, kNarrowest = 5, kAroundBar = 9;  // "  [", "] " and "100%"
  // A bar narrows to leave the texts a little room, down to the narrowest that still shows it.
  const int barWidth = std::clamp((width - 10) / bars - kAroundBar, kNarrowest, kBarWidth);
  int textRoom = std::max(width - bars * (barWidth + kAroundBar), 0);
  std::string line;
  for (const Part& part : parts) {
    if (part.bar) {
      line += BarText(*part.bar, barWidth);
    } else {
      // Never half a double-byte character: its lead byte alone would reach the terminal.
      const std::string text = part.text.substr(0, vb::CutNotPast(part.text, static_cast<size_t>(textRoom)));
      textRoom -= static_cast<int>(text.size());
      line += text;
    }
  }
  if (line.size() > static_cast<size_t>(width)) line.resize(vb::CutNotPast(line, static_cast<size_t>(width)));
  return line;
}

void Draw(const vb::Control& changed) {
  const vb::Form& form = changed.Parent();
  if (!form.Loaded() || !form.Visible()) return;
  const std::string line = LineOf(form);
  if (line.empty() || line == shown) return;
  // A dumb terminal takes no escape sequences: blanks cover what the last line had beyond this one.
  // The window's texts are shown as everything printed at the terminal is; only the line's own
  // return and erase go as they are.
  WriteTerminalControls(std::cerr, "\r");
  std::cerr << line << std::flush;
  if (vb::TerminalTakesEscapes()) {
    WriteTerminalControls(std::cerr, "\x1b[K");
  } else if (line.size() < shown.size()) {
    std::cerr << std::string(shown.size() - line.size(), ' ') << std::flush;
    WriteTerminalControls(std::cerr, "\r");
    std::cerr << line << std::flush;
  }
  shown = line;
}

}  // namespace

void ShowProgressAtTerminal() {
  if (::isatty(STDERR_FILENO)) vb::SetDisplayWatcher(Draw);
}

void ClearProgressLine() {
  if (shown.empty()) return;
  WriteTerminalControls(std::cerr, vb::ClearTerminalLine(STDERR_FILENO));
  shown.clear();
}

}  // namespace qvide
