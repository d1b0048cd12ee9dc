/*
 * Builds documentation pages from template text by plain search and replacement. A page starts as
 * the bytes ReadTemplate returns, goes as a string through the fill and block functions, which
 * return new strings, and ends in WritePage, which shortens an over-long file name and the links
 * to such names by the same rule. Text from the project belongs in FillText, which chooses HTML
 * text or percent-encoding by where the placeholder stands; Fill and FillCode insert their value
 * unchanged. TemplateFault tests the tag layout that CutBlock and RemoveEnclosingTable insist on,
 * so that a bad template can be told before they raise error 5.
 */
#include "documentor/Templates.h"

#include <cctype>
#include <cstdint>

#include "core/modGeneral.h"
#include "core/modSettings.h"
#include "documentor/DocumentorOptions.h"
#include "documentor/WorkFolder.h"
#include "vbrt/App.h"
#include "vbrt/CodePage.h"
#include "vbrt/Files.h"
#include "vbrt/Paths.h"
#include "vbrt/Text.h"
#include "vbrt/VbError.h"

namespace qv::documentor {

namespace {

// Serves both the %XX bytes of links and the hash in file names, so another letter case here would
// rename the files of long pages.
constexpr char kHex[] = "0123456789ABCDEF";

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Follows a page's markup from left to right and tells whether the place reached lies inside the
// quoted value of an HREF attribute of a tag: in the tag opened by the last "<" that no ">" has
// closed since, the last "href" that follows a blank and is followed by "=" (blanks allowed
// around it) has a quote after the "=" that has not come again. One pass over the page, however
// many placeholders it holds.
class LinkAddressTracker {
 public:
  bool InAddress() const { return value_ == Value::Open; }

  void Take(std::string_view text) {
    for (char c : text) Take(c);
  }

 private:
  // Before waits for the first non-blank after the "="; Open lasts until the same quote comes
  // again; Closed also stands for a value that has no quotes.
  enum class Value { None, Before, Open, Closed };

  void Take(char c) {
    // Either bracket resets everything, even inside a quoted value, so nothing matched in one tag
    // carries over into the next.
    if (c == '<' || c == '>') {
      inTag_ = c == '<';
      value_ = Value::None;
      matched_ = 0;
      afterName_ = false;
      previous_ = c;
      return;
    }
    if (!inTag_) return;
    if (value_ == Value::Before && !IsAsciiSpace(c)) {
      value_ = c == '"' || c == '\'' ? Value::Open : Value::Closed;
      quote_ = c;
    } else if (value_ == Value::Open && c == quote_) {
      value_ = Value::Closed;
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // In <A HREF="x the H after the blank sets matched_ to 1, the F completes the name, the "="
    // gives Before and the quote gives Open.
    if (afterName_ && c == '=') {
      value_ = Value::Before;
      afterName_ = false;
    } else if (!afterName_ || !IsAsciiSpace(c)) {
      const bool goesOn = matched_ > 0 && lower == kHref[matched_];
      // A letter that breaks the match can only start a new one if it is an "h" after a blank, so
      // the name in data-href does not count.
      matched_ = goesOn ? matched_ + 1 : lower == 'h' && IsAsciiSpace(previous_) ? 1 : 0;
      afterName_ = matched_ == 4;
      if (afterName_) matched_ = 0;
    }
    previous_ = c;
  }

  static constexpr char kHref[] = "href";
  bool inTag_ = false;
  Value value_ = Value::None;
  char quote_ = 0;
  char previous_ = 0;
  int matched_ = 0;         // letters of "href" matched so far
  bool afterName_ = false;  // "href" and blanks since: an "=" now opens its value
};

// A link address's piece: the bytes of the file name, each one that is not plainly safe in an
// address written as %XX.
std::string LinkAddress(std::string_view value) {
  // "A {B}" becomes "A%20%7BB%7D". Encoding the quotes and braces keeps the value from ending the
  // attribute or forming a placeholder.
  std::string out;
  for (unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
        c == '-' || c == '(' || c == ')') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The longest page name kept as the file's name, and how much of a longer one its file name keeps:
// the host's file names hold at most 255 bytes.
constexpr size_t kLongestFileName = 255;
// With the blank, "~", 16 hash digits and ".html" a shortened name has 200 + 2 + 16 + 5 = 223
// bytes, below the limit. Raising this number must keep that sum within 255.
constexpr size_t kKeptOfLongName = 200;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string DecodedAddress(std::string_view address) {
  std::string out;
  for (size_t i = 0; i < address.size(); ++i) {
    // Both digits must lie inside the text; a "%" without two hex digits after it is copied as it
    // stands.
    if (address[i] == '%' && i + 2 < address.size() && HexDigit(address[i + 1]) >= 0 &&
        HexDigit(address[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(address[i + 1]) * 16 + HexDigit(address[i + 2]));
      i += 2;
    } else {
      out += address[i];
    }
  }
  return out;
}

// The page's links whose page name is too long for a file, pointed at the file written for it.
std::string LinksToFileNames(std::string_view text) {
  std::string out;
  size_t from = 0;
  for (size_t at = 0; (at = text.find('=', at)) != std::string_view::npos; ++at) {
    // Only the form href="..." with nothing around the "=" is looked at; at < 4 also guards the
    // step back over the four letters.
    if (at < 4 || at + 1 >= text.size() || text[at + 1] != '"') continue;
    std::string name(text.substr(at - 4, 4));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name != "href") continue;
    const size_t start = at + 2;
    const size_t end = text.find('"', start);
    if (end == std::string_view::npos) break;
    // Undoes LinkAddress, because the length limit and the hash apply to the page name itself, not
    // to its longer encoded form.
    const std::string page = DecodedAddress(text.substr(start, end - start));
    const std::string file = PageFileName(page);
    if (file != page) {
      out.append(text.substr(from, start - from)).append(LinkAddress(file));
      from = end;
    }
    // Goes on behind the closing quote, so an "=" inside the address is not taken for another
    // attribute.
    at = end;
  }
  if (from == 0) return std::string(text);
  out.append(text.substr(from));
  return out;
}

}  // namespace

// A name of exactly 255 bytes is still returned unchanged; from 256 on it is cut and hashed.
std::string PageFileName(std::string_view pageName) {
  if (pageName.size() <= kLongestFileName) return std::string(pageName);
  // FNV-1a, 64 bits: the same name gives the same file name in every run and on every page.
  uint64_t hash = 14695981039346656037ull;
  // The hash runs over the whole name, so long names that differ only after the kept 200 bytes
  // still get different digits, barring a collision.
  for (unsigned char c : pageName) hash = (hash ^ c) * 1099511628211ull;
  std::string out(pageName.substr(0, kKeptOfLongName));
  out += " ~";
  // Highest four bits first, from shift 60 down to 0, which gives 16 digits with leading zeros
  // kept.
  for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(hash >> shift) & 15];
  return out + ".html";
}

std::string TemplatesFolder() { return vb::App().Path() + "\\Templates\\"; }

std::string ReadTemplate(std::string_view templateName) {
  // A failure names the file.
  return vb::ReadFileBytes(vb::HostPath(TemplatesFolder() + std::string(templateName)));
}

void WritePage(std::string_view pageName, std::string_view text) {
  // The file name and the links both go through PageFileName, so callers use full page names
  // throughout and a link still meets its file.
  WriteWorkFile(PageFileName(pageName), LinksToFileNames(text));
}

std::string Fill(std::string_view text, std::string_view placeholder, std::string_view value) {
  // An empty placeholder would be found again at the same place each time, and the loop would
  // never end.
  if (placeholder.empty()) return std::string(text);
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
    if (out.empty()) out.reserve(text.size() + value.size());
    out.append(text.substr(from, at - from)).append(value);
    from = at + placeholder.size();
  }
  // A match moves from past at least one character, so zero means that nothing was replaced.
  if (from == 0) return std::string(text);
  out.append(text.substr(from));
  return out;
}

std::string FillText(std::string_view text, std::string_view placeholder, std::string_view value) {
  if (placeholder.empty()) return std::string(text);
  // Each form is made at the first place that needs it and reused. With <A HREF="{P}">{P}</A> and
  // the value "A B", the address gets "A%20B" and the link text gets the HTML form.
  std::string shown, address;
  std::string out;
  LinkAddressTracker markup;
  size_t from = 0;
  for (size_t at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
    out.append(text.substr(from, at - from));
    markup.Take(text.substr(from, at - from));
    const bool inAddress = markup.InAddress();
    // The tracker is fed the placeholder and not the value, so a quote or bracket in project text
    // cannot shift its idea of where the page stands.
    markup.Take(placeholder);
    if (inAddress) {
      if (address.empty()) address = LinkAddress(value);
      out += address;
    } else {
      if (shown.empty()) shown = ProcessStringForHTMLTags(value, true);
      out += shown;
    }
    from = at + placeholder.size();
  }
  if (from == 0) return std::string(text);
  out.append(text.substr(from));
  return out;
}

namespace {

// The text ends with a <PRE> start tag ("<PRE>", "<pre class=...>").
bool EndsWithPreTag(std::string_view text) {
  if (text.empty() || text.back() != '>') return false;
  const size_t open = text.rfind('<');
  // Five characters is the length of "<PRE>", the shortest tag accepted, and makes sure four can
  // be read after the "<".
  if (open == std::string_view::npos || text.size() - open < 5) return false;
  std::string tag(text.substr(open + 1, 4));
  for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tag == "pre>" || (tag.compare(0, 3, "pre") == 0 && IsAsciiSpace(tag[3]));
}

}  // namespace

std::string FillCode(std::string_view text, std::string_view placeholder, std::string_view code) {
  if (placeholder.empty()) return std::string(text);
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
    out.append(text.substr(from, at - from));
    // Looks at the template before the placeholder, not at the output, so code inserted earlier
    // cannot pass for a PRE tag.
    if (EndsWithPreTag(text.substr(0, at))) out += "\r\n";
    out.append(code);
    from = at + placeholder.size();
  }
  if (from == 0) return std::string(text);
  out.append(text.substr(from));
  return out;
}

Block CutBlock(std::string_view text, std::string_view name, bool closeAfterOpen) {
  const std::string open = "{" + std::string(name) + "}";
  const std::string close = "{/" + std::string(name) + "}";
  const size_t start = text.find(open);
  // For "{/P}{P}a{/P}" a search from the start finds the first closing tag and raises below; with
  // closeAfterOpen the second one is found and the body is "a".
  const size_t end = text.find(close, closeAfterOpen && start != std::string_view::npos ? start : 0);
  if (start == std::string_view::npos || end == std::string_view::npos || end < start + open.size())
    vb::Raise(vb::vbErrInvalidProcedureCall);
  Block block;
  block.Head = std::string(text.substr(0, start));
  block.Tail = std::string(text.substr(end + close.size()));
  // A repeated opening tag would otherwise show up in each row: "{P}a{P}b{/P}" gives the body
  // "ab".
  block.Body = Fill(Fill(text.substr(start + open.size(), end - start - open.size()), open, ""), close, "");
  return block;
}

std::string RemoveEnclosingTable(std::string_view text, std::string_view name) {
  const std::string open = "{" + std::string(name) + "}";
  const std::string close = "{/" + std::string(name) + "}";
  const size_t start = text.find(open);
  const size_t end = text.find(close);
  if (start == std::string_view::npos || end == std::string_view::npos || end < start)
    vb::Raise(vb::vbErrInvalidProcedureCall);
  // Takes the nearest "<TABLE " before the block and the first "</TABLE>" after it. The blank is
  // part of the match, so a bare "<TABLE>" is not found.
  const size_t table = text.rfind("<TABLE ", start);
  const size_t tableEnd = text.find("</TABLE>", end + close.size());
  if (table == std::string_view::npos || tableEnd == std::string_view::npos) vb::Raise(vb::vbErrInvalidProcedureCall);
  // 8 is the length of "</TABLE>", so the end tag goes as well.
  return std::string(text.substr(0, table)) + std::string(text.substr(tableEnd + 8));
}

namespace {

// The blocks each page kind expands. The overview looks for each closing tag after its opening
// one; the other pages take the first of each from the page's start.
struct BlocksOfTemplate {
  std::string_view Template;
  std::vector<std::string_view> Blocks;
  bool CloseAfterOpen = false;
};

const std::vector<BlocksOfTemplate>& TemplateBlocks() {
  // The names are views of string literals, so those TemplatesWithBlocks hands out stay valid for
  // the whole program.
  static const std::vector<BlocksOfTemplate> table = {
      {"References.html", {"References"}},
      {"Overview.html", {"Procedures", "Properties", "ModuleVariables", "Constants", "Enums", "UDTs", "Events"}, true},
      {"Procedures.html", {"ProcedureParameters"}},
      {"Enums.html", {"EnumMembers"}},
      {"UDTs.html", {"UDTMembers"}},
      {"Events.html", {"EventParameters"}},
  };
  return table;
}

}  // namespace

std::vector<std::string_view> TemplatesWithBlocks() {
  std::vector<std::string_view> names;
  for (const auto& t : TemplateBlocks()) names.push_back(t.Template);
  return names;
}

std::string TemplateFault(std::string_view templateName, std::string_view text, bool blocksRequired) {
  // A template that is not in the table yields no fault, whatever its text holds.
  for (const auto& t : TemplateBlocks()) {
    if (t.Template != templateName) continue;
    for (std::string_view name : t.Blocks) {
      const std::string open = "{" + std::string(name) + "}";
      const std::string close = "{/" + std::string(name) + "}";
      const size_t start = text.find(open);
      // Searches as CutBlock does with the same flag, so the two agree on which pair of tags
      // counts. A change to one needs the other changed too.
      const size_t end = text.find(close, t.CloseAfterOpen && start != std::string_view::npos ? start : 0);
      if (start != std::string_view::npos && (end == std::string_view::npos || (t.CloseAfterOpen && end < start)))
        return "The " + open + " block of the template " + vb::SingleQuoted(templateName) + " has no " + close + "!";
      if (start == std::string_view::npos && end != std::string_view::npos)
        return "The template " + vb::SingleQuoted(templateName) + " has " + close + " without its " + open + " block!";
      if (start != std::string_view::npos && end < start + open.size())
        return "The template " + vb::SingleQuoted(templateName) + " has " + close + " before its " + open + "!";
      if (start == std::string_view::npos && blocksRequired)
        return "The template " + vb::SingleQuoted(templateName) + " has no " + open + " block!";
    }
    if (!blocksRequired) return {};
    if (templateName == "Overview.html" && text.find("{SourceCode}") == std::string_view::npos)
      return "The template " + vb::SingleQuoted(templateName) + " has no {SourceCode}!";
    if (templateName == "Procedures.html" && Options::ReadText(KeyRemoveEmptyTables, "0") == "1") {
      // Both tags are known to be present, since a missing one has already returned from the loop
      // above. The table is searched for as in RemoveEnclosingTable.
      const size_t start = text.find("{ProcedureParameters}");
      const size_t end = text.find("{/ProcedureParameters}");
      if (text.rfind("<TABLE ", start) == std::string_view::npos ||
          text.find("</TABLE>", end) == std::string_view::npos)
        return "The {ProcedureParameters} block of the template " + vb::SingleQuoted(templateName) +
               " is not inside a <TABLE > ... </TABLE>, which Remove Empty Tables removes!";
    }
  }
  return {};
}

// Joins the names unchecked, giving for example "Module (modMain) Procedures (Init).html". Two
// long names can exceed 255 bytes together, which PageFileName handles when the page is written.
std::string SectionPageName(std::string_view component, std::string_view sectionWord, std::string_view item) {
  return "Module (" + std::string(component) + ") " + std::string(sectionWord) + " (" + std::string(item) + ").html";
}

bool IsVBIdentifier(std::string_view name) { return name.size() <= 255 && vb::IsName(name); }

// The raising form of the test; CheckItemName catches this error and puts it in its report.
void CheckVBIdentifier(std::string_view name) {
  if (!IsVBIdentifier(name))
    vb::Raise(vb::vbErrInvalidProcedureCall, {}, "Not a valid name for a documentation page: " + std::string(name));
}

}  // namespace qv::documentor
