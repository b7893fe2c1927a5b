/*
 * Builds the content security policies from the configured hosts and writes the header text for a
 * served page. make_csp runs once per context and yields a built and a development policy.
 * page_policy then works per page: it copies the built policy, adds that page's script hashes and
 * nonce, and joins the result through Policy::text.
 */
#include "app/csp.hpp"

#include <algorithm>
#include <array>


namespace tallowind::app {

std::string Policy::text() const {
  std::string out;
  for (const auto& d : directives) {
    if (!out.empty()) out += "; ";
    out += d.name;
    // Sources are written as they stand, so keywords such as 'self' must already carry their
    // single quotes.
    for (const auto& s : d.sources) out += ' ' + s;
  }
  return out;
}

CspConfig make_csp(const Config& c, bool automation) {
  const auto& s = c.services;
  // the backend's realtime socket: the same address over ws (for http) or wss (for https)
  std::string backend_ws = s.backend;
  if (backend_ws.rfind("https:", 0) == 0) backend_ws.replace(0, 5, "wss");
  else if (backend_ws.rfind("http:", 0) == 0) backend_ws.replace(0, 4, "ws");

  std::vector<std::string> frames = {s.web_host};
  if (automation) frames.push_back("http://127.0.0.1:*");

  // This list is built separately because its length varies with the bridge origins, the crash
  // hosts and the automation flag.
  std::vector<std::string> connect = {"'self'"};
  connect.insert(connect.end(), c.bridge_origins.begin(), c.bridge_origins.end());
  connect.insert(connect.end(), {s.backend, backend_ws, s.chat, s.doh, s.calendar_token, s.calendar_api});
  connect.insert(connect.end(), s.crash_ingest.begin(), s.crash_ingest.end());
  if (automation) connect.insert(connect.end(), {"http://127.0.0.1:*", "ws://127.0.0.1:*"});  // the test stand-ins

  CspConfig csp;
  csp.policy.directives = {
      {"default-src", {"'self'"}},
      {"script-src", {"'self'", "'wasm-unsafe-eval'"}},
      {"frame-src", frames},
      {"style-src", {"'self'", "'unsafe-inline'", s.font_styles}},
      {"font-src", {"'self'", "data:", s.font_files}},
      {"img-src", {"'self'", "data:", "blob:"}},
      {"worker-src", {"'self'", "blob:"}},
      {"connect-src", connect},
      {"object-src", {"'none'"}},
      {"base-uri", {"'self'"}},
      {"frame-ancestors", {"'none'"}},
  };

  std::string dev_ws = s.dev_server;
  dev_ws.replace(0, dev_ws.find(':'), "ws");
  std::vector<std::string> dev_connect = {"'self'"};
  dev_connect.insert(dev_connect.end(), c.bridge_origins.begin(), c.bridge_origins.end());
  dev_connect.insert(dev_connect.end(), {s.dev_server, dev_ws, "https://*.supabase.co", "wss://*.supabase.co",
                                         s.chat, s.doh, "https://*.googleapis.com"});
  dev_connect.insert(dev_connect.end(), s.crash_ingest.begin(), s.crash_ingest.end());
  csp.dev_policy.directives = {
      {"default-src", {"'self'"}},
      {"script-src", {"'self'", "'wasm-unsafe-eval'", "'unsafe-inline'", "'unsafe-eval'"}},
      {"frame-src", {"'self'", s.web_host}},
      {"style-src", {"'self'", "'unsafe-inline'", s.font_styles}},
      {"font-src", {"'self'", "data:", s.font_files}},
      {"img-src", {"'self'", "data:", "blob:", s.dev_server}},
      {"worker-src", {"'self'", "blob:"}},
      {"connect-src", dev_connect},
  };
  // Browsers ignore 'unsafe-inline' in a directive that also has a hash or nonce, so adding either
  // to style-src would block the inline styles it permits.
  csp.exempt = {"style-src"};
  return csp;
}

std::string page_policy(const CspConfig& csp, const std::vector<std::string_view>& global_hashes,
                        const std::vector<std::string_view>& page_hashes, std::string_view nonce) {
  // Working on a copy keeps one page's hashes and nonce out of the next page's header.
  Policy p = csp.policy;
  for (auto& d : p.directives) {
    if (d.name != "script-src") continue;
    if (std::find(csp.exempt.begin(), csp.exempt.end(), d.name) != csp.exempt.end()) continue;
    // Hashes are added verbatim, so they must arrive quoted, in the 'sha256-...' form; the nonce
    // gets its quotes below.
    for (auto h : global_hashes) d.sources.emplace_back(h);
    for (auto h : page_hashes) d.sources.emplace_back(h);
    if (!nonce.empty()) d.sources.push_back("'nonce-" + std::string(nonce) + "'");
  }
  return p.text();
}

}  // namespace tallowind::app
