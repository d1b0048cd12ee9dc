#include "codemodel/MemberBinding.h"

#include <algorithm>

#include "codemodel/CodeReader.h"
#include "codemodel/modVBIDEFunctionsDeclaration.h"
#include "codemodel/modVBIDEFunctionsLineKinds.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"

namespace qv {

namespace {

// The text holds "With", "Sub", "Function" or "Property" in any letter case.
bool MayOpenOrClose(std::string_view text) {
  for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
    const char c = static_cast<char>(text[i] | 0x20);
    if (c != 'w' && c != 's' && c != 'f' && c != 'p') continue;
    for (std::string_view word : {"with", "sub", "function", "property"})
      if (text.size() - i >= word.size() && vb::IEquals(text.substr(i, word.size()), word)) return true;
  }
  return false;
}

std::string WithoutNew(std::string_view text) {
  std::string trimmed = vb::Trim(text);
  if (vb::IEquals(vb::Left(trimmed, 4), "New ")) trimmed = vb::Trim(trimmed.substr(4));
  return trimmed;
}

// Names joined by periods, and nothing else ("clsT", "Lib.clsT").
bool IsDottedName(std::string_view text) {
  for (std::size_t at = 0;;) {
    const std::size_t end = vb::NameEnd(text, at);
    if (end == at) return false;
    if (end == text.size()) return true;
    if (text[end] != '.') return false;
    at = end + 1;
  }
}

}  // namespace

std::string_view ObjectBeforeMember(std::string_view code, std::size_t dot) {
  std::size_t begin = dot;
  for (;;) {
    std::size_t end = begin;
    // An element or a call's result: its parentheses, then the name they follow.
    if (end > 0 && code[end - 1] == ')') {
      int depth = 0;
      while (end > 0) {
        const char c = code[--end];
        if (c == ')') ++depth;
        if (c == '(' && --depth == 0) break;
      }
      if (depth != 0) return {};
    }
    const std::size_t name = vb::NameStart(code, end);
    if (name == end) {
      // A parenthesised expression; or a chain that opens with a bare period (the With block's).
      if (end != begin) return code.substr(end, dot - end);
      return code.substr(begin, dot - begin);
    }
    begin = name;
    if (begin == 0 || (code[begin - 1] != '.' && code[begin - 1] != '!')) return code.substr(begin, dot - begin);
    --begin;
  }
}

bool HoldsWithMember(std::string_view code) {
  const CodeLine read = ReadCodeLine(code);
  std::size_t literal = 0;
  for (std::size_t i = 0; i < read.comment; ++i) {
    while (literal < read.literals.size() && read.literals[literal].second <= i) ++literal;
    if (literal < read.literals.size() && read.literals[literal].first <= i) {
      i = read.literals[literal].second - 1;
      continue;
    }
    if (code[i] != '.' && code[i] != '!') continue;
    // ".5" is a number.
    if (i + 1 < code.size() && code[i + 1] >= '0' && code[i + 1] <= '9') continue;
    const std::string_view object = ObjectBeforeMember(code, i);
    if (object.empty() || object[0] == '.' || object[0] == '!') return true;
  }
  return false;
}

WithBlocks::WithBlocks(const vbide::CodeModule& cm) {
  const long count = cm.CountOfLines();
  lineStart_.assign(static_cast<std::size_t>(count) + 2, -1);
  int current = -1;
  // Each open #If block: the blocks open at its #If, and those open where its first branch ended
  // (what holds after #End If: the first branch is the one a reader follows on).
  struct OpenIf {
    int atIf = -1;
    std::optional<int> firstBranchEnd;
  };
  std::vector<OpenIf> ifs;
  for (long l = 1; l <= count;) {
    lineStart_[static_cast<std::size_t>(l)] = current;
    const std::string_view text = cm.Line(l);
    const Directive directive = DirectiveOf(text);
    if (directive != Directive::None) {
      if (directive == Directive::If) ifs.push_back({current, std::nullopt});
      if ((directive == Directive::ElseIf || directive == Directive::Else) && !ifs.empty()) {
        if (!ifs.back().firstBranchEnd) ifs.back().firstBranchEnd = current;
        current = ifs.back().atIf;
      }
      if (directive == Directive::EndIf && !ifs.empty()) {
        if (ifs.back().firstBranchEnd) current = *ifs.back().firstBranchEnd;
        ifs.pop_back();
      }
      ++l;
      continue;
    }
    // The logical line, each continuation mark a blank so that positions stay where they were.
    std::string logical;
    std::vector<std::pair<long, std::size_t>> starts;  // physical line, where it starts
    long last = l;
    for (;;) {
      starts.emplace_back(last, logical.size());
      const std::string_view physical = cm.Line(last);
      if (last < count && Is_Continued_Line(physical)) {
        std::string cut = vb::RTrim(physical);
        cut.back() = ' ';
        logical += cut;
        ++last;
        continue;
      }
      logical += physical;
      break;
    }
    std::vector<std::pair<std::size_t, int>> events;  // logical position, block from there on
    // Only a With, End With, a title or a procedure's End changes the blocks: the other lines
    // are passed over without reading their statements.
    if (!MayOpenOrClose(logical)) {
      for (long m = l + 1; m <= last; ++m) lineStart_[static_cast<std::size_t>(m)] = current;
      l = last + 1;
      continue;
    }
    const CodeLine read = ReadCodeLine(logical);
    for (const auto& [start, end] : read.statements) {
      const std::string_view statement = std::string_view(logical).substr(start, end - start);
      std::size_t after = 0;
      const std::string word = vb::FirstWordUpper(statement, &after);
      Title title;
      if (word == "WITH") {
        blocks_.push_back({vb::Trim(statement.substr(after)), current, l});
        current = static_cast<int>(blocks_.size()) - 1;
        events.emplace_back(end, current);
      } else if (word == "END") {
        std::size_t rest = 0;
        const std::string next = vb::FirstWordUpper(statement.substr(after), &rest);
        if (next == "WITH" && current >= 0) {
          current = blocks_[current].outer;
          events.emplace_back(start, current);
        } else if (next == "SUB" || next == "FUNCTION" || next == "PROPERTY") {
          current = -1;
          events.emplace_back(end, current);
        }
      } else if (ReadTitle(statement, title)) {
        // Blocks never reach into the next procedure, even when the last one was left open.
        current = -1;
        events.emplace_back(start, current);
      }
    }
    // The events laid on the physical lines; each continuation line starts with what holds there.
    std::size_t e = 0;
    int state = lineStart_[static_cast<std::size_t>(l)];
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const auto [physical, offset] = starts[i];
      const std::size_t next = i + 1 < starts.size() ? starts[i + 1].second : std::string::npos;
      while (e < events.size() && events[e].first < offset) state = events[e++].second;
      lineStart_[static_cast<std::size_t>(physical)] = state;
      for (; e < events.size() && events[e].first < next; ++e) {
        changes_.push_back({physical, static_cast<long>(events[e].first - offset) + 1, events[e].second});
        state = events[e].second;
      }
    }
    l = last + 1;
  }
  if (count >= 0) lineStart_[static_cast<std::size_t>(count) + 1] = current;
}

int WithBlocks::At(long line, long column) const {
  if (line < 1 || static_cast<std::size_t>(line) >= lineStart_.size()) return -1;
  auto after = std::upper_bound(changes_.begin(), changes_.end(), std::make_pair(line, column),
                                [](const std::pair<long, long>& place, const Change& c) {
                                  return place.first < c.line || (place.first == c.line && place.second < c.column);
                                });
  if (after != changes_.begin() && std::prev(after)->line == line) return std::prev(after)->block;
  return lineStart_[static_cast<std::size_t>(line)];
}

std::optional<std::string> WithBlocks::ObjectAt(long line, long column) const {
  int block = At(line, column);
  if (block < 0) return std::nullopt;
  std::vector<int> chain{block};
  while ((*this)[chain.back()].Extends()) chain.push_back((*this)[chain.back()].outer);
  std::string object;
  for (auto b = chain.rbegin(); b != chain.rend(); ++b) object += (*this)[*b].written;
  return object;
}

MemberBinding::MemberBinding(const vbide::CodeModule& cm, std::string component, DeclaredTypeLookup declared,
                             std::function<bool(std::string_view)> isComponent, MemberTypeLookup memberType)
    : with_(cm), blockTypes_(with_.Count()), component_(std::move(component)), declared_(std::move(declared)),
      isComponent_(std::move(isComponent)), memberType_(std::move(memberType)) {}

std::optional<MemberBinding::Object> MemberBinding::ObjectOf(std::string_view code, std::size_t at, long line,
                                                            long column) const {
  if (at == 0 || (code[at - 1] != '.' && code[at - 1] != '!')) return std::nullopt;
  Object object;
  object.written = std::string(ObjectBeforeMember(code, at - 1));
  if (!object.written.empty() && object.written[0] != '.' && object.written[0] != '!') {
    object.type = TypeOf(object.written, line, &object.headType);
    return object;
  }
  object.throughWith = true;
  const int block = with_.At(line, column);
  // A bare period outside every With block belongs to nothing known.
  if (block < 0) return object;
  const Typed& with = BlockType(block);
  object.headType = with.headType;
  object.type = object.written.empty() ? with.type : Follow(object.written, 1, with.type, line, nullptr);
  return object;
}

const MemberBinding::Typed& MemberBinding::BlockType(int block) const {
  // The blocks this one is written from whose types are not read yet, innermost first.
  std::vector<int> open;
  for (int b = block; !blockTypes_[static_cast<std::size_t>(b)]; b = with_[b].outer) {
    open.push_back(b);
    if (!with_[b].Extends()) break;
  }
  for (auto b = open.rbegin(); b != open.rend(); ++b) {
    const WithBlocks::Block& written = with_[*b];
    Typed typed;
    // Each block's names are read at its With statement: the block lies in that procedure.
    if (!written.Extends()) {
      typed.type = TypeOf(written.written, written.line, &typed.headType);
    } else {
      const Typed& outer = *blockTypes_[static_cast<std::size_t>(written.outer)];
      typed.headType = outer.headType;
      typed.type = Follow(written.written, 1, outer.type, written.line, nullptr);
    }
    blockTypes_[static_cast<std::size_t>(*b)] = std::move(typed);
  }
  return *blockTypes_[static_cast<std::size_t>(block)];
}

std::string MemberBinding::TypeOf(std::string_view object, long line, std::string* headType) const {
  // "New clsT" is an object of the class it names, whichever project gives the class ("New Lib.clsT").
  if (const std::string trimmed = vb::Trim(object); vb::IEquals(vb::Left(trimmed, 4), "New ")) {
    const std::string created = vb::Trim(trimmed.substr(4));
    if (IsDottedName(created)) {
      if (headType) *headType = created;
      return created;
    }
  }
  return Follow(WithoutNew(object), 0, std::string(), line, headType);
}

std::string MemberBinding::Follow(std::string_view text, std::size_t at, std::string type, long line,
                                  std::string* headType) const {
  // Object and Variant say nothing of what the object is.
  auto known = [](std::string type) {
    type = WithoutNew(type);
    return vb::IEquals(type, "Object") || vb::IEquals(type, "Variant") ? std::string() : type;
  };
  if (at > 0 && type.empty()) return {};
  for (;;) {
    std::size_t end = at;
    end = vb::NameEnd(text, end);
    if (end == at) return {};
    const std::string_view name = text.substr(at, end - at);
    // A type character on the name ("s$"; "x!" unless a member follows), then an element's or a
    // call's parentheses.
    std::size_t rest = end;
    if (rest < text.size() && (std::string_view("%&#@$").find(text[rest]) != std::string_view::npos ||
                               (text[rest] == '!' && !(rest + 1 < text.size() && vb::IsNameLetter(text[rest + 1])))))
      ++rest;
    if (rest < text.size() && text[rest] == '(') {
      const std::size_t close = ClosingParen(text, rest);
      if (close == std::string::npos) return {};
      rest = close + 1;
    }
    if (at == 0) {
      if (vb::IEquals(name, "Me")) {
        type = component_;
      } else if (const std::optional<std::string> declared = declared_ ? declared_(line, name) : std::nullopt) {
        type = known(*declared);
      } else if (isComponent_ && isComponent_(name)) {
        type = std::string(name);
      }
      if (headType) *headType = type;
    } else {
      // A member of a member: its type is what the declarations of its object's type say.
      const std::optional<std::string> member = memberType_ ? memberType_(type, name) : std::nullopt;
      type = member ? known(*member) : std::string();
    }
    if (type.empty() || rest == text.size()) return type;
    if (text[rest] != '.' && text[rest] != '!') return {};
    at = rest + 1;
  }
}

}  // namespace qv
