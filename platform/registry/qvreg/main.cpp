// qvreg: the registry file from the shell, to read, back up and seed settings.
//   qvreg [--registry FILE] export KEYPATH          the subtree as REGEDIT4 text
//   qvreg [--registry FILE] import FILE.reg         loads .reg text (all of it or nothing): REGEDIT4,
//                                                   or the registry editor's Version 5.00 export in
//                                                   UTF-16 or UTF-8; FILE.reg may be a pipe, or "-"
//                                                   for standard input
//   qvreg [--registry FILE] get KEYPATH NAME        one value's text; exit 1, naming it, when it is missing
//   qvreg --help                                    the commands
//   qvreg --version                                 the version
//   qvreg [--registry FILE] set KEYPATH NAME TEXT   writes a REG_SZ value
// KEYPATH is "HKEY_CURRENT_USER\Software\..." or starts with HKCU, HKLM, HKCR or HKU.
// NAME "" is the key's default value. The store holds the code page's text, as the add-in writes
// it (vbrt/HostEdge.h): KEYPATH, NAME and TEXT are typed in the terminal's character set and
// converted, and what get prints is converted back; REGEDIT4 text (export, import) is the code
// page's bytes, as a .reg file holds them. Exit 2 on a usage error or a failure, a standard output
// that did not take what was printed (a full disk, a closed output) among them.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "registry/Registry.h"
#include "registry/Store.h"
#include "registry/StoreFailureText.h"
#include "vbrt/CodePage.h"
#include "vbrt/FileNames.h"
#include "vbrt/HostEdge.h"
#include "vbrt/Paths.h"
#include "vbrt/StandardOutput.h"
#include "vbrt/Strings.h"
#include "vbrt/Text.h"
#include "vbrt/VbError.h"

namespace {

// Code-page text in a message, as the terminal shows it.
std::string Shown(std::string_view text) { return vb::ShownOnTerminal(text).bytes; }

// A word typed on the command line (a key path, a value's name or text) as the store holds it.
std::string Typed(const std::string& word) { return vb::TypedWord(word); }

const char kUsage[] =
    "usage: qvreg [--registry FILE] export KEYPATH\n"
    "       qvreg [--registry FILE] import FILE.reg|-\n"
    "       qvreg [--registry FILE] get KEYPATH NAME\n"
    "       qvreg [--registry FILE] set KEYPATH NAME TEXT\n"
    "       qvreg --help | --version\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

// A wrong command line: what is wrong with it, then the usage.
int Usage(const std::string& wrong) {
  std::cerr << "qvreg: " << Shown(wrong) << "\n";
  return Usage();
}

// What each command takes, for the message that names a wrong count.
struct Command {
  const char* name;
  size_t count;
  const char* arguments;
};
constexpr Command kCommands[] = {
    {"export", 1, "KEYPATH"}, {"import", 1, "FILE.reg|-"}, {"get", 2, "KEYPATH NAME"}, {"set", 3, "KEYPATH NAME TEXT"}};

// The command line's fault when it names no command, or a command with the wrong number of words
// (`words`, those after it), with what most likely mends it.
std::string WrongCommand(const std::string& command, const std::vector<std::string>& words) {
  for (const auto& c : kCommands) {
    if (command != c.name) continue;
    std::string wrong = std::string(c.name) + " takes " + c.arguments + " (" + std::to_string(c.count) + " word" +
                        (c.count == 1 ? "" : "s") + "); " + std::to_string(words.size()) + " given";
    for (const std::string& w : words)
      if (w == "--registry") return wrong + "; --registry FILE comes before the command";
    if (words.size() > c.count)
      wrong += "; a key path or text with blanks is one word: quote it, as in \"HKCU\\Software\\VB and VBA Program "
               "Settings\\App\"";
    return wrong;
  }
  return "unknown command " + command + "; the commands are export, import, get and set";
}

// --help: the commands, what each does, and where the registry file is.
int Help() {
  std::cout << kUsage
            << "\n"
               "  export KEYPATH         prints the key and every key below it as REGEDIT4 text\n"
               "  import FILE.reg|-      loads .reg text (all of it or nothing): REGEDIT4, or the registry\n"
               "                         editor's Version 5.00 export (UTF-16 or UTF-8), converted to the code\n"
               "                         page; - reads standard input\n"
               "  get KEYPATH NAME       prints one value; exit 1, naming it, when it is missing\n"
               "  set KEYPATH NAME TEXT  writes a text (REG_SZ) value, making the key when it is missing\n"
               "\n"
               "KEYPATH starts with HKEY_CURRENT_USER, HKCU, HKLM, HKCR or HKU (\"HKCU\\Software\\...\");\n"
               "NAME \"\" is the key's default value. The registry's file is --registry FILE, else\n"
               "QORVANETTE_REGISTRY, else the user's own. Exit status 2 on a wrong command line or a failure\n"
               "(what was printed not written to standard output among them).\n";
  return 0;
}

// Far more than any export of settings, and still a text the import holds in memory at ease.
constexpr std::size_t kMaxRegTextBytes = std::size_t{256} << 20;

[[noreturn]] void RefuseLargeText(const std::string& name) {
  vb::Raise(vb::vbErrInvalidProcedureCall, {},
            (name == "-" ? std::string("standard input") : vb::ShownHostText(name)) + ": the text is larger than " +
                std::to_string(kMaxRegTextBytes >> 20) +
                " MB, more than qvreg imports; export only the key that holds the settings (as "
                "HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings) and import that.");
}

// The text of a .reg file. Unlike a project file it may come through a pipe (qvreg import
// <(...), ... | qvreg import /dev/stdin) or standard input ("-"); a folder or a device is still
// refused. A text past kMaxRegTextBytes is refused before it is read whole, so an endless pipe or a
// huge file costs neither memory nor time.
std::string ReadRegText(const std::string& name) {
  struct stat st {};
  if (name != "-" && (::stat(name.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))) {
    if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > kMaxRegTextBytes) RefuseLargeText(name);
    std::string text = vb::ReadFileRange(std::filesystem::path(name), 0, kMaxRegTextBytes + 1);
    if (text.size() > kMaxRegTextBytes) RefuseLargeText(name);
    return text;
  }
  std::ifstream pipe;
  if (name != "-") {
    pipe.open(name, std::ios::binary);
    if (!pipe) vb::Raise(vb::vbErrPathFileAccess, {}, "Path/File access error: " + name);
  }
  std::istream& in = name == "-" ? std::cin : pipe;
  std::string text;
  char chunk[65536];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxRegTextBytes) RefuseLargeText(name);
  }
  return text;
}

struct Hive {
  const char* name;
  const char* abbreviation;
  reg::HKEY key;
};
constexpr Hive kHives[] = {
    {"HKEY_CLASSES_ROOT", "HKCR", reg::HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_USER", "HKCU", reg::HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", "HKLM", reg::HKEY_LOCAL_MACHINE},
    {"HKEY_USERS", "HKU", reg::HKEY_USERS},
};

bool IsHive(const std::string& word) {
  for (const auto& h : kHives)
    if (vb::IEquals(word, h.name) || vb::IEquals(word, h.abbreviation)) return true;
  return false;
}

// A key path whose first word is no hive, named, with what most likely went wrong: slashes for
// backslashes, or backslashes the shell took away from an unquoted path.
std::string NoHive(const std::string& path) {
  std::string wrong = "the key path " + path + " does not start with a hive: HKEY_CURRENT_USER (HKCU), "
                      "HKEY_LOCAL_MACHINE (HKLM), HKEY_CLASSES_ROOT (HKCR) or HKEY_USERS (HKU)";
  if (IsHive(path.substr(0, path.find('/'))) && path.find('/') != std::string::npos)
    return wrong + "; its levels are parted by backslashes: " + vb::Replace(path, "/", "\\");
  for (const auto& h : kHives)
    for (const std::string start : {h.name, h.abbreviation})
      if (path.size() > start.size() && vb::IEquals(path.substr(0, start.size()), start))
        return wrong + "; unquoted, the shell takes the backslashes away: quote the key path (\"" + start + "\\...\")";
  return wrong;
}

bool SplitPath(const std::string& path, reg::HKEY& root, std::string& subKey) {
  size_t cut = path.find('\\');
  std::string hive = path.substr(0, cut);
  subKey = cut == std::string::npos ? std::string() : path.substr(cut + 1);
  for (const auto& h : kHives)
    if (vb::IEquals(hive, h.name) || vb::IEquals(hive, h.abbreviation)) {
      root = h.key;
      return true;
    }
  return false;
}

std::string Hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

// A value as a person reads it: text without its terminator, a DWORD in decimal, a multi-string
// one entry a line, anything else as hexadecimal bytes.
std::string ValueText(unsigned long type, const std::string& data) {
  switch (type) {
    case reg::REG_SZ:
    case reg::REG_EXPAND_SZ: return data.substr(0, data.find('\0'));
    case reg::REG_DWORD:
      if (data.size() == 4) {
        unsigned long n = 0;
        for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(data[i]);
        return std::to_string(n);
      }
      return Hex(data);
    case reg::REG_MULTI_SZ: {
      std::string out;
      size_t start = 0;
      while (start < data.size() && data[start] != '\0') {
        size_t end = data.find('\0', start);
        if (end == std::string::npos) end = data.size();
        if (!out.empty()) out.push_back('\n');
        out.append(data, start, end - start);
        start = end + 1;
      }
      return out;
    }
    default: return Hex(data);
  }
}

// A refusal of the registry file itself (busy, damaged) told in its own words, naming the file.
bool ToldFileFailure(long rc) {
  if (rc != reg::ERROR_BADDB) return false;
  std::cerr << "qvreg: " << Shown(reg::StoreFailureText()) << "\n";
  return true;
}

int Get(const std::string& keyPath, const std::string& name) {
  reg::HKEY root, key;
  std::string subKey;
  if (!SplitPath(keyPath, root, subKey)) return Usage(NoHive(keyPath));
  if (long rc = reg::RegOpenKeyEx(root, subKey, 0, reg::KEY_QUERY_VALUE, &key); rc != reg::ERROR_SUCCESS) {
    if (ToldFileFailure(rc)) return 2;
    std::cerr << "qvreg: there is no key " << Shown(keyPath) << "\n";
    return 1;
  }
  unsigned long type = 0, size = 0;
  long rc = reg::RegQueryValueEx(key, name, nullptr, &type, nullptr, &size);
  std::string data(size, '\0');
  if (rc == reg::ERROR_SUCCESS)
    rc = reg::RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<unsigned char*>(data.data()), &size);
  reg::RegCloseKey(key);
  if (ToldFileFailure(rc)) return 2;
  if (rc == reg::ERROR_NO_UNICODE_TRANSLATION) {
    std::cerr << "qvreg: the value " << (name.empty() ? "\"\" (the default value)" : Shown(name)) << " of "
              << Shown(keyPath) << " was written in another code page and holds a character code page "
              << vb::CodePage() << " lacks\n";
    return 2;
  }
  if (rc != reg::ERROR_SUCCESS) {
    std::cerr << "qvreg: " << Shown(keyPath) << " has no value "
              << (name.empty() ? "\"\" (the default value)" : Shown(name))
              << "\n";
    return 1;
  }
  data.resize(size);
  const std::string text = ValueText(type, data);
  std::cout << (::isatty(STDOUT_FILENO) ? vb::ShownAtTerminal(text) : vb::ToTerminal(text)).bytes << '\n';
  return 0;
}

int Set(const std::string& keyPath, const std::string& name, const std::string& text) {
  reg::HKEY root, key;
  std::string subKey;
  if (!SplitPath(keyPath, root, subKey)) return Usage(NoHive(keyPath));
  long rc = reg::RegCreateKeyEx(root, subKey, 0, "", reg::REG_OPTION_NON_VOLATILE, reg::KEY_SET_VALUE, nullptr,
                                &key, nullptr);
  if (rc == reg::ERROR_SUCCESS) {
    rc = reg::RegSetValueEx(key, name, 0, reg::REG_SZ, reinterpret_cast<const unsigned char*>(text.c_str()),
                            static_cast<unsigned long>(text.size() + 1));
    reg::RegCloseKey(key);
  }
  if (rc != reg::ERROR_SUCCESS) {
    // The levels below the hive, one a name, read by character: a closing "\\" names none, and
    // the "\\" in 表 (95 5C in 932) parts none.
    std::vector<std::string_view> parts;
    reg::detail::SplitSubKey(subKey, parts);
    const size_t levels = parts.size();
    if (ToldFileFailure(rc)) return 2;
    if (levels > reg::kMaxKeyDepth)
      std::cerr << "qvreg: can't write the key: it would be " << levels << " levels deep; the registry holds keys at most "
                << reg::kMaxKeyDepth << " levels deep\n";
    else
      std::cerr << "qvreg: can't write " << Shown(keyPath) << " (error " << rc << ")\n";
    return 2;
  }
  return 0;
}

// A status of 0 or 1 stands only once what the command printed has landed.
int Printed(int status, const std::string& what) {
  auto failure = vb::TakeStandardOutputFailure();
  if (!failure || status == 2) return status;
  std::cerr << "qvreg: " << what << " was not written to standard output: " << *failure << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Before the registry file is opened: it must never take a closed standard output's number.
  vb::GuardStandardStreams();
  vb::SetUpTerminalEdge();
  std::vector<std::string> args(argv + 1, argv + argc);
  size_t at = 0;
  try {
    if (!args.empty() && args[0] == "--registry") {
      if (args.size() < 2) return Usage("--registry needs a FILE");
      // Reading a registry file that is not there would make an empty one and find nothing in it:
      // a mistyped name is told as such.
      struct stat st {};
      const bool reads = args.size() > 2 && (args[2] == "get" || args[2] == "export");
      if (reads && ::stat(args[1].c_str(), &st) != 0) {
        std::cerr << "qvreg: there is no registry file " << Shown(vb::ShownHostText(args[1])) << "; check its name (set and import make one)\n";
        return 2;
      }
      reg::OpenStore(std::filesystem::path(args[1]));
      at = 2;
    }
    if (at < args.size() && (args[at] == "--help" || args[at] == "-h")) return Printed(Help(), "the help");
    if (at < args.size() && args[at] == "--version") {
      std::cout << vb::VersionLine("qvreg");
      return Printed(0, "the version");
    }
    if (at >= args.size()) return Usage();
    const std::string& command = args[at];
    if (command.size() > 1 && command[0] == '-')
      return Usage("unknown option " + command + "; the options are --registry FILE (first), --help and --version");
    size_t count = args.size() - at - 1;
    if (command == "export" && count == 1) {
      // At a terminal the text is read, not kept: converted, with its controls shown.
      const std::string text = reg::ExportKey(Typed(args[at + 1]));
      std::cout << (::isatty(STDOUT_FILENO) ? vb::ShownAtTerminal(text).bytes : text);
      return Printed(0, "the export of " + vb::ShownHostText(args[at + 1]));
    }
    if (command == "import" && count == 1) {
      std::string text = ReadRegText(args[at + 1]);
      try {
        reg::ImportText(text);
      } catch (vb::VbError& e) {
        // The file's name is the host's: in the code page where it has a spelling, as messages hold.
        e.Description = vb::ShownHostText(args[at + 1]) + ": " + e.Description;
        throw;
      }
      return 0;
    }
    if (command == "get" && count == 2) return Printed(Get(Typed(args[at + 1]), Typed(args[at + 2])), "the value");
    if (command == "set" && count == 3) return Set(Typed(args[at + 1]), Typed(args[at + 2]), Typed(args[at + 3]));
    return Usage(WrongCommand(command, std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(at) + 1, args.end())));
  } catch (const vb::VbError& e) {
    std::cerr << "qvreg: " << Shown(e.Description) << '\n';
    return 2;
  }
}
