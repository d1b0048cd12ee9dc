// The documentation run: the project pages, then every ticked component's pages.
#include "core/AutoDocErrorRoute.h"
#include "documentor/frmAutoDocumentor.h"

namespace qv {

namespace {
constexpr std::string_view kModule = "frmAutoDocumentor";
}  // namespace

bool frmAutoDocumentor::GenerateHelpFile() { return false; }

std::string frmAutoDocumentor::GetFriendlyName(const std::string& strFilename) {
  auto data = [&] { return AutoDocErrorData{"", "", "0", "strFilename - " + strFilename}; };
  return GuardRouted(kModule, "GetFriendlyName", true, std::string(), data, [&] {
    const size_t close = strFilename.find(')');
    if (close == std::string::npos) return strFilename;
    std::string rest = strFilename.substr(close + 1);
    for (std::string_view cut : {").html", "("}) {
      for (size_t at = rest.find(cut); at != std::string::npos; at = rest.find(cut, at)) rest.erase(at, cut.size());
    }
    return rest;
  });
}

bool frmAutoDocumentor::GenerateCHMFiles() { return false; }
void frmAutoDocumentor::ProduceHHCComponent(std::string&, const std::string&, const std::vector<std::string>&) {}
void frmAutoDocumentor::GenerateCHM() {}

}  // namespace qv
