#include "core/InetControl.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <string>

#include "vbrt/errors/VbError.h"

namespace qv {

namespace {

constexpr std::string_view kSource = "Inet";

struct Download {
  std::string body;
  size_t cap = 0;
  bool full = false;
};

// Keeps the page's first `cap` bytes; once they are in, the transfer ends there.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  const size_t bytes = size * count;
  const size_t room = download->cap - download->body.size();
  download->body.append(data, std::min(bytes, room));
  if (bytes < room) return bytes;
  download->full = true;
  return 0;  // ends the transfer
}

void GlobalInit() {
  static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!done) vb::Raise(vb::vbErrOutOfMemory, std::string(kSource));
}

}  // namespace

InetControl::InetControl() = default;

std::string InetControl::OpenURL(std::string_view url) {
  if (executing_) vb::Raise(icExecuting, std::string(kSource), "Still executing last request");
  GlobalInit();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) vb::Raise(vb::vbErrOutOfMemory, std::string(kSource));

  executing_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{executing_};

  Download download;
  download.cap = static_cast<size_t>(std::max(0LL, maxResponseBytes_));
  const std::string address(url);
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, address.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT, requestTimeout_);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &download);

  const CURLcode result = curl_easy_perform(h);
  if (result == CURLE_OK || download.full) return std::move(download.body);
  if (result == CURLE_URL_MALFORMAT || result == CURLE_UNSUPPORTED_PROTOCOL)
    vb::Raise(icBadUrl, std::string(kSource), "URL is malformed");
  // The control's synchronous OpenURL reports every failure to reach the page (no network, a
  // host that refuses or never answers, a broken secure channel) as a timed-out request, which is
  // what the add-in's callers test for.
  vb::Raise(icTimeout, std::string(kSource), "Request timed out");
}

}  // namespace qv
