#include "documentor/Templates.h"

#include <fstream>

#include "core/modSettings.h"
#include "documentor/DocumentorOptions.h"
#include "vbrt/App.h"
#include "vbrt/Paths.h"
#include "vbrt/VbError.h"

namespace qv::documentor {

namespace {

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xC0; }

}  // namespace

std::string TemplatesFolder() { return vb::App().Path() + "\\Templates\\"; }

std::string WorkFolder() { return vb::App().Path() + Options::ReadText(KeyWorkFolder); }

bool WorkFolderIsSafe(std::string_view setting) {
  bool named = false;
  size_t at = 0;
  while (at <= setting.size()) {
    size_t end = setting.find_first_of("\\/", at);
    if (end == std::string_view::npos) end = setting.size();
    std::string_view segment = setting.substr(at, end - at);
    if (segment == "." || segment == ".." || segment.find(':') != std::string_view::npos) return false;
    if (!segment.empty() && segment.find_first_not_of(' ') != std::string_view::npos) named = true;
    at = end + 1;
  }
  // A leading separator keeps the folder below App.Path ("\HTML Files\", not "HTML Files\").
  return named && (setting.front() == '\\' || setting.front() == '/');
}

std::string ReadTemplate(std::string_view templateName) {
  return vb::ReadFileBytes(vb::HostPath(TemplatesFolder() + std::string(templateName)));
}

void WritePage(std::string_view pageName, std::string_view text) {
  // The setting is read for every page; the folder it names is looked up through the path policy
  // only when it changes. The page's own name is taken as written, so that a new page costs no
  // case-blind search of a folder that holds thousands of them.
  static std::string lastFolderText;
  static vb::fs::path lastFolder;
  const std::string folderText = WorkFolder();
  if (folderText != lastFolderText || lastFolder.empty()) {
    lastFolder = vb::HostPath(folderText);
    lastFolderText = folderText;
  }
  const vb::fs::path path = lastFolder / std::string(pageName);
  std::error_code ec;
  const auto status = vb::fs::status(path, ec);
  if (vb::fs::exists(status)) {
    if ((status.permissions() & vb::fs::perms::owner_write) == vb::fs::perms::none)
      vb::Raise(vb::vbErrPermissionDenied, {}, "Permission denied");
    // A page of an earlier run is replaced by a new file: a file truncated and rewritten in place
    // would be flushed to disk when it is closed, which the scratch pages do not need.
    vb::fs::remove(path, ec);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    if (!vb::fs::is_directory(lastFolder, ec)) vb::Raise(vb::vbErrPathNotFound, {}, "Path not found");
    vb::Raise(vb::vbErrPathFileAccess, {}, "Path/File access error");
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) vb::Raise(vb::vbErrPathFileAccess, {}, "Path/File access error");
}

std::string Fill(std::string_view text, std::string_view placeholder, std::string_view value) {
  if (placeholder.empty()) return std::string(text);
  std::string out;
  size_t from = 0;
  for (size_t at = text.find(placeholder); at != std::string_view::npos; at = text.find(placeholder, from)) {
    if (out.empty()) out.reserve(text.size() + value.size());
    out.append(text.substr(from, at - from)).append(value);
    from = at + placeholder.size();
  }
  if (from == 0) return std::string(text);
  out.append(text.substr(from));
  return out;
}

Block CutBlock(std::string_view text, std::string_view name, bool closeAfterOpen) {
  const std::string open = "{" + std::string(name) + "}";
  const std::string close = "{/" + std::string(name) + "}";
  const size_t start = text.find(open);
  const size_t end = text.find(close, closeAfterOpen && start != std::string_view::npos ? start : 0);
  if (start == std::string_view::npos || end == std::string_view::npos || end < start + open.size())
    vb::Raise(vb::vbErrInvalidProcedureCall);
  Block block;
  block.Head = std::string(text.substr(0, start));
  block.Tail = std::string(text.substr(end + close.size()));
  block.Body = Fill(Fill(text.substr(start + open.size(), end - start - open.size()), open, ""), close, "");
  return block;
}

std::string RemoveEnclosingTable(std::string_view text, std::string_view name) {
  const std::string open = "{" + std::string(name) + "}";
  const std::string close = "{/" + std::string(name) + "}";
  const size_t start = text.find(open);
  const size_t end = text.find(close);
  if (start == std::string_view::npos || end == std::string_view::npos || end < start)
    vb::Raise(vb::vbErrInvalidProcedureCall);
  const size_t table = text.rfind("<TABLE ", start);
  const size_t tableEnd = text.find("</TABLE>", end + close.size());
  if (table == std::string_view::npos || tableEnd == std::string_view::npos) vb::Raise(vb::vbErrInvalidProcedureCall);
  return std::string(text.substr(0, table)) + std::string(text.substr(tableEnd + 8));
}

std::string SectionPageName(std::string_view component, std::string_view sectionWord, std::string_view item) {
  return "Module (" + std::string(component) + ") " + std::string(sectionWord) + " (" + std::string(item) + ").html";
}

bool IsVBIdentifier(std::string_view name) {
  if (name.empty() || name.size() > 255 || !IsLetter(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name)
    if (!IsLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

void CheckVBIdentifier(std::string_view name) {
  if (!IsVBIdentifier(name))
    vb::Raise(vb::vbErrInvalidProcedureCall, {}, "Not a valid name for a documentation page: " + std::string(name));
}

}  // namespace qv::documentor
