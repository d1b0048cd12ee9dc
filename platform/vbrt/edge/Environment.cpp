#include "vbrt/edge/Environment.h"

#include <grp.h>
#include <langinfo.h>
#include <locale.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "vbrt/edge/HostNames.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/text/Text.h"

extern char** environ;

namespace vb {

// Joined as text and read as a path once: every file a save replaces asks for its folder of
// records, and each step of a path's own joining parses the whole path again. `name` is one plain
// part; the separator goes in as the path's own joining puts it.
std::filesystem::path UserDataFolder() { return UserDataFolderName(); }

std::string UserDataFolderName() {
  auto join = [](std::string& path, std::string_view name) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
  };
  std::string data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    data = xdg;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      const passwd* pw = getpwuid(getuid());
      // No home at all (HOME unset, and no account: a container's arbitrary uid): never a folder
      // of the shared temporary folder that another user could make first and read, but one made
      // for this user alone, whose owner and mode every use checks (the settings store's, the
      // records').
      if (!pw || !pw->pw_dir || !*pw->pw_dir) {
        // The temporary folder as vb::TempFolder takes it (a layer above this one).
        const char* tmp = std::getenv("TMPDIR");
        std::string alone = tmp && *tmp ? tmp : "/tmp";
        join(alone, "qorvanette-" + std::to_string(::geteuid()));
        ::mkdir(alone.c_str(), 0700);
        return alone;
      }
      home = pw->pw_dir;
    }
    data = home;
    join(data, ".local");
    join(data, "share");
  }
  join(data, "qorvanette");
  return data;
}

std::string PrivatePlaceRefusal(const std::filesystem::path& place, const std::string& what) {
  struct stat st {};
  // Through a link: the place it leads to is the one that holds them.
  if (::stat(place.c_str(), &st) != 0) return {};
  const bool another = st.st_uid != ::geteuid(), open = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (!another && !open) return {};
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  const std::string user = AccountName(::geteuid());
  const char* home = std::getenv("HOME");
  return "Path/File access error: " + ShownPath(place) + ", " + what +
         (another ? ", belongs to " + AccountName(st.st_uid) + ", not to " + user : std::string(", can be changed by other users")) +
         " (mode " + mode + "), and is not used: another user could read or change what it holds. " +
         (!another                ? "Make it " + user + "'s alone to change (chmod go-w)"
          : !home || !*home ? "Set HOME to a folder of " + user + "'s own, or QORVANETTE_REGISTRY to a settings file of " + user + "'s own"
                                  : "Use a place of " + user + "'s own");
}

std::string UserName() {
  for (const char* var : {"USER", "LOGNAME"})
    if (const char* v = std::getenv(var); v && *v) return v;
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buf[1024];
  if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &found) == 0 && found) return found->pw_name;
  return {};
}

std::string AccountName(unsigned uid) {
  struct passwd pw {};
  struct passwd* found = nullptr;
  char buf[1024];
  // In the code page, as every name a message holds.
  if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found && *found->pw_name)
    return HostText(found->pw_name);
  return "user " + std::to_string(uid);
}

std::string GroupName(unsigned gid) {
  struct group gr {};
  struct group* found = nullptr;
  char buf[4096];
  if (::getgrgid_r(gid, &gr, buf, sizeof buf, &found) == 0 && found && *found->gr_name) return HostText(found->gr_name);
  return std::to_string(gid);
}

std::string ComputerName() {
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return {};
  std::string name(buf);
  name = name.substr(0, name.find('.'));
  return UCase(name.substr(0, 15));
}

int TerminalColumns(int fd) {
  winsize size{};
  return ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? size.ws_col : 80;
}

bool TerminalTakesEscapes() {
  const char* term = std::getenv("TERM");
  return !(term && std::string_view(term) == "dumb");
}

std::string ClearTerminalLine(int fd) {
  if (!::isatty(fd)) return {};
  if (TerminalTakesEscapes()) return "\r\x1b[K";
  // The last column stays empty: writing into it can wrap the line on some terminals.
  return "\r" + std::string(static_cast<std::size_t>(TerminalColumns(fd) - 1), ' ') + "\r";
}

namespace {

bool NamesUtf8(std::string_view charset) { return IEquals(charset, "UTF-8") || IEquals(charset, "utf8"); }

// The character set a locale's name gives ("en_US.UTF-8@euro": "UTF-8"), for a locale the system
// does not have installed: the user asked for it, and the terminal shows what it names.
std::string_view CharsetOfName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view charset = name.substr(dot + 1);
  return charset.substr(0, charset.find('@'));
}

}  // namespace

const std::string& LocaleCharset() {
  // Asked of a locale object of its own, so that no thread's locale changes for it.
  static const std::string charset = []() -> std::string {
    const locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (!user) {
      for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* name = std::getenv(var); name && *name) return std::string(CharsetOfName(name));
      return {};
    }
    const char* named = ::nl_langinfo_l(CODESET, user);
    std::string set = named ? named : "";
    ::freelocale(user);
    return set;
  }();
  return charset;
}

bool LocaleIsUtf8() {
  static const bool utf8 = NamesUtf8(LocaleCharset());
  return utf8;
}

std::string Environ(std::string_view name) {
  const char* v = std::getenv(std::string(name).c_str());
  return v ? v : "";
}

std::string Environ(long index) {
  if (index < 1) Raise(vbErrInvalidProcedureCall);
  for (long i = 1; environ && environ[i - 1]; ++i)
    if (i == index) return environ[i - 1];
  return {};
}

}  // namespace vb
