// Text crossing between the machine and a project written in another code page: the arguments and
// names on disk (UTF-8), the terminal in the locale's character set whatever it is, and qvreg's
// words; inside, the project's code page.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "QvideRun.h"
#include "QvideSettings.h"
#include "registry/Registry.h"
#include "support/ShellQuote.h"
#include "support/Terminal.h"
#include "vbrt/CodePage.h"
#include "support/CodePageInForce.h"

namespace {

namespace fs = std::filesystem;
using qvide::testing::QvideRun;
using qvide::testing::ReadAll;

const fs::path kSample = fs::path(QV_SHARED_FIXTURES) / "vb6";

void Put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A project of one module holding a comment, named as given on disk.
void PutProject(const fs::path& vbp, const std::string& comment) {
  Put(vbp, "Type=Exe\r\nModule=modMain; modMain.bas\r\nName=\"P\"\r\n");
  Put(vbp.parent_path() / "modMain.bas", "Attribute VB_Name = \"modMain\"\r\nOption Explicit\r\n' " + comment + "\r\n");
}

// A project named in UTF-8 on the command line opens whatever the code page makes of its bytes.
TEST(HostEdge, AProjectNamedInUtf8OpensUnderItsLocale) {
  struct Case {
    const char* locale;
    const char* name;
  };
  for (const Case& c : {Case{"ja_JP.UTF-8", "実行.vbp"}, Case{"ja_JP.UTF-8", "テスト.vbp"},
                        Case{"ko_KR.UTF-8", "테스트.vbp"}}) {
    SCOPED_TRACE(c.name);
    QvideRun run;
    PutProject(run.Work(c.name), "x");
    run.Locale = c.locale;
    EXPECT_EQ(run.Run("code modMain\n", c.name, "--no-addin"), 0) << run.Err;
    EXPECT_EQ(run.Err.find("not a project"), std::string::npos) << run.Err;
  }
}

// At a terminal of any character set, a line typed reaches the project in its code page, and what
// is printed reaches the terminal in the terminal's set. Bytes that are no whole character (a
// sequence the terminal cut, a Backspace that took one byte of it) are refused by name.
TEST(HostEdge, TypedBytesAreStoredInTheCodePageOrRefused) {
  struct Case {
    const char* locale;
    std::string comment;  // in the project's code page
    std::string shown;    // the comment as the terminal shows it
    std::string typed;    // the module's new name, as typed
    std::string stored;   // the name the module file holds; empty: refused
    std::string refused;  // the bytes the refusal names
  };
  const std::string kana = "\x95\x5c\x8e\xa6";  // 表示 in code page 932
  const std::vector<Case> cases{
      {"ja_JP.UTF-8", kana, "表示", "mod\xe3\x83", "", "\\343\\203"},
      {"ja_JP.UTF-8", kana, "表示", "mod\xe3\x83\x86\x7f", "", "\\343\\203"},  // Backspace after テ
      {"ja_JP.eucJP", kana, "\xc9\xbd\xbc\xa8", "mod\xa5\xc6\xa5\xb9\xa5\xc8", "mod\x83\x65\x83\x58\x83\x67", ""},
      {"ja_JP.eucJP", kana, "\xc9\xbd\xbc\xa8", "mod\xa5", "", "\\245"},
      {"ru_RU.KOI8-R", "\xd2\xe5\xf1\xf2", "\xf4\xc5\xd3\xd4", "mod\xe9\xcd\xd1", "mod\xc8\xec\xff", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.typed);
    QvideRun run;
    PutProject(run.Work("P.vbp"), c.comment);
    testing_support::TerminalRun terminal(
        {{QVIDE_PATH, "--registry", (run.Work().parent_path() / "registry.db").string(), "--no-addin",
          run.Work("P.vbp").string()},
         {{"LC_ALL", c.locale}, {"QORVANETTE_CODEPAGE", ""}}});
    ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
    terminal.Type("print modMain\n");
    ASSERT_TRUE(terminal.WaitFor("' " + c.shown + "\r\n")) << terminal.Screen;
    ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
    terminal.Type("rename modMain " + c.typed + "\n");
    ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
    terminal.Type("save\n");
    ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
    terminal.Type("quit\n");
    terminal.Finish();
    const std::string module = ReadAll(run.Work("modMain.bas"));
    if (c.stored.empty()) {
      EXPECT_NE(terminal.Screen.find("the bytes " + c.refused + " are no whole character of"), std::string::npos)
          << terminal.Screen;
      EXPECT_NE(module.find("Attribute VB_Name = \"modMain\"\r\n"), std::string::npos) << module;
    } else {
      EXPECT_NE(module.find("Attribute VB_Name = \"" + c.stored + "\"\r\n"), std::string::npos) << module;
    }
  }
}

// Renames Module1 to `utf8` (typed as UTF-8) and saves, makes a backup archive named so, and compiles
// a help project naming its compiled file `name` (the code page's bytes of the same text) under the
// given locale: each new file takes the UTF-8 spelling, never the code page's bytes.
void ExpectNewNamesInUtf8(const char* locale, const char* codePage, const std::string& name, const std::string& utf8) {
  QvideRun run(kSample);
  run.Locale = locale;
  run.Limits = std::string("export QORVANETTE_CODEPAGE=") + codePage + "; ";
  ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
  qvide::testing::QvideSettings settings(run);
  settings.Set("Options", "sardfijgnbs451sidjfgnnM164", "True");       // Project Backup
  settings.Set("Options", "selkrjgnsdkjfgn452sekiruhgnM164", "True");  // Project Backup Setup
  const fs::path out = run.Work("backups");
  fs::create_directories(out);
  // The script is UTF-8 whatever the locale: it starts with a byte order mark.
  ASSERT_EQ(run.Run("\xEF\xBB\xBF" "add-component module SampleOrders\nrename Module1 " + utf8 + "\nsave\n"
                    "menu 1 Add-Ins \"Project Backup Setup\"\nset frmProjectBackupSetup.txtName " + utf8 + "\n"
                    "pick frmProjectBackupSetup.tabSetup Location\n"
                    "set frmProjectBackupSetup.txtLocation \"" + out.string() + "\"\n"
                    "click frmProjectBackupSetup.cmdOK\nmenu 1 Add-Ins \"Project Backup\"\n",
                    "Sample.vbg"),
            0)
      << run.Err;
  EXPECT_TRUE(fs::exists(run.Work("App/" + utf8 + ".bas"))) << run.Err;
  EXPECT_FALSE(fs::exists(run.Work("App/" + name + ".bas")));
  EXPECT_TRUE(fs::exists(out / (utf8 + ".zip"))) << run.Err;
  EXPECT_FALSE(fs::exists(out / (name + ".zip")));

  // The help compiler's stand-in, on a project that names its compiled file in the code page.
  const fs::path help = run.Work("help");
  Put(help / "Page.html", "<HTML><BODY>x</BODY></HTML>");
  Put(help / "H.hhp", "[OPTIONS]\r\nCompiled file=" + name + ".chm\r\nTitle=H\r\n\r\n[FILES]\r\nPage.html\r\n");
  const std::string command = "cd " + shell::Quote(help) + " && LC_ALL=" + locale + " QORVANETTE_CODEPAGE=" +
                              codePage + " " + shell::Quote(QVHHC_PATH) + " H.hhp >told.txt 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadAll(help / "told.txt");
  EXPECT_TRUE(fs::exists(help / (utf8 + ".chm")));
  EXPECT_FALSE(fs::exists(help / (name + ".chm")));
}

// Under every locale a new name on disk takes the UTF-8 spelling of its code-page text, as the
// machine's other programs, a checkout and an unzip name files: a module saved, a backup archive
// and a compiled help file alike, so that two runs under two locales never make two files of one
// name.
TEST(HostEdge, NewNamesOnDiskAreUtf8UnderEveryLocale) {
  struct Case {
    const char* locale;
    const char* codePage;  // QORVANETTE_CODEPAGE, or empty: the locale's
    std::string name;      // in the code page
    std::string utf8;
  };
  const std::string nouju = "\x94\x5c\x8f\x5c";  // 能十 in 932
  for (const Case& c : {Case{"ja_JP.eucJP", "", nouju, "能十"}, Case{"ja_JP.SJIS", "", nouju, "能十"},
                        Case{"zh_CN.GBK", "", "\xd6\xd0\xce\xc4", "中文"}, Case{"C", "932", nouju, "能十"}}) {
    SCOPED_TRACE(c.locale);
    ExpectNewNamesInUtf8(c.locale, c.codePage, c.name, c.utf8);
  }
}

// A module's, a backup's and a compiled help file's name are the code page's own text, so each new
// file takes the UTF-8 spelling of its characters even where its bytes would read as UTF-8 too: ﾃｽ
// in 932 is C3 BD ("ý"), 时 in 936 is CA B1 ("ʱ").
TEST(HostEdge, ANewModuleWhoseBytesReadAsUtf8IsNamedInItsUtf8Spelling) {
  struct Case {
    const char* codePage;
    std::string name;  // in the code page
    std::string utf8;
  };
  for (const Case& c : {Case{"932", "\xC3\xBD", "ﾃｽ"}, Case{"936", "\xCA\xB1", "时"}}) {
    SCOPED_TRACE(c.codePage);
    ExpectNewNamesInUtf8("C", c.codePage, c.name, c.utf8);
  }
}

// At a terminal of Shift-JIS or EUC-JP each character code page 932 holds can be typed, read by
// 932's own mapping of the terminal's bytes: "\\" and "~" (which the locale's tables read as ¥ and
// ‾) and ～ − ‖ ¢ £ ¬ (which they read as other characters than 932's) each reach the project, and
// qvreg's store, as the one 932 byte sequence of the character.
TEST(HostEdge, EveryCharacterOf932CanBeTypedAtAJapaneseTerminal) {
  const std::string stored = "\\~\x81\x60\x81\x7c\x81\x61\x81\x91\x81\x92\x81\xca";  // \~～−‖¢£¬ in 932
  struct Case {
    const char* locale;
    const char* codePage;  // QORVANETTE_CODEPAGE, or empty: the locale's
    std::string typed;
  };
  for (const Case& c : {Case{"ja_JP.SJIS", "", stored}, Case{"ja_JP.eucJP", "",
                        "\\~\xa1\xc1\xa1\xdd\xa1\xc2\xa1\xf1\xa1\xf2\xa2\xcc"},
                        Case{"C", "932", stored}}) {
    SCOPED_TRACE(c.locale);
    QvideRun run;
    Put(run.Work("F.frm"), "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption         =   \"Form1\"\r\n"
                           "   ClientHeight    =   3000\r\n   ClientWidth     =   4000\r\n   Begin VB.Label lblA \r\n"
                           "      Caption         =   \"a\"\r\n      Height          =   300\r\n   End\r\nEnd\r\n"
                           "Attribute VB_Name = \"Form1\"\r\nOption Explicit\r\n");
    Put(run.Work("P.vbp"), "Type=Exe\r\nForm=F.frm\r\nStartup=\"Form1\"\r\nName=\"P\"\r\n");
    run.Locale = c.locale;
    run.Limits = std::string("export QORVANETTE_CODEPAGE=") + c.codePage + "; ";
    ASSERT_EQ(run.Run("", "P.vbp"), 0) << run.Err;
    qvide::testing::QvideSettings(run).Set("Options", "dsgsdfg567sdfgnM164", "True");  // Mass Property Updater
    ASSERT_EQ(run.Run("designer Form1\nmenu 1 Add-Ins \"Mass Property Updater\"\n"
                      "set frmMassPropertyUpdater.cboProps Tag\nset frmMassPropertyUpdater.txtValue " + c.typed +
                          "\nclick frmMassPropertyUpdater.cmdUpdate\nsave\n",
                      "P.vbp"),
              0)
        << run.Err;
    const std::string form = ReadAll(run.Work("F.frm"));
    EXPECT_NE(form.find("Tag             =   \"" + stored + "\"\r\n"), std::string::npos) << form;

    const std::string command = "cd " + shell::Quote(run.Work()) + " && LC_ALL=" + c.locale +
                                " QORVANETTE_CODEPAGE=" + c.codePage + " " + shell::Quote(QVREG_PATH) +
                                " --registry r.db set 'HKCU\\Software\\T' v " + shell::Quote(c.typed) + " 2>told.txt";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(run.Work("told.txt"));
    // Shown back at the same terminal, each character is the bytes it was typed as.
    const std::string shown = "cd " + shell::Quote(run.Work()) + " && LC_ALL=" + c.locale + " QORVANETTE_CODEPAGE=" +
                              c.codePage + " " + shell::Quote(QVREG_PATH) +
                              " --registry r.db get 'HKCU\\Software\\T' v >shown.txt 2>told.txt";
    ASSERT_EQ(std::system(shown.c_str()), 0) << ReadAll(run.Work("told.txt"));
    EXPECT_EQ(ReadAll(run.Work("shown.txt")), c.typed + "\n");
    vb::SetCodePage(932);
    reg::OpenStore(run.Work("r.db"));
    reg::HKEY key = 0;
    ASSERT_EQ(reg::RegOpenKeyEx(reg::HKEY_CURRENT_USER, "Software\\T", 0, reg::KEY_READ, &key), reg::ERROR_SUCCESS);
    std::string value(64, '\0');
    unsigned long size = static_cast<unsigned long>(value.size());
    EXPECT_EQ(reg::RegQueryValueEx(key, "v", nullptr, nullptr, reinterpret_cast<unsigned char*>(value.data()), &size),
              reg::ERROR_SUCCESS);
    reg::RegCloseKey(key);
    reg::OpenStore(run.Work().parent_path() / "closed.db");
    vb::SetCodePage(0);
    EXPECT_EQ(value.substr(0, value.find('\0')), stored);
  }
}

// At a Shift-JIS terminal "\\" and "~" are typed as themselves whatever the project's code page,
// not as the ¥ and ‾ the locale's tables read them as (which 1251 lacks, and 1252 would store
// silently in a key path); the two-byte characters keep the locale's reading (¢ is 1252's own).
TEST(HostEdge, BackslashAndTildeAreTypedAtAShiftJisTerminalForEveryCodePage) {
  for (const auto& [codePage, cent] : {std::pair<std::string, std::string>{"1252", "\xa2"}, {"1251", ""}}) {
    SCOPED_TRACE(codePage);
    QvideRun run;
    const std::string typed = "C:\\dir~" + std::string(cent.empty() ? "" : "\x81\x91");
    const std::string qvreg = "cd " + shell::Quote(run.Work()) + " && QORVANETTE_CODEPAGE=" + codePage + " ";
    ASSERT_EQ(std::system((qvreg + "LC_ALL=ja_JP.SJIS " + shell::Quote(QVREG_PATH) +
                           " --registry r.db set 'HKCU\\Software\\T' v " + shell::Quote(typed) + " 2>told.txt")
                              .c_str()),
              0)
        << ReadAll(run.Work("told.txt"));
    ASSERT_EQ(std::system((qvreg + "LC_ALL=C " + shell::Quote(QVREG_PATH) +
                           " --registry r.db get 'HKCU\\Software\\T' v >shown.txt 2>told.txt")
                              .c_str()),
              0)
        << ReadAll(run.Work("told.txt"));
    EXPECT_EQ(ReadAll(run.Work("shown.txt")), "C:\\dir~" + cent + "\n");
  }
}

// There, 5C and 7E being "\" and "~", a code page's ¥ is no character the terminal can type: it is
// printed as a character the terminal lacks (its code-page byte), never as the 5C of "\", which
// typed back would store a "\" for it.
TEST(HostEdge, AYenSignIsNotPrintedAsABackslashAtAShiftJisTerminal) {
  for (const char* codePage : {"1252", "1255"}) {
    SCOPED_TRACE(codePage);
    QvideRun run;
    fs::create_directories(run.Work());
    const std::string stored = "\xa5" "100\\a";  // ¥100\a
    const std::string under = "cd " + shell::Quote(run.Work()) + " && QORVANETTE_CODEPAGE=" + codePage + " ";
    ASSERT_EQ(std::system((under + "LC_ALL=C " + shell::Quote(QVREG_PATH) + " --registry r.db set 'HKCU\\Software\\T' v " +
                           shell::Quote(stored))
                              .c_str()),
              0);
    ASSERT_EQ(std::system((under + "LC_ALL=ja_JP.SJIS " + shell::Quote(QVREG_PATH) +
                           " --registry r.db get 'HKCU\\Software\\T' v >shown.txt")
                              .c_str()),
              0);
    EXPECT_EQ(ReadAll(run.Work("shown.txt")), stored + "\n");
    testing_support::TerminalRun terminal(
        {{QVREG_PATH, "--registry", run.Work("r.db").string(), "get", "HKCU\\Software\\T", "v"},
         {{"LC_ALL", "ja_JP.SJIS"}, {"QORVANETTE_CODEPAGE", codePage}}});
    EXPECT_EQ(terminal.Finish(), 0) << terminal.Screen;
    EXPECT_EQ(terminal.Screen.find("\\100"), std::string::npos) << terminal.Screen;
    EXPECT_NE(terminal.Screen.find("100\\a"), std::string::npos) << terminal.Screen;
  }
}

// What is printed at such a terminal is read back by the same mapping: a module's line (qvide's
// print) and a value of the store (qvreg's get) holding \ ~ ～ − ‖ ¢ £ ¬ show each character as the
// bytes it is typed as there, not as the locale's tables spell it (～ as a JIS X 0212 character at
// EUC-JP) nor as escaped code-page bytes.
TEST(HostEdge, WhatIsShownAtAJapaneseTerminalIsWhatIsTypedThere) {
  const std::string stored = "\\~\x81\x60\x81\x7c\x81\x61\x81\x91\x81\x92\x81\xca";  // \~～−‖¢£¬ in 932
  for (const auto& [locale, typed] : {std::pair<std::string, std::string>{"ja_JP.SJIS", stored},
                                      {"ja_JP.eucJP", "\\~\xa1\xc1\xa1\xdd\xa1\xc2\xa1\xf1\xa1\xf2\xa2\xcc"}}) {
    SCOPED_TRACE(locale);
    QvideRun run;
    PutProject(run.Work("P.vbp"), "[" + stored + "]");
    Put(run.Work("script.qvs"), "print modMain\n");
    const std::string registry = (run.Work().parent_path() / "registry.db").string();
    const std::map<std::string, std::string> environment{{"LC_ALL", locale}, {"QORVANETTE_CODEPAGE", "932"}};
    const std::string setValue = "LC_ALL=C QORVANETTE_CODEPAGE=932 " + shell::Quote(QVREG_PATH) + " --registry " +
                                 shell::Quote(registry) + " set 'HKCU\\Software\\T' v " + shell::Quote(stored);
    ASSERT_EQ(std::system(setValue.c_str()), 0);
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{QVIDE_PATH, "--no-addin", "--registry", registry, "--script",
                                   run.Work("script.qvs").string(), run.Work("P.vbp").string()},
          std::vector<std::string>{QVREG_PATH, "--registry", registry, "get", "HKCU\\Software\\T", "v"}}) {
      SCOPED_TRACE(argv[0]);
      testing_support::TerminalRun terminal({argv, environment});
      EXPECT_EQ(terminal.Finish(), 0) << terminal.Screen;
      EXPECT_NE(terminal.Screen.find(typed), std::string::npos) << terminal.Screen;
    }
  }
}

// A byte the code page holds no character for (0x81 and 0x9D of 1252) is shown at the terminal
// as the byte the project holds, under every locale, as it is under C: not as the bytes of the
// control character a conversion would make of it.
TEST(HostEdge, AByteOfNoCharacterIsShownAsTheProjectsByteInEveryLocale) {
  for (const char* locale : {"C", "C.UTF-8", "en_US.ISO-8859-1", "ru_RU.KOI8-R"}) {
    SCOPED_TRACE(locale);
    QvideRun run;
    PutProject(run.Work("P.vbp"), "a\x81" "b\x9d" "c");
    Put(run.Work("script.qvs"), "print modMain\n");
    testing_support::TerminalRun terminal({{QVIDE_PATH, "--no-addin", "--registry",
                                            (run.Work().parent_path() / "registry.db").string(), "--script",
                                            run.Work("script.qvs").string(), run.Work("P.vbp").string()},
                                           {{"LC_ALL", locale}, {"QORVANETTE_CODEPAGE", "1252"}}});
    EXPECT_EQ(terminal.Finish(), 0) << terminal.Screen;
    EXPECT_NE(terminal.Screen.find("' a\\201b\\235c\r\n"), std::string::npos) << terminal.Screen;
  }
}

// Under C a UTF-8 folder name is shown one way whole: 作 holds a byte (9C) an 8-bit terminal takes
// as a control, so every character of the name is shown as its bytes, not 作 escaped and 業 raw.
TEST(HostEdge, AUtf8FolderIsShownOneWayUnderC) {
  QvideRun run;
  fs::create_directories(run.Work("作業"));
  EXPECT_NE(run.Run("", "作業/Nope.vbp"), 0);
  EXPECT_NE(run.Err.find("/\\344\\275\\234\\346\\245\\255/Nope.vbp"), std::string::npos) << run.Err;
}

// At a terminal of an 8-bit character set that lacks its characters, a UTF-8 folder name is shown
// as its bytes, as under C: never as "?" for each character.
TEST(HostEdge, AUtf8FolderTheTerminalsSetLacksIsShownAsItsBytes) {
  for (const char* locale : {"en_US.ISO-8859-1", "ru_RU.KOI8-R"}) {
    SCOPED_TRACE(locale);
    QvideRun run;
    fs::create_directories(run.Work("作業"));
    testing_support::TerminalRun terminal({{QVIDE_PATH, "--no-addin", "--registry",
                                            (run.Work().parent_path() / "registry.db").string(),
                                            run.Work("作業/Nope.vbp").string()},
                                           {{"LC_ALL", locale}, {"QORVANETTE_CODEPAGE", ""}}});
    EXPECT_NE(terminal.Finish(), 0);
    EXPECT_NE(terminal.Screen.find("/\\344\\275\\234\\346\\245\\255/Nope.vbp"), std::string::npos)
        << terminal.Screen;
  }
}

// Ended by a signal, a session at a UTF-8 terminal names its unsaved work in UTF-8, as Ctrl-D does.
TEST(HostEdge, ASignalNamesTheUnsavedWorkInTheTerminalsCharacterSet) {
  QvideRun run(kSample);
  testing_support::TerminalRun terminal({{QVIDE_PATH, "--registry", (run.Work().parent_path() / "registry.db").string(),
                                          "--no-addin", run.Work("App/App.vbp").string()},
                                         {{"LC_ALL", "ja_JP.UTF-8"}, {"QORVANETTE_CODEPAGE", ""}}});
  ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  terminal.Type("rename modMain テスト\n");
  ASSERT_TRUE(terminal.WaitFor("qvide> ")) << terminal.Screen;
  ::kill(terminal.Pid(), SIGTERM);
  terminal.Finish();
  EXPECT_NE(terminal.Screen.find("qvide: terminated; the run was stopped\r\nChanged and not saved: テスト (SampleOrders)"),
            std::string::npos)
      << terminal.Screen;
}

// Under LC_ALL=C a form named in Japanese (UTF-8 on disk, code page 932 in the project) keeps the
// records of its .frx when a new text is written into it: each line names the .frx as VB does.
TEST(HostEdge, AFormNamedInUtf8OnDiskKeepsItsListUnderC) {
  QvideRun run;
  const std::string form = "\x83\x74\x83\x48\x81\x5b\x83\x80";  // フォーム in code page 932
  const std::string list = std::string("\x02\x00\x03\x00\x03\x00One\x03\x00Two", 14);
  Put(run.Work("フォーム.frx"), list);
  Put(run.Work("フォーム.frm"),
      "VERSION 5.00\r\nBegin VB.Form Form1 \r\n   Caption         =   \"Form1\"\r\n   ClientHeight    =   3000\r\n"
      "   ClientLeft      =   60\r\n   ClientTop       =   345\r\n   ClientWidth     =   4000\r\n"
      "   ScaleHeight     =   3000\r\n   ScaleWidth      =   4000\r\n   Begin VB.ListBox lstItems \r\n"
      "      Height          =   600\r\n      Left            =   240\r\n      List            =   \"" + form + ".frx\":0000\r\n"
      "      TabIndex        =   0\r\n      Top             =   240\r\n      Width           =   2000\r\n   End\r\nEnd\r\n"
      "Attribute VB_Name = \"Form1\"\r\nAttribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\n"
      "Attribute VB_PredeclaredId = True\r\nAttribute VB_Exposed = False\r\nOption Explicit\r\n");
  Put(run.Work("P.vbp"), "Type=Exe\r\nForm=" + form + ".frm\r\nStartup=\"Form1\"\r\nName=\"P\"\r\n");
  run.Limits = "QORVANETTE_CODEPAGE=932 ";
  ASSERT_EQ(run.Run("", "P.vbp"), 0) << run.Err;
  qvide::testing::QvideSettings(run).Set("Options", "dsgsdfg567sdfgnM164", "True");  // Mass Property Updater
  const std::string caption(300, 'c');  // too long for its line: a record of the .frx
  ASSERT_EQ(run.Run("designer Form1\nmenu 1 Add-Ins \"Mass Property Updater\"\n"
                    "set frmMassPropertyUpdater.cboProps Tag\nset frmMassPropertyUpdater.txtValue " + caption +
                        "\nclick frmMassPropertyUpdater.cmdUpdate\nsave\n",
                    "P.vbp"),
            0)
      << run.Err;
  const std::string saved = ReadAll(run.Work("フォーム.frm"));
  EXPECT_NE(saved.find("List            =   \"" + form + ".frx\":0000\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Tag             =   $\"" + form + ".frx\":"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("\xe3\x83"), std::string::npos) << saved;
  const std::string frx = ReadAll(run.Work("フォーム.frx"));
  EXPECT_EQ(frx.substr(0, list.size()), list);
  EXPECT_NE(frx.find(caption), std::string::npos);
}

// qvreg takes and prints the terminal's text, while the store holds the code page the add-in
// reads and writes: a header template set in Japanese reaches the module as the code page's
// characters, and a value the add-in wrote under a Japanese name is found by its UTF-8 name.
TEST(HostEdge, QvregConvertsBetweenTheTerminalAndTheStore) {
  QvideRun run(kSample);
  const fs::path registry = run.Work().parent_path() / "registry.db";
  ASSERT_EQ(run.Run("", "Sample.vbg"), 0) << run.Err;
  const std::string options = "HKCU\\Software\\VB and VBA Program Settings\\Qorvanette\\Options";
  auto qvreg = [&](const std::string& args) {
    const fs::path out = run.Work().parent_path() / "qvreg.txt";
    const std::string command = "LC_ALL=ja_JP.UTF-8 " + shell::Quote(QVREG_PATH) + " --registry " +
                                shell::Quote(registry) + " " + args + " >" + shell::Quote(out) + " 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadAll(out);
    return ReadAll(out);
  };
  for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
           {"esfgfdsgdsf54gsdfnM164", "True"}, {"iwymo29mhoqjw", "1"}, {"ghj456hgjsdfg", "' 作成者 <Author>"},
           {"dfgdfgdf34jhg", "1"}, {"dsfgs56djfhgysdjig", "山田"}})
    qvreg("set " + shell::Quote(options) + " " + name + " " + shell::Quote(value));
  run.Limits = "QORVANETTE_CODEPAGE=932 ";
  ASSERT_EQ(run.Run("designer frmMain\nmenu 1 Add-Ins \"Add Module Header\"\nprint frmMain\n", "Sample.vbg"), 0)
      << run.Err;
  EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "' \x8d\xec\x90\xac\x8e\xd2 \x8e\x52\x93\x63") << run.Out;

  vb::SetCodePage(932);
  reg::OpenStore(registry);
  reg::HKEY key = 0;
  ASSERT_EQ(reg::RegCreateKey(reg::HKEY_CURRENT_USER, "Software\\Qorvanette Test", &key), reg::ERROR_SUCCESS);
  const std::string value = "\x90\xdd\x92\xe8";  // 設定
  reg::RegSetValueEx(key, "\x96\xbc\x91\x4f", 0, reg::REG_SZ, reinterpret_cast<const unsigned char*>(value.c_str()),
                     static_cast<unsigned long>(value.size() + 1));  // under the name 名前
  reg::RegCloseKey(key);
  reg::OpenStore(run.Work().parent_path() / "closed.db");
  vb::SetCodePage(0);
  EXPECT_EQ(qvreg("get 'HKCU\\Software\\Qorvanette Test' 名前"), "設定\n");
}

// The first control of `screen` that reached the terminal raw: a C0 control but the line's end
// (a line feed after carriage returns, as the terminal turns a line feed and a CR LF), DEL, or a C1 control of the terminal's set (as C2 80-9F
// at a UTF-8 terminal, as the bytes 80-9F at any other); "" when there is none.
std::string RawControl(const std::string& screen, bool utf8) {
  for (std::size_t at = 0; at < screen.size(); ++at) {
    const auto b = static_cast<unsigned char>(screen[at]);
    const auto next = at + 1 < screen.size() ? static_cast<unsigned char>(screen[at + 1]) : 0;
    const std::size_t end = screen.find_first_not_of('\r', at);
    const bool lineEnd = (b == '\r' && end != std::string::npos && screen[end] == '\n') ||
                         (b == '\n' && at > 0 && screen[at - 1] == '\r');
    const bool c1 = utf8 ? b == 0xC2 && next >= 0x80 && next <= 0x9F : b >= 0x80 && b <= 0x9F;
    if (((b < 0x20 || b == 0x7F) && !lineEnd) || c1)
      return "byte " + std::to_string(b) + " at " + std::to_string(at) + " in: " + screen.substr(at > 40 ? at - 40 : 0, 80);
  }
  return {};
}

// Whatever a project, a store or a help project holds, nothing printed at a terminal is a raw
// control of it, under any locale and code page: a module's lines (print), a window's text (read),
// an error line quoting the project's name, a value and an export of the store (qvreg), the help
// compiler's report. Each control is shown as `ls -b` shows it; the console's marks for a name
// cannot be forged by the project's own bytes, which a file then receives as they are.
TEST(HostEdge, NoControlOfAProjectOrAStoreReachesTheTerminalRaw) {
  // ESC, an OSC ended by BEL, 0x9B (› in 1252; under 932 a byte that makes no character with "3"),
  // and the bytes that mark a name for qvide's console.
  const std::string payload = "[\x1b[31m|\x1b]0;owned\x07|\x9b" "31m|\x0e" "so\x0f]";
  struct Case {
    const char* locale;
    const char* codePage;
    bool utf8;
  };
  for (const Case& c : {Case{"C", "1252", false}, Case{"C", "932", false}, Case{"ja_JP.UTF-8", "1252", true},
                        Case{"ja_JP.UTF-8", "932", true}, Case{"ja_JP.eucJP", "1252", false},
                        Case{"ja_JP.eucJP", "932", false}}) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.codePage);
    QvideRun run;
    // A name holds no control, but may hold 0x9B, which an error line quotes.
    Put(run.Work("P.vbp"), "Type=Exe\r\nModule=modMain; modMain.bas\r\nName=\"P\x9b" "31m\"\r\n");
    Put(run.Work("modMain.bas"), "Attribute VB_Name = \"modMain\"\r\nOption Explicit\r\n' " + payload + "\r\n");
    Put(run.Work("script.qvs"), "print modMain\ncode modMain\nmenu 2 Search\nset frmSearch.txtFind owned\n"
                                "click frmSearch.cmdSearch\nread frmSearch.grdResult.TextMatrix(1,4)\nprint modNone\n");
    {
      // The store records the page its text was written in: written in the run's own page.
      const qvtest::CodePageInForce page(static_cast<unsigned>(std::stoul(c.codePage)));
      qvide::testing::QvideSettings(run).Set("Test", "v", payload);
    }
    Put(run.Work("H/H.hhp"), "[OPTIONS]\r\nCompiled file=H.chm\r\n\r\n[FILES]\r\na.html\r\n");
    Put(run.Work("report.txt"), payload + "\n");
    Put(run.Work("cc.sh"), "#!/bin/sh\ncat '" + run.Work("report.txt").string() + "'\nexit 1\n");
    fs::permissions(run.Work("cc.sh"), fs::perms::owner_all);
    const std::map<std::string, std::string> environment{
        {"LC_ALL", c.locale}, {"QORVANETTE_CODEPAGE", c.codePage}, {"QORVANETTE_CHMCMD", run.Work("cc.sh").string()}};
    const std::string registry = (run.Work().parent_path() / "registry.db").string();
    const std::string key = "HKCU\\" + qvide::testing::kSettingsRoot + "Test";
    struct Program {
      std::vector<std::string> argv;
      int status;
    };
    for (const Program& program :
         {Program{{QVIDE_PATH, "--registry", registry, "--script", run.Work("script.qvs").string(), run.Work("P.vbp").string()}, 1},
          Program{{QVREG_PATH, "--registry", registry, "get", key, "v"}, 0},
          Program{{QVREG_PATH, "--registry", registry, "export", key}, 0},
          Program{{QVHHC_PATH, run.Work("H/H.hhp").string()}, 1}}) {
      SCOPED_TRACE(program.argv[0] + " " + program.argv[program.argv.size() - 2]);
      testing_support::TerminalRun terminal({program.argv, environment});
      EXPECT_EQ(terminal.Finish(), program.status) << terminal.Screen;
      EXPECT_EQ(RawControl(terminal.Screen, c.utf8), "");
      EXPECT_NE(terminal.Screen.find("\\033]0;owned\\a"), std::string::npos) << terminal.Screen;
      EXPECT_NE(terminal.Screen.find("\\016so\\017"), std::string::npos) << terminal.Screen;
    }
  }
  // Into a file the lines go as the project holds them, its marks among them, converted.
  QvideRun run;
  PutProject(run.Work("P.vbp"), "\x0eso\x0f \x83\x65");
  run.Locale = "ja_JP.UTF-8";
  run.Limits = "QORVANETTE_CODEPAGE=932 ";
  ASSERT_EQ(run.Run("print modMain\n", "P.vbp", "--no-addin"), 0) << run.Err;
  EXPECT_NE(run.Out.find("' \x0eso\x0f テ\n"), std::string::npos) << run.Out;
}

// Bytes that look like the console's marks around a name (0x0E, a character the code page lacks
// written in UTF-8, 0x0F) are text like any other wherever they come from: a project's line read
// from a window, a window shown as text, the clipboard, and qvss's status of a store that names
// them. The terminal shows them as their escaped bytes and the code page's characters, never as
// the name they would spell.
TEST(HostEdge, BytesLikeTheConsolesMarksAreShownAsTheyAre) {
  // ED 95 9C: "í•œ" in 1252, and 한, which 1252 lacks, in UTF-8.
  const std::string forged = "\x0e\xed\x95\x9c\x0f", typed = "\x0e" "í•œ" "\x0f";
  const std::string shown = "\\016í•œ\\017";
  const std::map<std::string, std::string> environment{{"LC_ALL", "ja_JP.UTF-8"}, {"QORVANETTE_CODEPAGE", "1252"},
                                                       {"QVSS_PASSWORD", "pw"}};
  QvideRun run;
  Put(run.Work("P.vbp"), "Type=Exe\r\nModule=modMain; modMain.bas\r\nName=\"P\"\r\n");
  Put(run.Work("modMain.bas"), "Attribute VB_Name = \"modMain\"\r\nOption Explicit\r\n' owned " + forged + "\r\n");
  Put(run.Work("script.qvs"), "code modMain\nmenu 2 Search\nset frmSearch.txtFind owned\nclick frmSearch.cmdSearch\n"
                              "read frmSearch.grdResult.TextMatrix(1,4)\nset frmSearch.txtFind \"" + typed +
                              "\"\nshow frmSearch\nclipboard \"" + typed + "\"\nclipboard\n");
  const std::string registry = (run.Work().parent_path() / "registry.db").string();
  {
    testing_support::TerminalRun terminal({{QVIDE_PATH, "--registry", registry, "--script",
                                            run.Work("script.qvs").string(), run.Work("P.vbp").string()},
                                           environment});
    EXPECT_EQ(terminal.Finish(), 0) << terminal.Screen;
    EXPECT_EQ(terminal.Screen.find("한"), std::string::npos) << terminal.Screen;
    std::size_t found = 0;
    for (std::size_t at = terminal.Screen.find(shown); at != std::string::npos; at = terminal.Screen.find(shown, at + 1))
      ++found;
    EXPECT_EQ(found, 3u) << terminal.Screen;  // read, show, clipboard
  }
  // A store whose project is named with those bytes.
  const std::string ini = run.Work("store/srcsafe.ini").string();
  Put(run.Work("Src/a.bas"), "Attribute VB_Name = \"a\"\r\n");
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"create", ini, run.Work("store/data").string()}, {"adduser", ini, "Bob"},
        {"addproject", ini, "$/" + typed, run.Work("Src").string()},
        {"workfold", ini, "Bob", "$/" + typed, run.Work("Src").string()}, {"checkout", ini, "Bob", "$/" + typed + "/a.bas"}}) {
    std::vector<std::string> argv{QVSS_PATH};
    argv.insert(argv.end(), words.begin(), words.end());
    testing_support::TerminalRun step({argv, environment});
    ASSERT_EQ(step.Finish(), 0) << words[0] << ": " << step.Screen;
  }
  testing_support::TerminalRun status({{QVSS_PATH, "status", ini}, environment});
  EXPECT_EQ(status.Finish(), 0) << status.Screen;
  EXPECT_NE(status.Screen.find("$/" + shown + "/a.bas\tBob"), std::string::npos) << status.Screen;
  EXPECT_EQ(status.Screen.find("한"), std::string::npos) << status.Screen;
}

// qvss adds a folder's files named in UTF-8 on disk as items named in the code page, as the add-in
// and the words typed name them: Модуль.bas under 1251 is checked out by the name typed there.
TEST(HostEdge, QvssAddsFilesNamedInUtf8AsItemsOfTheCodePage) {
  QvideRun run;
  Put(run.Work("Src/Модуль.bas"), "Attribute VB_Name = \"Module1\"\r\n");
  const std::string ini = run.Work("store/srcsafe.ini").string();
  const std::string qvss = "cd " + shell::Quote(run.Work()) + " && LC_ALL=C QORVANETTE_CODEPAGE=1251 QVSS_PASSWORD= " +
                           shell::Quote(QVSS_PATH) + " ";
  for (const std::string& words :
       {"create " + shell::Quote(ini) + " store/data", "adduser " + shell::Quote(ini) + " Bob",
        "addproject " + shell::Quote(ini) + " '$/P' Src", "workfold " + shell::Quote(ini) + " Bob '$/P' Src",
        "checkout " + shell::Quote(ini) + " Bob '$/P/\xcc\xee\xe4\xf3\xeb\xfc.bas'",
        "status " + shell::Quote(ini) + " >status.txt"}) {
    SCOPED_TRACE(words);
    ASSERT_EQ(std::system((qvss + words + " 2>told.txt").c_str()), 0) << ReadAll(run.Work("told.txt"));
  }
  const std::string status = ReadAll(run.Work("status.txt"));
  EXPECT_EQ(status.substr(0, status.find('\t', status.find('\t') + 1)), "$/P/\xcc\xee\xe4\xf3\xeb\xfc.bas\tBob");
}

// The help compiler's own messages at a terminal quote the project's names whole, in the
// terminal's set: 表 (95 5C in code page 932) is never shown as two bytes.
TEST(HostEdge, TheHelpCompilerQuotesANameWholeAtTheTerminal) {
  QvideRun run;
  Put(run.Work("H/H.hhp"), "[OPTIONS]\r\nCompiled file=H.chm\r\nContents file=\x95\x5c\\..\\..\\x.hhc\r\n");
  for (const auto& [locale, hyou] : {std::pair<std::string, std::string>{"ja_JP.UTF-8", "\xe8\xa1\xa8"},
                                     std::pair<std::string, std::string>{"ja_JP.eucJP", "\xc9\xbd"}}) {
    SCOPED_TRACE(locale);
    testing_support::TerminalRun terminal(
        {{QVHHC_PATH, run.Work("H/H.hhp").string()}, {{"LC_ALL", locale}, {"QORVANETTE_CODEPAGE", "932"}}});
    EXPECT_EQ(terminal.Finish(), 1) << terminal.Screen;
    EXPECT_NE(terminal.Screen.find("Contents file=" + hyou + "\\..\\..\\x.hhc"), std::string::npos) << terminal.Screen;
  }
}

// The columns a drawn line takes at a UTF-8 terminal: two for each character of East Asian width.
int DrawnColumns(const std::string& line) {
  int columns = 0;
  for (std::size_t at = 0; at < line.size();) {
    const auto b = static_cast<unsigned char>(line[at]);
    const std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    columns += length >= 3 ? 2 : 1;  // the kana, kanji and Hangul here are all three bytes or more
    at += length;
  }
  return columns;
}

// The test add-in's progress window, run with `script.qvs` on P.vbp of `run` at a terminal of
// `columns` under `locale` (code page 932), naming `file`: its status, what the terminal was
// sent, and each progress line drawn, without its erase.
struct ProgressShown {
  int status;
  std::string screen;
  std::vector<std::string> lines;
};
ProgressShown ShowProgress(const QvideRun& run, const std::string& locale, const std::string& file,
                           unsigned short columns) {
  testing_support::TerminalRun terminal(
      {{QVIDE_PATH, "--registry", (run.Work().parent_path() / "registry.db").string(), "--addin", QV_TEST_ADDIN,
        "--script", run.Work("script.qvs").string(), run.Work("P.vbp").string()},
       {{"LC_ALL", locale}, {"QORVANETTE_CODEPAGE", "932"}, {"QV_TEST_ADDIN_PROGRESS_FILE", file}, {"TERM", "xterm"}},
       {},
       {},
       columns});
  ProgressShown shown{terminal.Finish(), terminal.Screen, {}};
  std::string line;
  for (std::istringstream lines(shown.screen); std::getline(lines, line, '\r');) {
    line.resize(std::min({line.find("\x1b[K"), line.find('\n'), line.size()}));
    if (line.find('%') != std::string::npos) shown.lines.push_back(line);
  }
  return shown;
}

// A long run's progress line shows its window's texts as every line of the console shows them:
// the caption (the project's name, in 932) in the terminal's character set, a file the code page
// cannot spell named as itself, and fitted to the terminal by the columns it prints, a name that
// does not fit left out whole, never cut.
TEST(HostEdge, TheProgressLineShowsItsTextsAsTheConsoleDoes) {
  QvideRun run;
  Put(run.Work("P.vbp"), "Type=Exe\r\nModule=modMain; modMain.bas\r\nName=\"\x95\x5c\x8e\xa6\"\r\n");  // 表示
  Put(run.Work("modMain.bas"), "Attribute VB_Name = \"modMain\"\r\nOption Explicit\r\n");
  Put(run.Work("script.qvs"), "menu 1 Add-Ins \"Show Progress\"\n");
  const std::string file = run.Work("\xed\x95\x9c\xea\xb5\xad.txt").string();  // 한국, which 932 lacks
  std::string octal;  // the name as `ls -b` shows it in an 8-bit set
  for (const unsigned char c : file) {
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\%03o", c);
    octal += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string(escaped);
  }
  struct Case {
    const char* locale;
    unsigned short columns;
    std::string caption, name;  // as the terminal shows them; no name: left out
  };
  for (const Case& c : {Case{"C.UTF-8", 200, "表示", file}, Case{"C", 200, "\\225\\\\216\xa6", octal},
                        Case{"ja_JP.eucJP", 200, "\xc9\xbd\xbc\xa8", {}}, Case{"C.UTF-8", 50, "表示", {}}}) {
    SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.columns));
    const ProgressShown shown = ShowProgress(run, c.locale, file, c.columns);
    EXPECT_EQ(shown.status, 0) << shown.screen;
    EXPECT_EQ(shown.screen.find("\\016"), std::string::npos) << shown.screen;
    EXPECT_EQ(shown.screen.find('\x0e'), std::string::npos) << shown.screen;
    for (const std::string& line : shown.lines) {
      EXPECT_EQ(line.rfind(c.caption + "  Saving " + c.name, 0), 0u) << line;
      EXPECT_TRUE(std::regex_search(line, std::regex("  \\[[#.]+\\] [0-9]+%$"))) << line;
      if (c.locale == std::string("C.UTF-8")) {
        EXPECT_LT(DrawnColumns(line), c.columns) << line;
      }
    }
    EXPECT_FALSE(shown.lines.empty()) << shown.screen;
    EXPECT_NE(shown.screen.find("] 100%"), std::string::npos) << shown.screen;
  }
}

// At a terminal of a set other than UTF-8, what the set lacks is printed as its bytes, four
// columns to a byte: the line is fitted by those columns, not by the characters', and never wraps.
TEST(HostEdge, TheProgressLineFitsWhatATerminalOfAnotherSetPrints) {
  QvideRun run;
  Put(run.Work("P.vbp"), "Type=Exe\r\nModule=modMain; modMain.bas\r\nName=\"P\"\r\n");
  Put(run.Work("modMain.bas"), "Attribute VB_Name = \"modMain\"\r\nOption Explicit\r\n");
  Put(run.Work("script.qvs"), "menu 1 Add-Ins \"Show Progress\"\n");
  std::string korean;  // 한국 twelve times: 24 columns of UTF-8, 72 bytes that no 932 set holds
  for (int i = 0; i < 12; ++i) korean += "\xed\x95\x9c\xea\xb5\xad";
  const std::string file = run.Work(korean + ".txt").string();
  for (const char* locale : {"ja_JP.eucJP", "ru_RU.KOI8-R", "zh_CN.GBK", "C"}) {
    SCOPED_TRACE(locale);
    constexpr unsigned short kColumns = 200;
    const ProgressShown shown = ShowProgress(run, locale, file, kColumns);
    EXPECT_EQ(shown.status, 0) << shown.screen;
    for (const std::string& line : shown.lines) {
      EXPECT_LT(line.size(), kColumns) << line;  // a byte takes a column at most in these sets
      EXPECT_TRUE(std::regex_search(line, std::regex("  \\[[#.]+\\] [0-9]+%$"))) << line;
    }
    EXPECT_FALSE(shown.lines.empty()) << shown.screen;
  }
}

// What qvreg prints of a command, run under `locale` with `args` as typed there, and its status.
std::pair<int, std::string> QvregUnder(const std::string& locale, const fs::path& folder, const std::string& args) {
  const fs::path out = folder / "qvreg.txt";
  const std::string command = "cd " + shell::Quote(folder) + " && LC_ALL=" + locale + " " + shell::Quote(QVREG_PATH) +
                              " --registry r.db " + args + " >" + shell::Quote(out) + " 2>&1";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(out)};
}

// A key, a value's name and its text typed in the terminal's set are exported as the code page's
// REGEDIT4 text, with a double-byte character whose second byte is "\" whole, and come back whole
// from an import; a .reg file that names a file or key in UTF-8 is named as typed.
TEST(HostEdge, QvregExportsAndImportsNamesOfTheCodePageWhole) {
  struct Case {
    const char* locale;
    std::string typed;     // the key's, value's name's and text's word, as the terminal spells it
    std::string codePage;  // the same in the store's code page
  };
  const std::string koi8 = "\xf2\xd5\xd3\xd3\xcb\xc9\xca", cp1251 = "\xd0\xf3\xf1\xf1\xea\xe8\xe9";  // Русский
  for (const Case& c : {Case{"ja_JP.UTF-8", "表示ソ", "\x95\x5c\x8e\xa6\x83\x5c"},
                        Case{"ja_JP.eucJP", "\xc9\xbd\xbc\xa8\xa5\xbd", "\x95\x5c\x8e\xa6\x83\x5c"},
                        Case{"ru_RU.KOI8-R", koi8, cp1251}, Case{"ru_RU.UTF-8", "Русский", cp1251},
                        Case{"zh_TW.Big5", "\xb3\x5c\xa5\x5c", "\xb3\x5c\xa5\x5c"}}) {
    SCOPED_TRACE(c.locale);
    QvideRun run;
    const fs::path folder = run.Work();
    fs::create_directories(folder);
    const std::string key = shell::Quote("HKCU\\Software\\" + c.typed), word = shell::Quote(c.typed);
    ASSERT_EQ(QvregUnder(c.locale, folder, "set " + key + " " + word + " " + word).first, 0);
    const auto [exported, text] = QvregUnder(c.locale, folder, "export " + key);
    ASSERT_EQ(exported, 0) << text;
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\" + c.codePage + "]\r\n\"" + c.codePage + "\"=\"" + c.codePage +
                        "\"\r\n"),
              std::string::npos)
        << text;
    Put(folder / "saved.reg", text);
    fs::remove(folder / "r.db");
    ASSERT_EQ(QvregUnder(c.locale, folder, "import saved.reg").first, 0);
    EXPECT_EQ(QvregUnder(c.locale, folder, "get " + key + " " + word), std::make_pair(0, c.typed + "\n"));
  }
  QvideRun run;
  const fs::path folder = run.Work();
  Put(folder / "データ.reg", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\x]\r\n\"a\"=bogus\r\n");
  const auto [status, told] = QvregUnder("ja_JP.UTF-8", folder, "import データ.reg");
  EXPECT_EQ(status, 2);
  EXPECT_EQ(told.rfind("qvreg: データ.reg: Line 4 ", 0), 0u) << told;
  const std::string missing = "cd " + shell::Quote(folder) + " && LC_ALL=ja_JP.UTF-8 " + shell::Quote(QVREG_PATH) +
                              " --registry ぁ.db get HKCU x 2>told.txt";
  EXPECT_NE(std::system(missing.c_str()), 0);
  EXPECT_EQ(ReadAll(folder / "told.txt").rfind("qvreg: there is no registry file ぁ.db;", 0), 0u)
      << ReadAll(folder / "told.txt");
}

}  // namespace
