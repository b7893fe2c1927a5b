/*
 * Runs a small HTTP server for each start call and carries a sign-in through two requests. The
 * browser's redirect reaches serve and then answer_redirect, which remembers the address under a
 * fresh token and returns a page with a script. That script posts the token and its full address
 * to the report path, where answer_report compares it with the remembered one and emits it. Each
 * Listener holds its own port and tokens, and stays open after a sign-in until cancel or the
 * plugin's end. setup must have run first, or an accepted report emits nothing.
 */
#include "shell/plugins/loopback_plugin.hpp"

#include <libsoup/soup.h>

#include "shell/plugins/support.hpp"

namespace tallowind::shell::plugins {

using nlohmann::json;

namespace {

// The three texts go in unescaped, so they must be fixed or made by this program, not taken from a
// request. The ids t and m are what the sign-in script rewrites.
std::string html_page(std::string_view title, std::string_view body, std::string_view script = {}) {
  std::string page =
      "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>tallowind</title>"
      "<style>body{font:16px system-ui,sans-serif;background:#070A12;color:#E8ECF4;display:flex;"
      "align-items:center;justify-content:center;height:100vh;margin:0}main{max-width:28em;padding:2em}"
      "</style></head><body><main><h1 id=\"t\">";
  page += title;
  page += "</h1><p id=\"m\">";
  page += body;
  page += "</p></main>";
  if (!script.empty()) {
    page += "<script>";
    page += script;
    page += "</script>";
  }
  page += "</body></html>";
  return page;
}

void respond(SoupServerMessage* msg, unsigned status, const std::string& html) {
  SoupMessageHeaders* h = soup_server_message_get_response_headers(msg);
  soup_message_headers_replace(h, "Cache-Control", "no-store");
  soup_message_headers_replace(h, "Referrer-Policy", "no-referrer");
  soup_message_headers_replace(h, "X-Content-Type-Options", "nosniff");
  // The inline allowances are for html_page's own style and script, and connect-src 'self' is what
  // lets the script post its report.
  soup_message_headers_replace(h, "Content-Security-Policy",
                               "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
                               "connect-src 'self'; frame-ancestors 'none'; form-action 'none'");
  soup_server_message_set_status(msg, status, nullptr);
  // Copied, since html may be a temporary that is gone before the response is sent.
  soup_server_message_set_response(msg, "text/html; charset=utf-8", SOUP_MEMORY_COPY, html.data(), html.size());
}

std::string param(GHashTable* query, const char* key) {
  // The table is null when the address has no query; a missing key reads the same as an empty
  // value.
  if (!query) return {};
  auto* v = static_cast<const char*>(g_hash_table_lookup(query, key));
  return v ? v : "";
}

// Path and query of an address as the server saw them, to tie a report to what was served.
std::string path_and_query(GUri* uri) {
  std::string out = g_uri_get_path(uri);
  // An empty path counts as "/", so "?state=a" and "/?state=a" come out the same.
  if (out.empty()) out = "/";
  if (const char* q = g_uri_get_query(uri)) {
    out += '?';
    out += q;
  }
  return out;
}

}  // namespace

LoopbackPlugin::Listener::~Listener() {
  if (server) soup_server_disconnect(server.get());
}

LoopbackPlugin::~LoopbackPlugin() = default;

void LoopbackPlugin::handle(Call call) {
  if (call.command == "start") return call.reply(start());
  if (call.command == "cancel") return call.reply(cancel(call.args));
  call.reply(command_not_found("loopback", call.command));
}

Result<json> LoopbackPlugin::start() {
  if (listeners_.size() >= kMaxListeners)
    return fail("too many sign-in listeners are open (" + std::to_string(kMaxListeners) + "); cancel one first");
  auto l = std::make_unique<Listener>();
  l->plugin = this;
  l->server.reset(soup_server_new("server-header", "tallowind", nullptr));
  // The null path sends every request to serve. Its data is the Listener's address, which stays
  // the same when the unique_ptr moves into listeners_.
  soup_server_add_handler(l->server.get(), nullptr, &LoopbackPlugin::serve, l.get(), nullptr);
  GObj<GInetAddress> loopback(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
  // Port 0 lets the system pick a free port, so the real one is read back after listening.
  GObj<GSocketAddress> address(g_inet_socket_address_new(loopback.get(), 0));
  GErrorOut err;
  if (!soup_server_listen(l->server.get(), address.get(), static_cast<SoupServerListenOptions>(0), err.out()))
    return fail("failed to start the sign-in listener: " + std::string(err.message()));
  GSList* uris = soup_server_get_uris(l->server.get());
  if (uris) l->port = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  if (l->port == 0) return fail("failed to start the sign-in listener: no port was assigned");
  std::uint16_t port = l->port;
  listeners_[port] = std::move(l);
  return json(port);
}

Result<json> LoopbackPlugin::cancel(const json& raw) {
  Args args("cancel", raw);
  auto port = args.integer("port");
  if (!port) return Error{port.error()};
  // The range is tested before the cast, as 70536 would otherwise be cut to 5000 and could close
  // another listener.
  auto it = port.value() > 0 && port.value() < 65536 ? listeners_.find(static_cast<std::uint16_t>(port.value()))
                                                     : listeners_.end();
  if (it == listeners_.end()) return fail("no sign-in listener on port " + std::to_string(port.value()));
  listeners_.erase(it);
  return json(nullptr);
}

void LoopbackPlugin::serve(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable* query, void* data) {
  auto* l = static_cast<Listener*>(data);
  std::string method = soup_server_message_get_method(msg);
  if (std::string_view(path) == kLoopbackReportPath) {
    if (method != "POST") return respond(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, html_page("Not allowed", ""));
    return l->plugin->answer_report(*l, msg);
  }
  if (method != "GET" && method != "HEAD") return respond(msg, SOUP_STATUS_METHOD_NOT_ALLOWED, html_page("Not allowed", ""));
  // Browsers ask for this icon by themselves, so it gets a bare 404 and not the page about a bad
  // sign-in answer.
  if (std::string_view(path) == "/favicon.ico") {
    soup_server_message_set_status(msg, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  l->plugin->answer_redirect(*l, msg, query);
}

void LoopbackPlugin::answer_redirect(Listener& l, SoupServerMessage* msg, GHashTable* query) {
  // The service answers with state and either a code or an error (the user declined); anything
  // else did not come from a sign-in and is not passed on.
  if (param(query, "state").empty() || (param(query, "code").empty() && param(query, "error").empty()))
    return respond(msg, SOUP_STATUS_BAD_REQUEST,
                   html_page("This is not a sign-in answer",
                             "The address carries no state and code, so tallowind cannot use it. "
                             "Return to tallowind and start the sign-in again."));
  // One entry goes before the next is added, so reloading the page cannot grow the map past 16.
  if (l.served.size() >= 16) l.served.erase(l.served.begin());
  std::string token = random_hex(16);
  l.served[token] = path_and_query(soup_server_message_get_uri(msg));
  // A declined sign-in (error instead of code) is still an answer the program must hear.
  std::string done_title = param(query, "code").empty() ? "Sign-in not completed" : "Signed in";
  // The page reports location.href, fragment included, which the server itself never sees.
  std::string script =
      "(function(){var m=document.getElementById('m'),t=document.getElementById('t');"
      "fetch('" + std::string(kLoopbackReportPath) + "',{method:'POST',headers:{'Content-Type':'text/plain'},"
      "body:JSON.stringify({token:'" + token + "',url:location.href})})"
      ".then(function(r){if(!r.ok)throw new Error(r.status);t.textContent='" + done_title + "';"
      "m.textContent='You can close this tab and return to tallowind.';})"
      ".catch(function(){t.textContent='Sign-in not finished';"
      "m.textContent='tallowind did not receive the answer. Return to tallowind and try again.';});})();";
  respond(msg, SOUP_STATUS_OK, html_page("Finishing sign-in", "One moment...", script));
}

void LoopbackPlugin::answer_report(Listener& l, SoupServerMessage* msg) {
  auto refuse = [&](const char* why) {
    respond(msg, SOUP_STATUS_BAD_REQUEST, html_page("Refused", why));
  };
  std::string own_origin = "http://127.0.0.1:" + std::to_string(l.port);
  const char* origin = soup_message_headers_get_one(soup_server_message_get_request_headers(msg), "Origin");
  // A page opened under another name for this machine, such as localhost, sends a different origin
  // and is refused.
  if (origin && own_origin != origin) return refuse("foreign origin");

  SoupMessageBody* body = soup_server_message_get_request_body(msg);
  // Parsing does not throw: broken JSON or an empty body gives a value that is not an object,
  // which the next check refuses.
  json report = json::parse(std::string_view(body->data ? body->data : "", static_cast<std::size_t>(body->length)),
                            nullptr, false);
  if (!report.is_object() || !report.contains("token") || !report["token"].is_string() ||
      !report.contains("url") || !report["url"].is_string())
    return refuse("bad report");
  auto served = l.served.find(report["token"].get<std::string>());
  if (served == l.served.end()) return refuse("unknown token");
  std::string url = report["url"].get<std::string>();
  // G_URI_FLAGS_ENCODED keeps percent escapes as sent, so %2F stays %2F and the query can match
  // the stored text.
  GUriPtr parsed(g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr));
  GUri* uri = parsed.get();
  // A null uri or host is ruled out before a string_view is made from it. The fragment is not
  // compared, since the stored text has none: a page served for /?state=a&code=b may report
  // /?state=a&code=b#x and still match.
  bool same = uri && std::string_view(g_uri_get_scheme(uri)) == "http" && g_uri_get_host(uri) &&
              std::string_view(g_uri_get_host(uri)) == "127.0.0.1" && g_uri_get_port(uri) == l.port &&
              path_and_query(uri) == served->second;
  if (!same) return refuse("the reported address is not the one served");
  // Erased only after the address matched, so a refused report leaves the token usable. The
  // iterator is invalid from here on.
  l.served.erase(served);  // one report per served page

  soup_server_message_set_status(msg, SOUP_STATUS_NO_CONTENT, nullptr);
  // The event carries the reported text, fragment included. It comes last, so nothing here touches
  // l or msg after it.
  if (emit_) emit_(kLoopbackUrlEvent, json(url));
}

}  // namespace tallowind::shell::plugins
