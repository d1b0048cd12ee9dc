#include "vbrt/edge/HostNames.h"

#include <algorithm>

#include "vbrt/edge/HostEdge.h"
#include "vbrt/edge/ShownText.h"
#include "vbrt/text/Text.h"

namespace vb {

namespace fs = std::filesystem;

std::string PathText(const fs::path& path) { return HostText(path.generic_string()); }

std::string HostText(std::string_view text) {
  // Names on disk are UTF-8 wherever their bytes are, whatever the locale (a checkout, an unzip,
  // a copy from a UTF-8 machine under LC_ALL=C): such a name is read as UTF-8 in every locale, as
  // the name's folded form is (FileNames.h); other bytes are the code page's own: read as a UTF-8
  // store's text is, which keeps such bytes.
  return FromUtf8Side(Utf8Text(std::string(text)));
}

std::string ShownPath(const fs::path& path) { return ShownHostText(path.generic_string()); }

std::string ShownHostText(std::string_view host) {
  const Terminal terminal = ConsoleTerminal();
  // A console that prints text as it is gets the host's own bytes, as `ls` prints them: their
  // code-page spelling would reach a UTF-8 terminal as bytes that are no UTF-8. On an 8-bit
  // terminal a UTF-8 name one of whose characters must be shown as bytes is shown as bytes whole,
  // not some of its characters raw and the rest escaped.
  if (terminal == Terminal::EightBit && IsUtf8(host) &&
      std::any_of(host.begin(), host.end(), [](char c) { return IsC1(static_cast<unsigned char>(c)); })) {
    std::string shown;
    for (const char c : host)
      if (static_cast<unsigned char>(c) < 0x80)
        shown += ShownText(std::string_view(&c, 1), terminal);
      else
        shown += OctalBytes(std::string_view(&c, 1));
    return shown;
  }
  if (terminal != Terminal::CodePageAsUtf8) return ShownText(host, terminal);
  const std::string text = HostText(host);
  // A host name HostText keeps as UTF-8, for want of a code-page spelling, would print as the code
  // page's reading of its bytes on a console that prints the code page: it is passed on as it is,
  // shown as a UTF-8 terminal shows it.
  if (!InCodePage(text) && IsUtf8(text)) return MarkedName(ShownText(text, Terminal::Utf8));
  return ShownText(text, terminal);
}

}  // namespace vb
