// modGeneral: the text, path, number and array helpers.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <string>

#include "core/AutoDocErrorRoute.h"
#include "core/modGeneral.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/runtime/Conversions.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Math.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/NameText.h"
#include "vbrt/text/StringLiteral.h"
#include "win32/System.h"

namespace qv {

namespace {

constexpr std::string_view kModule = "modGeneral";

bool IsLowerAscii(char c) { return c >= 'a' && c <= 'z'; }

// "Absorbs errors silently and returns what it holds": the result built so far.
template <class Body>
std::string Absorbed(Body&& body) {
  std::string result;
  vb::Try([&] { body(result); });
  return result;
}

}  // namespace

std::string Capitalize(std::string_view text) {
  return vb::Guard(kModule, "Capitalize", std::string(), [&] {
    std::string s = vb::Trim(text);
    if (s.empty()) return s;
    s[0] = vb::UpperChar(s[0]);
    for (size_t i = 0; i + 1 < s.size(); ++i)
      if (s[i] == ' ') s[i + 1] = vb::UpperChar(s[i + 1]);
    return s;
  });
}

std::string RemoveSingleAmps(std::string_view caption) {
  return vb::Guard(kModule, "RemoveSingleAmps", std::string(), [&] {
    std::string s(caption);
    if (s.find('&') == std::string::npos) return s;
    // The positions run over the caption's first length while it shrinks: the character that
    // moves into a deleted "&"'s place is not looked at again.
    const size_t length = s.size();
    for (size_t i = 0; i < length && i < s.size(); ++i) {
      if (s[i] != '&') continue;
      if (i + 1 < s.size() && s[i + 1] == '&') continue;
      s.erase(i, 1);
    }
    return s;
  });
}

std::string ReturnStringFromUpperCase(std::string_view name) {
  return vb::Guard(kModule, "ReturnStringFromUpperCase", std::string(), [&] {
    const size_t capital = vb::FirstCapital(name);
    return std::string(capital == std::string_view::npos ? name : name.substr(capital));
  });
}

bool HasLowerCaseLetter(std::string_view text) {
  bool result = false;
  vb::Try([&] {
    const std::string trimmed = vb::Trim(text);
    for (size_t i = 0; i < trimmed.size(); i += vb::CharLengthAt(trimmed, i))
      if (IsLowerAscii(trimmed[i])) result = true;
  });
  return result;
}

bool IsLetter(std::string_view text) {
  return vb::Guard(kModule, "IsLetter", false,
                   [&] { return !text.empty() && IsLowerAscii(vb::LowerChar(text.front())); });
}

std::string RemoveBracket(std::string_view text) {
  return vb::Guard(kModule, "RemoveBracket", std::string(),
                   [&] { return std::string(text.substr(0, text.find('('))); });
}

std::string ReverseStringByChar(std::string_view text, std::string_view separator) {
  return vb::Guard(kModule, "ReverseStringByChar", std::string(), [&] {
    const std::string trimmed = vb::Trim(text);
    if (trimmed.empty()) return std::string();
    std::vector<std::string> parts = vb::Split(trimmed, separator);
    std::reverse(parts.begin(), parts.end());
    return vb::Trim(vb::Join(parts, separator));
  });
}

std::string AddBlankSpaceToTextInMultiLineTextBoxString(std::string_view text) {
  return vb::Guard(kModule, "AddBlankSpaceToTextInMultiLineTextBoxString", std::string(), [&] {
    std::string s;
    s.reserve(text.size() + text.size() / 16);
    for (char c : text) {
      if (c == '\r') s += ' ';
      s += c;
    }
    return s;
  });
}

std::string DoubleQuotesForSQL(std::string_view text) {
  return Absorbed([&](std::string& result) {
    result.reserve(text.size());
    for (char c : text) {
      result += c;
      if (c == '\'') result += '\'';
    }
  });
}

std::string ProcessStringForHTMLTags(std::string_view text, bool autoDocumentor) {
  // Everything that could be read as markup is written as a character reference, so a help page
  // shows code and comments exactly and runs nothing from them, whether a template puts the text
  // between tags or inside an attribute quoted either way. Braces too: the documentation
  // templates read "{" + name + "}" as their own syntax, and a page's values must never be.
  return GuardRouted(
      kModule, "ProcessStringForHTMLTags", autoDocumentor, std::string(),
      [&] { return AutoDocErrorData{"", std::string(text), "0", ""}; },
      [&] {
        std::string out;
        out.reserve(text.size() + text.size() / 8);
        // By character: "{" and "}" can be the second byte of a double-byte character (ボ 837B in 932).
        for (std::size_t at = 0, length = 1; at < text.size(); at += length) {
          length = vb::CharLengthAt(text, at);
          if (length == 2) {
            out.append(text.substr(at, 2));
            continue;
          }
          const char c = text[at];
          switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            case '{': out += "&#123;"; break;
            case '}': out += "&#125;"; break;
            default: out += c;
          }
        }
        return out;
      });
}

std::string SpreadsheetField(std::string_view text, char separator) {
  const std::size_t first = text.find_first_not_of("\t\r");
  const bool formula = first != std::string::npos && std::string_view("=+-@").find(text[first]) != std::string_view::npos;
  const char splitters[] = {separator, '"', '\r', '\n', '\0'};
  if (!formula && text.find_first_of(splitters) == std::string::npos) return std::string(text);
  return (formula ? "\"'" : "\"") + vb::DoubledQuotes(text) + "\"";
}

std::string MakeKey(std::string_view text) {
  return Absorbed([&](std::string& result) { result = "X" + std::string(text); });
}

std::string GetKey(std::string_view key) {
  return vb::Guard(kModule, "GetKey", std::string(),
                   [&] { return key.empty() ? std::string() : std::string(key.substr(1)); });
}

std::string AddSlashToPath(std::string_view path) {
  return vb::Guard(kModule, "AddSlashToPath", std::string(), [&] {
    std::string s = vb::Trim(path);
    // A blank folder stays blank rather than becoming the root of the drive.
    if (!s.empty() && !vb::EndsInPathSeparator(s)) s += '\\';
    return s;
  });
}

std::string GetPath(std::string_view fullFileName) {
  return vb::Guard(kModule, "GetPath", std::string(), [&] {
    const size_t slash = vb::LastPathSeparator(fullFileName);
    return std::string(slash == std::string_view::npos ? fullFileName : fullFileName.substr(0, slash + 1));
  });
}

std::string GetPathOnly(std::string_view path) {
  return Absorbed([&](std::string& result) {
    const size_t slash = vb::LastPathSeparator(path);
    if (slash != std::string_view::npos) result = path.substr(0, slash + 1);
  });
}

std::string GetFileNameOnly(std::string_view path) {
  return Absorbed([&](std::string& result) {
    const size_t slash = vb::LastPathSeparator(path);
    result = slash == std::string_view::npos ? path : path.substr(slash + 1);
  });
}

std::string FileInFolder(std::string_view folder, std::string_view name) {
  if (name.empty() || name == "." || name == ".." || vb::FindPathSeparator(name) != std::string_view::npos)
    vb::Raise(52, {}, "Bad file name or number: " + vb::ShownText(name));
  return std::string(folder) + std::string(name);
}

long Floor(float value, float step) {
  return vb::Guard(kModule, "Floor", 0L, [&] {
    const double size = std::fabs(static_cast<double>(step));
    if (size == 0) return vb::CLng(value);
    return vb::CLng(std::floor(static_cast<double>(value) / size) * size);
  });
}

std::string GetRandomHexNumber() {
  return Absorbed([&](std::string& result) {
    vb::Randomize();
    // An image base is a multiple of 64 KB, above the 16 MB that small executables load at and
    // below the top of the 2 GB user address space.
    const long n = static_cast<long>(static_cast<double>(vb::Rnd()) * 32512) + 256;
    result = "&H" + vb::Hex(n * 0x10000);
  });
}

std::string LeadingZeros(long width, long currentLength) {
  return vb::Guard(kModule, "LeadingZeros", std::string(), [&] {
    return width > currentLength ? std::string(static_cast<size_t>(width - currentLength), '0') : std::string();
  });
}

std::string GetRandomGuid() {
  return vb::Guard(kModule, "GetRandomGuid", std::string(), [&] {
    win32::GUID guid;
    if (win32::CoCreateGuid(&guid) != win32::S_OK) return std::string();
    auto hex = [](unsigned long value, long width) {
      // As VB's Long holds it: the first field above &H7FFFFFFF is negative and Hex writes it
      // in two's complement, eight digits.
      const std::string digits = vb::Hex(static_cast<long>(static_cast<std::int32_t>(value)));
      return LeadingZeros(width, static_cast<long>(digits.size())) + digits;
    };
    std::string text = "{" + hex(guid.Data1, 8) + "-" + hex(guid.Data2, 4) + "-" + hex(guid.Data3, 4) + "-";
    for (int i = 0; i < 8; ++i) {
      if (i == 2) text += "-";
      text += hex(guid.Data4[i], 2);
    }
    return text + "}";
  });
}

void MoveArrayElements(std::vector<std::string>& array, long index, long position) {
  vb::Guard(kModule, "MoveArrayElements", [&] {
    const long upper = static_cast<long>(array.size()) - 1;
    if (index < 0 || index > upper - 2) {
      if (index < 0) vb::Raise(vb::vbErrSubscriptOutOfRange);
      return;
    }
    for (long i = upper - 1; i >= index + 2; --i) array[i] = array[i - 1];
    const std::string whole = array[index];
    array[index + 1] = vb::Mid(whole, position);
    array[index] = vb::Left(whole, position - 1);
  });
}

}  // namespace qv
