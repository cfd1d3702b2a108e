#pragma once
// HTTP/1.1 as scftool paint's server speaks it to the browser on the same
// machine: request heads read strictly (one request line, headers, a body
// only by Content-Length), responses written whole.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace scftool {

struct HttpRequest {
  std::string method;
  std::string target;                                        // as sent: the path and any query
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  size_t contentLength = 0;
  bool keepAlive = true;
  bool expectsContinue = false;
  std::string body;

  // The header's value (the first, with blanks around it trimmed), or nullptr.
  const std::string* Header(std::string_view lowerName) const;
  // The path without the query.
  std::string_view Path() const;
};

enum class HeadResult {
  kIncomplete,  // more bytes are needed
  kRead,        // the head is read; headLength bytes of the buffer were it
  kBad,         // not a request this server takes; status says which refusal
};

// Reads a request head from the start of buffer, at most maxHead bytes.
HeadResult ReadRequestHead(std::string_view buffer, size_t maxHead, HttpRequest& request,
                           size_t& headLength, int& status);

struct HttpResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

// The response's bytes, with its length and whether the connection stays
// open; the body left out for a HEAD request.
std::string ResponseBytes(const HttpResponse& response, bool headOnly, bool keepAlive);

// A response of plain text, one line for the user.
HttpResponse TextResponse(int status, const std::string& text);

}  // namespace scftool
