#include "ProgressLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <iostream>
#include <string>

#include "forms/Controls.h"
#include "forms/DisplayWatcher.h"
#include "forms/Form.h"

namespace qvide {

namespace {

std::string shown;  // the line on the terminal now; empty when there is none

// The window's line: caption, label texts and bars, cut to the terminal's width so that it never
// wraps (a wrapped line can't be rewritten in place). Empty for a window without a shown bar.
std::string LineOf(const vb::Form& form) {
  std::string line = form.Caption(), bars;
  for (const vb::Control* control : form.Controls()) {
    if (!control->Visible()) continue;
    if (const auto* label = dynamic_cast<const vb::Label*>(control)) {
      if (!label->Caption().empty()) line += "  " + label->Caption();
    } else if (const auto* bar = dynamic_cast<const vb::ProgressBar*>(control)) {
      const double share = (bar->Value() - bar->Min()) / (bar->Max() - bar->Min());
      constexpr int kWidth = 20;
      const int filled = static_cast<int>(std::floor(share * kWidth));
      line += "  [" + std::string(static_cast<size_t>(filled), '#') + std::string(static_cast<size_t>(kWidth - filled), '.') +
              "] " + std::to_string(static_cast<int>(std::floor(share * 100))) + "%";
      bars = "yes";
    }
  }
  if (bars.empty()) return {};
  winsize size{};
  const size_t width = ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 ? size.ws_col - 1 : 79;
  if (line.size() > width) line.resize(width);
  return line;
}

void Draw(const vb::Control& changed) {
  const vb::Form& form = changed.Parent();
  if (!form.Loaded() || !form.Visible()) return;
  const std::string line = LineOf(form);
  if (line.empty() || line == shown) return;
  std::cerr << "\r" << line << "\x1b[K" << std::flush;
  shown = line;
}

}  // namespace

void ShowProgressAtTerminal() {
  if (::isatty(STDERR_FILENO)) vb::SetDisplayWatcher(Draw);
}

void ClearProgressLine() {
  if (shown.empty()) return;
  std::cerr << "\r\x1b[K" << std::flush;
  shown.clear();
}

}  // namespace qvide
