#include "RecordCheck.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "FormTexts.h"
#include "vbrt/errors/VbError.h"
#include "vbrt/files/FileNames.h"

namespace corpus {
namespace {

namespace companion = vbide::companion;
namespace fs = std::filesystem;

std::string Hex(std::size_t n) {
  std::ostringstream out;
  out << std::hex << std::uppercase << n;
  return out.str();
}

bool IsDesigner(const fs::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".frm" || ext == ".ctl" || ext == ".pag" || ext == ".dob" || ext == ".dsr";
}

struct Designer {
  fs::path path;
  std::vector<qvtest::frx::Reference> references;
};

// Each companion a folder's designers name, once, with every offset any of them names: where
// each record must end.
struct Companion {
  companion::SourceRef bytes;
  std::set<std::size_t> starts;
};

Designer Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return {path, qvtest::frx::References(text)};
}

void CheckRecords(const Designer& designer, std::map<fs::path, Companion>& files, RecordTally& tally) {
  ++tally.designers;
  for (const auto& r : designer.references) {
    const std::string where =
        vb::ShownPath(designer.path) + ": " + r.key + " (" + qvtest::frx::Trimmed(r.line) + ")";
    const auto path = qvtest::frx::FileBeside(designer.path.parent_path(), r.file);
    if (!path || !files[*path].bytes) {
      ++tally.missing;
      continue;
    }
    const Companion& file = files[*path];
    const std::size_t size = file.bytes->Size();
    const companion::Reference reference{r.file, static_cast<std::size_t>(r.offset), r.dollar};
    const companion::RecordKind kind = qvtest::frx::KindOf(r);
    const std::string kindName = companion::KindName(kind);
    // VB writes every record it points at; a line pointing at or past the end reads nothing.
    if (reference.offset >= size) {
      ++tally.beyond;
      tally.faults.push_back(where + ": its " + kindName + " record starts at " + Hex(reference.offset) +
                             ", though " + r.file + " ends at " + Hex(size));
      continue;
    }
    // A line pointing past the end is wrong on its own account: the record before it runs to the end.
    const auto next = file.starts.upper_bound(reference.offset);
    const std::size_t until = next == file.starts.end() ? size : std::min(*next, size);
    const std::string held = r.file + " holds bytes " + Hex(reference.offset) + " to " + Hex(until) +
                             (until == size ? " (its end)" : " (the next record)");
    const std::optional<std::size_t> end = companion::RecordEnd(*file.bytes, reference, kind);
    // A record may end before the next: a save keeps the texts it replaced between live records
    // (whole records, or zero bytes where a new one took part of their room). Anything else
    // there is a record read short, and one read past the next record's start an overrun.
    if (!end)
      tally.faults.push_back(where + ": its " + kindName + " record judged cut, though " + held);
    else if (*end != std::string::npos && *end > until)
      tally.faults.push_back(where + ": its " + kindName + " record read as running on to " + Hex(*end) + ", though " +
                             held);
    else if (*end != std::string::npos && *end < until && !companion::DeadTexts(*file.bytes, *end, until))
      tally.faults.push_back(where + ": its " + kindName + " record read as ending at " + Hex(*end) +
                             ", and what follows up to " + Hex(until) + " is no replaced text, though " + held);
    else
      ++tally.kinds[kindName];
  }
}

}  // namespace

void CheckRecordsUnder(const fs::path& folder, RecordTally& tally) {
  std::vector<fs::path> designers;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && IsDesigner(it->path())) designers.push_back(it->path());
  std::sort(designers.begin(), designers.end());
  // A companion's records end where the next that any designer beside it names begins.
  std::vector<Designer> read;
  std::map<fs::path, std::map<fs::path, Companion>> byFolder;
  for (const fs::path& d : designers) {
    read.push_back(Read(d));
    auto& files = byFolder[d.parent_path()];
    for (const auto& r : read.back().references)
      if (const auto path = qvtest::frx::FileBeside(d.parent_path(), r.file)) {
        Companion& file = files[*path];
        file.starts.insert(static_cast<std::size_t>(r.offset));
        if (!file.bytes) {
          try {
            file.bytes = companion::FromFile(*path);
          } catch (const vb::VbError&) {
          }
        }
      }
  }
  for (const Designer& d : read) CheckRecords(d, byFolder[d.path.parent_path()], tally);
}

}  // namespace corpus
