/*
 * Answers requests for an OAuth sign-in and a calendar API from state held in the Service object,
 * with switches under /admin/ that set consent, delays, expiry and planned failures.
 * Service::handle picks a handler by path; calendar calls go through api(), which applies planned
 * failures, checks the bearer token and then routes by path parts down to the calendar and event
 * operations. A sign-in runs from authorize() to a one-time code, which token() turns into a
 * refresh grant and an access token. Event changes end in touch(), whose shared counter feeds
 * etags, sync tokens and listing order. Deleted events stay stored as cancelled, so that a later
 * sync can report them.
 */
#include "service.hpp"

#include "recurrence.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <sstream>

namespace calendar {

namespace {

// The trailing slash counts: api() cuts off strlen(kApi), 13 characters, so the rest starts
// directly with the first path part.
const char* kApi = "/calendar/v3/";

// Packs three bytes into four characters of six bits and leaves out the '=' padding, so a tail of
// one byte gives two characters and a tail of two gives three. The bytes 0x4D 0x61 become v =
// 0x4D6100, then indexes 19, 22 and 4: "TWE".
std::string b64url(const unsigned char* data, size_t n) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  for (size_t i = 0; i < n; i += 3) {
    uint32_t v = uint32_t(data[i]) << 16;
    if (i + 1 < n) v |= uint32_t(data[i + 1]) << 8;
    if (i + 2 < n) v |= data[i + 2];
    out += alphabet[(v >> 18) & 63];
    out += alphabet[(v >> 12) & 63];
    if (i + 1 < n) out += alphabet[(v >> 6) & 63];
    if (i + 2 < n) out += alphabet[v & 63];
  }
  return out;
}

// The argument counts random bytes, not characters: 24 bytes give a 32-character token and 32
// bytes give 43. The alphabet needs no escaping in a URL.
std::string random_token(size_t bytes) {
  std::vector<unsigned char> b(bytes);
  RAND_bytes(b.data(), int(bytes));
  return b64url(b.data(), bytes);
}

// The double quote is escaped too, because authorize() puts the result inside double-quoted
// attributes. A single quote passes unchanged, so the result does not fit a single-quoted
// attribute.
std::string html_escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Codes from 500 up that are not listed share one text, and other unlisted ones, such as the 405
// sent for a wrong method, give "UNKNOWN".
const char* status_text(int status) {
  switch (status) {
    case 400: return "INVALID_ARGUMENT";
    case 401: return "UNAUTHENTICATED";
    case 403: return "PERMISSION_DENIED";
    case 404: return "NOT_FOUND";
    case 409: return "ALREADY_EXISTS";
    case 410: return "FAILED_PRECONDITION";
    case 412: return "FAILED_PRECONDITION";
    case 429: return "RESOURCE_EXHAUSTED";
    default: return status >= 500 ? "UNAVAILABLE" : "UNKNOWN";
  }
}

// The service's error envelope: {"error": {"errors": [{domain, reason, message}], code, message}}.
Response api_error(int status, const std::string& reason, const std::string& message, const std::string& domain = "global") {
  json item = {{"domain", domain}, {"reason", reason}, {"message", message}};
  // A 401 also says where the faulty credential was: in the Authorization header.
  if (status == 401) item.update({{"locationType", "header"}, {"location", "Authorization"}});
  return Response::json_body(status, {{"error", {{"errors", json::array({item})}, {"code", status}, {"message", message}, {"status", status_text(status)}}}});
}

// The OAuth endpoints answer with this flat shape, while the calendar API uses the nested envelope
// of api_error().
Response oauth_error(int status, const std::string& error, const std::string& description) {
  return Response::json_body(status, {{"error", error}, {"error_description", description}});
}

// Decodes form style, so '+' becomes a space. A '%' without two hex digits after it is copied as
// it stands: "a%2Fb" gives "a/b", while "50%" stays "50%".
std::string url_decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == '+') out += ' ';
    else if (s[i] == '%' && i + 2 < s.size() && isxdigit(s[i + 1]) && isxdigit(s[i + 2])) {
      out += char(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else out += s[i];
  }
  return out;
}

// Splits first and decodes each part afterwards, so an encoded slash (%2F) stays inside its part.
// Empty parts are dropped, which makes doubled and trailing slashes harmless to the part count.
std::vector<std::string> split_path(const std::string& p) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : p) {
    if (c == '/') {
      if (!cur.empty()) parts.push_back(url_decode(cur));
      cur.clear();
    } else cur += c;
  }
  if (!cur.empty()) parts.push_back(url_decode(cur));
  return parts;
}

// Gives an empty string for a missing key, so callers that must tell missing from empty use
// count() instead.
std::string get(const std::map<std::string, std::string>& m, const std::string& k) {
  auto it = m.find(k);
  return it == m.end() ? "" : it->second;
}

bool loopback_redirect(const std::string& uri) {
  // Desktop clients redirect to the plain-HTTP loopback address with a port of their own.
  for (const char* prefix : {"http://127.0.0.1:", "http://[::1]:", "http://localhost:"}) {
    std::string p = prefix;
    if (uri.rfind(p, 0) != 0) continue;
    size_t i = p.size(), digits = 0;
    while (i < uri.size() && isdigit(uri[i])) i++, digits++;
    // At least one port digit is required and only a path may follow it: ":8080" and ":8080/cb"
    // pass, while ":/cb" and ":8080.example" do not.
    return digits > 0 && (i == uri.size() || uri[i] == '/');
  }
  return false;
}

// Appends to a query the address already has, or starts one. The parameters come out in key order,
// since they are held in a sorted map.
std::string with_query(const std::string& uri, const std::map<std::string, std::string>& params) {
  std::string out = uri + (uri.find('?') == std::string::npos ? "?" : "&");
  bool first = true;
  for (const auto& [k, v] : params) {
    if (!first) out += "&";
    first = false;
    out += url_encode(k) + "=" + url_encode(v);
  }
  return out;
}

// A readable dateTime wins over a date when both are present, the same precedence as in time_ms(),
// so the two agree on what kind of time it is.
bool is_all_day(const json& t) { return t.is_object() && t.contains("date") && t["date"].is_string() && !(t.contains("dateTime") && t["dateTime"].is_string()); }

std::string zone_name(const json& t) {
  return t.is_object() && t.contains("timeZone") && t["timeZone"].is_string() ? t["timeZone"].get<std::string>() : "";
}

// Start instant of an event time ({date} or {dateTime}, a local one with its timeZone); false when
// neither is readable.
bool time_ms(const json& t, int64_t& ms) {
  if (!t.is_object()) return false;
  // Stays false when neither field is a string; otherwise the parser sets it.
  bool ok = false;
  if (t.contains("dateTime") && t["dateTime"].is_string()) ms = parse_time_ms(t["dateTime"], &ok, zone_name(t));
  else if (t.contains("date") && t["date"].is_string()) ms = date_ms(t["date"], &ok);
  return ok;
}

// The service answers a local date-time given with a zone with the zone's offset.
void with_offset(json& t) {
  if (!t.is_object() || !t.contains("dateTime") || !t["dateTime"].is_string()) return;
  bool has_offset = false;
  // This parse gets no zone, so its success shows whether the text carries an offset of its own.
  parse_time_ms(t["dateTime"], &has_offset);
  int64_t ms = 0;
  // Only a local text is rewritten, and only if its zone makes it readable; a text with an offset
  // keeps the caller's form.
  if (!has_offset && time_ms(t, ms)) t["dateTime"] = format_time(ms, zone_name(t));
}

}  // namespace

// Keeps the unreserved characters and writes every other byte as %XX, so a space becomes %20,
// never '+'. The loop variable must be unsigned: a negative char would be invalid for isalnum and
// would print as more than two hex digits.
std::string url_encode(const std::string& s) {
  std::string out;
  char buf[4];
  for (unsigned char c : s) {
    if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += char(c);
    else {
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

// Splits at '&' before decoding, so an encoded %26 stays part of its value. When a key is
// repeated, the last value wins.
std::map<std::string, std::string> parse_form(const std::string& body) {
  std::map<std::string, std::string> out;
  std::stringstream ss(body);
  std::string pair;
  while (std::getline(ss, pair, '&')) {
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    // Without '=' the whole pair is the key and the value is empty; only the first '=' separates,
    // so later ones belong to the value.
    out[url_decode(pair.substr(0, eq))] = eq == std::string::npos ? "" : url_decode(pair.substr(eq + 1));
  }
  return out;
}

// The 32 digest bytes become 43 characters without padding, the form a PKCE S256 challenge has,
// which lets token() compare the strings directly.
std::string sha256_base64url(const std::string& text) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), md, &n, EVP_sha256(), nullptr);
  return b64url(md, n);
}

Response Response::json_body(int status, const json& j) {
  Response r;
  r.status = status;
  r.content_type = "application/json; charset=UTF-8";
  r.body = j.dump();
  return r;
}

// Creates the primary calendar first, with the account's email as its id; find_calendar() relies
// on that id to resolve the alias "primary".
Service::Service(Options options) : options_(std::move(options)) {
  Calendar primary;
  primary.id = options_.email;
  primary.summary = options_.email;
  primary.primary = true;
  calendars_[primary.id] = primary;
  // The order is kept apart from the map, so that listings follow creation order, not id order.
  calendar_order_.push_back(primary.id);
  for (const auto& name : options_.extra_calendars) {
    Calendar c;
    // The id is random, so an extra calendar gets a different one each time a Service is built.
    c.id = new_id(26) + "@group.calendar.google.com";
    c.summary = name;
    calendars_[c.id] = c;
    calendar_order_.push_back(c.id);
  }
}

// Expiry checks and timestamps read the clock through here, so the offset set by advance_ms moves
// them all together.
int64_t Service::now_ms() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + clock_offset_ms_;
}

std::string Service::new_id(size_t length) {
  // event ids use the base32hex alphabet (lower case a-v and digits)
  static const char* alphabet = "abcdefghijklmnopqrstuv0123456789";
  std::vector<unsigned char> b(length);
  RAND_bytes(b.data(), int(length));
  std::string out;
  // There are 32 letters and 256 divides evenly by 32, so the modulo favours no letter. Each
  // character carries 5 random bits, 130 for the usual length of 26.
  for (auto c : b) out += alphabet[c % 32];
  return out;
}

// Logs the request before dispatch, so a query of the log under /admin/ counts itself as well. The
// body and headers are not logged.
Response Service::handle(const Request& req) {
  log_.push_back({{"method", req.method}, {"path", req.path}, {"query", req.query}});
  // Trims in large steps instead of one entry per request: the 20001st entry drops the oldest
  // 10000 and leaves 10001.
  if (log_.size() > 20000) log_.erase(log_.begin(), log_.begin() + 10000);
  Response r;
  if (req.path == "/o/oauth2/v2/auth") r = req.method == "POST" ? decide(req) : authorize(req);
  else if (req.path == "/token") r = token(req);
  else if (req.path == "/revoke") r = revoke(req);
  else if (req.path.rfind("/admin/", 0) == 0) r = admin(req);
  else if (req.path.rfind(kApi, 0) == 0) r = api(req);
  else r = api_error(404, "notFound", "Not Found");
  // The configured delay applies only where the handler has set none of its own. It covers every
  // path, the admin ones included.
  if (!r.delay_ms) r.delay_ms = delay_ms_;
  return r;
}

// ---- OAuth ------------------------------------------------------------------------------------

Response Service::authorize(const Request& req) {
  const auto& q = req.query;
  std::string client = get(q, "client_id"), redirect = get(q, "redirect_uri");
  // Shows an error in the browser itself, for the checks made before the redirect address has been
  // accepted.
  auto page = [](int status, const std::string& text) {
    Response r;
    r.status = status;
    r.content_type = "text/html; charset=UTF-8";
    r.body = "<!doctype html><title>Sign in</title><p>" + html_escape(text) + "</p>";
    return r;
  };
  // Faults of the client itself are shown, never redirected (the redirect address is not trusted yet).
  if (!options_.clients.count(client)) return page(401, "Error 401: invalid_client");
  if (!loopback_redirect(redirect)) return page(400, "Error 400: redirect_uri_mismatch");
  std::map<std::string, std::string> back;
  // The state goes back with success and failure alike, but only if the client sent one; an empty
  // one is returned as empty.
  if (q.count("state")) back["state"] = get(q, "state");
  // From here on errors travel to the client as a 302 to its redirect address, with the error name
  // in the query.
  auto fail = [&](const std::string& error) {
    back["error"] = error;
    Response r;
    r.status = 302;
    r.headers.push_back({"Location", with_query(redirect, back)});
    return r;
  };
  if (get(q, "response_type") != "code") return fail("unsupported_response_type");
  // PKCE is mandatory and only with S256, because token() always compares against a SHA-256
  // challenge.
  if (get(q, "code_challenge").empty() || get(q, "code_challenge_method") != "S256") return fail("invalid_request");
  if (get(q, "scope").find("calendar") == std::string::npos) return fail("invalid_scope");
  if (consent_ == "deny") return fail("access_denied");
  // "page" shows the form and waits for decide(); any value other than "deny" and "page" goes on
  // to issue a code at once.
  if (consent_ == "page") {
    Response r;
    r.content_type = "text/html; charset=UTF-8";
    std::string hidden;
    // The whole query travels as hidden fields, so the posted form holds all that decide() needs
    // to run authorize() again.
    for (const auto& [k, v] : q) hidden += "<input type=hidden name=\"" + html_escape(k) + "\" value=\"" + html_escape(v) + "\">";
    r.body = "<!doctype html><title>Calendar access</title><h1>Allow access to your calendar?</h1><p>" +
             html_escape(options_.email) + "</p><form method=post>" + hidden +
             "<button name=decision value=allow>Allow</button><button name=decision value=deny>Cancel</button></form>";
    return r;
  }
  std::string code = "4/" + random_token(24);
  // The code remembers client, redirect address and challenge, which token() checks again, and
  // expires after 600000 ms, ten minutes.
  codes_[code] = Code{client, redirect, get(q, "code_challenge"), now_ms() + 600000};
  back["code"] = code;
  back["scope"] = get(q, "scope");
  Response r;
  r.status = 302;
  r.headers.push_back({"Location", with_query(redirect, back)});
  return r;
}

// Handles the posted consent form by turning its fields back into a query and running authorize()
// a second time, so the same checks apply to the post as to the first request.
Response Service::decide(const Request& req) {
  Request as_get = req;
  as_get.query = parse_form(req.body);
  std::string decision = get(as_get.query, "decision");
  // The button's value is not a parameter of the authorization request, so it is taken out before
  // the rerun.
  as_get.query.erase("decision");
  std::string saved = consent_;
  // The button replaces the configured mode for this one call; with "page" still set, authorize()
  // would show the form again. Anything but "allow" counts as a refusal.
  consent_ = decision == "allow" ? "allow" : "deny";
  Response r = authorize(as_get);
  consent_ = saved;
  return r;
}

// Exchanges a one-time code or a refresh token for a new access token. The client is checked
// first, and a code or grant works only for the client it was issued to.
Response Service::token(const Request& req) {
  if (req.method != "POST") return oauth_error(405, "invalid_request", "Method not allowed");
  auto form = parse_form(req.body);
  std::string client = get(form, "client_id");
  auto known = options_.clients.find(client);
  // A client registered with an empty secret is a public one: it need not send a client_secret,
  // and one that is sent is ignored.
  if (known == options_.clients.end() || (!known->second.empty() && get(form, "client_secret") != known->second))
    return oauth_error(401, "invalid_client", "The OAuth client was not found.");
  std::string grant = get(form, "grant_type");
  std::string refresh;
  if (grant == "authorization_code") {
    auto it = codes_.find(get(form, "code"));
    if (it == codes_.end() || it->second.expires_ms < now_ms() || it->second.client_id != client)
      return oauth_error(400, "invalid_grant", "Malformed auth code.");
    // Copied because the entry is erased before its fields are checked. A wrong redirect address
    // or verifier therefore uses up the code, and the sign-in must start again.
    Code c = it->second;
    codes_.erase(it);  // single use
    if (c.redirect_uri != get(form, "redirect_uri")) return oauth_error(400, "redirect_uri_mismatch", "Bad Request");
    // Hashing the verifier must reproduce the challenge given to authorize(), which ties the
    // exchange to the client that began the sign-in.
    if (sha256_base64url(get(form, "code_verifier")) != c.challenge) return oauth_error(400, "invalid_grant", "Invalid code verifier.");
    refresh = "1//" + random_token(32);
    grants_[refresh] = Grant{client, refresh, false};
  } else if (grant == "refresh_token") {
    refresh = get(form, "refresh_token");
    auto it = grants_.find(refresh);
    // Unknown, revoked and foreign refresh tokens get the same answer, so the caller cannot tell
    // the cases apart.
    if (it == grants_.end() || it->second.revoked || it->second.client_id != client)
      return oauth_error(400, "invalid_grant", "Token has been expired or revoked.");
  } else {
    return oauth_error(400, "unsupported_grant_type", "Invalid grant_type: " + grant);
  }
  std::string access = "ya29." + random_token(32);
  // The access token records its refresh token, so that revoke() can find it. The lifetime is in
  // seconds and the stored expiry in milliseconds: 3600 adds 3600000.
  access_[access] = Access{refresh, now_ms() + access_ttl_s_ * 1000};
  json answer = {{"access_token", access}, {"expires_in", access_ttl_s_}, {"token_type", "Bearer"},
                 {"scope", "openid https://www.googleapis.com/auth/userinfo.email https://www.googleapis.com/auth/calendar.events "
                           "https://www.googleapis.com/auth/calendar.calendarlist.readonly https://www.googleapis.com/auth/calendar.calendars"}};
  // A refresh hands back neither a refresh token nor an id_token; the client goes on using the
  // refresh token it has.
  if (grant == "authorization_code") {
    answer["refresh_token"] = refresh;
    json header = {{"alg", "RS256"}, {"typ", "JWT"}};
    // The sub claim is derived from the email by hashing, so it stays the same for one account
    // while the process runs. The iat and exp claims are in seconds, one hour apart.
    json claims = {{"iss", "https://accounts.google.com"}, {"aud", client}, {"sub", "1" + std::to_string(std::hash<std::string>()(options_.email) % 100000000000ULL)},
                   {"email", options_.email}, {"email_verified", true}, {"iat", now_ms() / 1000}, {"exp", now_ms() / 1000 + 3600}};
    std::string h = header.dump(), c = claims.dump();
    answer["id_token"] = b64url((const unsigned char*)h.data(), h.size()) + "." + b64url((const unsigned char*)c.data(), c.size()) + ".stand-in";
  }
  return Response::json_body(200, answer);
}

// Accepts either kind of token, from the form or else from the query. A refresh token takes its
// access tokens with it, while an access token goes alone and leaves the grant usable.
Response Service::revoke(const Request& req) {
  if (req.method != "POST") return oauth_error(405, "invalid_request", "Method not allowed");
  auto form = parse_form(req.body);
  std::string t = get(form, "token");
  if (t.empty()) t = get(req.query, "token");
  auto g = grants_.find(t);
  if (g != grants_.end()) {
    // The grant is marked, not erased, so revoking it twice still answers 200. Its access tokens
    // have to be erased as well, because api() looks only at access_ and never at the grant.
    g->second.revoked = true;
    for (auto it = access_.begin(); it != access_.end();)
      it = it->second.refresh_token == t ? access_.erase(it) : std::next(it);
    return Response::json_body(200, json::object());
  }
  if (access_.erase(t)) return Response::json_body(200, json::object());
  return oauth_error(400, "invalid_token", "Token expired or revoked");
}

// ---- local switches ---------------------------------------------------------------------------

Response Service::admin(const Request& req) {
  // An empty body counts as an empty object, and parsing without exceptions turns bad JSON into a
  // discarded value that the next line rejects.
  auto body = json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return Response::json_body(400, {{"error", "expected a JSON object"}});
  std::string what = req.path.substr(7);
  if (what == "config" && req.method == "POST") {
    if (body.contains("consent")) consent_ = body["consent"].get<std::string>();
    if (body.contains("access_ttl_s")) access_ttl_s_ = body["access_ttl_s"].get<int64_t>();
    if (body.contains("delay_ms")) delay_ms_ = body["delay_ms"].get<int>();
    // list_events() compares the epoch inside a sync token with this counter, so raising it makes
    // all tokens given out so far answer 410.
    if (body.value("expire_sync_tokens", false)) sync_epoch_++;
    if (body.value("expire_access_tokens", false)) access_.clear();
    if (body.value("revoke_grants", false)) {
      for (auto& [k, g] : grants_) g.revoked = true;
      // Without this, access tokens already issued would go on working until they expire, although
      // their grants are revoked.
      access_.clear();
    }
    // Steps add up: two calls with 1000 put the clock 2000 ms ahead.
    if (body.contains("advance_ms")) clock_offset_ms_ += body["advance_ms"].get<int64_t>();
    if (body.contains("fail")) {
      for (const auto& f : body["fail"]) {
        Failure x;
        x.status = f.value("status", 500);
        x.count = f.value("count", 1);
        x.path = f.value("path", "");
        x.method = f.value("method", "");
        x.retry_after = f.value("retry_after", 0);
        x.reason = f.value("reason", "");
        // Rules are queued in the order given, and api() uses the first that matches. An empty
        // path or method matches any request.
        failures_.push_back(x);
      }
    }
    return Response::json_body(200, {{"ok", true}});
  }
  if (what == "access-token" && req.method == "POST") {
    std::string access = "ya29." + random_token(32);
    // The refresh token is left empty, so this access token belongs to no grant; revoking a single
    // grant leaves it valid, while revoke_grants clears it.
    access_[access] = Access{"", now_ms() + access_ttl_s_ * 1000};
    return Response::json_body(200, {{"access_token", access}});
  }
  if (what == "state" && req.method == "GET") {
    json cals = json::array();
    for (const auto& id : calendar_order_) {
      const Calendar& c = calendars_[id];
      json events = json::array();
      // Lists stored events as they are: cancelled ones are included and series are not expanded.
      // Deleted calendars appear too, with their flag.
      for (const auto& [eid, e] : c.events) events.push_back(e.body);
      cals.push_back({{"id", c.id}, {"summary", c.summary}, {"deleted", c.deleted}, {"events", events}});
    }
    int live = 0;
    for (const auto& [k, g] : grants_) live += g.revoked ? 0 : 1;
    return Response::json_body(200, {{"calendars", cals}, {"liveGrants", live}, {"requests", log_.size()}});
  }
  if (what == "requests") {
    if (req.method == "DELETE") log_.clear();
    return Response::json_body(200, {{"requests", log_}});
  }
  return Response::json_body(404, {{"error", "no such switch"}});
}

// ---- calendar API -----------------------------------------------------------------------------

Service::Calendar* Service::find_calendar(const std::string& id) {
  // "primary" is an alias for the calendar whose id is the account's email. A deleted calendar is
  // still in the map but yields null, so callers answer as for an unknown id.
  std::string key = id == "primary" ? options_.email : id;
  auto it = calendars_.find(key);
  return it == calendars_.end() || it->second.deleted ? nullptr : &it->second;
}

json Service::calendar_entry(const Calendar& c) const {
  // The etag is derived from the id alone, so it does not change when the calendar's contents do.
  json e = {{"kind", "calendar#calendarListEntry"}, {"etag", "\"" + std::to_string(std::hash<std::string>()(c.id) % 1000000007) + "\""},
            {"id", c.id}, {"summary", c.summary}, {"timeZone", c.time_zone}, {"accessRole", "owner"},
            {"defaultReminders", json::array()}};
  if (c.primary) e["primary"] = true;
  return e;
}

// Stamps a change with the next value of the counter shared by all calendars. Every stored change
// must pass here, or a sync would miss it and the etag would stay the same. Counter value 5 gives
// the etag 3000000000000005, in quotes.
void Service::touch(Event& e) {
  e.seq = ++seq_;
  e.body["etag"] = "\"" + std::to_string(3000000000000000LL + e.seq) + "\"";
  e.body["updated"] = format_time(now_ms(), "UTC");
}

Response Service::api(const Request& req) {
  // Planned failures come before the token check, so they reach callers with no valid token as
  // well. The path is matched as a substring anywhere in the request path, the method exactly.
  for (auto it = failures_.begin(); it != failures_.end(); ++it) {
    if (!it->path.empty() && req.path.find(it->path) == std::string::npos) continue;
    if (!it->method.empty() && it->method != req.method) continue;
    // Copied because the next line may erase the rule while its fields are still needed.
    Failure f = *it;
    // With a count of 2 the first match leaves 1 and the second removes the rule; a count of 0 or
    // less still fires once. Returning below keeps the loop from using an erased iterator.
    if (--it->count <= 0) failures_.erase(it);
    std::string reason = f.reason;
    if (reason.empty()) {
      // Without a reason of its own, the rule gets one that fits its status.
      reason = f.status == 401 ? "authError" : f.status == 403 ? "rateLimitExceeded" : f.status == 404 ? "notFound"
             : f.status == 410 ? "fullSyncRequired" : f.status == 429 ? "rateLimitExceeded" : "backendError";
    }
    Response r = api_error(f.status, reason, f.status == 429 ? "Rate Limit Exceeded" : "Injected failure",
                           f.status == 403 || f.status == 429 ? "usageLimits" : "global");
    if (f.retry_after > 0) r.headers.push_back({"Retry-After", std::to_string(f.retry_after)});
    return r;
  }
  // The lookup is case-sensitive, so header names must be stored in lower case.
  std::string auth = get(req.headers, "authorization");
  auto a = auth.rfind("Bearer ", 0) == 0 ? access_.find(auth.substr(7)) : access_.end();
  // A token is already invalid at the exact millisecond of its expiry, and an expired one gets the
  // same answer as an unknown one.
  if (a == access_.end() || a->second.expires_ms <= now_ms())
    return api_error(401, "authError", "Invalid Credentials");
  auto parts = split_path(req.path.substr(strlen(kApi)));
  if (parts.size() >= 2 && parts[0] == "users" && parts[1] == "me" && (parts.size() == 2 || parts[2] == "calendarList"))
    return calendar_list(parts, req);
  if (!parts.empty() && parts[0] == "calendars") return calendars(parts, req);
  return api_error(404, "notFound", "Not Found");
}

Response Service::calendar_list(const std::vector<std::string>& parts, const Request& req) {
  if (req.method != "GET") return api_error(405, "methodNotAllowed", "Method Not Allowed");
  // Three parts ask for the whole list, four for the entry named by the last part.
  if (parts.size() == 3) {
    json items = json::array();
    for (const auto& id : calendar_order_)
      if (!calendars_[id].deleted) items.push_back(calendar_entry(calendars_[id]));
    return Response::json_body(200, {{"kind", "calendar#calendarList"}, {"etag", "\"p3" + std::to_string(seq_) + "\""},
                                     {"nextSyncToken", "cl-" + std::to_string(seq_)}, {"items", items}});
  }
  if (parts.size() == 4) {
    Calendar* c = find_calendar(parts[3]);
    if (!c) return api_error(404, "notFound", "Not Found");
    return Response::json_body(200, calendar_entry(*c));
  }
  return api_error(404, "notFound", "Not Found");
}

// One part addresses the collection, two a single calendar, and three or more go on to events().
Response Service::calendars(const std::vector<std::string>& parts, const Request& req) {
  if (parts.size() == 1) {
    if (req.method != "POST") return api_error(405, "methodNotAllowed", "Method Not Allowed");
    auto body = json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) return api_error(400, "parseError", "Parse Error");
    if (!body.contains("summary") || !body["summary"].is_string() || body["summary"].get<std::string>().empty())
      return api_error(400, "required", "Missing title.");
    Calendar c;
    c.id = new_id(26) + "@group.calendar.google.com";
    c.summary = body["summary"];
    if (body.contains("timeZone") && body["timeZone"].is_string()) c.time_zone = body["timeZone"];
    calendars_[c.id] = c;
    calendar_order_.push_back(c.id);
    // Moves the shared counter, which changes the etag and sync token of the calendar list.
    ++seq_;
    return Response::json_body(200, {{"kind", "calendar#calendar"}, {"etag", "\"" + std::to_string(seq_) + "\""}, {"id", c.id},
                                     {"summary", c.summary}, {"timeZone", c.time_zone}});
  }
  Calendar* cal = find_calendar(parts[1]);
  if (!cal) return api_error(404, "notFound", "Not Found");
  if (parts.size() == 2) {
    if (req.method == "GET")
      return Response::json_body(200, {{"kind", "calendar#calendar"}, {"id", cal->id}, {"summary", cal->summary}, {"timeZone", cal->time_zone}});
    if (req.method == "DELETE") {
      if (cal->primary) return api_error(400, "cannotDeletePrimaryCalendar", "Cannot delete primary calendar.");
      // Only marked: the entry and its events stay in the map, while find_calendar() and the
      // calendar list stop showing it.
      cal->deleted = true;
      Response r;
      r.status = 204;
      return r;
    }
    return api_error(405, "methodNotAllowed", "Method Not Allowed");
  }
  if (parts[2] == "events") return events(*cal, parts, req);
  return api_error(404, "notFound", "Not Found");
}

// Decides whether an id names an occurrence of a stored series, written as master id, underscore
// and original start. "abcde_20240305T090000Z" means the occurrence of abcde at 09:00 UTC on 5
// March 2024; an all-day series uses only "20240305". The original start comes back in the
// master's own form, a date or a date-time with zone.
bool Service::instance_of(Calendar& cal, const std::string& id, std::string& master_id, json& original_start) {
  auto us = id.rfind('_');
  if (us == std::string::npos) return false;
  master_id = id.substr(0, us);
  std::string suffix = id.substr(us + 1);
  auto m = cal.events.find(master_id);
  // Only a stored event with a recurrence can have occurrences, so an id built on a single event
  // is refused.
  if (m == cal.events.end() || !m->second.body.contains("recurrence")) return false;
  const json& start = m->second.body["start"];
  bool all_day = is_all_day(start);
  std::string zone = start.value("timeZone", "UTC");
  std::vector<std::string> lines = m->second.body["recurrence"].get<std::vector<std::string>>();
  int64_t at;
  if (all_day) {
    // Eight characters, YYYYMMDD. The length check comes before the substr calls, which would
    // throw on a suffix too short for them.
    if (suffix.size() != 8) return false;
    bool ok;
    at = date_ms(suffix.substr(0, 4) + "-" + suffix.substr(4, 2) + "-" + suffix.substr(6, 2), &ok);
    if (!ok) return false;
  } else {
    // Sixteen characters, YYYYMMDDTHHMMSSZ; the offsets below step over the 'T' at index 8.
    if (suffix.size() != 16) return false;
    bool ok;
    at = parse_time_ms(suffix.substr(0, 4) + "-" + suffix.substr(4, 2) + "-" + suffix.substr(6, 2) + "T" + suffix.substr(9, 2) + ":" +
                           suffix.substr(11, 2) + ":" + suffix.substr(13, 2) + "Z", &ok);
    if (!ok) return false;
  }
  // Expanding a window of a single instant asks the rule itself whether it has an occurrence
  // there; a well-formed suffix alone is not enough.
  auto occ = expand(lines, all_day ? start["date"].get<std::string>() : start["dateTime"].get<std::string>(), all_day, zone, at, at);
  if (occ.empty() || occ[0].start_ms != at) return false;
  original_start = all_day ? json{{"date", occ[0].key}} : json{{"dateTime", occ[0].key}, {"timeZone", zone}};
  return true;
}

// Builds the full body of one occurrence. instance_of() checks the id and gives the original
// start, then instances() is asked for that instant alone.
bool Service::occurrence(Calendar& cal, const std::string& id, json& out) {
  std::string master_id;
  json original;
  if (!instance_of(cal, id, master_id, original)) return false;
  int64_t at = 0;
  if (!time_ms(original, at)) return false;
  // Cancelled exceptions are let through here, and the result is matched by original start, since
  // an exception may have been moved to another time.
  for (auto& inst : instances(cal, cal.events[master_id], at, at, true)) {
    int64_t t = 0;
    if (time_ms(inst["originalStartTime"], t) && t == at) {
      out = std::move(inst);
      return true;
    }
  }
  return false;
}

// Expands a series into event bodies for a time range. An exception stored under the occurrence's
// id takes the place of the generated one. Because the id holds the original start, a moved
// exception is still selected by its old slot and not by its new time.
std::vector<json> Service::instances(const Calendar& cal, const Event& master, int64_t from_ms, int64_t to_ms, bool show_deleted) {
  std::vector<json> out;
  const json& b = master.body;
  const json& start = b["start"];
  bool all_day = is_all_day(start);
  std::string zone = start.value("timeZone", "UTC");
  int64_t s0 = 0, e0 = 0;
  // A master without a readable start and end or without a recurrence list has no occurrences; the
  // result is empty, not an error.
  if (!time_ms(start, s0) || !time_ms(b["end"], e0) || !b["recurrence"].is_array()) return out;
  std::vector<std::string> lines;
  for (const auto& l : b["recurrence"])
    if (l.is_string()) lines.push_back(l);
  auto occ = expand(lines, all_day ? start["date"].get<std::string>() : start["dateTime"].get<std::string>(), all_day, zone, from_ms, to_ms);
  for (const auto& o : occ) {
    // The id must match the form instance_of() takes apart: the key "2024-03-05" becomes
    // "20240305" for an all-day series, and a timed one uses the UTC start.
    std::string id = b["id"].get<std::string>() + "_" + (all_day ? o.key.substr(0, 4) + o.key.substr(5, 2) + o.key.substr(8, 2) : format_utc_compact(o.start_ms));
    auto ex = cal.events.find(id);
    if (ex != cal.events.end()) {
      // A cancelled exception hides its occurrence unless deleted ones are asked for; either way
      // no generated copy replaces it.
      if (show_deleted || ex->second.body.value("status", "") != "cancelled") out.push_back(ex->second.body);
      continue;
    }
    // An occurrence starts as a copy of the master and then loses the rule and gets its own id and
    // times, so title and other fields are inherited.
    json inst = b;
    inst.erase("recurrence");
    inst["id"] = id;
    inst["recurringEventId"] = b["id"];
    if (all_day) {
      inst["originalStartTime"] = {{"date", o.key}};
      inst["start"] = {{"date", o.key}};
      // The master's length is added to the occurrence's start: a series from 5 to 7 March has an
      // occurrence on 12 March that ends on the 14th. Only the first ten characters, the date, are
      // kept.
      inst["end"] = {{"date", format_time(o.start_ms + (e0 - s0), "UTC").substr(0, 10)}};
    } else {
      inst["originalStartTime"] = {{"dateTime", o.key}, {"timeZone", zone}};
      inst["start"] = {{"dateTime", o.key}, {"timeZone", zone}};
      // The length is added as elapsed time, so a one-hour event lasts one hour even when the
      // zone's offset changes during it.
      inst["end"] = {{"dateTime", format_time(o.start_ms + (e0 - s0), zone)}, {"timeZone", zone}};
    }
    out.push_back(inst);
  }
  return out;
}

// Cuts one page out of a finished result and stores the rest under a token. The key is empty for a
// first page and holds the page token for a later one.
Response Service::page_answer(const std::string& kind, Page page, const std::string& key) {
  size_t end = std::min(page.items.size(), page.offset + size_t(page.max));
  json items = json::array();
  // With 600 items and a maximum of 250, the pages hold items 0 to 249, 250 to 499 and 500 to 599.
  for (size_t i = page.offset; i < end; i++) items.push_back(page.items[i]);
  const Calendar& cal = calendars_[page.calendar_id];
  json answer = {{"kind", kind}, {"etag", "\"p" + std::to_string(seq_) + "\""}, {"summary", cal.summary},
                 {"updated", format_time(now_ms(), "UTC")}, {"timeZone", cal.time_zone}, {"accessRole", "owner"},
                 {"defaultReminders", json::array()}, {"items", items}};
  if (end < page.items.size()) {
    std::string token = key.empty() ? "pg" + random_token(18) : key;
    // The stored offset moves on while a token already in use is kept, so one token serves the
    // whole listing.
    page.offset = end;
    answer["nextPageToken"] = token;
    pages_[token] = std::move(page);
  } else {
    // The last page drops the stored listing, and only it carries the sync token, so a client that
    // stops early has nothing to sync from.
    if (!key.empty()) pages_.erase(key);
    if (!page.next_sync.empty()) answer["nextSyncToken"] = page.next_sync;
  }
  return Response::json_body(200, answer);
}

// Three parts address the collection, four a single event, and five ending in "instances" the
// occurrences of a series.
Response Service::events(Calendar& cal, const std::vector<std::string>& parts, const Request& req) {
  if (parts.size() == 3) {
    if (req.method == "GET") return list_events(cal, req);
    if (req.method == "POST") return insert_event(cal, req);
    return api_error(405, "methodNotAllowed", "Method Not Allowed");
  }
  const std::string& id = parts[3];
  if (parts.size() == 5 && parts[4] == "instances") {
    auto m = cal.events.find(id);
    // Only stored events are looked up here, so the id must be that of the series itself.
    if (m == cal.events.end() || m->second.body.value("status", "") == "cancelled") return api_error(404, "notFound", "Not Found");
    if (!m->second.body.contains("recurrence")) return api_error(400, "invalid", "The event is not recurring.");
    return list_instances(cal, m->second, req);
  }
  if (parts.size() != 4) return api_error(404, "notFound", "Not Found");
  if (req.method == "GET") {
    auto it = cal.events.find(id);
    // A stored event is returned even if cancelled. This lookup comes first so that an exception
    // wins over the generated occurrence.
    if (it != cal.events.end()) return Response::json_body(200, it->second.body);
    json inst;
    if (!occurrence(cal, id, inst)) return api_error(404, "notFound", "Not Found");
    return Response::json_body(200, inst);
  }
  if (req.method == "PATCH" || req.method == "PUT") return patch_event(cal, id, req);
  if (req.method == "DELETE") return delete_event(cal, id, req);
  return api_error(405, "methodNotAllowed", "Method Not Allowed");
}

Response Service::list_events(Calendar& cal, const Request& req) {
  const auto& q = req.query;
  int max = 250;
  // Text that is no number reads as 0 and is raised to 1; values above 2500 are cut to 2500.
  if (q.count("maxResults")) max = std::clamp(std::atoi(get(q, "maxResults").c_str()), 1, 2500);
  std::string page_token = get(q, "pageToken");
  if (!page_token.empty()) {
    auto it = pages_.find(page_token);
    // A page token is good only for the calendar it was issued for.
    if (it == pages_.end() || it->second.calendar_id != cal.id) return api_error(400, "invalid", "Invalid page token value.");
    // A later page comes from the items gathered by the first request; the other query parameters
    // are not read again, except maxResults.
    Page p = it->second;
    p.max = max;
    return page_answer("calendar#events", p, page_token);
  }
  std::string sync = get(q, "syncToken");
  bool show_deleted = get(q, "showDeleted") == "true";
  bool single = get(q, "singleEvents") == "true";
  Page p;
  p.calendar_id = cal.id;
  p.max = max;
  // Fixed when the first page is built. Changes made while the client is still paging get higher
  // numbers and so turn up in the next sync.
  p.next_sync = "st" + std::to_string(sync_epoch_) + "-" + std::to_string(seq_);
  int64_t since = -1;
  if (!sync.empty()) {
    if (q.count("timeMin") || q.count("timeMax") || q.count("q") || q.count("orderBy"))
      return api_error(400, "invalid", "Sync token cannot be used with other query parameters.");
    long long epoch = -1, n = -1;
    if (std::sscanf(sync.c_str(), "st%lld-%lld", &epoch, &n) != 2) n = -1;
    // "st1-42" reads as epoch 1 and counter 42. Unreadable tokens, those of another epoch and
    // those ahead of the counter all get 410, which sends the client back to a full listing.
    if (n < 0 || epoch != sync_epoch_ || n > seq_)
      return api_error(410, "fullSyncRequired", "Sync token is no longer valid, a full sync is required.");
    since = n;
  }
  // The lowest value means that no lower bound was given.
  int64_t time_min = INT64_MIN;
  if (q.count("timeMin")) {
    bool ok;
    time_min = parse_time_ms(get(q, "timeMin"), &ok);
    if (!ok) return api_error(400, "badRequest", "Bad Request");
  }
  std::vector<const Event*> chosen;
  for (const auto& [eid, e] : cal.events) {
    // A sync passes over the filters below: with a token for 42, an event numbered 42 is already
    // known and one numbered 43 is sent, whether it is live or cancelled.
    if (since >= 0) {
      if (e.seq > since) chosen.push_back(&e);  // changes since the token, removals included
      continue;
    }
    bool cancelled = e.body.value("status", "") == "cancelled";
    // cancelled occurrences of a series still come with a plain listing (singleEvents and showDeleted off)
    if (cancelled && !show_deleted && (single || !e.body.contains("recurringEventId"))) continue;
    int64_t end = 0;
    // An event ending exactly at timeMin is left out. A series is exempt, because its stored end
    // is that of the first occurrence and later ones may still fall in range.
    if (time_min != INT64_MIN && !e.body.contains("recurrence") && time_ms(e.body["end"], end) && end <= time_min) continue;
    chosen.push_back(&e);
  }
  // The map is ordered by id, so this puts the oldest change first. The shared counter gives each
  // touched event a number of its own, so there are no ties.
  std::sort(chosen.begin(), chosen.end(), [](const Event* a, const Event* b) { return a->seq < b->seq; });
  for (const Event* e : chosen) {
    if (single && e->body.contains("recurrence") && e->body.value("status", "") != "cancelled") {
      // A rule may have no end, so the expansion stops 400 days after the current time. Without
      // timeMin it starts at the epoch.
      for (auto& inst : instances(cal, *e, time_min == INT64_MIN ? 0 : time_min, now_ms() + 400LL * 86400000, false)) p.items.push_back(inst);
    } else {
      p.items.push_back(e->body);
    }
  }
  return page_answer("calendar#events", std::move(p), "");
}

Response Service::list_instances(Calendar& cal, const Event& master, const Request& req) {
  const auto& q = req.query;
  int max = 250;
  if (q.count("maxResults")) max = std::clamp(std::atoi(get(q, "maxResults").c_str()), 1, 2500);
  std::string page_token = get(q, "pageToken");
  if (!page_token.empty()) {
    auto it = pages_.find(page_token);
    if (it == pages_.end() || it->second.calendar_id != cal.id) return api_error(400, "invalid", "Invalid page token value.");
    Page p = it->second;
    p.max = max;
    return page_answer("calendar#events", p, page_token);
  }
  // Starts true because neither bound need be given, in which case no parse sets it.
  bool ok = true;
  // Halved extremes stand for an open end and leave room for arithmetic on the bounds without
  // overflow.
  int64_t from = q.count("timeMin") ? parse_time_ms(get(q, "timeMin"), &ok) : INT64_MIN / 2;
  if (!ok) return api_error(400, "badRequest", "Bad Request");
  int64_t to = q.count("timeMax") ? parse_time_ms(get(q, "timeMax"), &ok) : INT64_MAX / 2;
  if (!ok) return api_error(400, "badRequest", "Bad Request");
  std::string original = get(q, "originalStart");
  int64_t original_ms = 0;
  if (!original.empty()) {
    // Ten characters are a plain date such as "2024-03-05"; anything else is read as a date-time.
    original_ms = original.size() == 10 ? date_ms(original, &ok) : parse_time_ms(original, &ok);
    if (!ok) return api_error(400, "badRequest", "Bad Request");
    // The original start replaces timeMin and timeMax, so only its own slot is expanded.
    from = original_ms;
    to = original_ms;
  }
  Page p;
  p.calendar_id = cal.id;
  p.max = max;
  for (auto& inst : instances(cal, master, from, to, get(q, "showDeleted") == "true")) {
    if (!original.empty()) {
      int64_t t = 0;
      // The comparison uses the original start, so an occurrence that was moved is still found
      // under its old time.
      if (!time_ms(inst["originalStartTime"], t) || t != original_ms) continue;
    }
    // No sync token is set on this page, so the last answer of an instances listing carries none.
    p.items.push_back(inst);
  }
  return page_answer("calendar#events", std::move(p), "");
}

Response Service::insert_event(Calendar& cal, const Request& req) {
  auto body = json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return api_error(400, "parseError", "Parse Error");
  int64_t s = 0, e = 0;
  // A local date-time without a usable zone fails here as well, since it names no instant.
  if (!body.contains("start") || !body.contains("end") || !time_ms(body["start"], s) || !time_ms(body["end"], e))
    return api_error(400, "required", "Missing time zone definition for start time.");
  // Equal start and end are accepted; only an end before the start is refused.
  if (e < s) return api_error(400, "timeRangeEmpty", "The specified time range is empty.");
  if (body.contains("recurrence") && !body["recurrence"].is_array()) return api_error(400, "invalid", "Invalid recurrence rule.");
  std::string id;
  if (body.contains("id") && body["id"].is_string()) {
    id = body["id"];
    // An id given by the caller must use the same letters as new_id(), a to v and digits. An
    // underscore is thus ruled out, which keeps it free to separate a series from its occurrence's
    // start.
    bool valid = id.size() >= 5 && id.size() <= 1024 &&
                 std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'a' && c <= 'v') || isdigit(c); });
    if (!valid) return api_error(400, "invalid", "Invalid resource id value.");
    // Cancelled events are still in the map, so the id of a deleted event cannot be used again.
    if (cal.events.count(id)) return api_error(409, "duplicate", "The requested identifier already exists.");
  } else {
    id = new_id(26);
  }
  for (auto* k : {"start", "end"})
    if (body[k].is_object()) {
      // Explicit nulls, such as a null date beside a dateTime, are removed so that the stored
      // event holds only the fields in use.
      for (auto it = body[k].begin(); it != body[k].end();)
        it = it.value().is_null() ? body[k].erase(it) : std::next(it);
      with_offset(body[k]);
    }
  Event ev;
  // The caller's body goes in first, so the fields set below overwrite whatever it sent for them.
  ev.body = body;
  ev.body["kind"] = "calendar#event";
  ev.body["id"] = id;
  ev.body["status"] = "confirmed";
  ev.body["created"] = format_time(now_ms(), "UTC");
  ev.body["iCalUID"] = id + "@google.com";
  ev.body["sequence"] = 0;
  ev.body["creator"] = {{"email", options_.email}, {"self", true}};
  ev.body["organizer"] = {{"email", cal.id}, {"self", true}};
  ev.body["htmlLink"] = "http://127.0.0.1/event?eid=" + id;
  if (!ev.body.contains("reminders")) ev.body["reminders"] = {{"useDefault", true}};
  // Stamped before it is stored, so that the stored copy and the answer show the same etag.
  touch(ev);
  cal.events[id] = ev;
  return Response::json_body(200, ev.body);
}

// Serves PATCH and PUT, for stored events and for occurrences that exist only through their
// series.
Response Service::patch_event(Calendar& cal, const std::string& id, const Request& req) {
  auto body = json::parse(req.body.empty() ? "{}" : req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return api_error(400, "parseError", "Parse Error");
  auto it = cal.events.find(id);
  if (it == cal.events.end()) {
    // the first change of one occurrence makes it an exception of its own
    Event ev;
    if (!occurrence(cal, id, ev.body)) return api_error(404, "notFound", "Not Found");
    touch(ev);
    it = cal.events.emplace(id, ev).first;
  }
  Event& ev = it->second;
  std::string if_match = get(req.headers, "if-match");
  // If-Match is optional, and "*" matches any etag.
  if (!if_match.empty() && if_match != "*" && if_match != ev.body.value("etag", ""))
    return api_error(412, "conditionNotMet", "Precondition Failed");
  // A cancelled event refuses changes except one that sets its status to "confirmed", which
  // restores it.
  if (ev.body.value("status", "") == "cancelled" && body.value("status", "") != "confirmed")
    return api_error(410, "deleted", "Resource has been deleted");
  // Works on a copy, so a change that fails the checks on its times leaves the event's body as it
  // was.
  json next = ev.body;
  if (req.method == "PUT") {
    // PUT replaces the event, but these fields belong to the service and keep their stored values.
    // The last two tie an exception to its series and slot.
    for (const char* keep : {"kind", "id", "created", "iCalUID", "creator", "organizer", "htmlLink", "recurringEventId", "originalStartTime"})
      if (next.contains(keep)) body[keep] = next[keep];
    next = body;
  } else {
    // PATCH merges at the top level only: null removes a field, and any other value replaces it
    // whole, so a new start must carry its own timeZone.
    for (auto& [k, v] : body.items()) {
      if (v.is_null()) next.erase(k);
      else next[k] = v;
    }
  }
  for (auto* k : {"start", "end"})
    if (next.contains(k) && next[k].is_object()) {
      for (auto x = next[k].begin(); x != next[k].end();)
        x = x.value().is_null() ? next[k].erase(x) : std::next(x);
      with_offset(next[k]);
    }
  int64_t s = 0, e = 0;
  // The merged result is checked, not the request, so changing the start alone is tested against
  // the stored end.
  if (!time_ms(next["start"], s) || !time_ms(next["end"], e)) return api_error(400, "required", "Missing time zone definition for start time.");
  if (e < s) return api_error(400, "timeRangeEmpty", "The specified time range is empty.");
  // The id is also the map key and must not follow a different one in the request.
  next["id"] = id;
  next["sequence"] = next.value("sequence", 0) + 1;
  ev.body = next;
  touch(ev);
  return Response::json_body(200, ev.body);
}

// Deletes by marking as cancelled, so that syncs can report the removal and an occurrence stays
// hidden.
Response Service::delete_event(Calendar& cal, const std::string& id, const Request& req) {
  auto it = cal.events.find(id);
  if (it == cal.events.end()) {
    std::string master_id;
    json original;
    if (!instance_of(cal, id, master_id, original)) return api_error(404, "notFound", "Not Found");
    Event ev;
    // A generated occurrence has no entry to mark, so a short one is stored under its id, where
    // instances() finds it and leaves the slot out. It has no start or end; restoring it later
    // needs both in the request.
    ev.body = {{"kind", "calendar#event"}, {"id", id}, {"recurringEventId", master_id}, {"originalStartTime", original}};
    it = cal.events.emplace(id, ev).first;
  } else if (it->second.body.value("status", "") == "cancelled") {
    return api_error(410, "deleted", "Resource has been deleted");
  }
  std::string if_match = get(req.headers, "if-match");
  // The entry just made for an occurrence has no etag yet, so If-Match is not applied to it.
  if (!if_match.empty() && if_match != "*" && it->second.body.contains("etag") && if_match != it->second.body.value("etag", ""))
    return api_error(412, "conditionNotMet", "Precondition Failed");
  it->second.body["status"] = "cancelled";
  touch(it->second);
  if (it->second.body.contains("recurrence")) {
    // removing a series removes its exceptions with it
    for (auto& [eid, e] : cal.events)
      if (e.body.value("recurringEventId", "") == id && e.body.value("status", "") != "cancelled") {
        e.body["status"] = "cancelled";
        // Each exception gets its own counter value, so a sync reports it too; those cancelled
        // earlier are skipped and not reported again.
        touch(e);
      }
  }
  Response r;
  r.status = 204;
  return r;
}

}  // namespace calendar
