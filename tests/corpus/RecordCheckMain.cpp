// The record check over folders of real projects (see RecordCheck.h): prints each fault, then
// the records read, by kind; exits 1 on a fault, 2 when a folder is missing or holds no designer
// (a check over nothing is no pass).
//
//   qv_record_check FOLDER...
#include <filesystem>
#include <iostream>
#include <string_view>

#include "RecordCheck.h"
#include "vbrt/edge/StandardOutput.h"
#include "vbrt/files/FileNames.h"

namespace {

constexpr const char* kUsage = "usage: qv_record_check FOLDER...\n"
                               "       qv_record_check --help | --version\n";

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (argc < 2) {
    std::cerr << "qv_record_check: no folder given\n" << kUsage;
    return 2;
  }
  // Matched only as the sole argument: `--help` beside a folder falls through to the option loop
  // below and exits 2.
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage
              << "\nChecks every record a designer (.frm, .ctl, .pag, .dob, .dsr) under the folders points at in\n"
                 "its binary companion (.frx ...), read as the designer reader reads it.\n"
                 "\n"
                 "Exit status: 0 no record wrong; 1 a record wrong (each printed); 2 a folder missing or\n"
                 "holding no designer, or a wrong command line.\n";
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << vb::VersionLine("qv_record_check");
    return 0;
  }
  // Every argument is looked at before any folder is read, so a stray option stops the run before
  // any work. A folder whose name starts with a dash must be given as `./-name`.
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-') {
      std::cerr << "qv_record_check: unknown option " << vb::ShownText(argv[i]) << "\n" << kUsage;
      return 2;
    }
  corpus::RecordTally tally;
  for (int i = 1; i < argc; ++i) {
    const fs::path folder(argv[i]);
    // With an error code, is_directory does not throw: a folder that cannot be queried is told as
    // missing.
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
      std::cerr << "qv_record_check: " << vb::ShownPath(folder) << ": the folder does not exist\n";
      return 2;
    }
    // The tally runs on across folders, so only the growth shows whether this one held a designer:
    // 3 before and 3 after means none, though the total is not zero.
    const long before = tally.designers;
    corpus::CheckRecordsUnder(folder, tally);
    if (tally.designers == before) {
      std::cerr << "qv_record_check: no designer (.frm, .ctl, .pag, .dob, .dsr) in " << vb::ShownPath(folder) << ": nothing was checked\n";
      return 2;
    }
  }
  // Printed only once all folders are read, so a run that ends with 2 lists no faults.
  for (const std::string& fault : tally.faults) std::cout << fault << "\n";
  std::cout << "records: " << tally.designers << " designers;";
  // These must match the reader's kind names exactly, as the tally is keyed by them; a kind not
  // met prints as 0.
  for (const char* kind : {"$ text", "text", "list", "item data", "picture", "object blob", "control's text", "control's own"})
    std::cout << " " << tally.kinds[kind] << " " << kind << ",";
  // A record past the end counts here and again among the wrong; a line naming no file does not,
  // and leaves the exit status at 0.
  std::cout << " " << tally.beyond << " past their file's end, " << tally.missing << " naming no file beside; "
            << tally.faults.size() << " wrong\n";
  return tally.faults.empty() ? 0 : 1;
}
