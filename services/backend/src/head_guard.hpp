// A limit on request heads (request line and headers) in front of libsoup. libsoup drops a
// connection whose head passes 64 KiB without a word, so the client sees a reset; the guard
// answers a head over its limit itself (414 when the request line is too long, else 431), closes
// the connection cleanly, and passes everything else through unchanged: it follows the bodies
// (Content-Length and chunked) to know where each head of a kept-alive connection begins.
#pragma once
#include <gio/gio.h>

#include <cstddef>

namespace backend {

struct HeadLimits {
  size_t max_head = 32 << 10;   // request line and headers together
  size_t max_line = 8 << 10;    // a head over max_head whose request line passes this gets 414
  const char* server = "";      // the Server header of the answer
};

// The connection as libsoup should read it (for soup_server_accept_iostream): input through the
// guard, output as it is. Holds a reference to conn; sources the guard needs go to context.
GIOStream* guard_connection(GSocketConnection* conn, const HeadLimits& limits, GMainContext* context);

}  // namespace backend
