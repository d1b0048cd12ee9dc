#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CoreTest.h"
#include "core/DefaultLists.h"
#include "core/ToolIdentity.h"
#include "core/modGeneral.h"
#include "core/modRegistry.h"
#include "registry/Registry.h"
#include "vbrt/runtime/Conversions.h"

namespace qv::test {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;
using Values = std::map<std::string, std::string>;

// A section of the first-run export (tests/fixtures/first-run, what qvreg writes of a fresh store
// and FirstRunExport pins byte for byte): its values in the order they were created. The export
// holds the store's bytes, the "\xA3" of two Auto Documentor keys too.
Entries FirstRunSection(std::string_view section) {
  std::ifstream file(QV_TEST_FIXTURES "/first-run/Qorvanette.reg", std::ios::binary);
  const std::string header = "[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\Qorvanette\\" + std::string(section) + "]";
  Entries entries;
  bool inSection = false;
  const auto unescape = [](std::string_view quoted) {
    std::string text;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) text += quoted[i] == '\\' ? quoted[++i] : quoted[i];
    return text;
  };
  for (std::string line; std::getline(file, line);) {
    if (line.ends_with('\r')) line.pop_back();
    if (line.starts_with('[')) inSection = line == header;
    if (!inSection || !line.starts_with('"')) continue;
    std::size_t split = 1;  // the closing quote of the name, past any escaped one
    while (line[split] != '"') split += line[split] == '\\' ? 2 : 1;
    entries.emplace_back(unescape(std::string_view(line).substr(0, split + 1)),
                         unescape(std::string_view(line).substr(split + 2)));
  }
  return entries;
}

// Section "Options" as a complete first run leaves it.
Values FirstRunOptions() {
  const Entries entries = FirstRunSection("Options");
  return Values(entries.begin(), entries.end());
}

// The names of section "Options" in the order a complete first run creates them.
std::vector<std::string> FirstRunOptionOrder() {
  std::vector<std::string> names;
  for (const auto& [name, value] : FirstRunSection("Options")) names.push_back(name);
  return names;
}

class CreateDefaultSettingsTest : public CoreTest {
 protected:
  static Values OptionValues() {
    Values values;
    for (auto& [key, value] : Section("Options")) values[key] = value;
    return values;
  }

  static void ExpectCompleteFirstRunStore() {
    const Values expected = FirstRunOptions();
    ASSERT_FALSE(expected.empty());
    const Values actual = OptionValues();
    EXPECT_EQ(actual.size(), expected.size());
    std::vector<std::string> wrong;
    for (const auto& [key, value] : expected) {
      const auto found = actual.find(key);
      if (found == actual.end() || found->second != value)
        wrong.push_back("\"" + key + "\" = \"" + (found == actual.end() ? "<missing>" : found->second) +
                        "\", expected \"" + value + "\"");
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " keys differ, the first: " << wrong.front();
    for (const char* section : {"gwejwegijrwegij", "zgregefdgtrhggsd", "ZIR95", "WCW92", "awes345df"})
      EXPECT_EQ(Section(section), FirstRunSection(section)) << section;
    EXPECT_EQ(Section("gwejwegijrwegij").size(), static_cast<std::size_t>(std::ranges::count_if(Tools(), &ToolRow::OnMenu)));
    EXPECT_EQ(Section("zgregefdgtrhggsd").size(), Tools().size());
  }
};

TEST_F(CreateDefaultSettingsTest, FirstRunWritesEveryDefault) {
  const auto start = std::chrono::steady_clock::now();
  CreateDefaultSettings();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::seconds(1));
  EXPECT_TRUE(reports.empty());

  ExpectCompleteFirstRunStore();
  EXPECT_EQ(Option("AdVnc1"), "3.3");
  EXPECT_EQ(Option("DH7"), "1");
  EXPECT_EQ(Option(" Toolbar"), " Toolbar");
  EXPECT_EQ(Option(" Merg160"), " Menu");
  EXPECT_EQ(Option("PBWW48"), "1");
  EXPECT_EQ(Option("Pght172"), "2");
  EXPECT_EQ(Option("S236 ft"), "2000");
  EXPECT_EQ(Option("r w 210"), "2000");
  EXPECT_EQ(Option("DDaScDF113"), "C:\\DBScript.sql");
  EXPECT_EQ(Option("CoCoErH130"), "");
  EXPECT_EQ(Option("oght200"), "4590");  // step 2.4 over step 1.2
  EXPECT_EQ(Option("SCM97nM164"), "False");  // step 3.1 over step 1.2
  EXPECT_EQ(Option("SS66nM164"), "True");  // forced over step 1.2
  EXPECT_EQ(Option("rtgertg399rsfgjnbdfgnM164"), "True");
  EXPECT_EQ(Option("dszfsdfsdf295dsfgsdf"), "C:\\Program Files\\HTML Help Workshop\\hhc.exe");
  EXPECT_EQ(Option("sdfgfsdgsdfg329dfgsdfgfsdg"), "\\HTML Files\\");
  EXPECT_EQ(Option("rthb4\xA3%^&serf7erv"), "0");
  EXPECT_EQ(Option("er\xA3" "55%VEW%GG^\xA3%vs8erg"), "0");
  EXPECT_EQ(Option("gfhdrtbv456wbghwrty$%&"), "0");
  EXPECT_EQ(Option("sdgpimdf$segdf3"), "1000");
  EXPECT_EQ(Option("sd456ggn2345abg"), "0");
  EXPECT_EQ(Option("dfgmsdgsu465dfgsdfgnM164"), "False");
  EXPECT_EQ(Option("SSTO152ol168"), "True");

  const Entries menu = Section("gwejwegijrwegij");
  EXPECT_EQ(menu.front(), (std::pair<std::string, std::string>{"1", "SPB35nM164"}));
  EXPECT_EQ(menu[60].second, "skldfjsd456fhasdkjlfhas456ksdfgludhfasdnM164");
  const Entries toolbar = Section("zgregefdgtrhggsd");
  EXPECT_EQ(toolbar[22], (std::pair<std::string, std::string>{"23", "328srgksjergb165"}));
  EXPECT_EQ(toolbar[61].second, "skldfjsd456fhasdkjlfhas456ksdfgludhfasdb165");
  EXPECT_EQ(vb::GetSetting(gstrAppName, "awes345df", "SPB35"), "80/6");
  EXPECT_EQ(vb::GetSetting(gstrAppName, "WCW92", "ms"), "MsgBox \"<Cursor Position>\", vbOkOnly");
  EXPECT_EQ(Section("ZIR95").back(), (std::pair<std::string, std::string>{"col", "Collection"}));
}

// Stored settings are listed in the order they were created, so a first run must create them in
// the order it always has, the placement flags built from the tool rows included.
TEST_F(CreateDefaultSettingsTest, FirstRunCreatesTheOptionsInTheirOrder) {
  CreateDefaultSettings();
  std::vector<std::string> names;
  for (const auto& [name, value] : Section("Options")) names.push_back(name);
  const std::vector<std::string> expected = FirstRunOptionOrder();
  ASSERT_FALSE(expected.empty());
  ASSERT_EQ(names.size(), expected.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    ASSERT_EQ(names[i], expected[i]) << "option " << i + 1 << " of a first run";
}

TEST_F(CreateDefaultSettingsTest, SecondRunOnlyRestoresTheForcedPlacements) {
  CreateDefaultSettings();
  const std::string once = Snapshot();
  CreateDefaultSettings();
  EXPECT_EQ(Snapshot(), once);

  Options::WriteText("SS66nM164", "False");   // Search hidden from the menu
  Options::WriteText("SPB35nM164", "False");  // Procedure Builder hidden
  CreateDefaultSettings();
  EXPECT_EQ(Option("SS66nM164"), "True");
  EXPECT_EQ(Option("SPB35nM164"), "False");
}

// A tool that joined after the last step starts off wherever the user set nothing, on a first run
// and on a store brought up to date alike; a flag the user set before the tool's first run is kept,
// and the tool stands once in each order list.
TEST_F(CreateDefaultSettingsTest, ALateToolStartsOffWhereverTheUserSetNothing) {
  struct Case {
    const char* name;
    const char* menu;  // set before the run; nullptr: nothing
    const char* toolbar;
  };
  const Case cases[] = {{"nothing set", nullptr, nullptr},
                        {"its menu flag set first", "True", nullptr},
                        {"its toolbar flag set first", nullptr, "True"},
                        {"both set first", "True", "True"}};
  std::vector<const ToolRow*> late;
  for (const ToolRow& tool : Tools())
    if (tool.FirstRun.Step.empty()) late.push_back(&tool);
  ASSERT_FALSE(late.empty());
  for (const char* marker : {"", "3.3"})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (*marker ? ", an up-to-date store" : ", a first run"));
      vb::Try([] { vb::DeleteSetting(gstrAppName); });
      if (*marker) {
        CreateDefaultSettings();
        for (const ToolRow* tool : late)
          for (std::string_view suffix : {SuffixMenu, SuffixToolbar})
            vb::Try([&] { vb::DeleteSetting(gstrAppName, SectionOptions, PlacementFlag(tool->Key, suffix)); });
      }
      for (const ToolRow* tool : late) {
        if (c.menu && tool->OnMenu) Options::WriteText(PlacementFlag(tool->Key, SuffixMenu), c.menu);
        if (c.toolbar) Options::WriteText(PlacementFlag(tool->Key, SuffixToolbar), c.toolbar);
      }
      CreateDefaultSettings();
      for (const ToolRow* tool : late) {
        SCOPED_TRACE(tool->Caption);
        if (tool->OnMenu) {
          EXPECT_EQ(Option(PlacementFlag(tool->Key, SuffixMenu)), c.menu ? c.menu : "False");
          EXPECT_EQ(PlacementOn(tool->Key, SuffixMenu), c.menu != nullptr);
        }
        EXPECT_EQ(Option(PlacementFlag(tool->Key, SuffixToolbar)), c.toolbar ? c.toolbar : "False");
        EXPECT_EQ(PlacementOn(tool->Key, SuffixToolbar), c.toolbar != nullptr);
        const auto entries = [&](std::string_view section, std::string_view suffix) {
          return std::ranges::count(Section(section), PlacementFlag(tool->Key, suffix),
                                    &std::pair<std::string, std::string>::second);
        };
        EXPECT_EQ(entries("gwejwegijrwegij", SuffixMenu), tool->OnMenu ? 1 : 0);
        EXPECT_EQ(entries("zgregefdgtrhggsd", SuffixToolbar), 1);
      }
      const std::string once = Snapshot();
      CreateDefaultSettings();
      EXPECT_EQ(Snapshot(), once);
    }
  EXPECT_TRUE(reports.empty());
}

// A store that refuses the late tool's flags (a value that reads as no text stands in their place,
// or the write failed) still starts: a late tool's flag that is missing reads off, never error 13.
TEST_F(CreateDefaultSettingsTest, ALateToolsMissingFlagReadsOff) {
  CreateDefaultSettings();
  for (const ToolRow& tool : Tools()) {
    if (!tool.FirstRun.Step.empty()) continue;
    SCOPED_TRACE(tool.Caption);
    for (std::string_view suffix : {SuffixMenu, SuffixToolbar}) {
      vb::Try([&] { vb::DeleteSetting(gstrAppName, SectionOptions, PlacementFlag(tool.Key, suffix)); });
      EXPECT_FALSE(PlacementOn(tool.Key, suffix));
    }
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(CreateDefaultSettingsTest, RunsTheStepsAfterTheStoredVersion) {
  // One key that only its own step writes.
  const std::vector<std::pair<float, const char*>> probes{
      {1.2f, "DH7"},          {2.1f, "e271der"},  {2.2f, "skghsfd331fghndfshd"}, {2.3f, "wrettcrt366wertertcxc"},
      {2.4f, "srtgkhsdfjh46vsdfgshg"}, {3.0f, "wesrg455sdfhgbdaszfg"}, {3.1f, "stnhu56sdfhjstfgh"},
      {3.2f, "jilyuj47kdghnsbg"}, {3.3f, "sdvsdfvoiidb35gbd"}};
  struct Case {
    const char* marker;
    float stored;
  };
  // The minor is read whole: "2.35" is no 2.3, whose store alone converts MsgBox Builder's old key,
  // and "3.25" no 3.2.
  for (const Case& c : {Case{"1.2", 1.2f}, Case{"2.1", 2.1f}, Case{"2.2", 2.2f}, Case{"2.3", 2.3f},
                        Case{"2.30", 2.3f}, Case{"2.35", 2.35f}, Case{"2.4", 2.4f}, Case{"3.0", 3.0f},
                        Case{"3.1", 3.1f}, Case{"3.2", 3.2f}, Case{"3.25", 3.25f}, Case{"3.3", 3.3f},
                        Case{"4.0", 4.0f}, Case{"3", 3.0f}, Case{"3,1", 3.1f}, Case{"abc", 0}, Case{" ", 0}}) {
    SCOPED_TRACE(std::string("marker \"") + c.marker + "\"");
    vb::Try([] { vb::DeleteSetting(gstrAppName); });
    Options::WriteText("AdVnc1", c.marker);
    Options::WriteText("PBWT47", "4321");  // the user moved Procedure Builder: no step resets it
    Options::WriteText("Show MsgBox Builder", "True");
    CreateDefaultSettings();
    // MsgBox Builder's key: written by step 2.3, or by the conversion of a 2.3 store.
    EXPECT_EQ(Option("sdfgsdf450gsdfg") != "<missing>", c.stored < 2.3f || c.stored == 2.3f);
    bool anyStep = false;
    for (const auto& [step, key] : probes) {
      const bool runs = step > c.stored;
      anyStep = anyStep || runs;
      EXPECT_EQ(Option(key) != "<missing>", runs) << key;
    }
    EXPECT_EQ(Option("PBWT47"), "4321");
    EXPECT_EQ(Option("AdVnc1"), anyStep ? "3.3" : c.marker);
    // Every run, whatever the version: the two late tools and the forced placements.
    EXPECT_EQ(Option("dfgmsdgsu465dfgsdfgb165"), "False");
    EXPECT_EQ(Option("dhmstr456hdfgjdghjb165"), "True");
    const std::string once = Snapshot();
    CreateDefaultSettings();
    EXPECT_EQ(Snapshot(), once);
  }
  EXPECT_TRUE(reports.empty());
}

// A marker in another form than the add-in writes is read as the version it names, and whatever
// the marker, no step overwrites what the user set: only missing values take their defaults.
TEST_F(CreateDefaultSettingsTest, AMarkerOfAnyFormKeepsTheUsersValues) {
  const std::pair<const char*, const char*> users[] = {
      {"DH7", "0"}, {"IC2", "0"}, {"CoNu11", "90"}, {"SCM97nM164", "True"}, {"PBDR39", "Long"}};
  struct Case {
    const char* marker;
    bool stepsRun;  // the marker names no version, so every step runs (keeping what is there)
  };
  for (const Case& c : {Case{" 3.3", false}, Case{"3.3.0", false}, Case{"v3.3", false}, Case{"03.3", false},
                        Case{"10.0", false}, Case{"3,3", false}, Case{"3.3 ", false}, Case{"V 3.3", true},
                        Case{"x", true}}) {
    SCOPED_TRACE(std::string("marker \"") + c.marker + "\"");
    vb::Try([] { vb::DeleteSetting(gstrAppName); });
    CreateDefaultSettings();
    for (const auto& [key, value] : users) Options::WriteText(key, value);
    vb::DeleteSetting(gstrAppName, "Options", "sdvsdfvoiidb35gbd");  // a step 3.3 key the user lost
    Options::WriteText("AdVnc1", c.marker);
    CreateDefaultSettings();
    for (const auto& [key, value] : users) EXPECT_EQ(Option(key), value) << key;
    EXPECT_EQ(Option("sdvsdfvoiidb35gbd") != "<missing>", c.stepsRun);
    EXPECT_EQ(Option("AdVnc1"), c.stepsRun ? "3.3" : c.marker);
  }
  EXPECT_TRUE(reports.empty());
}

// One value of "Options" or of a list that reads as no text (binary data, a dword of the wrong size,
// a text of another code page) makes the section unreadable whole; the run still sees what the user
// has, so no step writes over it and no list gets its defaults on top of the user's own entries.
TEST_F(CreateDefaultSettingsTest, AnUnreadableValueHidesNoneOfTheUsersSettings) {
  for (const char* marker : {"", "x", "3.0"}) {
    SCOPED_TRACE(std::string("marker \"") + marker + "\"");
    vb::Try([] { vb::DeleteSetting(gstrAppName); });
    Options::WriteText("DH7", "0");
    Options::WriteText("SCM97nM164", "True");  // as step 1.2 wrote it: 3.1 takes it off the menu
    if (*marker) Options::WriteText("AdVnc1", marker);
    vb::SaveSetting(gstrAppName, "awes345df", "Mine", "1/2");
    for (const char* section : {"Options", "awes345df"}) {
      reg::HKEY key = 0;
      ASSERT_EQ(reg::RegCreateKeyEx(reg::HKEY_CURRENT_USER,
                                    "Software\\VB and VBA Program Settings\\" + gstrAppName + "\\" + section, 0, "",
                                    reg::REG_OPTION_NON_VOLATILE, reg::KEY_SET_VALUE, nullptr, &key, nullptr),
                reg::ERROR_SUCCESS);
      const unsigned char blob[] = {1, 2, 3};
      ASSERT_EQ(reg::RegSetValueEx(key, "Blob", 0, reg::REG_BINARY, blob, sizeof blob), reg::ERROR_SUCCESS);
      reg::RegCloseKey(key);
    }
    CreateDefaultSettings();
    EXPECT_EQ(Option("DH7"), "0");
    EXPECT_EQ(Option("SCM97nM164"), std::string(marker) == "3.0" ? "False" : "True");
    EXPECT_EQ(Option("AdVnc1"), "3.3");
    EXPECT_EQ(vb::GetSetting(gstrAppName, "awes345df", "Mine"), "1/2");
    EXPECT_EQ(vb::GetSetting(gstrAppName, "awes345df", DefaultHotKeys()[0].ToolKey, "<missing>"), "<missing>");
  }
}

// An upgrade from a marker that names its version still takes the add-in's own older defaults to
// the newer ones (step 3.1 takes Code Maintenance off the menu), and keeps what the user changed.
TEST_F(CreateDefaultSettingsTest, AnUpgradeMovesOnlyTheAddinsOwnDefaults) {
  CreateDefaultSettings();
  Options::WriteText("AdVnc1", "3.0");
  Options::WriteText("SCM97nM164", "True");       // as step 1.2 wrote it
  Options::WriteText("SSF120nM164", "1");         // SQL Formatter put on the menu by hand
  Options::WriteText("stnhu56sdfhjstfghnM164", "True");  // a 3.1 tool the user already has on
  CreateDefaultSettings();
  EXPECT_EQ(Option("SCM97nM164"), "False");
  EXPECT_EQ(Option("SSF120nM164"), "1");
  EXPECT_EQ(Option("stnhu56sdfhjstfghnM164"), "True");
}

TEST_F(CreateDefaultSettingsTest, TheMarkerReadsAlikeInEveryLocale) {
  const char separator = vb::DecimalSeparator();
  vb::SetDecimalSeparator(',');
  Options::WriteText("AdVnc1", "3.1");
  CreateDefaultSettings();
  EXPECT_EQ(Option("stnhu56sdfhjstfgh"), "<missing>");  // step 3.1 counts as done
  EXPECT_EQ(Option("jilyuj47kdghnsbg"), "1000");         // step 3.2 runs
  EXPECT_EQ(Option("AdVnc1"), "3.3");
  vb::SetDecimalSeparator(separator);
}

TEST_F(CreateDefaultSettingsTest, UpgradeAddsNewToolsAfterTheUsersOrder) {
  // A 2.4 store whose user arranged a menu longer than the defaults, Auto Documentor already in it.
  Options::WriteText("AdVnc1", "2.4");
  Entries users;
  for (int i = 1; i <= 70; ++i) users.emplace_back(std::to_string(i), "UserTool" + std::to_string(i) + "nM164");
  users[9].second = "wesrg455sdfhgbdaszfgnM164";
  for (const auto& [position, value] : users) vb::SaveSetting(gstrAppName, "gwejwegijrwegij", position, value);

  CreateDefaultSettings();
  const Entries menu = Section("gwejwegijrwegij");
  ASSERT_GE(menu.size(), users.size());
  EXPECT_EQ(Entries(menu.begin(), menu.begin() + 70), users);
  Entries added(menu.begin() + 70, menu.end());
  // The tools of the steps after 2.4, in their steps' order, then every tool that joined after the
  // last step, in row order.
  Entries expected{{"71", "kwefdyberf45junM164"},
                   {"72", "dsf3Tgs456dgnM164"},
                   {"73", "esfgfdsgdsf54gsdfnM164"},
                   {"74", "xdfgh456dhgfhdhhdfghgfhnM164"},
                   {"75", "dhmstr456hdfgjdghjnM164"},
                   {"76", "stnhu56sdfhjstfghnM164"},
                   {"77", "regierhgilailsdfgnM164"},
                   {"78", "ase5ghaf5na34ergfnM164"},
                   {"79", "easr345ghdfSEFGwefkqwerfnM164"},
                   {"80", "rxgfhlmxgfhegierhgilailsdfgnM164"}};
  for (const ToolRow& tool : Tools())
    if (tool.FirstRun.Step.empty() && tool.OnMenu)
      expected.emplace_back(std::to_string(71 + expected.size()), std::string(tool.Key) + "nM164");
  EXPECT_EQ(added, expected);
  // The toolbar list was empty: the same tools start it, Auto Documentor first.
  const Entries toolbar = Section("zgregefdgtrhggsd");
  ASSERT_EQ(toolbar.size(), expected.size() + 1);
  EXPECT_EQ(toolbar.front(), (std::pair<std::string, std::string>{"1", "wesrg455sdfhgbdaszfgb165"}));
}

TEST_F(CreateDefaultSettingsTest, ConvertsTheOlderKeyNames) {
  Options::WriteText("AdVnc1", "2.3");
  Options::WriteText("Show Menu Copier", "anything");
  Options::WriteText("Show Menu CopiernM164", "True");
  Options::WriteText("Show MsgBox Builder", "True");
  Options::WriteText("PBDR39", "Long");  // a Procedure Builder option of the user's

  CreateDefaultSettings();
  EXPECT_EQ(Option("Show Menu Copier"), "<missing>");
  EXPECT_EQ(Option("Show Menu CopiernM164"), "<missing>");
  EXPECT_EQ(Option("rtgertg399rsfgjnbdfg"), "True");
  EXPECT_EQ(Option("rtgertg399rsfgjnbdfgb165"), "False");  // missing before: "False"
  EXPECT_EQ(Option("rtgertg399rsfgjnbdfgnM164"), "True");  // step 3.1 sets it too

  EXPECT_EQ(Option("Show MsgBox Builder"), "True");  // stays
  for (const char* key : {"sdfgsdf450gsdfg", "sardfijgnbs451sidjfgn", "selkrjgnsdkjfgn452sekiruhg"}) {
    EXPECT_EQ(Option(key), "True") << key;
    EXPECT_EQ(Option(std::string(key) + "nM164"), "False") << key;
    EXPECT_EQ(Option(std::string(key) + "b165"), "False") << key;
  }
  EXPECT_EQ(Option("rewf361wertewrg1"), "<missing>");  // step 2.3 did not run
  EXPECT_EQ(Option("PBDR39"), "Long");
  EXPECT_EQ(Option("AdVnc1"), "3.3");

  // The Menu Copier conversion does not depend on the version.
  Options::WriteText("Show Menu Copier", "x");
  Options::WriteText("Show Menu Copierb165", "True");
  CreateDefaultSettings();
  EXPECT_EQ(Option("rtgertg399rsfgjnbdfgb165"), "True");
  EXPECT_EQ(Option("Show Menu Copierb165"), "<missing>");
}

// The next connection after a run that failed half way (here: the disk filled up) finds the store
// as far as it really got, and completes it. The failing run is a process of its own, as a failed
// IDE session would be, so that nothing of its state reaches the next one.
TEST_F(CreateDefaultSettingsTest, TheConnectionAfterAFailedRunCompletesTheStore) {
  Options::WriteText("AdVnc1", "");  // the store file exists and is small
  std::uintmax_t largest = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    largest = std::max(largest, entry.file_size());
  const std::filesystem::path store = dir_ / "registry.db";
  reg::OpenStore(dir_ / "aside.db");  // the child must not share this process's connection to it

  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = largest + 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
      reg::OpenStore(store);
      CreateDefaultSettings();
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failing run must end quietly";

  reg::OpenStore(store);
  EXPECT_NE(Option("AdVnc1"), "3.3") << "the marker claims steps whose writes were lost";
  CreateDefaultSettings();
  ExpectCompleteFirstRunStore();
  EXPECT_EQ(Option("AdVnc1"), "3.3");
}

}  // namespace
}  // namespace qv::test
