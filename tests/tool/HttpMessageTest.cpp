// scftool paint's request heads: what is taken, what is refused and with
// which status, and where a head ends when more follows it.
#include <gtest/gtest.h>

#include <string>

#include "HttpMessage.h"

namespace {

constexpr size_t kLargestHead = 1024;

struct HeadCase {
  const char* what;
  std::string bytes;
  scftool::HeadResult result;
  int status;  // for kBad
};

TEST(HttpMessage, HeadsAreReadStrictlyAndRefusedWithTheirStatus) {
  using scftool::HeadResult;
  const std::string host = "Host: 127.0.0.1:8123\r\n";
  const HeadCase cases[] = {
      {"a plain GET", "GET /t/ HTTP/1.1\r\n" + host + "\r\n", HeadResult::kRead, 0},
      {"HTTP/1.0 needs no host", "GET /t/ HTTP/1.0\r\n\r\n", HeadResult::kRead, 0},
      {"not all there yet", "GET /t/ HTTP/1.1\r\n" + host, HeadResult::kIncomplete, 0},
      {"no host", "GET /t/ HTTP/1.1\r\n\r\n", HeadResult::kBad, 400},
      {"a target not a path", "GET http://x/ HTTP/1.1\r\n" + host + "\r\n", HeadResult::kBad, 400},
      {"a blank too many", "GET /a b HTTP/1.1\r\n" + host + "\r\n", HeadResult::kBad, 400},
      {"another version", "GET / HTTP/2.0\r\n" + host + "\r\n", HeadResult::kBad, 505},
      {"a folded header", "GET / HTTP/1.1\r\n" + host + " more\r\n\r\n", HeadResult::kBad, 400},
      {"a blank before the colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", HeadResult::kBad, 400},
      {"a control character", "GET / HTTP/1.1\r\n" + host + "X: a\x01\r\n\r\n", HeadResult::kBad,
       400},
      {"two lengths",
       "PUT / HTTP/1.1\r\n" + host + "Content-Length: 1\r\nContent-Length: 1\r\n\r\n",
       HeadResult::kBad, 400},
      {"a signed length", "PUT / HTTP/1.1\r\n" + host + "Content-Length: -1\r\n\r\n",
       HeadResult::kBad, 400},
      {"a length past any file",
       "PUT / HTTP/1.1\r\n" + host + "Content-Length: 99999999999999999\r\n\r\n", HeadResult::kBad,
       400},
      {"chunks", "PUT / HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n",
       HeadResult::kBad, 501},
      {"another expectation", "PUT / HTTP/1.1\r\n" + host + "Expect: magic\r\n\r\n",
       HeadResult::kBad, 417},
      {"a head too long", "GET / HTTP/1.1\r\n" + host + "X: " + std::string(kLargestHead, 'y'),
       HeadResult::kBad, 431},
  };
  for (const HeadCase& c : cases) {
    scftool::HttpRequest request;
    size_t length = 0;
    int status = 0;
    EXPECT_EQ(scftool::ReadRequestHead(c.bytes, kLargestHead, request, length, status), c.result)
        << c.what;
    if (c.result == HeadResult::kBad) {
      EXPECT_EQ(status, c.status) << c.what;
    }
  }
}

TEST(HttpMessage, AHeadEndsWhereItsBlankLineDoesAndSaysWhatFollows) {
  std::string head =
      "PUT /t/served/file?x=1 HTTP/1.1\r\nHOST:  127.0.0.1:1 \r\nContent-Length: 3\r\n"
      "If-Match: \"v\"\r\nConnection: close\r\nExpect: 100-continue\r\n\r\n";
  scftool::HttpRequest request;
  size_t length = 0;
  int status = 0;
  ASSERT_EQ(scftool::ReadRequestHead(head + "abc", kLargestHead, request, length, status),
            scftool::HeadResult::kRead);
  EXPECT_EQ(length, head.size());
  EXPECT_EQ(request.method, "PUT");
  EXPECT_EQ(request.Path(), "/t/served/file");
  ASSERT_NE(request.Header("host"), nullptr);
  EXPECT_EQ(*request.Header("host"), "127.0.0.1:1");
  EXPECT_EQ(*request.Header("if-match"), "\"v\"");
  EXPECT_EQ(request.contentLength, 3u);
  EXPECT_FALSE(request.keepAlive);
  EXPECT_TRUE(request.expectsContinue);
}

TEST(HttpMessage, AResponseCarriesItsLengthAndLeavesItsBodyOutForHead) {
  scftool::HttpResponse response = scftool::TextResponse(412, "changed");
  response.headers.emplace_back("ETag", "\"v\"");
  EXPECT_EQ(scftool::ResponseBytes(response, false, true),
            "HTTP/1.1 412 Precondition Failed\r\nContent-Type: text/plain; charset=utf-8\r\n"
            "ETag: \"v\"\r\nContent-Length: 8\r\n\r\nchanged\n");
  EXPECT_EQ(scftool::ResponseBytes(response, true, false),
            "HTTP/1.1 412 Precondition Failed\r\nContent-Type: text/plain; charset=utf-8\r\n"
            "ETag: \"v\"\r\nContent-Length: 8\r\nConnection: close\r\n\r\n");
}

}  // namespace
