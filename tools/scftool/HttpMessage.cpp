#include "HttpMessage.h"

#include <algorithm>
#include <cctype>

namespace scftool {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A header name is a token; a value has no control characters but tab.
bool IsToken(std::string_view text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
  });
}

bool IsValue(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\t') || u == 0x7f;
  });
}

const char* ReasonOf(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 200:
      return "OK";
    case 204:
      return "No Content";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Content Too Large";
    case 417:
      return "Expectation Failed";
    case 428:
      return "Precondition Required";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Status";
  }
}

}  // namespace

const std::string* HttpRequest::Header(std::string_view lowerName) const {
  for (const auto& [name, value] : headers) {
    if (name == lowerName) return &value;
  }
  return nullptr;
}

std::string_view HttpRequest::Path() const {
  std::string_view path = target;
  return path.substr(0, path.find('?'));
}

HeadResult ReadRequestHead(std::string_view buffer, size_t maxHead, HttpRequest& request,
                           size_t& headLength, int& status) {
  size_t end = buffer.find("\r\n\r\n");
  if (end == std::string_view::npos || end + 4 > maxHead) {
    if (buffer.size() < maxHead) return HeadResult::kIncomplete;
    status = 431;
    return HeadResult::kBad;
  }
  headLength = end + 4;
  request = HttpRequest{};
  status = 400;
  std::string_view head = buffer.substr(0, end);
  size_t lineEnd = head.find("\r\n");
  std::string_view line = head.substr(0, lineEnd);
  size_t space1 = line.find(' ');
  size_t space2 = space1 == std::string_view::npos ? space1 : line.find(' ', space1 + 1);
  if (space2 == std::string_view::npos || line.find(' ', space2 + 1) != std::string_view::npos) {
    return HeadResult::kBad;
  }
  request.method = std::string(line.substr(0, space1));
  request.target = std::string(line.substr(space1 + 1, space2 - space1 - 1));
  std::string_view version = line.substr(space2 + 1);
  if (!IsToken(request.method) || request.target.empty() || request.target[0] != '/' ||
      !IsValue(request.target) || request.target.find(' ') != std::string::npos) {
    return HeadResult::kBad;
  }
  if (version == "HTTP/1.0") {
    request.keepAlive = false;
  } else if (version != "HTTP/1.1") {
    status = 505;
    return HeadResult::kBad;
  }
  bool lengthSeen = false;
  while (lineEnd != std::string_view::npos) {
    size_t next = head.find("\r\n", lineEnd + 2);
    line = head.substr(lineEnd + 2, next == std::string_view::npos ? next : next - lineEnd - 2);
    lineEnd = next;
    size_t colon = line.find(':');
    // No folded lines, no blank before the colon: both have hidden requests.
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return HeadResult::kBad;
    std::string_view value = Trimmed(line.substr(colon + 1));
    if (!IsValue(value)) return HeadResult::kBad;
    std::string name = Lower(line.substr(0, colon));
    if (name == "content-length") {
      if (lengthSeen || value.empty() || value.size() > 12 ||
          !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return HeadResult::kBad;
      }
      lengthSeen = true;
      request.contentLength = std::stoull(std::string(value));
    } else if (name == "transfer-encoding") {
      status = 501;  // the page always sends a length
      return HeadResult::kBad;
    } else if (name == "connection") {
      std::string lower = Lower(value);
      if (lower.find("close") != std::string::npos) request.keepAlive = false;
      if (lower.find("keep-alive") != std::string::npos) request.keepAlive = true;
    } else if (name == "expect") {
      if (Lower(value) != "100-continue") {
        status = 417;
        return HeadResult::kBad;
      }
      request.expectsContinue = true;
    }
    request.headers.emplace_back(std::move(name), std::string(value));
  }
  if (request.Header("host") == nullptr && version == "HTTP/1.1") return HeadResult::kBad;
  return HeadResult::kRead;
}

std::string ResponseBytes(const HttpResponse& response, bool headOnly, bool keepAlive) {
  std::string bytes =
      "HTTP/1.1 " + std::to_string(response.status) + " " + ReasonOf(response.status) + "\r\n";
  for (const auto& [name, value] : response.headers) bytes += name + ": " + value + "\r\n";
  bytes += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
  if (!keepAlive) bytes += "Connection: close\r\n";
  bytes += "\r\n";
  if (!headOnly) bytes += response.body;
  return bytes;
}

HttpResponse TextResponse(int status, const std::string& text) {
  HttpResponse response;
  response.status = status;
  response.headers = {{"Content-Type", "text/plain; charset=utf-8"}};
  response.body = text + "\n";
  return response;
}

}  // namespace scftool
