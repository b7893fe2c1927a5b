// tallowind-chat: a local stand-in of the chat-completion service, on 127.0.0.1 only (one thread,
// one GLib main loop, everything in memory). It speaks the service's published HTTP API far enough
// for the program and the service's own client libraries.
//
// Start:   build/chat/tallowind-chat [--port N] [--key KEY ...] [--info-file PATH]
//          prints TALLOWIND_CHAT_URL=http://127.0.0.1:<port> and "ready"; point the app's service
//          origin at that address. Keys default to "sk-or-test".
// Answers: POST /api/v1/chat/completions (stream true: server-sent events ending in [DONE]; else one
//          JSON answer), GET /api/v1/models, GET /api/v1/key, OPTIONS pre-flight for any path.
// Script:  POST /admin/script {"turns": [TURN, ...], "append": false}; each request takes the next
//          turn (with no script the last message is echoed). A TURN is
//            {"expect": {CHECKS}, "text": "...", "tool_calls": [{"name", "arguments", "id"?, "no_id"?}],
//             "pieces": 3, "interleave": false, "bad_fragment": false, "cut": false, "delay_ms": 0,
//             "stream_error": {"code", "message"}, "error": {"status", "message", "retry_after"},
//             "finish_reason": "..."}
//          CHECKS (all must hold, else the answer is 400 "script mismatch at turn N: ..."):
//            last_role, last_contains, system_contains, contains, not_contains, model, tools (count),
//            tool_names_include [names], max_messages, tool_results [{members each result holds}].
//          POST /admin/config {"keys", "models", "key_status", "completions_status"};
//          GET /admin/state {remaining, served, mismatches, requests}; GET|DELETE /admin/requests.
// The switches have no key: the stand-in listens on 127.0.0.1 and holds only test data.
#include "loopback_main.hpp"
#include "service.hpp"

#include <libsoup/soup.h>
#include <sys/prctl.h>

#include <iostream>

namespace {

const char* kUsage =
    "usage: tallowind-chat [options]\n"
    "  --port N              listen port (default: a free one)\n"
    "  --key KEY             an accepted API key (repeatable; default sk-or-test)\n"
    "  --info-file PATH      write {url} as JSON\n"
    "  --exit-with-parent    stop when the starting process dies\n";

const char* kCors[][2] = {
    {"Access-Control-Allow-Origin", "*"},
    {"Access-Control-Expose-Headers", "Retry-After"},
};

struct Held {
  SoupServerMessage* msg;
  chat::Response response;
};

// A stream that breaks off: the connection is taken from the server and closed after the chunks,
// without the terminating chunk, as a dropped connection looks to the reader.
void write_cut(SoupServerMessage* msg, const chat::Response& r) {
  GIOStream* io = soup_server_message_steal_connection(msg);
  if (!io) return;
  std::string out = "HTTP/1.1 " + std::to_string(r.status) + " OK\r\nContent-Type: " + r.content_type +
                    "\r\nCache-Control: no-cache\r\nTransfer-Encoding: chunked\r\n";
  for (auto& h : kCors) out += std::string(h[0]) + ": " + h[1] + "\r\n";
  out += "\r\n";
  for (auto& c : r.chunks) {
    char size[16];
    snprintf(size, sizeof size, "%zx\r\n", c.size());
    out += size + c + "\r\n";
  }
  GOutputStream* os = g_io_stream_get_output_stream(io);
  g_output_stream_write_all(os, out.data(), out.size(), nullptr, nullptr, nullptr);
  g_output_stream_flush(os, nullptr, nullptr);
  g_io_stream_close(io, nullptr, nullptr);
  g_object_unref(io);
}

void apply(SoupServerMessage* msg, const chat::Response& r) {
  if (r.cut) {
    write_cut(msg, r);
    return;
  }
  soup_server_message_set_status(msg, guint(r.status), nullptr);
  SoupMessageHeaders* h = soup_server_message_get_response_headers(msg);
  // Bearer keys, no cookies: any page may call, as the service allows.
  for (auto& c : kCors) soup_message_headers_replace(h, c[0], c[1]);
  for (const auto& [k, v] : r.headers) soup_message_headers_append(h, k.c_str(), v.c_str());
  if (!r.chunks.empty()) {
    soup_message_headers_set_content_type(h, r.content_type.c_str(), nullptr);
    soup_message_headers_replace(h, "Cache-Control", "no-cache");
    soup_message_headers_set_encoding(h, SOUP_ENCODING_CHUNKED);
    SoupMessageBody* body = soup_server_message_get_response_body(msg);
    for (auto& c : r.chunks) soup_message_body_append(body, SOUP_MEMORY_COPY, c.data(), c.size());
    soup_message_body_complete(body);
    return;
  }
  if (!r.body.empty())
    soup_server_message_set_response(msg, r.content_type.c_str(), SOUP_MEMORY_COPY, r.body.data(), r.body.size());
}

gboolean release(gpointer data) {
  auto* held = static_cast<Held*>(data);
  soup_server_message_unpause(held->msg);
  apply(held->msg, held->response);
  g_object_unref(held->msg);
  delete held;
  return G_SOURCE_REMOVE;
}

void on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
  auto* service = static_cast<chat::Service*>(data);
  chat::Request req;
  req.method = soup_server_message_get_method(msg);
  req.path = path;
  if (req.method == "OPTIONS") {
    chat::Response r;
    r.status = 204;
    r.headers = {{"Access-Control-Allow-Methods", "GET, POST, OPTIONS"},
                 {"Access-Control-Allow-Headers", "Authorization, Content-Type, HTTP-Referer, X-Title"},
                 {"Access-Control-Max-Age", "600"}};
    apply(msg, r);
    return;
  }
  soup_message_headers_foreach(
      soup_server_message_get_request_headers(msg),
      [](const char* name, const char* value, gpointer out) {
        std::string key = name;
        for (auto& c : key) c = char(g_ascii_tolower(c));
        (*static_cast<std::map<std::string, std::string>*>(out))[key] = value;
      },
      &req.headers);
  SoupMessageBody* body = soup_server_message_get_request_body(msg);
  if (body->length > 0) {
    GBytes* b = soup_message_body_flatten(body);
    gsize n = 0;
    const char* d = static_cast<const char*>(g_bytes_get_data(b, &n));
    req.body.assign(d, n);
    g_bytes_unref(b);
  }
  chat::Response r;
  try {
    r = service->handle(req);
  } catch (const std::exception& e) {
    r = chat::Response::json_body(500, {{"error", {{"code", 500}, {"message", "Internal Server Error"}}}});
  }
  if (r.delay_ms > 0) {
    g_object_ref(msg);
    soup_server_message_pause(msg);
    g_timeout_add(guint(r.delay_ms), release, new Held{msg, std::move(r)});
    return;
  }
  apply(msg, r);
}

}  // namespace

int main(int argc, char** argv) {
  chat::Service service;
  int port = 0;
  std::string info_file;
  std::set<std::string> keys;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "missing value for " << a << "\n" << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--port") port = std::atoi(next().c_str());
    else if (a == "--key") keys.insert(next());
    else if (a == "--info-file") info_file = next();
    else if (a == "--exit-with-parent") prctl(PR_SET_PDEATHSIG, SIGTERM);
    else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "unknown option " << a << "\n" << kUsage;
      return 2;
    }
  }
  if (!keys.empty()) service.keys = keys;
  return tallowind::standin::serve_loopback("tallowind-chat", "TALLOWIND_CHAT_URL", port, info_file, on_request, &service);
}
