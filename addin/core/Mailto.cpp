#include "core/Mailto.h"

#include <cstdint>

#include "vbrt/MsgBox.h"
#include "vbrt/Shell.h"
#include "vbrt/Text.h"

namespace qv {

namespace {

// The Unicode values of Windows-1252's 0x80 to 0x9F; the rest of the code page is Latin-1. The
// five unassigned codes are kept as their C1 values, as Windows converts them.
constexpr std::uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

std::string Encode(std::string_view text, std::string_view keep) {
  std::string utf8;
  utf8.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    AppendUtf8(utf8, c >= 0x80 && c <= 0x9F ? kHighControls[c - 0x80] : c);
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size() * 3);
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c) || keep.find(ch) != std::string_view::npos) {
      out += ch;
    } else {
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
