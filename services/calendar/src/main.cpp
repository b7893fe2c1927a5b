// tallowind-calendar: the calendar service stand-in on 127.0.0.1 (one thread, one GLib main loop).
#include "loopback_main.hpp"
#include "service.hpp"

#include <libsoup/soup.h>
#include <sys/prctl.h>

#include <iostream>

namespace {

const char* kUsage =
    "usage: tallowind-calendar [options]\n"
    "  --port N                  listen port (default: a free one)\n"
    "  --email ADDR              the one account's address (and primary calendar id)\n"
    "  --client ID[:SECRET]      an OAuth client allowed to ask for consent (repeatable)\n"
    "  --calendar NAME           one more calendar in the account (repeatable)\n"
    "  --info-file PATH          write {url} as JSON\n"
    "  --exit-with-parent        stop when the starting process dies\n";

// An answer waiting for its delay to pass. It holds a reference on msg that on_request takes;
// release drops that reference and deletes the struct.
struct Held {
  SoupServerMessage* msg;
  calendar::Response response;
};

// A body-less answer (204) keeps the connection open, as the service's does. Writing its headers
// drops any length, which leaves libsoup taking the answer for one that ends with the connection,
// and closing it under a client that goes on to send its next request there.
void keep_alive_without_body(SoupServerMessage* msg, gpointer) {
  soup_message_headers_set_encoding(soup_server_message_get_response_headers(msg), SOUP_ENCODING_NONE);
}

// Shared by the preflight, immediate and delayed answers. For a delayed one it must run before the
// message is unpaused.
void apply(SoupServerMessage* msg, const calendar::Response& r) {
  soup_server_message_set_status(msg, guint(r.status), nullptr);
  SoupMessageHeaders* h = soup_server_message_get_response_headers(msg);
  // Bearer tokens, no cookies: any page may call, as the service allows.
  soup_message_headers_replace(h, "Access-Control-Allow-Origin", "*");
  // Browsers hide these two headers from cross-origin scripts unless they are named here.
  soup_message_headers_replace(h, "Access-Control-Expose-Headers", "ETag, Retry-After");
  for (const auto& [k, v] : r.headers) soup_message_headers_append(h, k.c_str(), v.c_str());
  // The body is copied because r goes away soon after this call, while libsoup may still be
  // sending. An empty answer other than 204 or 304 states a length of 0, so the client knows where
  // it ends without waiting for the connection to close.
  if (!r.body.empty())
    soup_server_message_set_response(msg, r.content_type.c_str(), SOUP_MEMORY_COPY, r.body.data(), r.body.size());
  else if (r.status == 204 || r.status == 304)
    g_signal_connect(msg, "wrote-headers", G_CALLBACK(keep_alive_without_body), nullptr);
  else
    soup_message_headers_set_content_length(h, 0);
}

// Timer callback that finishes what on_request paused. Returning G_SOURCE_REMOVE makes it run
// once; a second run would use the deleted struct.
gboolean release(gpointer data) {
  auto* held = static_cast<Held*>(data);
  apply(held->msg, held->response);
  soup_server_message_unpause(held->msg);
  g_object_unref(held->msg);
  delete held;
  return G_SOURCE_REMOVE;
}

void on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable* query, gpointer data) {
  auto* service = static_cast<calendar::Service*>(data);
  calendar::Request req;
  req.method = soup_server_message_get_method(msg);
  req.path = path;
  // Preflight requests are answered here and do not reach the service. A browser may reuse the
  // answer for 600 seconds.
  if (req.method == "OPTIONS") {
    calendar::Response r;
    r.status = 204;
    r.headers = {{"Access-Control-Allow-Methods", "GET, POST, PATCH, PUT, DELETE"},
                 {"Access-Control-Allow-Headers", "Authorization, Content-Type, If-Match"},
                 {"Access-Control-Max-Age", "600"}};
    apply(msg, r);
    return;
  }
  if (query) {
    GHashTableIter it;
    gpointer k, v;
    g_hash_table_iter_init(&it, query);
    while (g_hash_table_iter_next(&it, &k, &v)) req.query[static_cast<char*>(k)] = static_cast<char*>(v);
  }
  // Header names are case-insensitive, so keys are stored in lower case: "If-Match" is found as
  // "if-match". When a name repeats, the last value stays. The callback gets the map as an untyped
  // pointer, so the cast must match the type of req.headers.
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
    // Flatten returns a reference that has to be released, which is done after the bytes are
    // copied. Assigning with a length keeps zero bytes in the body.
    GBytes* b = soup_message_body_flatten(body);
    gsize n = 0;
    const char* d = static_cast<const char*>(g_bytes_get_data(b, &n));
    req.body.assign(d, n);
    g_bytes_unref(b);
  }
  calendar::Response r;
  // The caller is C code, which an exception must not unwind through, so a failure becomes a 500
  // answer.
  try {
    r = service->handle(req);
  } catch (const std::exception& e) {
    r = calendar::Response::json_body(500, {{"error", {{"code", 500}, {"message", "Backend Error"}, {"errors", {{{"domain", "global"}, {"reason", "backendError"}, {"message", "Backend Error"}}}}}}});
  }
  // Pausing keeps libsoup from answering when this handler returns, and the loop can serve other
  // requests during the wait. The extra reference keeps msg alive until release runs.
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
  calendar::Options options;
  int port = 0;
  std::string info_file;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    // Takes the following argument and moves i past it, so the loop does not read the value as an
    // option.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "missing value for " << a << "\n" << kUsage;
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--port") port = std::atoi(next().c_str());
    else if (a == "--email") options.email = next();
    else if (a == "--client") {
      std::string v = next();
      auto colon = v.find(':');
      // Splits at the first colon: "app:a:b" is client "app" with secret "a:b". Without a colon
      // the whole text is the ID and the secret is empty.
      options.clients[v.substr(0, colon)] = colon == std::string::npos ? "" : v.substr(colon + 1);
    } else if (a == "--calendar") options.extra_calendars.push_back(next());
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
  // The request handler gets this object as a raw pointer, so it must outlive the serving call
  // below.
  calendar::Service service(options);
  return tallowind::standin::serve_loopback("tallowind-calendar", "TALLOWIND_CALENDAR_URL", port, info_file, on_request, &service);
}
