/*
 * Checks how script text becomes numbered word lists, and how the driver works through those lines
 * while prompts and modal forms draw on the same sequence. Harness supplies the action callback:
 * RunAll passes it a line, the callback may call back into the driver for a prompt, and the driver
 * then takes the answer from the lines that follow. The log records the order of what happened,
 * and the failure tests check which line an error names.
 */
#include <gtest/gtest.h>

#include "Script.h"
#include "ScriptDriver.h"
#include "vbrt/errors/VbError.h"

namespace {

using qvide::ParseScript;
using qvide::ScriptDriver;
using qvide::ScriptError;
using qvide::ScriptSource;

TEST(Script, WordsQuotesAndComments) {
  auto lines = ParseScript("# a comment\n\nset frmX.txtName \"Say \"\"hi\"\"\"  # trailing\r\nclick frmX.cmdOK\n");
  ASSERT_EQ(lines.size(), 2u);
  // Comment and blank lines yield no entry but still count, so the first statement keeps number 3,
  // the one error messages need.
  EXPECT_EQ(lines[0].Number, 3);
  EXPECT_EQ(lines[0].Words, (std::vector<std::string>{"set", "frmX.txtName", "Say \"hi\""}));
  EXPECT_EQ(lines[1].Words, (std::vector<std::string>{"click", "frmX.cmdOK"}));
  // A quoted empty word is kept, so a script can give empty text as an answer.
  EXPECT_EQ(ParseScript("input \"\"")[0].Words, (std::vector<std::string>{"input", ""}));
  try {
    ParseScript("click a\nset b \"open\n");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "line 2: unterminated quote");
  }
}

// A runner whose actions raise prompts, as the add-in does when a menu item is chosen.
struct Harness {
  std::vector<std::string> log;
  // Must stay declared before driver, which is constructed from it; the callback captures this, so
  // a copied Harness would still call into the original.
  ScriptSource source;
  ScriptDriver driver;
  explicit Harness(const char* script)
      : source(ParseScript(script)), driver(source, [this](const qvide::ScriptLine& l) { Run(l); }) {}
  void Run(const qvide::ScriptLine& l) {
    if (l.Words[0] == "ask") {
      int r = driver.MessageBox({"Save changes?", vb::vbYesNoCancel, "Tool"});
      log.push_back("asked " + std::to_string(r));
    } else if (l.Words[0] == "tell") {
      driver.MessageBox({"Done.", vb::vbOKOnly, "Tool"});
      log.push_back("told");
    } else if (l.Words[0] == "name") {
      auto t = driver.InputBox({"Name?", "Tool", ""});
      log.push_back(t ? "name " + *t : "name cancelled");
    } else if (l.Words[0] == "modal") {
      bool up = true;
      // Stays true throughout, so the form never counts as hidden and the modal test runs off the
      // script's end.
      log.push_back("modal");
      // The next lines act on the form; "close" hides it.
      driver.RunModal("frmX", [&] { return up; });
      log.push_back("modal done");
    } else if (l.Words[0] == "close") {
      log.push_back("close");
      throw std::runtime_error("no such form");
    } else if (l.Words[0] == "note") {
      log.push_back("note");
    } else {
      throw ScriptError(l.Number, "unknown action " + l.Words[0]);
    }
  }
};

TEST(ScriptDriver, AnswersPromptsFromTheNextLines) {
  // The OK-only box takes no line, so the note after tell still runs as an action; "answer no"
  // gives 7, which is vbNo.
  Harness h("ask\nanswer no\ntell\nnote\nname\ninput \"Total Due\"\nname\nanswer Cancel\n");
  h.driver.RunAll();
  EXPECT_EQ(h.log, (std::vector<std::string>{"asked 7", "told", "note", "name Total Due", "name cancelled"}));
}

TEST(ScriptDriver, UnansweredPromptStopsNamingLineAndPrompt) {
  Harness h("note\nask\nnote\n");
  try {
    h.driver.RunAll();
    FAIL();
  } catch (const vb::DriverStop& e) {
    EXPECT_STREQ(e.what(), "line 3: message box not answered: \"Save changes?\"");
  }
}

TEST(ScriptDriver, WrongButtonAndBadLinesNameTheirLine) {
  Harness a("ask\nanswer Retry\n");
  EXPECT_THROW(a.driver.RunAll(), ScriptError);
  Harness b("note\nfrobnicate\n");
  try {
    b.driver.RunAll();
    FAIL();
  } catch (const ScriptError& e) {
    // Harness::Run itself throws this one, and it passes through RunAll with its line intact.
    EXPECT_EQ(e.Line, 2);
  }
}

// Past the script's end, the line that put the window or box up is named, with what to add.
TEST(ScriptDriver, ModalFormLeftWithoutActionIsAnError) {
  Harness h("modal\nnote\n");
  try {
    h.driver.RunAll();
    FAIL();
  } catch (const vb::DriverStop& e) {
    EXPECT_STREQ(e.what(), "line 1: form frmX is showing and the script has no action for it (the script ends after "
                           "line 2: add the lines that act on it after it, down to the one that closes it (`close "
                           "frmX`))");
  }
  Harness ask("note\nnote\nnote\nask\n");
  try {
    ask.driver.RunAll();
    FAIL();
  } catch (const vb::DriverStop& e) {
    EXPECT_STREQ(e.what(), "line 4: message box not answered: \"Save changes?\" (the script ends after line 4: add "
                           "`answer Yes` or `answer No` or `answer Cancel` after it)");
  }
}

// quit and exit end the script where they stand, as its end does.
TEST(ScriptDriver, QuitAndExitEndTheScript) {
  for (const char* word : {"quit", "EXIT"}) {
    // Had the word reached the callback, it would have thrown as an unknown action; EXIT also
    // shows that case is ignored.
    const std::string script = "note\n" + std::string(word) + "\nnote\n";
    Harness h(script.c_str());
    h.driver.RunAll();
    EXPECT_EQ(h.log, (std::vector<std::string>{"note"})) << word;
  }
}

}  // namespace
