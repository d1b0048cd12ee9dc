// Register: shows its one window and ends when the window is unloaded. What the person does comes
// from a script (--script, the window actions of qvide's scripts) or from the terminal, and what
// the person sees goes to standard error as the transcript, as in qvide.
//
// Exit status: 0 the window was closed or the script ran out; 1 a script line failed (from the
// terminal or a pipe, the session goes on and ends with 1) or a prompt went unanswered; 2 the
// command line was wrong, the registry could not be opened, or OK could not write the commands
// ("Could not configure your computer to use this tool.") and no later OK did.
#include <cstdlib>
#include <iostream>
#include <variant>
#include <string>

#include "Console.h"
#include "FormActions.h"
#include "ScriptDriver.h"
#include "frmRegister.h"
#include "registry/Registry.h"
#include "vbrt/edge/App.h"
#include "vbrt/edge/StandardOutput.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/text/Text.h"
#include "win32/Window.h"

namespace {

const char kUsage[] = "usage: Register [--registry FILE] [--script FILE]\n"
                      "       Register --help | --version\n";

// The lines of the person while the window is open; none once it is unloaded.
class WhileOpen : public qvide::LineSource {
 public:
  explicit WhileOpen(qvide::LineSource& lines) : lines_(lines) {}
  const qvide::ScriptLine* Peek(const std::string& showing) override {
    return vb::Forms().Find("frmRegister") ? lines_.Peek(showing) : nullptr;
  }
  void Advance() override { lines_.Advance(); }
  int NextLineNumber() const override { return lines_.NextLineNumber(); }
  bool Refused() const override { return lines_.Refused(); }

 private:
  qvide::LineSource& lines_;
};

}  // namespace

int main(int argc, char** argv) {
  // Before the registry file is opened: it must never take a closed standard stream's number.
  vb::GuardStandardStreams();
  std::string script, registry;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    std::string wrong;
    if (a == "--script" || a == "--registry") {
      if (i + 1 < argc)
        (a == "--script" ? script : registry) = argv[++i];
      else
        wrong = a + " needs a value";
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage
                << "\n"
                   "Shows the Register window, which sets up the computer to use the add-in. What the person\n"
                   "does comes from the script (qvide's window actions, one a line) or, without one, from the\n"
                   "terminal; what the person sees goes to standard error.\n"
                   "\n"
                   "  --registry FILE  the registry's file (else QORVANETTE_REGISTRY, else the user's own)\n"
                   "  --script FILE    the actions, read whole before the window opens\n"
                   "\n"
                   "Exit status: 0 the window was closed or the script ran out; 1 a script line failed or a\n"
                   "prompt went unanswered; 2 a wrong command line, a script or registry that could not be\n"
                   "read, or a configuration that could not be written.\n";
      return qvide::PrintedStatus("Register", 0);
    } else if (a == "--version") {
      std::cout << vb::VersionLine("Register");
      return qvide::PrintedStatus("Register", 0);
    } else {
      wrong = a.rfind('-', 0) == 0 ? "unknown option " + a : "unexpected argument " + a;
    }
    if (!wrong.empty()) {
      std::cerr << "Register: " << vb::ShownText(wrong) << "\n" << kUsage;
      return 2;
    }
  }
  qvide::SetUpConsole();
  vb::SetTranscriptSink([](const std::string& line) { std::cerr << vb::ShownMessage(line) << "\n"; });
  vb::App().Title = "Register";

  std::vector<qvide::ScriptLine> lines;
  if (!script.empty()) {
    auto read = qvide::ReadScriptFile(script, "Register");
    if (const int* status = std::get_if<int>(&read)) return *status;
    lines = std::move(std::get<0>(read));
  }
  try {
    // Without --registry the store is QORVANETTE_REGISTRY's, else the user's own.
    reg::OpenStore(registry.empty() ? reg::StorePath() : std::filesystem::path(registry));
  } catch (const std::exception& e) {
    std::cerr << "Register: " << e.what() << "\n";
    return 2;
  }

  qvide::ScriptSource scriptSource(std::move(lines));
  qvide::ConsoleSource consoleSource("Register> ");
  const bool console = script.empty();
  WhileOpen source(console ? static_cast<qvide::LineSource&>(consoleSource) : scriptSource);
  const std::vector<qvide::Action>& actions = qvide::FormActions();
  qvide::ScriptDriver driver(source, [&](const qvide::ScriptLine& l) {
    // The window's actions are all it takes; help lists them, as an unknown action's message says.
    if (l.Words.size() == 1 && vb::IEquals(l.Words[0], "help"))
      qvide::ListActions(actions, std::cout, true);
    else
      qvide::RunAction(actions, l);
    win32::PumpMessages();
  }, console);
  driver.SetPump([] { win32::PumpMessages(); });
  vb::SetDriver(&driver);

  int status = qvide::RunReported("Register", driver, [&] {
    vb::FormInstance<qvregister::frmRegister>().Show(vb::vbModeless);
    driver.RunAll();
  });
  if (vb::Form* window = vb::Forms().Find("frmRegister")) vb::Unload(*window);
  vb::SetDriver(nullptr);
  return qvregister::ConfigurationFailed() ? 2 : status;
}
