#include "ProgressLine.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "Console.h"
#include "forms/Controls.h"
#include "forms/DisplayWatcher.h"
#include "forms/Form.h"
#include "vbrt/edge/Environment.h"
#include "vbrt/edge/HostEdge.h"
#include "vbrt/edge/ShownText.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Unicode.h"

namespace qvide {

namespace {

std::string shown;  // the line on the terminal now; empty when there is none
int shownColumns = 0;  // and the columns it takes

// One bar and how far it has come, `width` marks wide: "  [#####.....] 50%".
std::string BarText(const vb::ProgressBar& bar, int width) {
  const double share = std::clamp((bar.Value() - bar.Min()) / (bar.Max() - bar.Min()), 0.0, 1.0);
  const int filled = static_cast<int>(std::floor(share * width));
  return "  [" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(width - filled), '.') +
         "] " + std::to_string(static_cast<int>(std::floor(share * 100))) + "%";
}

// The columns text takes as it reaches the terminal (TerminalText): at a UTF-8 terminal by its
// characters, elsewhere a column a byte, which no character of those sets is drawn wider than.
int TerminalColumns(std::string_view terminal) {
  if (!vb::LocaleIsUtf8()) return static_cast<int>(terminal.size());
  int columns = 0;
  for (std::size_t at = 0; at < terminal.size();) {
    unsigned cp = 0;
    const std::size_t sequence = vb::Utf8SequenceAt(terminal, at, cp);
    columns += sequence == 0 ? 1 : vb::TerminalColumnsOf(cp);
    at += std::max<std::size_t>(sequence, 1);
  }
  return columns;
}

// What of a message's text, as ShownMessage shows it, fits in `room` columns: its bytes and the
// columns they take. Each character is measured as the console prints it (vb::ShownAtTerminal):
// in the terminal's set, or as its bytes where that set lacks it; a name marked for the console
// as its UTF-8 is printed there (vb::Utf8ShownAtTerminal), and is never cut: what fits of it would
// reach the terminal as marks without their end.
struct Fitted {
  std::size_t bytes = 0;
  int columns = 0;
};
Fitted Fit(std::string_view shown, int room) {
  Fitted fitted;
  while (fitted.bytes < shown.size()) {
    std::size_t length = vb::CharLengthAt(shown, fitted.bytes);
    int columns = 1;  // a character of ASCII is printed as itself, its controls shown already
    if (shown[fitted.bytes] == vb::kVerbatimStart) {
      if (const std::optional<std::size_t> marked = vb::MarkedNameAt(shown, fitted.bytes)) {
        length = *marked;
        const std::string_view name = *vb::NameMarked(shown.substr(fitted.bytes + 1, length - 2));
        columns = TerminalColumns(vb::Utf8ShownAtTerminal(name).bytes);
      } else {
        columns = TerminalColumns(vb::ShownAtTerminal(shown.substr(fitted.bytes, length)).bytes);
      }
    } else if (static_cast<unsigned char>(shown[fitted.bytes]) >= 0x80) {
      columns = TerminalColumns(vb::ShownAtTerminal(shown.substr(fitted.bytes, length)).bytes);
    }
    if (fitted.columns + columns > room) break;
    fitted.bytes += length;
    fitted.columns += columns;
  }
  return fitted;
}

// A line as drawn: its text and the columns it takes.
struct Line {
  std::string text;
  int columns = 0;
};

// The window's line: caption, label texts and bars, fitted to the terminal's width so that it
// never wraps (a wrapped line can't be rewritten in place). The texts give way before the bars,
// which narrow on a narrow terminal but are always there. Empty for a window without a shown bar.
Line LineOf(const vb::Form& form) {
  struct Part {
    std::string text;
    const vb::ProgressBar* bar = nullptr;
  };
  // Texts shown as every message at the console is before they are fitted, so the width counts
  // what is printed, and a host name the code page cannot spell reaches the terminal as itself.
  std::vector<Part> parts{{vb::ShownMessage(form.Caption())}};
  int bars = 0;
  for (const vb::Control* control : form.Controls()) {
    if (!control->Visible()) continue;
    if (const auto* label = dynamic_cast<const vb::Label*>(control)) {
      if (!label->Caption().empty()) parts.push_back({"  " + vb::ShownMessage(label->Caption())});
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
  Line line;
  for (const Part& part : parts) {
    if (part.bar) {
      const std::string bar = BarText(*part.bar, barWidth);
      line.text += bar;
      line.columns += static_cast<int>(bar.size());
    } else {
      // Never half a character, nor part of a marked name.
      const Fitted fitted = Fit(part.text, textRoom);
      textRoom -= fitted.columns;
      line.text.append(part.text, 0, fitted.bytes);
      line.columns += fitted.columns;
    }
  }
  if (line.columns > width) {
    const Fitted fitted = Fit(line.text, width);
    line.text.resize(fitted.bytes);
    line.columns = fitted.columns;
  }
  return line;
}

void Draw(const vb::Control& changed) {
  const vb::Form& form = changed.Parent();
  if (!form.Loaded() || !form.Visible()) return;
  const Line line = LineOf(form);
  if (line.text.empty() || line.text == shown) return;
  // A dumb terminal takes no escape sequences: blanks cover what the last line had beyond this one.
  // The window's texts are shown as everything printed at the terminal is; only the line's own
  // return and erase go as they are.
  WriteTerminalControls(std::cerr, "\r");
  std::cerr << line.text << std::flush;
  if (vb::TerminalTakesEscapes()) {
    WriteTerminalControls(std::cerr, "\x1b[K");
  } else if (line.columns < shownColumns) {
    std::cerr << std::string(static_cast<std::size_t>(shownColumns - line.columns), ' ') << std::flush;
    WriteTerminalControls(std::cerr, "\r");
    std::cerr << line.text << std::flush;
  }
  shown = line.text;
  shownColumns = line.columns;
}

}  // namespace

void ShowProgressAtTerminal() {
  if (::isatty(STDERR_FILENO)) vb::SetDisplayWatcher(Draw);
}

void ClearProgressLine() {
  if (shown.empty()) return;
  WriteTerminalControls(std::cerr, vb::ClearTerminalLine(STDERR_FILENO));
  shown.clear();
  shownColumns = 0;
}

}  // namespace qvide
