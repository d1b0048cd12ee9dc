// The About box, the version check against a web server on loopback, the transfer control's
// limits, and starting System Information.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "WindowTest.h"
#include "core/InetControl.h"
#include "core/Mailto.h"
#include "core/MakerAddresses.h"
#include "core/clsGeneral.h"
#include "core/frmAbout.h"
#include "core/frmVBError.h"
#include "core/modGeneralWindows.h"
#include "core/modRegistry.h"
#include "forms/Automation.h"

namespace qv::test {
namespace {

// One page served over HTTP on 127.0.0.1, or a server that accepts and never answers.
class PageServer {
 public:
  // The zeroed address leaves sin_port at 0, so bind takes whatever port is free and getsockname
  // reads it back into port_. Base() therefore has no meaning until both calls have run. The
  // thread starts last, once the socket listens and all members hold their values.
  explicit PageServer(std::string body, bool answer = true) : body_(std::move(body)), answer_(answer) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 8);
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: stop_ first, which releases a silent server from its wait loop, then
  // shutdown, which wakes a thread blocked in accept, and join last. Joining before the shutdown
  // would leave the destructor waiting on an accept that nothing ends.
  ~PageServer() {
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // Request paths in order of arrival, added by the server thread before it answers the request.
  std::vector<std::string> paths;

 private:
  void Serve() {
    while (!stop_) {
      const int client = ::accept(fd_, nullptr, nullptr);
      // The accept fails once the destructor has shut the listening socket down, and that ends the
      // thread.
      if (client < 0) return;
      char buffer[4096];
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      std::string request(buffer, n > 0 ? static_cast<size_t>(n) : 0);
      const size_t space = request.find(' ');
      // Takes the text between the first two spaces of the request line. For "GET /downloads.php
      // HTTP/1.1" the spaces are at 3 and 18, so 14 characters from position 4 are kept. An empty
      // request finds no space, the sums wrap round to position 0 and the maximum length, and an
      // empty path is added.
      paths.push_back(request.substr(space + 1, request.find(' ', space + 1) - space - 1));
      // A silent server keeps the accepted connection open and looks at stop_ every 10 ms, so the
      // client sees neither data nor a close until the server is destroyed.
      if (answer_) {
        // The length covers the whole body, even when the client stops reading early. In that case
        // MSG_NOSIGNAL makes send return an error where a SIGPIPE would end the test program.
        const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                     std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
        ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
      } else {
        while (!stop_) ::usleep(10000);
      }
      ::close(client);
    }
  }

  std::string body_;
  bool answer_;
  int fd_ = -1;
  int port_ = 0;
  // Atomic because the test's thread sets it while the server's thread reads it.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Builds the tag in the exact form VersionFromPage accepts. The version goes in as it is, so a
// test can pass text that is too long or malformed.
std::string VersionPage(const std::string& version) {
  return "<html><head><META NAME=\"Version\" CONTENT=\"" + version + "\"></head><body>x</body></html>";
}

// A port nobody listens on.
std::string RefusingBase() {
  // Binding to port 0 reserves a free port just long enough to learn its number. The socket is
  // never put into listening, and it is closed before the address is returned, so a connection
  // there is refused.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
}

// Each test of this fixture starts with 2.0.5 as the running version, and the expected messages
// quote it. StartupCheck and OnDemandCheck run the same click handler and differ in one flag: with
// it set, an up-to-date version or a page without a tag brings no message, while on demand both
// are told.
class AboutTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    vb::App().Major = 2;
    vb::App().Minor = 0;
    vb::App().Revision = 5;
  }
  // The start-up check as the connection runs it.
  void StartupCheck() {
    frmAbout& about = vb::FormInstance<frmAbout>();
    // Has to be set before the handler is called, because the handler's choice between silence and
    // a message depends on it.
    about.mblnFromStartup = true;
    about.cmdGetVersionDesc_Click();
    vb::Unload(about);
  }
  void OnDemandCheck() {
    frmAbout& about = vb::FormInstance<frmAbout>();
    about.cmdGetVersionDesc_Click();
    vb::Unload(about);
  }
};

TEST(VersionTag, ReadFromThePage) {
  EXPECT_EQ(VersionFromPage(VersionPage("2.1.0")), "2.1.0");
  // No tag gives an empty string, not an error. The checks below show that as "Unable to get the
  // lastest version details!" on demand and as silence at start-up.
  EXPECT_EQ(VersionFromPage("<html>no tag</html>"), "");
  EXPECT_EQ(VersionFromPage("<meta name=\"Version\" content=\"2.1.0\">"), "");  // exact case
  // The end of the tag must match exactly too: two spaces before the closing bracket are enough
  // for an empty result.
  EXPECT_EQ(VersionFromPage("<META NAME=\"Version\" CONTENT=\"2.1.0\"  >"), "");
  // Only a version number's characters are taken, and no more than a version number holds.
  EXPECT_EQ(VersionFromPage(VersionPage("3.4.0." + std::string(500000, 'x'))), "3.4.0");
  EXPECT_EQ(VersionFromPage(VersionPage("2.1.0 beta")), "2.1.0");
  // The cap is 32 characters: the six of "2.1.0." and the first 26 sevens. In the case with the x
  // characters the scan stops at the first letter, and the dot left at the end is dropped as well.
  EXPECT_EQ(VersionFromPage(VersionPage("2.1.0." + std::string(500000, '7'))).size(), 32u);
}

// A page holding far more than a version number after it announces the number alone.
TEST_F(AboutTest, StartupCheckTakesOnlyTheVersionNumber) {
  PageServer server(VersionPage("3.4.0." + std::string(500000, 'x')));
  Options::WriteText(MakerWebSite.Key, server.Base());
  // The answer is queued before the check, because the message box appears inside that call.
  driver.Button(vb::vbOK);
  StartupCheck();
  EXPECT_EQ(Lines("msgbox"),
            std::vector<std::string>{"msgbox [Qorvanette] The lastest version available is 3.4.0 and you are using "
                                     "2.0.5! -> OK"});
  EXPECT_EQ(Option(KeyAnnouncedVersion), "3.4.0");
}

// The check reads a page's first megabyte: a longer page with the tag at its top is read as any
// other, and one whose first megabyte holds no tag is a page without it.
TEST_F(AboutTest, OnlyThePagesFirstMegabyteIsRead) {
  // 3 << 20 is 3,145,728 characters, three times what the check reads, so the transfer is cut
  // short in both blocks below.
  const std::string filler(3 << 20, 'x');
  {
    PageServer current(VersionPage("2.0.5") + filler);
    Options::WriteText(MakerWebSite.Key, current.Base());
    StartupCheck();
    EXPECT_TRUE(Lines("msgbox").empty());
    driver.Button(vb::vbOK);
    OnDemandCheck();
    EXPECT_EQ(Lines("msgbox"), std::vector<std::string>{"msgbox [Qorvanette] You are using the latest version! -> OK"});
  }
  {
    // Lines reads the whole transcript, so the boxes of the block above would be counted again
    // without this.
    transcript.clear();
    PageServer newer(VersionPage("2.1.0") + filler);
    Options::WriteText(MakerWebSite.Key, newer.Base());
    driver.Button(vb::vbOK);
    StartupCheck();
    EXPECT_EQ(Lines("msgbox"),
              std::vector<std::string>{"msgbox [Qorvanette] The lastest version available is 2.1.0 and you are "
                                       "using 2.0.5! -> OK"});
  }
  transcript.clear();
  // Six characters and 1,048,566 spaces make 1,048,572, which leaves room for four more in the
  // first megabyte of 1,048,576. The cut falls inside the second "<html>", before the version tag
  // begins.
  PageServer late("<html>" + std::string((1 << 20) - 10, ' ') + VersionPage("2.1.0"));
  Options::WriteText(MakerWebSite.Key, late.Base());
  StartupCheck();
  EXPECT_TRUE(Lines("msgbox").empty());
  driver.Button(vb::vbOK);
  OnDemandCheck();
  // An assertion and not an expectation, because the next line indexes the first box and must not
  // run when there is none.
  ASSERT_EQ(Lines("msgbox").size(), 1u);
  EXPECT_NE(Lines("msgbox")[0].find("Unable to get the lastest version details!"), std::string::npos);
  EXPECT_TRUE(reports.empty());
}

// At start-up the IDE waits a few seconds for a server that takes the connection and never
// answers, not the transfer control's minute.
TEST_F(AboutTest, StartupCheckWaitsOnlyAFewSeconds) {
  PageServer silent("", false);
  Options::WriteText(MakerWebSite.Key, silent.Base());
  driver.Button(vb::vbOK);
  const auto start = std::chrono::steady_clock::now();
  StartupCheck();
  // The bound is loose enough for a slow machine and still well below a minute, so falling back to
  // the control's own timeout would fail here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(Lines("msgbox"),
            std::vector<std::string>{"msgbox [Qorvanette] Can't connect to the internet at the present time! -> OK"});
}

TEST_F(AboutTest, StartupCheckAnnouncesANewerVersionOnce) {
  PageServer server(VersionPage("2.1.0"));
  Options::WriteText(MakerWebSite.Key, server.Base());
  // One answer for two checks: the second one must not show a box.
  driver.Button(vb::vbOK);
  StartupCheck();
  StartupCheck();
  EXPECT_EQ(Lines("msgbox"),
            std::vector<std::string>{"msgbox [Qorvanette] The lastest version available is 2.1.0 and you are using "
                                     "2.0.5! -> OK"});
  EXPECT_EQ(Option(KeyAnnouncedVersion), "2.1.0");
  // The second check still fetches the page. It stays silent because the version it reads equals
  // the one stored by the first, not because the check is skipped. The paths also show that the
  // base address and the page name are joined by a single slash.
  EXPECT_EQ(server.paths, (std::vector<std::string>{"/downloads.php", "/downloads.php"}));
  EXPECT_TRUE(reports.empty());
}

TEST_F(AboutTest, StartupCheckAnnouncesTheNextVersionAgain) {
  PageServer server(VersionPage("2.1.1"));
  Options::WriteText(MakerWebSite.Key, server.Base());
  // An older announcement is already stored. Since 2.1.1 differs from it, the box appears and the
  // stored value is replaced.
  Options::WriteText(KeyAnnouncedVersion, "2.1.0");
  driver.Button(vb::vbOK);
  StartupCheck();
  EXPECT_EQ(Lines("msgbox").size(), 1u);
  EXPECT_EQ(Option(KeyAnnouncedVersion), "2.1.1");
}

TEST_F(AboutTest, VersionsCompareAsNumbersAndTheFourthPartIsIgnored) {
  struct Case {
    std::string published;
    bool newer;
  };
  for (const Case& c : {Case{"2.0.5", false}, Case{"1.9.9", false}, Case{"2.0.5.1", false}, Case{"2.0.10", true},
                        Case{"3.0.0", true}}) {
    PageServer server(VersionPage(c.published));
    Options::WriteText(MakerWebSite.Key, server.Base());
    transcript.clear();
    driver.Button(vb::vbOK);
    OnDemandCheck();
    ASSERT_EQ(Lines("msgbox").size(), 1u) << c.published;
    EXPECT_EQ(Lines("msgbox")[0].find("The lastest version available") != std::string::npos, c.newer) << c.published;
    if (!c.newer) {
      EXPECT_NE(Lines("msgbox")[0].find("You are using the latest version!"), std::string::npos);
    }
  }
  // The same trap in the second part: as text "10" sorts before "9", but 2.10.0 must count as
  // newer than 2.9.0.
  vb::App().Major = 2;
  vb::App().Minor = 9;
  vb::App().Revision = 0;
  PageServer server(VersionPage("2.10.0"));
  Options::WriteText(MakerWebSite.Key, server.Base());
  transcript.clear();
  driver.Button(vb::vbOK);
  OnDemandCheck();
  EXPECT_NE(Lines("msgbox")[0].find("The lastest version available is 2.10.0 and you are using 2.9.0!"),
            std::string::npos);
}

TEST_F(AboutTest, PagesWithoutAUsableVersion) {
  {
    PageServer server("<html>moved</html>");
    Options::WriteText(MakerWebSite.Key, server.Base());
    StartupCheck();  // silent at start-up
    EXPECT_TRUE(Lines("msgbox").empty());
    driver.Button(vb::vbOK);
    OnDemandCheck();
    ASSERT_EQ(Lines("msgbox").size(), 1u);
    EXPECT_NE(Lines("msgbox")[0].find("Unable to get the lastest version details!\\n\\nCheck on the Downloads page on "
                                      "the website, https://www.example.com/downloads.php or \\nadd yourself to the "
                                      "Qorvane mailing list, https://www.example.com/mailinglist.php"),
              std::string::npos);
  }
  // A tag is present, but its version has no usable second part. That ends as an error report
  // naming the click handler, not as a message box, so no answer is queued here.
  PageServer server(VersionPage("2.x"));
  Options::WriteText(MakerWebSite.Key, server.Base());
  OnDemandCheck();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].Source, ".frmAbout.cmdGetVersionDesc_Click");
}

TEST_F(AboutTest, NoConnectionIsToldPlainly) {
  Options::WriteText(MakerWebSite.Key, RefusingBase());
  driver.Button(vb::vbOK);
  StartupCheck();
  EXPECT_EQ(Lines("msgbox"),
            std::vector<std::string>{"msgbox [Qorvanette] Can't connect to the internet at the present time! -> OK"});
  // A failed connection must leave the stored version alone, or a later announcement could be
  // suppressed.
  EXPECT_EQ(Option(KeyAnnouncedVersion), "<missing>");
  EXPECT_TRUE(reports.empty());
}

TEST(InetControlLimits, TimeoutSizeCapAndAddresses) {
  PageServer silent("", false);
  InetControl inet;
  inet.RequestTimeout(1);
  try {
    inet.OpenURL(silent.Base() + "downloads.php");
    FAIL() << "no timeout";
  } catch (const vb::VbError& e) {
    EXPECT_EQ(e.Number, icTimeout);
  }
  // After a timeout the control must be idle again; the same object is used for the transfers
  // below.
  EXPECT_FALSE(inet.StillExecuting());

  // Of a page longer than the cap, its beginning.
  PageServer big("abc" + std::string(5000, 'x'));
  inet.MaxResponseBytes(4096);
  const std::string start = inet.OpenURL(big.Base());
  EXPECT_EQ(start.size(), 4096u);
  EXPECT_EQ(start.substr(0, 4), "abcx");
  // The body is 3 + 5000 = 5003 characters, so a cap of exactly that size returns all of it, while
  // 4096 above cuts it.
  inet.MaxResponseBytes(5003);
  EXPECT_EQ(inet.OpenURL(big.Base()).size(), 5003u);
  EXPECT_FALSE(inet.StillExecuting());

  // A well-formed address with another scheme and a text that is no address at all fail with the
  // same error number.
  for (const char* url : {"file:///etc/passwd", "not a url"}) {
    try {
      inet.OpenURL(url);
      FAIL() << url;
    } catch (const vb::VbError& e) {
      EXPECT_EQ(e.Number, icBadUrl) << url;
    }
  }
}

TEST_F(AboutTest, BoxContentsAndAddresses) {
  frmAbout& about = vb::FormInstance<frmAbout>();
  EXPECT_EQ(about.Caption(), "About Qorvanette");
  EXPECT_EQ(about.lblTitle.Caption(), "Qorvanette V2.0.5");
  EXPECT_EQ(about.lblEmail.Caption(),
            "If you have questions, suggestions or bug reports use the email address contact@example.com.");
  EXPECT_EQ(about.lblLatestVersion.Caption(), "The Qorvanette web site is at ");
  EXPECT_EQ(about.lblDownloadsPage.Caption(), "https://www.example.com/qorvanette/");
  // The button is hidden in the box; the fixture's check helpers call its click handler directly.
  EXPECT_FALSE(about.cmdGetVersionDesc.Visible());
  EXPECT_TRUE(about.lblDescription.Caption().starts_with("Qorvanette"));
  EXPECT_TRUE(about.lblDescription.Caption().ends_with(
      "\r\n\r\nIt helps to remove some of the repetitive elements in VB programming, this allows you to focus on "
      "your more important tasks. "));
  EXPECT_EQ(about.cmdSysInfo.Top(), about.cmdOK.Top() + 290);
  EXPECT_EQ(about.fraSplit2.Left(), about.fraSplit1.Left());

  // These steps have to be registered first: ShowAbout does not return until the box is closed,
  // which the click on cmdOK does.
  driver.Modal("frmAbout", [] {
    vb::automation::Click("frmAbout.lblDownloadsPage");
    vb::automation::Click("frmAbout.cmdEmail");
    vb::automation::Click("frmAbout.cmdOK");
  });
  ShowAbout();
  EXPECT_EQ(vb::Forms().Count(), 0);
  // The link opens the address in the label with "?About" added, and the mail address carries its
  // subject and body fields even when they are empty.
  EXPECT_EQ(vb::RecordedPrograms(),
            (std::vector<std::vector<std::string>>{{"xdg-open", "https://www.example.com/qorvanette/?About"},
                                                   {"xdg-open", "mailto:contact@example.com?subject=&body="}}));
}

TEST_F(AboutTest, SendEmailEncodesSubjectAndBodyAndChecksItsCaller) {
  clsGeneral().SendEmail("wrong key", 0, "a@example.com", "x", "y");
  EXPECT_TRUE(vb::RecordedPrograms().empty());
  // An unencoded "&" or "#" would end the field it stands in, and a line break would be lost, so
  // each becomes a percent code, such as %26 for "&" and %0D%0A for the line break.
  clsGeneral().SendEmail(clsGeneral::EmailCallerKey, 0, "a@example.com", "Q&A?", "line 1\r\nto=b@evil.example#");
  EXPECT_EQ(vb::RecordedPrograms(),
            (std::vector<std::vector<std::string>>{
                {"xdg-open", "mailto:a@example.com?subject=Q%26A%3F&body=line%201%0D%0Ato%3Db%40evil.example%23"}}));
  // The address is encoded too: a stored address cannot add fields or recipients.
  vb::ClearRecordedPrograms();
  // In the address "@" stays as it is, unlike in the body, but "?", "=", "&" and "," are encoded.
  // The whole text thus remains one recipient.
  clsGeneral().SendEmail(clsGeneral::EmailCallerKey, 0, "a@example.com?cc=b@evil.example&bcc=c@evil.example,d@x", "",
                         "");
  EXPECT_EQ(vb::RecordedPrograms(),
            (std::vector<std::vector<std::string>>{
                {"xdg-open", "mailto:a@example.com%3Fcc%3Db@evil.example%26bcc%3Dc@evil.example%2Cd@x?subject=&body="}}));
  // Starts as true so that the check below proves the call itself sets it to false.
  bool ok = true;
  EXPECT_EQ(clsGeneral().GetLatestVersionDesc("wrong key", ok, "downloads.php"), "");
  EXPECT_FALSE(ok);
}

TEST_F(AboutTest, OnlyWebAndMailAddressesAreOpened) {
  for (const char* address : {"HTTPS://www.example.com/", "http://127.0.0.1/x", "Mailto:a@example.com"}) {
    vb::ClearRecordedPrograms();
    // Follows the ShellExecute convention, where a result above 32 means success. A refused
    // address returns 0.
    EXPECT_GT(OpenWebAddress(address), 32) << address;
    EXPECT_EQ(vb::RecordedPrograms(), (std::vector<std::vector<std::string>>{{"xdg-open", address}}));
  }
  // A setting that names a program, a file or another scheme starts nothing; the person is told.
  for (const char* address : {"/usr/bin/xterm", "C:\\Windows\\calc.exe", "file:///bin/sh", "javascript:alert(1)",
                              " https://www.example.com/", "-x https://www.example.com/", ""}) {
    // The scheme must stand at the very start of the text, so a leading space or an option such as
    // "-x" is refused even though a web address follows.
    vb::ClearRecordedPrograms();
    transcript.clear();
    driver.Button(vb::vbOK);
    EXPECT_EQ(OpenWebAddress(address), 0) << address;
    EXPECT_TRUE(vb::RecordedPrograms().empty()) << address;
    ASSERT_EQ(Lines("msgbox").size(), 1u) << address;
    EXPECT_NE(Lines("msgbox")[0].find("The address " + std::string(address) +
                                      " was not opened: only web (http, https) and e-mail (mailto) addresses are "
                                      "opened."),
              std::string::npos)
        << Lines("msgbox")[0];
  }

  // The About box's link to the add-in's page, from the setting.
  Options::WriteText(AddinWebPage.Key, "/usr/bin/xterm");
  vb::ClearRecordedPrograms();
  driver.Modal("frmAbout", [] {
    vb::automation::Click("frmAbout.lblDownloadsPage");
    vb::automation::Click("frmAbout.cmdOK");
  });
  driver.Button(vb::vbOK);
  ShowAbout();
  EXPECT_TRUE(vb::RecordedPrograms().empty());
  // Nothing left pending means the queued OK was used, so the refusal was shown from within the
  // box.
  EXPECT_EQ(driver.Pending(), 0u);
}

TEST_F(AboutTest, SystemInformationRunsOnlyAnExistingProgramFileDirectly) {
  InstallErrorWindow();
  const std::string msinfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
  const std::string locationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
  std::vector<std::string> sources;
  // Registers the steps for one error window, so it is called again before each click that is
  // expected to fail. The error number and source are noted before the window is closed.
  auto closeErrorWindow = [&] {
    driver.Modal("frmVBError", [&] {
      auto& w = dynamic_cast<frmVBError&>(vb::automation::FindForm("frmVBError"));
      sources.push_back(w.txtErrorNo.Text() + " " + w.txtSource.Text());
      vb::automation::Click("frmVBError.cmdClose");
    });
  };
  frmAbout& about = vb::FormInstance<frmAbout>();
  about.Show();

  // Nothing registered: the report with no error.
  closeErrorWindow();
  vb::automation::Click("frmAbout.cmdSysInfo");

  // A registered value that is a command line, not a file: refused, never run through a shell.
  SetRegistryValue(reg::HKEY_LOCAL_MACHINE, msinfoKey, "PATH", reg::REG_SZ, "/bin/sh -c 'touch pwned'");
  closeErrorWindow();
  vb::automation::Click("frmAbout.cmdSysInfo");
  // A bare program name is not searched for on PATH.
  SetRegistryValue(reg::HKEY_LOCAL_MACHINE, msinfoKey, "PATH", reg::REG_SZ, "sh");
  closeErrorWindow();
  vb::automation::Click("frmAbout.cmdSysInfo");
  // An existing file that is not executable.
  const auto plain = dir_ / "msinfo.txt";
  std::ofstream(plain) << "text";
  SetRegistryValue(reg::HKEY_LOCAL_MACHINE, msinfoKey, "PATH", reg::REG_SZ, plain.string());
  closeErrorWindow();
  vb::automation::Click("frmAbout.cmdSysInfo");
  EXPECT_TRUE(vb::RecordedPrograms().empty());
  // One entry for each click, in order: 0 with nothing registered, 53 (file not found) for the
  // command line and for the bare name, and 75 (path/file access error) for the file without
  // execute permission.
  EXPECT_EQ(sources, (std::vector<std::string>{"0 .frmAbout.cmdSysInfo_Click", "53 .frmAbout.cmdSysInfo_Click",
                                               "53 .frmAbout.cmdSysInfo_Click", "75 .frmAbout.cmdSysInfo_Click"}));

  // The shared tools folder's MSINFO32.EXE, run by its exact path.
  DeleteRegistryValue(reg::HKEY_LOCAL_MACHINE, msinfoKey, "PATH");
  const auto program = dir_ / "MSINFO32.EXE";
  std::ofstream(program) << "#!/bin/sh\n";
  // Without the execute permission this file would be refused with 75, like the text file above.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  SetRegistryValue(reg::HKEY_LOCAL_MACHINE, locationKey, "MSINFO", reg::REG_SZ, dir_.string());
  vb::automation::Click("frmAbout.cmdSysInfo");
  // The command is a single argument, the folder and file name joined with a backslash, although
  // the file was created with the platform's own separator. No error window was prepared for this
  // click, as none is expected.
  EXPECT_EQ(vb::RecordedPrograms(), (std::vector<std::vector<std::string>>{{dir_.string() + "\\MSINFO32.EXE"}}));
}

}  // namespace
}  // namespace qv::test
