// qvss: the source-control stand-in's database from the shell, for tests and people.
//   qvss create INI DATAFOLDER              a new database in DATAFOLDER and the ini file naming it
//   qvss adduser INI NAME                   a user; the password is read (see below)
//   qvss addproject INI $/NAME FOLDER       FOLDER's files as project $/NAME (subfolders become
//                                           subprojects); they are left read-only, and a
//                                           mssccprj.scc is written beside each .vbp
//   qvss workfold INI USER $/PROJECT FOLDER the user's working folder of a project
//   qvss checkout INI USER $/PATH           checks a file out as USER
//   qvss checkin INI USER $/PATH [FROMFILE]  checks it in, from the working copy or from FROMFILE
//   qvss undocheckout INI USER $/PATH
//   qvss status INI                         who holds what: one "$/PATH<TAB>USER<TAB>LOCAL" line each
// A password is taken from the environment variable QVSS_PASSWORD, else from the first line of
// standard input (typed at a terminal: asked for there, and not shown as it is typed); it is never
// taken from the command line, where other users could read it.
// Item and project names at every level may not hold "/", "\" or ":", nor be "." or "..".
// USER, NAME, $/PATH and passwords are typed in the terminal's character set and reach the store
// in the project's code page, as the add-in names them (vbrt/HostEdge.h); what qvss prints is
// converted back. Folders and files are the host's paths; the names of the files addproject takes
// in, a working folder and a check-in's FROMFILE reach the store, and mssccprj.scc, as VB text
// names them (PathText): in the code page's spelling where it has one.
// Exit 0 on success, 1 when the operation fails (the reason on standard error; a listing that did
// not land on standard output among them), 2 on a usage error.
// A check-in whose new version was stored exits 0; what failed after that is a warning.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vbrt/EndingSignals.h"
#include "vbrt/FileNames.h"
#include "vbrt/HostEdge.h"
#include "vbrt/Paths.h"
#include "vbrt/SafeWrite.h"
#include "vbrt/StandardOutput.h"
#include "vbrt/Text.h"
#include "vbrt/VbError.h"
#include "vss/SourceSafe.h"
#include "vss/Store.h"

namespace fs = std::filesystem;

namespace {

// Code-page text in a message, as the terminal shows it.
std::string Shown(std::string_view text) { return vb::ShownOnTerminal(text).bytes; }

const char kUsage[] =
    "usage: qvss create INI DATAFOLDER\n"
    "       qvss adduser INI NAME\n"
    "       qvss addproject INI $/NAME FOLDER\n"
    "       qvss workfold INI USER $/PROJECT FOLDER\n"
    "       qvss checkout INI USER $/PATH\n"
    "       qvss checkin INI USER $/PATH [FROMFILE]\n"
    "       qvss undocheckout INI USER $/PATH\n"
    "       qvss status INI\n"
    "       qvss --help | --version\n"
    "(passwords come from QVSS_PASSWORD or the first line of standard input)\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

// What a command line that matches no form of the usage got wrong, told before the usage.
int WrongUse(const std::vector<std::string>& a) {
  struct Form {
    const char* command;
    std::size_t fewest, most;  // arguments after the command
    const char* takes;
  };
  static constexpr Form kForms[] = {
      {"create", 2, 2, "INI DATAFOLDER"},         {"adduser", 2, 2, "INI NAME"},
      {"addproject", 3, 3, "INI $/NAME FOLDER"},  {"workfold", 4, 4, "INI USER $/PROJECT FOLDER"},
      {"checkout", 3, 3, "INI USER $/PATH"},      {"checkin", 3, 4, "INI USER $/PATH [FROMFILE]"},
      {"undocheckout", 3, 3, "INI USER $/PATH"},  {"status", 1, 1, "INI"}};
  std::string wrong = "unknown command " + a[0];
  for (const Form& form : kForms)
    if (a[0] == form.command)
      wrong = a[0] + " takes " + form.takes + "; " + std::to_string(a.size() - 1) + " given";
  std::cerr << "qvss: " << Shown(wrong) << '\n';
  return Usage();
}

// The terminal's settings while a password is typed with its echo off, put back should a signal
// end the program meanwhile.
termios typedWith{}, typedQuiet{};
int typedAt = -1;
std::string typedPrompt;

void PutTerminalBack(int signal) {
  ::tcsetattr(typedAt, TCSAFLUSH, &typedWith);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Ctrl+Z at the question: the shell gets its terminal back with the echo on, and fg finds the echo
// off again and the question asked anew (the terminal threw away what was typed), so that what is
// typed after fg is not shown either.
void StopWithTerminalBack(int) {
  const int saved = errno;
  ::tcsetattr(typedAt, TCSAFLUSH, &typedWith);
  struct sigaction stop {}, handler {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  ::sigaction(SIGTSTP, &stop, &handler);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  ::raise(SIGTSTP);  // stopped here until fg
  ::sigaction(SIGTSTP, &handler, nullptr);
  ::tcsetattr(typedAt, TCSAFLUSH, &typedQuiet);
  (void)!::write(typedAt, typedPrompt.data(), typedPrompt.size());
  errno = saved;
}

// A password typed at the terminal, as passwd asks for one: the prompt on the terminal, nothing
// typed shown. Nothing when standard input is no terminal.
std::optional<std::string> TypedPassword(const std::string& prompt) {
  if (!::isatty(STDIN_FILENO)) return std::nullopt;
  const int terminal = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal < 0 || ::tcgetattr(terminal, &typedWith) != 0) {
    if (terminal >= 0) ::close(terminal);
    return std::nullopt;
  }
  typedAt = terminal;
  // Ctrl+\ ends the program as Ctrl+C does, and must not leave the echo off either.
  const auto& signals = vb::kEndingSignals;
  constexpr int kSignals = std::size(vb::kEndingSignals);
  struct sigaction restore {}, before[kSignals], stop {}, beforeStop {};
  restore.sa_handler = PutTerminalBack;
  sigemptyset(&restore.sa_mask);
  termios quiet = typedWith;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  quiet.c_lflag |= ECHONL;
  typedQuiet = quiet;
  typedPrompt = prompt;
  for (int i = 0; i < kSignals; ++i) ::sigaction(signals[i], &restore, &before[i]);
  stop = restore;
  stop.sa_handler = StopWithTerminalBack;
  ::sigaction(SIGTSTP, &stop, &beforeStop);
  // The echo goes off before the prompt shows: a password typed the moment the prompt shows is
  // neither shown nor thrown away with what was typed before the question.
  ::tcsetattr(terminal, TCSAFLUSH, &quiet);
  (void)!::write(terminal, prompt.data(), prompt.size());
  std::string line;
  for (char c = 0;;) {
    const ssize_t n = ::read(terminal, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    line += c;
  }
  ::tcsetattr(terminal, TCSAFLUSH, &typedWith);
  ::sigaction(SIGTSTP, &beforeStop, nullptr);
  for (int i = 0; i < kSignals; ++i) ::sigaction(signals[i], &before[i], nullptr);
  ::close(terminal);
  typedAt = -1;
  return line;
}

std::string ReadPassword(const std::string& prompt) {
  if (const char* env = std::getenv("QVSS_PASSWORD")) return vb::TypedWord(env);
  if (auto typed = TypedPassword(vb::ToTerminal(prompt).bytes)) return vb::TypedWord(*typed);
  std::string line;
  std::getline(std::cin, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return vb::TypedWord(line);
}

// Eight capital letters naming a project in its mssccprj.scc line, as the IDE integration writes them.
std::string ProjectCode(const std::string& spec) {
  unsigned long h = 5381;
  for (unsigned char c : vb::UCase(spec)) h = h * 33 + c;
  std::string code;
  for (int i = 0; i < 8; ++i, h /= 26) code.push_back(static_cast<char>('A' + h % 26));
  return code;
}

bool Skipped(const fs::path& file) {
  std::string name = file.filename().string();
  std::string ext = vb::UCase(file.extension().string());
  return vb::IEquals(name, "mssccprj.scc") || ext == ".SCC" || ext == ".VBW";
}

// Whether the store's project `root` holds just these files (item -> bytes), each at its latest
// version, and no others.
bool HoldsJust(const vss::Store& store, const std::string& root, const std::map<std::string, std::string>& files) {
  std::map<std::string, const std::string*> byItem;  // as AddProject names them: in capitals
  for (const auto& [item, bytes] : files) byItem.emplace(vb::UCase(item), &bytes);
  std::size_t held = 0;
  std::vector<std::string> projects{root};
  while (!projects.empty()) {
    const std::string project = projects.back();
    projects.pop_back();
    for (const auto& child : store.Children(project)) {
      if (child.isProject) {
        projects.push_back(child.path);
        continue;
      }
      const auto known = byItem.find(vb::UCase(child.path));
      if (known == byItem.end() || store.Content(child.blob) != *known->second) return false;
      ++held;
    }
  }
  return held == files.size();
}

// Adds the project; what could not be done once it was stored, as warnings.
std::vector<std::string> AddProject(const fs::path& ini, const std::string& spec, const fs::path& folder) {
  auto store = vss::Store::OpenIni(ini);
  auto root = vss::SpecPath(spec);
  if (!root || root->empty()) throw vb::VbError(5, "qvss", "A project path looks like $/Name");
  vss::CheckItemPath(*root);
  if (!fs::is_directory(folder)) throw vb::VbError(76, "qvss", "No folder " + vb::ShownPath(folder));
  std::map<std::string, std::string> files;
  std::map<std::string, fs::path> byItem;  // each item's file, by the item's name in capitals
  std::vector<fs::path> added, projectFiles;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    if (!it->is_regular_file() || Skipped(it->path())) continue;
    const std::string item = *root + "/" + vb::PathText(fs::relative(it->path(), folder));
    // Items are named without regard to case, and a name in UTF-8 on disk as the code page spells
    // it: two files that come to one name would leave one of them out of the store unsaid.
    if (const auto [known, first] = byItem.emplace(vb::UCase(item), it->path()); !first)
      throw vb::VbError(vss::kErrBadItemName, "qvss",
                        "The files " + vb::ShownPath(known->second) + " and " + vb::ShownPath(it->path()) +
                            " both name the item " + vss::PathSpec(item) + ": rename one of them");
    files[item] = vb::ReadFileBytes(it->path());
    added.push_back(it->path());
    if (vb::IEquals(it->path().extension().string(), ".vbp")) projectFiles.push_back(it->path());
  }
  // A second addproject of the same files (a retry of one that failed after storing them) stores
  // nothing again and finishes what that one left undone; other files under the name are refused.
  if (store->Find(vss::PathSpec(*root))) {
    if (!HoldsJust(*store, *root, files))
      throw vb::VbError(vb::vbErrFileAlreadyExists, "qvss",
                        "The project " + vss::PathSpec(*root) +
                            " is already in the database and holds other files or versions than " +
                            vb::ShownPath(folder) + "; nothing was stored (check changes in with qvss checkin)");
  } else {
    store->Commit("Admin", files, "Added " + spec);
  }
  // Stored: a copy whose mode this user may not change (another user's file) is told, by name, and
  // the rest goes on.
  std::vector<std::string> warnings;
  for (const auto& file : added) {
    try {
      vb::SetReadOnly(file, true);
    } catch (const vb::VbError& e) {
      warnings.push_back(vss::PathSpec(*root) + " is stored, but " + e.Description);
    }
  }
  std::map<fs::path, std::vector<fs::path>> byFolder;
  for (const auto& vbp : projectFiles) byFolder[vbp.parent_path()].push_back(vbp);
  for (auto& [dir, vbps] : byFolder) {
    const std::string sub = vb::PathText(fs::relative(dir, folder));
    std::string project = vss::PathSpec(sub == "." ? *root : *root + "/" + sub);
    if (auto found = store->Find(project)) project = vss::PathSpec(found->path);
    std::string text = "SCC = This is a Source Code Control file\r\n";
    std::sort(vbps.begin(), vbps.end());
    for (const auto& vbp : vbps)
      text += "\r\n[" + vb::PathText(vbp.filename()) + "]\r\nSCC_Aux_Path = \"" + vb::PathText(store->DataFolder()) +
              "\"\r\nSCC_Project_Name = \"" + project + "\", " + ProjectCode(project) + "\r\n";
    vb::WriteFileAtomic(dir / "mssccprj.scc", text);
  }
  return warnings;
}

vss::VSSItemRef ItemAs(const std::string& ini, const std::string& user, const std::string& spec) {
  auto db = vss::CreateVSSDatabase();
  db->Open(ini, user, ReadPassword("Password for " + user + ": "));
  return db->VSSItem(spec);
}

int Run(std::vector<std::string> a) {
  const std::string cmd = a[0];
  // The words that name users and items, typed, in the code page; INI, folders and files stay the
  // host's paths.
  const bool named = cmd == "workfold" || cmd == "checkout" || cmd == "checkin" || cmd == "undocheckout";
  if ((cmd == "adduser" || cmd == "addproject") && a.size() >= 3) a[2] = vb::TypedWord(a[2]);
  if (named && a.size() >= 4) {
    a[2] = vb::TypedWord(a[2]);
    a[3] = vb::TypedWord(a[3]);
  }
  if (cmd == "create" && a.size() == 3) {
    vss::Store::Create(a[1], a[2]);
  } else if (cmd == "adduser" && a.size() == 3) {
    vss::Store::OpenIni(a[1])->AddUser(a[2], ReadPassword("New password for " + a[2] + ": "));
  } else if (cmd == "addproject" && a.size() == 4) {
    for (const auto& warning : AddProject(a[1], a[2], a[3])) std::cerr << "qvss: warning: " << Shown(warning) << '\n';
  } else if (cmd == "workfold" && a.size() == 5) {
    auto store = vss::Store::OpenIni(a[1]);
    auto user = store->FindUser(a[2]);
    if (!user) throw vb::VbError(vss::kErrUserNotFound, "qvss", "No user " + a[2]);
    auto project = store->Find(a[3]);
    if (!project || !project->isProject) throw vb::VbError(vss::kErrItemNotFound, "qvss", "No project " + a[3]);
    vss::CheckItemPath(project->path);
    store->SetWorkingFolder(*user, project->path, vb::PathText(fs::absolute(a[4]).lexically_normal()));
  } else if (cmd == "checkout" && a.size() == 4) {
    ItemAs(a[1], a[2], a[3])->Checkout();
  } else if (cmd == "checkin" && (a.size() == 4 || a.size() == 5)) {
    // A check-in that was stored is done: what failed after it is a warning, not a failure.
    std::string warning =
        ItemAs(a[1], a[2], a[3])->Checkin({}, a.size() == 5 ? vb::PathText(fs::absolute(a[4])) : std::string());
    if (!warning.empty()) std::cerr << "qvss: warning: " << Shown(warning) << '\n';
  } else if (cmd == "undocheckout" && a.size() == 4) {
    ItemAs(a[1], a[2], a[3])->UndoCheckout();
  } else if (cmd == "status" && a.size() == 2) {
    for (const auto& c : vss::Store::OpenIni(a[1])->Checkouts())
      std::cout << Shown(vss::PathSpec(c.path)) << '\t' << Shown(c.user) << '\t'
                << Shown(vb::ShownHostText(c.local)) << '\n';  // a host path, as `ls` shows it
  } else {
    return WrongUse(a);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the database is opened: it must never take a closed standard output's number.
  vb::GuardStandardStreams();
  vb::SetUpTerminalEdge();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage();
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "--version")) {
    std::cout << (args[0] == "--version" ? vb::VersionLine("qvss") : std::string(kUsage));
    if (auto failure = vb::TakeStandardOutputFailure()) {
      std::cerr << "qvss: what was printed was not written to standard output: " << *failure << '\n';
      return 1;
    }
    return 0;
  }
  try {
    const int status = Run(args);
    if (auto failure = vb::TakeStandardOutputFailure()) {
      std::cerr << "qvss: the listing was not written to standard output: " << *failure << '\n';
      return 1;
    }
    return status;
  } catch (const vb::VbError& e) {
    std::cerr << "qvss: " << Shown(e.Description) << '\n';
  } catch (const std::exception& e) {
    std::cerr << "qvss: " << Shown(e.what()) << '\n';
  }
  return 1;
}
