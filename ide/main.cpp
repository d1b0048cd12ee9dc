// qvide: the stand-in IDE. Opens VB6 projects from disk, connects the add-in, replays a script
// (or reads the same actions from the terminal), then shuts the add-in down. It writes nothing to
// the projects unless the script says save or save-all. Standard input that is no terminal (a
// pipe, a file) is a script like --script's; --console reads it as typed lines all the same.
//
// Exit status: 0 a clean run; 1 a script line failed (at the console: a line was told as failed)
// or a prompt went unanswered (the message names the line), or what it printed did not land on
// standard output; 2 the command line was wrong, the script could not be read whole, or the
// projects or the add-in could not be opened; 3 (--strict only) the run was clean but a project or
// component the files name could not be opened.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "Console.h"
#include "HugePages.h"
#include "ProgressLine.h"
#include "ScriptDriver.h"
#include "Session.h"
#include "registry/Registry.h"
#include "vbide/FormCharsets.h"
#include "vbrt/clock/Clock.h"
#include "vbrt/edge/EndingSignals.h"
#include "vbrt/edge/StandardOutput.h"
#include "vbrt/edge/UserDriver.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/SafeWrite.h"
#include "vbrt/runtime/Dates.h"
#include "vbrt/runtime/ErrorConvention.h"
#include "vbrt/runtime/Strings.h"
#include "vbrt/text/CodePage.h"
#include "vbrt/text/Text.h"
#include "win32/Window.h"

namespace {

const char kUsage[] =
    "usage: qvide [--script FILE] [--registry FILE] [--no-addin] [--addin LIBRARY] [--connect-mode 0|1]\n"
    "             [--now YYYY-MM-DDTHH:MM:SS] [--console] [--strict] [PROJECT.vbp | GROUP.vbg | FOLDER]\n"
    "       qvide --help | --version\n";

// --help: the synopsis, the options, every action, and where the rest is told.
void PrintHelp() {
  std::cout << kUsage
            << "\n"
               "Opens the projects (none: a new Standard EXE project), connects the add-in, carries out the\n"
               "script's actions one a line, then shuts the add-in down. Nothing is written to the projects\n"
               "unless the script says save or save-all.\n"
               "\n"
               "  --script FILE        the actions; without it, standard input: typed at a terminal (a prompt,\n"
               "                       a failed line told and the session going on), else read as a script\n"
               "  --console            standard input typed as at a terminal, even from a pipe (a failed line\n"
               "                       told and the session going on; the status 1 at the end)\n"
               "  --registry FILE      the registry's file (else QORVANETTE_REGISTRY, else the user's own)\n"
               "  --no-addin           opens the projects without the add-in\n"
               "  --addin LIBRARY      the add-in library (else QORVANETTE_ADDIN, else the one built with qvide)\n"
               "  --connect-mode 0|1   1: connected as the IDE starts; 0: from the Add-In Manager\n"
               "  --now WHEN           where the script's virtual clock starts\n"
               "  --strict             a project or component the files name that could not be opened\n"
               "                       fails the run: status 3 once the rest ran clean\n"
               "  --version            the version\n"
               "\n"
               "The projects' text is in a Windows code page: QORVANETTE_CODEPAGE's number (949, 936, 950,\n"
               "932, 1251, 1252 ...), else the ANSI code page Windows picks for the locale's language and\n"
               "territory (ko_KR 949, zh_CN 936, zh_TW 950, ja_JP 932, ru_RU 1251, C and English 1252 ...).\n"
               "What is typed is converted to it; a character it cannot hold is refused by name.\n"
               "\n"
               "Script: one action a line; # starts a comment; \"...\" quotes a word (\"\" for a quote).\n"
               "While a message box, input box, file dialog or modal window is up, the next lines act on it.\n"
               "\n"
               "Actions:\n";
  qvide::ListActionHelp(std::cout);
  std::cout << "\n"
               "Standard output carries what print, list, show, read and the like print; standard error the\n"
               "transcript (msgbox [TITLE] TEXT -> ANSWER, show FORM, error N SOURCE: DESCRIPTION ...).\n"
               "Exit status: 0 a clean run; 1 a script line failed or a prompt went unanswered; 2 a wrong\n"
               "command line, a script not read whole, or projects or an add-in that could not be opened;\n"
               "3 with --strict, a clean run over projects opened in part. A refusal the add-in shows\n"
               "in an OK box leaves the status as it is: read the transcript for it. docs/qvide.md tells\n"
               "the transcript and the exit status in full.\n";
}

struct Options {
  std::string script;
  std::string registry;
  std::string addin;
  bool noAddin = false;
  bool console = false;  // --console: standard input typed, prompted, whatever it is
  bool strict = false;   // --strict: a project or component not opened fails the run (status 3)
  // 1: connected as the IDE starts (the add-in's usual load behaviour); 0: from the Add-In Manager.
  vbide::ext_ConnectMode connectMode = vbide::ext_cm_Startup;
  std::string project;
  // --now: where the virtual clock starts, so that dated names and timers are repeatable.
  std::optional<double> now;
};

// "2004-01-15T10:00:00" (or with a blank for the "T") as a date serial; nullopt when it reads as none.
std::optional<double> ParseNow(std::string text) {
  if (auto t = text.find('T'); t != std::string::npos) text[t] = ' ';
  if (!vb::IsDate(text)) return std::nullopt;
  return vb::CDate(text).Serial;
}

// The options into `o`; what is wrong with them, or nothing.
std::optional<std::string> ParseArguments(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    const std::string needs = a + " needs a value";
    if (a == "--script") {
      if (!value(o.script)) return needs;
    } else if (a == "--registry") {
      if (!value(o.registry)) return needs;
    } else if (a == "--addin") {
      if (!value(o.addin)) return needs;
    } else if (a == "--connect-mode") {
      std::string mode;
      if (!value(mode) || (mode != "0" && mode != "1")) return "--connect-mode takes 0 or 1";
      o.connectMode = mode == "0" ? vbide::ext_cm_AfterStartup : vbide::ext_cm_Startup;
    } else if (a == "--now") {
      std::string when;
      if (!value(when)) return needs;
      if (!(o.now = ParseNow(when))) return "--now takes a date and time such as 2004-01-15T10:00:00, not " + when;
    } else if (a == "--no-addin") {
      o.noAddin = true;
    } else if (a == "--console") {
      o.console = true;
    } else if (a == "--strict") {
      o.strict = true;
    } else if (a == "--help" || a == "-h") {
      PrintHelp();
      std::exit(qvide::PrintedStatus("qvide", 0));
    } else if (a == "--version") {
      std::cout << vb::VersionLine("qvide");
      std::exit(qvide::PrintedStatus("qvide", 0));
    } else if (!a.empty() && a[0] == '-') {
      return "unknown option " + a;
    } else if (o.project.empty()) {
      o.project = a;
    } else {
      return "one project, group or folder at a time: " + o.project + " and " + a;
    }
  }
  if (o.console && !o.script.empty()) return "--console and --script both name where the actions come from";
  return std::nullopt;
}

// The add-in library: --addin, else QORVANETTE_ADDIN, else the one built beside qvide.
std::string AddinPath(const Options& o) {
  if (!o.addin.empty()) return o.addin;
  if (const char* env = std::getenv("QORVANETTE_ADDIN"); env && *env) return env;
  return QV_ADDIN_PATH;
}

// What was changed and not saved, as the person is told it; empty when nothing.
std::string UnsavedWorkLine(const qvide::Session& session) {
  const std::vector<std::string> unsaved = session.UnsavedWork();
  return unsaved.empty() ? std::string() : "Changed and not saved: " + vb::Join(unsaved, ", ");
}

// While a typed line runs, a signal that ends the session names what the line began with unsaved,
// as the prompt does; one that cuts a save short (in a script too) says that the projects it was
// writing are now part new and part old on disk (each file whole, old or new). A line run inside
// another (at a modal window) puts the outer line's words back as it ends. A script's other lines
// are not asked, so that a long script over a large group stays linear.
class SaidWhileRunning {
 public:
  SaidWhileRunning(const qvide::Session& session, const qvide::ScriptLine& line, bool console) : before_(Current()) {
    const bool saving = line.Words.size() == 1 && (vb::IEquals(line.Words[0], "save") || vb::IEquals(line.Words[0], "save-all"));
    if (!console && !saving) return;
    std::string said = UnsavedWorkLine(session);
    if (const auto projects = session.ProjectsWithUnsavedWork(); saving && !projects.empty())
      said += "\nThe save was stopped part-way: on disk, " + vb::Join(projects, ", ") +
              (projects.size() == 1 ? " is" : " are") + " now part new and part old (each file whole, as it was or as saved)";
    Say(said);
  }
  ~SaidWhileRunning() { Say(before_); }

 private:
  static std::string& Current() {
    static std::string current;
    return current;
  }
  static void Say(const std::string& said) {
    Current() = said;
    // Written past the console's streams as the process ends: converted for the terminal here.
    vb::AlsoSayOnEndingSignal(qvide::ForConsole(said));
  }
  std::string before_;
};

// Asked as a session at the terminal would end (quit, exit, Ctrl-D): with nothing changed and
// not saved it ends; else it names what would be lost and asks. Yes saves (a save that fails keeps
// the session), no ends without saving, cancel, an empty answer or Ctrl+C goes back to the
// session, and the end of the input ends it without saving.
bool MayEndSession(qvide::Session& session, qvide::ConsoleSource& console) {
  const std::string unsaved = UnsavedWorkLine(session);
  if (unsaved.empty()) return true;
  qvide::ConsoleOut() << unsaved << "\n";
  for (;;) {
    const std::optional<std::string> answer = console.Ask("Save the changes before ending? (yes, no, cancel) ");
    if (!answer) {
      qvide::ConsoleOut() << "\nEnded without saving.\n" << std::flush;
      return true;
    }
    const std::string word = vb::LCase(vb::Trim(*answer));
    if (word == "no" || word == "n") return true;
    if (word.empty() || word == "cancel" || word == "c") return false;
    if (word == "yes" || word == "y") {
      try {
        session.Run(qvide::ScriptLine{0, {"save"}, "save"});
        return true;
      } catch (const qvide::ScriptError& e) {
        // The save is the question's, not a line's.
        std::cerr << "not saved: " << vb::ShownMessage(e.Said) << "\n";
        return false;
      } catch (const std::exception& e) {
        std::cerr << "not saved: " << vb::ShownMessage(e.what()) << "\n";
        return false;
      }
    }
  }
}

// A project written on a Windows of another language than the locale's says which through its
// forms' fonts, where nothing else names the code page. Where they name two languages the one
// most fonts name is taken, or none on a tie, and the transcript says so once.
void TakeTheFormsCodePage(const std::string& project) {
  // Where the code page is named already, the forms are not read for it.
  if (!vb::ProjectMayNameCodePage()) return;
  const auto language = vbide::LanguageOfProjectForms(std::filesystem::path(project));
  if (!language) return;
  const bool taken = language->Charset != 0 && vb::TakeProjectsCodePage(vb::CodePageOfCharset(language->Charset));
  const std::string page = "code page " + std::to_string(vb::CodePage());
  const std::string other = "; set QORVANETTE_CODEPAGE to name another";
  if (language->Named.size() == 1) {
    if (taken)
      vb::TranscriptLine(page + ", as the project's forms say (Charset = " + std::to_string(language->Charset) + ")" +
                         other);
    return;
  }
  std::string named;
  for (const auto& [charset, fonts] : language->Named)
    named += (named.empty() ? "" : ", ") + std::to_string(charset) + " in " + std::to_string(fonts) +
             (fonts == 1 ? " font" : " fonts");
  vb::TranscriptLine("the project's forms name more than one language (Charset = " + named + "): " + page +
                     (taken ? ", which most of them name" : ", as none is named by most") + other);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any file is opened: none may take a closed standard stream's number.
  vb::GuardStandardStreams();
  qvide::UseHugePagesForTheHeap(argv);
  qvide::GrowTheHeapInLargeSteps();
  vb::FailWritesBeyondTheFileSizeLimit();
  // Ended by Ctrl+C, SIGTERM or a closed terminal, qvide still removes the add-in's scratch
  // folders and stops the programs it waits for.
  vb::CleanUpOnEndingSignals();
  vb::SayOnEndingSignal("qvide");
  Options options;
  if (auto wrong = ParseArguments(argc, argv, options)) {
    std::cerr << "qvide: " << vb::ShownText(*wrong) << "\n" << kUsage;
    return 2;
  }
  qvide::SetUpConsole();
  // Everything the person sees goes to standard error as the transcript.
  vb::SetTranscriptSink([](const std::string& line) {
    qvide::ClearProgressLine();
    std::cerr << vb::ShownMessage(line) << "\n";
  });
  qvide::ShowProgressAtTerminal();
  // Before the script is read into the code page: a project written on a Windows of another
  // language than the locale's says which through its forms' fonts.
  if (!options.project.empty()) TakeTheFormsCodePage(options.project);

  // Standard input that is no terminal is a script: no prompts, and a failed line fails the run.
  const bool piped = options.script.empty() && !options.console && !::isatty(STDIN_FILENO);
  std::vector<qvide::ScriptLine> lines;
  if (!options.script.empty() || piped) {
    auto read = piped ? qvide::ReadStandardInputScript("qvide") : qvide::ReadScriptFile(options.script, "qvide");
    if (const int* status = std::get_if<int>(&read)) return *status;
    lines = std::move(std::get<0>(read));
    // A script runs on the virtual clock, so `wait` and the timers it runs are repeatable.
    vb::UseVirtualClock(options.now.value_or(vb::NowSerial()));
  } else if (options.now) {
    vb::UseVirtualClock(*options.now);
  }

  qvide::Session session;
  try {
    if (!options.registry.empty()) reg::OpenStore(std::filesystem::path(options.registry));
    session.Open(options.project);
  } catch (const std::exception& e) {
    std::cerr << "qvide: " << e.what() << "\n";
    return 2;
  }

  qvide::ScriptSource scriptSource(std::move(lines));
  qvide::ConsoleSource consoleSource("qvide> ");
  const bool console = options.script.empty() && !piped;
  qvide::LineSource& source = console ? static_cast<qvide::LineSource&>(consoleSource) : scriptSource;
  session.SetConsole(console);
  session.SetRegistryArgument(options.registry);
  qvide::ScriptDriver driver(source, [&session, console](const qvide::ScriptLine& l) {
    const SaidWhileRunning said(session, l, console);
    session.Run(l);
  }, console);
  driver.SetPump([] { win32::PumpMessages(); });
  vb::SetDriver(&driver);
  // At a terminal, ending the session with work not saved asks first, as the IDE does.
  if (console && ::isatty(STDIN_FILENO))
    driver.SetEndCheck([&] { return MayEndSession(session, consoleSource); });
  // Ended by a signal while it waits for the person, the session names the work that goes with it.
  if (console)
    consoleSource.TellOnEndingSignal([&session] { return UnsavedWorkLine(session); });

  bool notConnected = false;
  int status = qvide::RunReported("qvide", driver, [&] {
    if (!options.noAddin) {
      try {
        driver.SetConnecting(true);
        session.Connect(AddinPath(options), options.connectMode);
        driver.SetConnecting(false);
      } catch (const std::runtime_error& e) {
        driver.SetConnecting(false);
        // Once the library is loaded and its object made, a failure (a prompt left unanswered
        // while it connects, a bad answer) is the run's like any other: status 1, and the add-in
        // is still told to disconnect.
        if (session.Connected()) throw;
        std::cerr << "qvide: " << e.what() << "\n";
        notConnected = true;
        return;
      }
    }
    driver.RunAll();
  });
  if (notConnected) {
    vb::SetDriver(nullptr);
    return 2;
  }
  // Shutting down may still show a message; with the script spent, only OK-only boxes pass.
  try {
    session.Disconnect();
  } catch (const std::exception& e) {
    std::cerr << "qvide: while disconnecting the add-in: " << e.what() << "\n";
    status = 1;
  }
  vb::SetDriver(nullptr);
  // A run that worked on part of what the files name is no clean run where --strict asks so.
  if (const auto missing = session.NotOpened(); options.strict && status == 0 && !missing.empty()) {
    std::cerr << "qvide: --strict: opened in part; not opened: " << vb::Join(missing, "; ") << "\n";
    return 3;
  }
  return status;
}
