// The corpus check: every code-rewriting command run through qvide, as a user runs it, over every
// project of a folder of real VB6 code, each project on a temporary copy; then each module's file
// compared with what it was, by the comparisons of Checks.h. Prints, per command, the modules
// checked and the modules wrong with their first differences; exits 1 when a module is wrong that
// the known-failures list does not name.
//
//   qv_corpus_check [--known FILE] [--only CMD,CMD] [--timeout SECONDS] [--jobs N] [--callers-every N] [--all] [--keep] FOLDER
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "Arguments.h"
#include "CheckText.h"
#include "Checker.h"
#include "CorpusProjects.h"
#include "KnownFailures.h"
#include "Programs.h"
#include "Report.h"
#include "VbCode.h"
#include "vbrt/edge/EndingSignals.h"
#include "vbrt/files/FileNames.h"
#include "vbrt/files/TempFolder.h"

namespace fs = std::filesystem;
using namespace corpus;

int main(int argc, char** argv) {
  Options o;
  if (auto wrong = ParseArguments(argc, argv, o)) {
    std::cerr << "qv_corpus_check: " << vb::ShownText(*wrong) << "\n";
    PrintUsage(std::cerr);
    return 2;
  }
  corpus::StopOnSignals();
  if (o.corpus.empty()) {
    std::cerr << "qv_corpus_check: no folder of projects given\n";
    return 2;
  }
  if (std::error_code ec; !fs::is_directory(o.corpus, ec)) {
    std::cerr << "qv_corpus_check: " << vb::ShownPath(o.corpus)
              << (fs::exists(o.corpus, ec) ? " is no folder" : ": the folder does not exist") << "\n";
    return 2;
  }
  for (const std::string& c : o.only)
    if (std::find(Commands().begin(), Commands().end(), c) == Commands().end()) {
      std::string commands;
      for (const std::string& k : Commands()) commands += (commands.empty() ? "" : ", ") + k;
      std::cerr << "qv_corpus_check: unknown command " << vb::ShownText(c) << " in --only; the commands are " << commands
                << "\n";
      return 2;
    }
  for (const char* program : {QVIDE_PATH, QVREG_PATH})
    if (auto why = CannotStart(program)) {
      std::cerr << "qv_corpus_check: cannot start " << *why << "; no project was checked\n";
      return 2;
    }
  o.corpus = fs::canonical(o.corpus);
  const std::vector<Known> known = ReadKnown(o.known);
  std::vector<fs::path> files;
  for (auto& e : fs::recursive_directory_iterator(o.corpus))
    if (e.is_regular_file() && Lower(e.path().extension().string()) == ".vbp") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  // A check over nothing proves nothing: a folder (or a mistyped one) without a project fails.
  if (files.empty()) {
    std::cerr << "qv_corpus_check: no project (.vbp) in " << vb::ShownPath(o.corpus) << " or below; nothing was checked\n";
    return 2;
  }
  o.work = vb::TempFolder() / ("qv-corpus-" + std::to_string(::getpid()));
  fs::create_directories(o.work);

  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> notes;
  std::vector<Project> projects;
  std::size_t lines = 0;
  std::set<std::string> counted;
  std::vector<std::size_t> sizes;
  for (const fs::path& file : files) {
    projects.push_back(ReadProject(o.corpus, file, notes));
    sizes.push_back(0);
    for (const auto& c : projects.back().components) {
      const std::size_t n = corpus::SplitLines(ReadAll(projects.back().base / c.rel)).size();
      sizes.back() += n;
      if (counted.insert(c.id).second) lines += n;
    }
  }
  // The largest projects first, so that no large one is left running alone at the end.
  std::vector<std::size_t> order(projects.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  // Projects side by side; their outcomes merged in the projects' order, so the report is the same
  // whatever the order they finished in.
  Hangs hangs;
  std::vector<Checker> checkers;
  for (std::size_t i = 0; i < projects.size(); ++i) checkers.emplace_back(o, hangs);
  std::atomic<std::size_t> next{0};
  std::mutex progress;
  auto work = [&] {
    for (std::size_t k; !corpus::StopSignal() && (k = next++) < projects.size();) {
      const std::size_t i = order[k];
      {
        std::lock_guard<std::mutex> hold(progress);
        std::cerr << "[" << k + 1 << "/" << projects.size() << "] " << projects[i].id << " ("
                  << projects[i].components.size() << " modules)\n";
      }
      checkers[i].CheckProject(projects[i], static_cast<int>(i));
    }
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < std::max(1, o.jobs); ++j) workers.emplace_back(work);
  for (auto& w : workers) w.join();
  // Stopped, the check reports nothing: what it saw last was cut short by the stop.
  if (const int signal = corpus::StopSignal()) {
    std::error_code ec;
    if (!o.keep) fs::remove_all(o.work, ec);
    std::cerr << "qv_corpus_check: "
              << vb::EndingSignalWord(signal)
              << "; the check was stopped" << (o.keep ? ", its runs kept in " + vb::ShownPath(o.work) : std::string())
              << "\n";
    return 128 + signal;
  }
  std::map<std::string, Outcome> outcomes = Merged(checkers);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::cout << "Corpus check of " << vb::ShownPath(o.corpus) << ": " << files.size() << " projects, " << counted.size()
            << " modules, " << lines << " lines, " << static_cast<long>(seconds + 0.5) << " s\n";
  for (const std::string& n : notes) std::cout << "  note: " << n << "\n";
  const bool failed = PrintReport(o, known, projects, outcomes);
  if (!o.keep) {
    std::error_code ec;
    fs::remove_all(o.work, ec);
  } else {
    std::cout << "runs kept in " << vb::ShownPath(o.work) << "\n";
  }
  return failed ? 1 : 0;
}
