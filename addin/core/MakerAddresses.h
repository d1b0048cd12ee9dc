// Where the add-in's maker is reached: the web site the version check reads, the pages the About
// box and the messages point to, and the mailboxes. Each is a setting in section "Options", so a
// site can point them at its own servers; the defaults are placeholders under example.com.
#pragma once

#include <string>
#include <string_view>

namespace qv {

struct MakerAddress {
  std::string_view Key;
  std::string_view Default;
};

// The base address ends in "/": page names are appended to it.
inline constexpr MakerAddress MakerWebSite{"MakerWebSite", "https://www.example.com/"};
inline constexpr MakerAddress AddinWebPage{"AddinWebPage", "https://www.example.com/qorvanette/"};
inline constexpr MakerAddress DownloadsWebPage{"DownloadsWebPage", "https://www.example.com/downloads.php"};
inline constexpr MakerAddress MailingListWebPage{"MailingListWebPage", "https://www.example.com/mailinglist.php"};
inline constexpr MakerAddress SupportEmail{"SupportEmail", "support@example.com"};
inline constexpr MakerAddress ContactEmail{"ContactEmail", "contact@example.com"};

// The stored address, or its default when none is stored or the store cannot be read.
std::string ReadAddress(const MakerAddress& address);

}  // namespace qv
