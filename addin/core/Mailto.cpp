/*
 * Builds percent-encoded mailto: links and opens addresses on the desktop. PercentEncode and
 * MailtoAddress share Encode, varying only the characters it keeps, and OpenWebAddress checks the
 * scheme through IsWebAddress before it calls ShellOpen.
 */
#include "core/Mailto.h"

#include "vbrt/runtime/MsgBox.h"
#include "vbrt/runtime/Shell.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

std::string Encode(std::string_view text, std::string_view keep) {
  const std::string utf8 = vb::AnsiToUtf8(text);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size() * 3);
  for (char ch : utf8) {
    // Unsigned, because a negative char would shift to a negative index into kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || keep.find(ch) != std::string_view::npos) {
      out += ch;
    } else {
      // An e-acute, E9 in Windows-1252, is C3 A9 in UTF-8 and comes out as %C3%A9.
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

}  // namespace

std::string PercentEncode(std::string_view text) { return Encode(text, ""); }

std::string MailtoAddress(std::string_view to, std::string_view subjectField, std::string_view subject,
                          std::string_view body) {
  // subjectField goes in unencoded, so it must already be a plain field name.
  return "mailto:" + Encode(to, "@") + "?" + std::string(subjectField) + "=" + PercentEncode(subject) +
         "&body=" + PercentEncode(body);
}

bool IsWebAddress(std::string_view address) {
  const std::string lower = vb::LCase(address.substr(0, 8));
  return lower.starts_with("http://") || lower.starts_with("https://") || lower.starts_with("mailto:");
}

long OpenWebAddress(std::string_view address) {
  if (!IsWebAddress(address)) {
    vb::MsgBox("The address " + std::string(address) +
                   " was not opened: only web (http, https) and e-mail (mailto) addresses are opened.",
               vb::vbExclamation);
    return 0;
  }
  return vb::ShellOpen(address);
}

}  // namespace qv
