#pragma once
// What scftool paint's server answers, request by request: who may ask
// (the token, the host, the origin), and the page's files and the sprite
// file behind them.
#include <optional>

#include "HttpMessage.h"
#include "PaintServer.h"

namespace scftool {

// The largest body taken: a sprite file within the tool's bound.
size_t LargestRequestBody();

// The refusal for a request whose head alone says it is not to be served
// (no token, another host or origin, too large a body); nothing when its
// body may be read and it answered.
std::optional<HttpResponse> RefusalOf(const PaintServing& serving, int port,
                                      const HttpRequest& request);

// What the request is: a presence stream a tab holds while it is open
// (answered by the server itself), or anything else, answered whole here.
bool IsPresence(const PaintServing& serving, const HttpRequest& request);
HttpResponse Answer(const PaintServing& serving, const HttpRequest& request);

// The head of a presence stream, and what keeps it from going stale.
extern const char kPresenceHead[];
extern const char kPresenceBeat[];

}  // namespace scftool
