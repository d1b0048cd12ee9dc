// Get Latest Versions over a project of 2,000 files that are all current: the whole run, from
// collecting the project to "Finished!", which looks at every file once and fetches none.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/modEncryption.h"
#include "core/modSettings.h"
#include "forms/Form.h"
#include "project/frmGetLatestVersions.h"
#include "registry/Registry.h"
#include "vbide/VBE.h"
#include "vbrt/files/Paths.h"
#include "vbrt/files/TempFolder.h"
#include "vss/Store.h"

namespace {

namespace fs = std::filesystem;

// Builds one source-control database and a matching working folder, then times the Get Latest
// Versions form against them. The setup commits the generated files, writes the same bytes to
// disk, stores the options and opens the project. Each pass then runs the form, checks its report
// and unloads it, so the next pass starts with new forms.
constexpr int kFiles = 2000;

struct Database {
  fs::path dir;
  vbide::VBE vbe;

  Database() {
    std::string pattern = (vb::TempFolder() / "qv-glv-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name only after this
    // call.
    if (!mkdtemp(pattern.data())) abort();
    dir = pattern;
    reg::OpenStore(dir / "registry.db");
    qv::gstrAppName = qv::GetAppName();
    const fs::path ini = dir / "ss" / "srcsafe.ini", work = dir / "work";
    fs::create_directories(work);
    auto store = vss::Store::Create(ini, dir / "ss" / "data");
    store->AddUser("bob", "pw");
    std::map<std::string, std::string> files;
    std::string vbp = "Type=Exe\r\n";
    // One short of kFiles, because Big.vbp is the last: 1,999 modules and the project make 2,000.
    for (int i = 0; i < kFiles - 1; ++i) {
      const std::string name = "mod" + std::to_string(i);
      vbp += "Module=" + name + "; " + name + ".bas\r\n";
      std::string text = "Attribute VB_Name = \"" + name + "\"\r\nOption Explicit\r\n";
      for (int line = 0; line < 40; ++line) text += "Public Sub P" + std::to_string(line) + "()\r\nEnd Sub\r\n";
      files["Big/" + name + ".bas"] = text;
    }
    vbp += "Name=\"Big\"\r\n";
    files["Big/Big.vbp"] = vbp;
    store->Commit("Admin", files, "Added");
    for (const auto& [path, bytes] : files) {
      // Drops the four characters of "Big/": "Big/mod0.bas" lands in work as "mod0.bas".
      const fs::path local = work / path.substr(4);
      // The temporary stream closes at the end of this statement, so the file is complete before
      // it turns read-only.
      std::ofstream(local, std::ios::binary) << bytes;
      vb::SetReadOnly(local, true);
    }
    std::ofstream(work / "mssccprj.scc", std::ios::binary) << "[Big.vbp]\r\nSCC_Project_Name = \"$/Big\", AAAAAAAA\r\n";
    store->SetWorkingFolder("bob", "Big", work.string());
    qv::Options::WriteText(qv::KeySourceSafeDatabase, ini.string());
    qv::Options::WriteText(qv::KeySourceSafeUseCurrentUser, "0");
    qv::Options::WriteText(qv::KeySourceSafeUser, qv::EncryptText(qv::SourceSafeCipherKey(), "bob"));
    qv::Options::WriteText(qv::KeySourceSafePassword, qv::EncryptText(qv::SourceSafeCipherKey(), "pw"));
    qv::Options::WriteText(qv::KeyGetLatestScope, qv::ScopeCurrentProject);
    // Comes last, since Big.vbp must already be on disk to be opened.
    vbe.SetActiveVBProject(vbe.VBProjects().AddFromFile((work / "Big.vbp").string()));
  }
};

void GetLatestVersionsAllCurrent(benchmark::State& state) {
  // Static, so the setup runs once, outside the timed loop, even when the library calls this
  // function again to settle the iteration count.
  static Database db;
  for (auto _ : state) {
    auto& w = vb::FormInstance<qv::frmGetLatestVersions>();
    w.VBInstance = &db.vbe;
    w.Do_Get_Latest_Versions();
    auto& report = static_cast<qv::frmGetLatestVersions&>(*vb::Forms().Find("frmGetLatestVersions"));
    // Without this check a run that stopped early would pass for a fast one.
    if (report.txtReport.Text().find("Finished!") == std::string::npos) state.SkipWithError("the run failed");
    vb::Unload(report);
    vb::Unload(w);
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(GetLatestVersionsAllCurrent)->Unit(benchmark::kMillisecond);

}  // namespace
