// The Internet transfer control, as far as the add-in uses it: OpenURL fetches a web page
// synchronously as text. Built on libcurl, for http and https only, with a time limit and a cap
// on how much of a page is read, so a slow or hostile server can neither hang the IDE nor fill its
// memory.
#pragma once

#include <string>
#include <string_view>

#include "vbrt/errors/VbError.h"

namespace qv {

// The control's error numbers that callers test.
enum InetError : vb::ErrNumber {
  icBadUrl = 35752,     // the address is malformed or not http(s)
  icTimeout = 35761,    // the request timed out
  icExecuting = 35764,  // still busy with an earlier request
};

class InetControl {
 public:
  InetControl();

  // Seconds a whole request may take; 0 means no limit (the control's default is 60).
  long RequestTimeout() const { return requestTimeout_; }
  void RequestTimeout(long seconds) { requestTimeout_ = seconds; }
  // How much of a page is read, in bytes: of a longer page, OpenURL gives its beginning.
  long long MaxResponseBytes() const { return maxResponseBytes_; }
  void MaxResponseBytes(long long bytes) { maxResponseBytes_ = bytes; }
  bool StillExecuting() const { return executing_; }

  // The page's body as it came (any HTTP status: an error page is text too), up to the cap.
  // Raises icTimeout when the host cannot be reached in time, icExecuting while another request
  // runs, and icBadUrl for an address it cannot fetch.
  std::string OpenURL(std::string_view url);

 private:
  long requestTimeout_ = 60;
  long long maxResponseBytes_ = 1 << 20;
  bool executing_ = false;
};

}  // namespace qv
