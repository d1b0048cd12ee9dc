#include "Console.h"

#include <iostream>
#include <streambuf>

#include "forms/Automation.h"
#include "vbrt/Environment.h"
#include "vbrt/Text.h"

namespace qvide {

namespace {

bool consoleIsUtf8 = false;

// Passes Windows-1252 bytes on to the stream it wraps as UTF-8. Every byte is a whole character,
// so each piece converts on its own.
class Utf8Out : public std::streambuf {
 public:
  explicit Utf8Out(std::streambuf* to) : to_(to) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::string utf8 = vb::AnsiToUtf8(std::string_view(s, static_cast<std::size_t>(n)));
    auto size = static_cast<std::streamsize>(utf8.size());
    return to_->sputn(utf8.data(), size) == size ? n : 0;
  }
  int sync() override { return to_->pubsync(); }

 private:
  std::streambuf* to_;
};

}  // namespace

void SetUpConsole() {
  // Only the character set is asked for: numbers and text inside qvide and the add-in never
  // follow the locale.
  consoleIsUtf8 = vb::LocaleIsUtf8();
  if (!consoleIsUtf8) return;
  static Utf8Out out(std::cout.rdbuf()), err(std::cerr.rdbuf());
  std::cout.rdbuf(&out);
  std::cerr.rdbuf(&err);
}

bool ConsoleIsUtf8() { return consoleIsUtf8; }

std::string FromConsole(const std::string& typed) { return consoleIsUtf8 ? vb::Utf8ToAnsi(typed) : typed; }

const ScriptLine* ConsoleSource::Peek(const std::string& showing) {
  if (have_) return &line_;
  for (;;) {
    // What waits for the person: the prompt that is up, else the active window as text.
    if (!showing.empty())
      std::cout << showing << "\n";
    else if (std::string form = vb::automation::DescribeActiveForm(); !form.empty())
      std::cout << form;
    std::cout << prompt_ << std::flush;
    std::string text;
    if (!std::getline(std::cin, text)) return nullptr;
    ++number_;
    try {
      text = FromConsole(text);
      auto words = SplitWords(text);
      if (words.empty()) continue;
      line_ = ScriptLine{number_, std::move(words), text};
      have_ = true;
      return &line_;
    } catch (const std::exception& e) {
      std::cout << e.what() << "\n";
    }
  }
}

}  // namespace qvide
