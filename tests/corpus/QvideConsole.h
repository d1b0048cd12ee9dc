// qvide driven as a person at its console drives it: one action, then what qvide printed up to its
// next prompt, so that the next action can depend on what the last one did (a report's rows, where a
// declaration landed). A failed action is told and the session goes on, as at the console.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace corpus {

// The locale the check runs qvide under: "C.UTF-8" where the system has it, so that qvide finds a
// module whose code-page name is spelled in UTF-8 on disk as it does for a user of such a
// system; else "C". Whether the check then reads names so too.
const char* QvideLocale();
bool QvideReadsUtf8();
// The check's text (the code page's bytes, as the modules hold them) as qvide under that locale
// reads it from a script or typed line, and what qvide printed as those bytes again.
std::string ToQvide(const std::string& text);
std::string FromQvide(const std::string& printed);

class QvideConsole {
 public:
  // Starts qvide in `workDir` on `project`, its transcript into `transcriptFile`, with the registry
  // and the clock given. Each action may take `timeoutSeconds`.
  QvideConsole(const std::string& qvide, const std::string& workDir, const std::string& project,
               const std::string& registry, const std::string& transcriptFile, int timeoutSeconds);
  ~QvideConsole();
  QvideConsole(const QvideConsole&) = delete;
  QvideConsole& operator=(const QvideConsole&) = delete;

  // Whether qvide is up and waiting for an action.
  bool Ready() const { return ready_; }
  // Whether it stopped answering within the time (and was ended).
  bool TimedOut() const { return timedOut_; }

  // Runs one action; what qvide printed before its next prompt, or nothing when it ended or hung.
  std::optional<std::string> Do(const std::string& action);

  // What the action printed itself, without what qvide says is waiting after it (the active window);
  // nothing when qvide ended or hung.
  std::optional<std::string> Text(const std::string& action);

  // A `read` of a property: its value, or nothing when the read failed.
  std::optional<std::string> Read(const std::string& what);

  // Ends the session (input closed); qvide's exit status, -1 when it had to be ended.
  int Finish();

 private:
  std::optional<std::string> UntilPrompt();

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  int timeout_;
  bool ready_ = false, timedOut_ = false;
  std::optional<std::string> waiting_;  // what qvide shows before each prompt while nothing changes
};

}  // namespace corpus
