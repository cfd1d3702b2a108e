#include "PaintRequests.h"

#include "PaintedFile.h"
#include "SpriteFile.h"
#include "sprite/SpriteRecord.h"

namespace scftool {
namespace {

// Where the page finds the file and its presence stream, after the token.
constexpr std::string_view kFilePath = "served/file";
constexpr std::string_view kPresencePath = "served/presence";

// Equal or not, in a time that says nothing of where they first differ.
bool SameSecret(std::string_view given, std::string_view secret) {
  unsigned differs = given.size() == secret.size() ? 0 : 1;
  for (size_t i = 0; i < secret.size(); ++i) {
    differs |= static_cast<unsigned char>(i < given.size() ? given[i] : 0) ^
               static_cast<unsigned char>(secret[i]);
  }
  return differs == 0;
}

// The request's path after /TOKEN/; false when its first segment is not
// the token.
bool PathInside(const PaintServing& serving, const HttpRequest& request, std::string_view& rest) {
  std::string_view path = request.Path().substr(1);
  size_t slash = path.find('/');
  if (!SameSecret(path.substr(0, slash), serving.token) || slash == std::string_view::npos) {
    return false;
  }
  rest = path.substr(slash + 1);
  return true;
}

bool Accepts(const HttpRequest& request, std::string_view coding) {
  const std::string* header = request.Header("accept-encoding");
  if (header == nullptr) return false;
  std::string_view list = *header;
  while (!list.empty()) {
    size_t comma = list.find(',');
    std::string_view item = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    std::string_view name = item.substr(0, item.find(';'));
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    bool refused = item.find("q=0") != std::string_view::npos &&
                   item.find_first_of("123456789", item.find("q=0")) == std::string_view::npos;
    if (name == coding && !refused) return true;
  }
  return false;
}

void AddCommonHeaders(HttpResponse& response) {
  response.headers.insert(response.headers.end(),
                          {{"X-Content-Type-Options", "nosniff"},
                           {"Referrer-Policy", "no-referrer"},
                           {"Cross-Origin-Resource-Policy", "same-origin"}});
}

// The file's last part for the page, percent-encoded as UTF-8 would be.
std::string Encoded(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '-' || c == '_';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

HttpResponse SiteAnswer(const PaintServing& serving, const HttpRequest& request, std::string name) {
  if (name.empty()) name = "index.html";
  auto found = serving.site.files.find(name);
  if (found == serving.site.files.end()) return TextResponse(404, "not a file of the painter");
  HttpResponse response;
  for (auto [coding, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
    if (Accepts(request, coding) && ReadSiteFile(serving.site, name + suffix, response.body)) {
      response.headers.emplace_back("Content-Encoding", coding);
      break;
    }
  }
  if (response.headers.empty() && !ReadSiteFile(serving.site, name, response.body)) {
    return TextResponse(500, "the painter's file " + name + " cannot be read");
  }
  response.headers.insert(response.headers.end(), {{"Content-Type", found->second.type},
                                                   {"Cache-Control", "no-cache"},
                                                   {"Vary", "Accept-Encoding"}});
  return response;
}

HttpResponse FileAnswer(const PaintServing& serving) {
  PaintedRead read;
  std::string error;
  if (!ReadPaintedFile(serving.file, read, error)) return TextResponse(500, error);
  HttpResponse response;
  if (read.exists) {
    response.body = std::move(read.bytes);
    response.headers.emplace_back("Content-Type", "application/octet-stream");
  } else {
    response = TextResponse(404, serving.fileName + " is not there yet; the first Save makes it");
  }
  response.headers.insert(response.headers.end(), {{"ETag", read.version},
                                                   {"Cache-Control", "no-store"},
                                                   {"X-Scfview-Name", Encoded(serving.fileName)}});
  return response;
}

HttpResponse SaveAnswer(const PaintServing& serving, const HttpRequest& request) {
  const std::string* ifMatch = request.Header("if-match");
  if (ifMatch == nullptr) {
    return TextResponse(428, "a save names the version of the file it replaces (If-Match)");
  }
  if (request.body.empty() || request.body.size() % sizeof(SpriteRecord) != 0) {
    return TextResponse(400, std::to_string(request.body.size()) +
                                 " bytes are not a whole number of 941-byte records");
  }
  std::string version = *ifMatch, error;
  SaveResult saved = SavePaintedFile(serving.file, request.body, version, error);
  HttpResponse response;
  if (saved == SaveResult::kSaved) {
    response.status = 204;
  } else if (saved == SaveResult::kChanged) {
    bool gone = version == VersionOf(nullptr);
    response =
        TextResponse(412, serving.fileName + (gone ? " is no longer on disk" : " changed on disk") +
                              " since this page read it");
  } else {
    response = TextResponse(500, error);
  }
  response.headers.emplace_back("ETag", version);
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

}  // namespace

const char kPresenceHead[] =
    "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
    "X-Content-Type-Options: nosniff\r\n\r\n: open\n\n";
const char kPresenceBeat[] = ": open\n\n";

size_t LargestRequestBody() { return kLargestSpriteFile; }

std::optional<HttpResponse> RefusalOf(const PaintServing& serving, int port,
                                      const HttpRequest& request) {
  std::string host = "127.0.0.1:" + std::to_string(port);
  // Another host name is a page that had its name point here (DNS
  // rebinding); another origin, a page that guessed the address.
  const std::string* named = request.Header("host");
  const std::string* origin = request.Header("origin");
  std::string_view rest;
  bool changes = request.method != "GET" && request.method != "HEAD";
  if (named == nullptr || *named != host || !PathInside(serving, request, rest) ||
      (origin != nullptr && *origin != "http://" + host) || (changes && origin == nullptr)) {
    return TextResponse(403, "not for this address");
  }
  const std::string* site = request.Header("sec-fetch-site");
  if (changes && site != nullptr && *site != "same-origin") {
    return TextResponse(403, "not for this address");
  }
  if (request.contentLength > LargestRequestBody()) return TextResponse(413, "too large");
  return std::nullopt;
}

bool IsPresence(const PaintServing& serving, const HttpRequest& request) {
  std::string_view rest;
  return request.method == "GET" && PathInside(serving, request, rest) && rest == kPresencePath;
}

HttpResponse Answer(const PaintServing& serving, const HttpRequest& request) {
  std::string_view rest;
  PathInside(serving, request, rest);
  bool reads = request.method == "GET" || request.method == "HEAD";
  HttpResponse response;
  if (rest == kFilePath) {
    if (reads) {
      response = FileAnswer(serving);
    } else if (request.method == "PUT") {
      response = SaveAnswer(serving, request);
    } else {
      response = TextResponse(405, "GET or PUT");
      response.headers.emplace_back("Allow", "GET, HEAD, PUT");
    }
  } else if (!reads) {
    response = TextResponse(405, "the painter's files are read only");
    response.headers.emplace_back("Allow", "GET, HEAD");
  } else {
    response = SiteAnswer(serving, request, std::string(rest));
  }
  AddCommonHeaders(response);
  return response;
}

}  // namespace scftool
