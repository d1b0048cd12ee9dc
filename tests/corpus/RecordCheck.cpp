#include "RecordCheck.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "FormTexts.h"
#include "vbrt/FileNames.h"
#include "vbrt/VbError.h"

namespace corpus {
namespace {

namespace companion = vbide::companion;
namespace fs = std::filesystem;

std::string KindName(companion::RecordKind kind) {
  switch (kind) {
    case companion::RecordKind::LongText: return "$ text";
    case companion::RecordKind::ShortText: return "text";
    case companion::RecordKind::List: return "list";
    case companion::RecordKind::ItemData: return "item data";
    case companion::RecordKind::Picture: return "picture";
    case companion::RecordKind::Other: break;
  }
  return "control's own";
}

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

}  // namespace

void CheckRecords(const fs::path& designer, RecordTally& tally) {
  ++tally.designers;
  std::ifstream in(designer, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::vector<qvtest::frx::Reference> references = qvtest::frx::References(text);

  // Each companion once, with the offsets its lines name: where each record must end.
  struct File {
    companion::SourceRef bytes;
    std::set<std::size_t> starts;
  };
  std::map<fs::path, File> files;
  for (const auto& r : references)
    if (const auto path = qvtest::frx::FileBeside(designer.parent_path(), r.file)) {
      File& file = files[*path];
      file.starts.insert(static_cast<std::size_t>(r.offset));
      if (!file.bytes) {
        try {
          file.bytes = companion::FromFile(*path);
        } catch (const vb::VbError&) {
        }
      }
    }

  for (const auto& r : references) {
    const std::string where = vb::ShownPath(designer) + ": " + r.key + " (" + qvtest::frx::Trimmed(r.line) + ")";
    const auto path = qvtest::frx::FileBeside(designer.parent_path(), r.file);
    if (!path || !files[*path].bytes) {
      ++tally.missing;
      continue;
    }
    const File& file = files[*path];
    const std::size_t size = file.bytes->Size();
    const companion::Reference reference{r.file, static_cast<std::size_t>(r.offset), r.dollar};
    const companion::RecordKind kind = qvtest::frx::KindOf(r);
    if (reference.offset >= size) {
      ++tally.beyond;
      continue;
    }
    const auto next = file.starts.upper_bound(reference.offset);
    const std::size_t until = next == file.starts.end() ? size : *next;
    const std::string held = r.file + " holds bytes " + Hex(reference.offset) + " to " + Hex(until) +
                             (next == file.starts.end() ? " (its end)" : " (the next record)");
    const std::optional<std::size_t> end = companion::RecordEnd(*file.bytes, reference, kind);
    if (!end)
      tally.faults.push_back(where + ": its " + KindName(kind) + " record judged cut, though " + held);
    else if (*end != std::string::npos && *end != until)
      tally.faults.push_back(where + ": its " + KindName(kind) + " record read as ending at " + Hex(*end) +
                             ", though " + held);
    else
      ++tally.kinds[KindName(kind)];
  }
}

void CheckRecordsUnder(const fs::path& folder, RecordTally& tally) {
  std::vector<fs::path> designers;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && IsDesigner(it->path())) designers.push_back(it->path());
  std::sort(designers.begin(), designers.end());
  for (const fs::path& designer : designers) CheckRecords(designer, tally);
}

}  // namespace corpus
