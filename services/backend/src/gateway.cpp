/*
 * Takes each HTTP request to its handler by path prefix and holds the state the workers share.
 * Gateway::handle answers OPTIONS itself, passes other methods to route, then adds the CORS
 * headers. For REST and function calls route first turns the API key and bearer token into a
 * Principal; auth calls go on without one, and admin calls need the service key. Runtime settings,
 * rate-limit records and the mailbox are guarded by mu_. load_schema fills the table and procedure
 * maps without that lock, so it has to finish before requests are served.
 */
#include "gateway.hpp"

#include "gateway_internal.hpp"
#include "jwt.hpp"
#include "util.hpp"

#include <chrono>
#include <cstdio>

namespace backend {

// The text "null" or "5" parses well and gives a value, so callers that need an object must also
// check is_object().
std::optional<json> parse_json(const std::string& body) {
  try {
    return json::parse(body);
  } catch (...) {
    return std::nullopt;
  }
}

Response auth_error(int status, const std::string& code, const std::string& msg) {
  Response r = Response::json(status, {{"code", code}, {"error_code", code}, {"msg", msg}});
  r.headers.push_back({"X-Supabase-Api-Version", "2024-01-01"});
  return r;
}

// The wait appears both in the message and in Retry-After, so seconds should be the rounded-up
// number the limiter returned.
Response rate_limited(const std::string& code, int seconds) {
  Response r = auth_error(429, code,
                          "For security purposes, you can only request this after " + std::to_string(seconds) +
                              (seconds == 1 ? " second." : " seconds."));
  r.headers.push_back({"Retry-After", std::to_string(seconds)});
  return r;
}

Response db_unavailable_auth() { return auth_error(503, "unexpected_failure", "database unavailable"); }

Response rest_error(int status, const std::string& code, const std::string& message, const json& details,
                    const json& hint) {
  return Response::json(status, {{"code", code}, {"message", message}, {"details", details}, {"hint", hint}});
}

// Turns a database error into an HTTP status by its SQLSTATE. A lost connection is handled first,
// whatever its SQLSTATE.
Response pg_error_response(const PgError& err, const std::string& role) {
  if (err.connection) return rest_error(503, "PGRST000", "database unavailable");
  const std::string& s = err.sqlstate;
  // 400 stays for states not matched below. Conflicts with a unique or foreign key give 409, an
  // undefined function or table 404, cancelled, lock and deadlock failures 503. The rfind(..., 0)
  // == 0 tests match a whole class by its first two characters, so "53300" gives 500.
  int status = 400;
  // Missing privilege means 401 for anon, who could still sign in, and 403 for a caller whose role
  // is already settled.
  if (s == "42501") status = role == "anon" ? 401 : 403;
  else if (s == "23505" || s == "23503") status = 409;
  else if (s == "42883" || s == "42P01") status = 404;
  else if (s == "57014" || s == "55P03" || s == "40001" || s == "40P01") status = 503;
  else if (s.rfind("XX", 0) == 0 || s.rfind("53", 0) == 0 || s.rfind("58", 0) == 0) status = 500;
  return rest_error(status, s, err.message, err.detail.empty() ? json(nullptr) : json(err.detail),
                    err.hint.empty() ? json(nullptr) : json(err.hint));
}

// Yields either the caller or a finished error answer, which the caller of this function must test
// for first. The apikey header is required and sets the starting role; the bearer token may then
// replace it. auth_style only chooses between the two error shapes, and w is used only when
// check_session is set.
std::variant<Gateway::Principal, Response> resolve_principal(const Config& config, const Request& req, Worker& w,
                                                            bool auth_style, bool check_session) {
  auto unauthorized = [&](const std::string& why) -> Response {
    if (auth_style) return auth_error(401, "bad_jwt", "invalid JWT: " + why);
    return rest_error(401, "PGRST301", why);
  };
  std::string apikey = req.header("apikey");
  if (apikey.empty()) {
    if (auth_style) return auth_error(401, "no_api_key", "No API key found in request");
    return rest_error(401, "PGRST301", "No API key found in request");
  }
  bool anon_key = constant_time_equal(apikey, config.anon_key);
  bool service_key = constant_time_equal(apikey, config.service_key);
  if (!anon_key && !service_key) {
    if (auth_style) return auth_error(401, "invalid_api_key", "Invalid API key");
    return rest_error(401, "PGRST301", "Invalid API key");
  }
  Gateway::Principal p;
  p.role = service_key ? "service_role" : "anon";
  p.claims = {{"role", p.role}};
  std::string authz = req.header("authorization");
  if (authz.empty()) return p;
  // The scheme is matched without regard to case, and its seven characters include the space.
  if (authz.size() < 7 || lower_ascii(authz.substr(0, 7)) != "bearer ") return unauthorized("malformed authorization header");
  std::string token = trim(authz.substr(7));
  // Keys are matched before the JWT check because that path accepts only user tokens. The anon key
  // as bearer leaves the role as the apikey header set it.
  if (constant_time_equal(token, config.anon_key)) return p;
  if (constant_time_equal(token, config.service_key)) {
    p.role = "service_role";
    p.claims = {{"role", p.role}};
    return p;
  }
  auto v = jwt::verify(token, config.jwt_secret, now_seconds());
  if (auto* bad = std::get_if<jwt::Invalid>(&v)) return unauthorized(bad->reason);
  json claims = std::get<json>(v);
  std::string role = claims.value("role", "");
  // A good signature is not enough: the role must be authenticated, and sub and session_id must be
  // strings, since they become the user and session ids below.
  if (role != "authenticated" || !claims.contains("sub") || !claims["sub"].is_string() ||
      !claims.contains("session_id") || !claims["session_id"].is_string())
    return unauthorized("token is not a user access token");
  p.role = role;
  p.claims = claims;
  p.user_id = claims["sub"];
  p.session_id = claims["session_id"];
  if (check_session) {
    // The session must belong to the same user. An id that is not a UUID makes the cast fail,
    // which comes back as a query error and ends as 401 below.
    auto r = w.db->exec("SELECT 1 FROM auth.sessions WHERE id = $1::uuid AND user_id = $2::uuid", {p.session_id, p.user_id});
    if (!r) {
      // An unreachable database gives 503 and not 401, so an outage is not mistaken for a bad
      // token.
      if (r.error().connection) return auth_style ? db_unavailable_auth() : rest_error(503, "PGRST000", "database unavailable");
      return unauthorized("token is not valid");
    }
    if (r->rows() == 0) {
      if (auth_style) return auth_error(403, "session_not_found", "Session from session_id claim in JWT does not exist");
      return unauthorized("session has ended");
    }
  }
  return p;
}

Gateway::Gateway(Config config) : config_(std::move(config)) {
  // The values are read from config_ because the parameter has been moved from. They are matched
  // to the fields by position, so the order must follow RuntimeSettings; two swapped ints would
  // still compile.
  runtime_ = RuntimeSettings{config_.confirm_email, config_.captcha_verify_url, config_.email_send_interval_s,
                             config_.signin_limit,  config_.signin_window_s,    config_.otp_ttl_s,
                             config_.refresh_reuse_s, config_.google_token_url};
}

// Returns a copy, so a handler works with one consistent set of values and does not hold the lock.
RuntimeSettings Gateway::settings() {
  std::lock_guard<std::mutex> lock(mu_);
  return runtime_;
}

// The check and the record happen under one lock, so two workers cannot both be let through for
// the same key. A refused call leaves the stored time alone and does not lengthen the wait.
int Gateway::seconds_until_allowed(const std::string& key, int interval_s) {
  std::lock_guard<std::mutex> lock(mu_);
  int64_t now = now_millis();
  auto it = last_send_.find(key);
  if (it != last_send_.end() && now - it->second < int64_t(interval_s) * 1000) {
    int64_t wait_ms = int64_t(interval_s) * 1000 - (now - it->second);
    // Rounds up, so a refusal never returns 0, which means allowed. With an interval of 60 and a
    // send 12.5 s ago, 47,500 ms are left and the answer is 48.
    return int((wait_ms + 999) / 1000);
  }
  // The time is stored when permission is given, so a send that fails later still uses up the
  // interval.
  last_send_[key] = now;
  return 0;
}

// A sliding window per key: times that have left the window are dropped from the front, and the
// rest are counted. Times are appended in order, so the front is the oldest.
int Gateway::register_attempt(const std::string& key, int limit, int window_s) {
  std::lock_guard<std::mutex> lock(mu_);
  int64_t now = now_millis();
  auto& q = attempts_[key];
  while (!q.empty() && now - q.front() >= int64_t(window_s) * 1000) q.pop_front();
  if (int(q.size()) >= limit) {
    // A place opens when the oldest attempt leaves the window: with a window of 300 s and an
    // oldest attempt 100 s ago, the wait is 200. The refused attempt is not recorded, so retrying
    // does not push that moment back.
    int64_t wait_ms = int64_t(window_s) * 1000 - (now - q.front());
    return std::max(1, int((wait_ms + 999) / 1000));
  }
  q.push_back(now);
  return 0;
}

// Keeps the message in memory, where the admin mail endpoint reads it; beyond 1000 the oldest go
// first.
void Gateway::deliver_mail(Mail m) {
  std::lock_guard<std::mutex> lock(mu_);
  mailbox_.push_back(std::move(m));
  while (mailbox_.size() > 1000) mailbox_.pop_front();
}

void Gateway::load_schema(Pg& db) {
  static const char* kTables[] = {"sync_rows", "dek_wraps", "dek_generation", "ai_reports", "web_push_schedule",
                                  "push_tokens"};
  static const char* kProcedures[] = {"push_sync_rows",   "random_server_key",        "provision_server_wrap",
                                      "begin_dek_rotation", "stage_rotated_rows",     "rotate_dek_to_passphrase",
                                      "switch_to_server", "reset_cloud_data",         "delete_my_account",
                                      "replace_web_push_schedule"};
  for (const char* t : kTables) {
    auto found = db.exec("SELECT column_name FROM information_schema.columns WHERE table_schema = 'public' AND table_name = $1",
                         {std::string(t)});
    if (!found) throw std::runtime_error("cannot read columns: " + found.error().message);
    const PgResult& r = found.value();
    // information_schema.columns shows only columns the connected role has access to, so a table
    // without privileges ends here too.
    if (r.rows() == 0) throw std::runtime_error(std::string("table missing: ") + t);
    Table table;
    for (int i = 0; i < r.rows(); ++i) table.columns.insert(r.get(i, 0));
    tables_[t] = table;
  }
  for (const char* f : kProcedures) {
    // proargnames also names output columns, so it is cut to the pronargs inputs: two inputs and
    // three result columns leave two names. proargtypes holds inputs only, and WITH ORDINALITY
    // keeps their order, so names and types match by position. Any recorded argument modes, such
    // as OUT or TABLE, count as a composite result.
    auto found = db.exec("SELECT coalesce(array_to_json(p.proargnames[1:p.pronargs])::text, '[]'),"
                 " (SELECT coalesce(json_agg(format_type(t, NULL) ORDER BY o), '[]')::text"
                 "    FROM unnest(p.proargtypes::oid[]) WITH ORDINALITY AS a(t, o)),"
                 " p.pronargdefaults, p.proretset, p.prorettype = 'void'::regtype,"
                 " EXISTS (SELECT 1 FROM pg_type ty WHERE ty.oid = p.prorettype AND ty.typtype IN ('c', 'p'))"
                 "   OR p.proargmodes IS NOT NULL"
                 " FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace"
                 " WHERE n.nspname = 'public' AND p.proname = $1",
                 {std::string(f)});
    if (!found) throw std::runtime_error("cannot read procedures: " + found.error().message);
    const PgResult& r = found.value();
    // Procedures are kept by name alone, so a second overload could not be told apart.
    if (r.rows() != 1) throw std::runtime_error(std::string("procedure missing or overloaded: ") + f);
    Procedure p;
    for (auto& n : json::parse(r.get(0, 0))) p.arg_names.push_back(n);
    for (auto& t : json::parse(r.get(0, 1))) p.arg_types.push_back(t);
    // PostgreSQL allows defaults only on the last input arguments, so a count is enough to know
    // which ones may be left out.
    p.n_defaults = std::stoi(r.get(0, 2));
    p.returns_set = r.get(0, 3) == "t";
    p.returns_void = r.get(0, 4) == "t";
    p.returns_composite = r.get(0, 5) == "t";
    procedures_[f] = p;
  }
  auto limits = db.exec("UPDATE public.sync_limits SET max_rows = $1::bigint, max_bytes = $2::bigint",
                        {std::to_string(config_.sync_max_rows), std::to_string(config_.sync_max_bytes)});
  if (!limits) throw std::runtime_error("cannot set sync limits: " + limits.error().message);
}

namespace {
// Browsers hide most response headers from scripts of another origin unless they are listed as
// exposed.
void add_cors(Response& r) {
  r.headers.push_back({"Access-Control-Allow-Origin", "*"});
  r.headers.push_back({"Access-Control-Expose-Headers", "Content-Range, X-Supabase-Api-Version, Retry-After"});
}
}  // namespace

Response Gateway::handle(const Request& req, Worker& w) {
  auto start = std::chrono::steady_clock::now();
  Response r;
  // A preflight request carries no key, so it is answered before any routing or key check.
  if (req.method == "OPTIONS") {
    r = Response::empty(204);
    r.headers.push_back({"Access-Control-Allow-Methods", "GET, HEAD, POST, PUT, PATCH, DELETE, OPTIONS"});
    // tokens travel in headers, never cookies, so any asked-for header may be allowed
    std::string asked = req.header("access-control-request-headers");
    r.headers.push_back({"Access-Control-Allow-Headers",
                         !asked.empty() ? asked
                                        : "authorization, apikey, content-type, x-client-info, x-supabase-api-version, "
                                          "prefer, accept-profile, content-profile, range, x-retry-count"});
    r.headers.push_back({"Access-Control-Max-Age", "600"});
  } else {
    r = route(req, w);
  }
  add_cors(r);
  // The variable only has to exist; its value is not looked at.
  if (std::getenv("TALLOWIND_BACKEND_LOG")) {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // path only: queries can carry filter values
    std::fprintf(stderr, "[backend] %s %s -> %d (%lld ms)\n", req.method.c_str(), req.path.c_str(), r.status,
                 static_cast<long long>(ms));
  }
  return r;
}

Response Gateway::route(const Request& req, Worker& w) {
  const std::string& path = req.path;
  // Writes rest only on a match: "/auth/v1/token" leaves "token". The prefix ends in a slash, so
  // "/rest/v1" alone falls through to 404.
  auto under = [&](const std::string& prefix, std::string& rest) {
    if (path.rfind(prefix, 0) != 0) return false;
    rest = path.substr(prefix.size());
    return true;
  };
  std::string rest;
  if (under("/auth/v1/", rest)) return AuthApi::handle(*this, req, w, rest);
  if (under("/rest/v1/", rest)) {
    // No session lookup is asked for here, unlike for functions below, so a user token is judged
    // by its signature and claims alone.
    auto p = resolve_principal(config_, req, w, false, false);
    if (auto* resp = std::get_if<Response>(&p)) return *resp;
    return RestApi::handle(*this, req, w, std::get<Principal>(p), rest);
  }
  if (under("/functions/v1/", rest)) {
    auto p = resolve_principal(config_, req, w, false, true);
    // Keeps the status but swaps the body for the error shape that functions use.
    if (auto* resp = std::get_if<Response>(&p)) return Response::json(resp->status, {{"error", "Invalid JWT"}});
    return FunctionsApi::handle(*this, req, w, std::get<Principal>(p), rest);
  }
  if (under("/admin/v1/", rest)) {
    std::string authz = req.header("authorization");
    std::string want = "Bearer " + config_.service_key;
    // The whole header is compared, so "Bearer" must be spelled exactly so here, while
    // resolve_principal ignores case.
    if (!constant_time_equal(authz, want)) return Response::json(401, {{"error", "service key required"}});
    // Handled here and not in admin(), which is given no worker and so has no database connection.
    if (rest == "sync-limits" && req.method == "PATCH") {
      auto body = parse_json(req.body);
      if (!body || !body->is_object()) return Response::json(400, {{"error", "expected a JSON object"}});
      // A limit that is absent or not an integer stays NULL, and coalesce keeps the stored value:
      // {"max_rows": 500} changes max_rows and leaves max_bytes alone.
      Param rows, bytes;
      if (body->contains("max_rows") && (*body)["max_rows"].is_number_integer())
        rows = std::to_string((*body)["max_rows"].get<long long>());
      if (body->contains("max_bytes") && (*body)["max_bytes"].is_number_integer())
        bytes = std::to_string((*body)["max_bytes"].get<long long>());
      auto r = w.db->exec("UPDATE public.sync_limits SET max_rows = coalesce($1::bigint, max_rows),"
                          " max_bytes = coalesce($2::bigint, max_bytes) RETURNING max_rows, max_bytes",
                          {rows, bytes});
      if (!r) return Response::json(503, {{"error", r.error().message}});
      return Response::json(200, {{"max_rows", std::stoll(r->get(0, 0))}, {"max_bytes", std::stoll(r->get(0, 1))}});
    }
    return admin(req, rest);
  }
  if (path == "/" || path == "/health") return Response::json(200, {{"status", "ok"}});
  return Response::json(404, {{"error", "not found"}});
}

Response Gateway::admin(const Request& req, const std::string& sub) {
  if (sub == "mail") {
    if (req.method == "DELETE") {
      std::lock_guard<std::mutex> lock(mu_);
      mailbox_.clear();
      return Response::empty(204);
    }
    // The wanted address is lower-cased but the stored one is compared as it is, so mail has to be
    // delivered with a lower-case address to be found. No email parameter lists everything.
    std::string want = lower_ascii(trim(query_value(parse_query(req.query), "email").value_or("")));
    json list = json::array();
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& m : mailbox_) {
      if (!want.empty() && m.to != want) continue;
      list.push_back({{"to", m.to}, {"kind", m.kind}, {"code", m.code}, {"sent_at", iso_time_millis(m.sent_at_ms)}});
    }
    return Response::json(200, {{"messages", list}});
  }
  if (sub == "settings") {
    // Held until the answer is built, so it shows exactly the settings in force. settings() must
    // not be called in here: it takes the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(mu_);
    if (req.method == "PATCH") {
      auto body = parse_json(req.body);
      if (!body || !body->is_object()) return Response::json(400, {{"error", "expected a JSON object"}});
      for (auto& [k, v] : body->items()) {
        // A key counts only with the JSON type its field needs: signin_limit accepts 30, while
        // "30" or 30.0 ends in the last branch.
        if (k == "confirm_email" && v.is_boolean()) runtime_.confirm_email = v;
        else if (k == "captcha_verify_url" && v.is_string()) runtime_.captcha_verify_url = v;
        else if (k == "google_token_url" && v.is_string()) runtime_.google_token_url = v;
        else if (k == "email_send_interval_s" && v.is_number_integer()) runtime_.email_send_interval_s = v;
        else if (k == "signin_limit" && v.is_number_integer()) runtime_.signin_limit = v;
        else if (k == "signin_window_s" && v.is_number_integer()) runtime_.signin_window_s = v;
        else if (k == "otp_ttl_s" && v.is_number_integer()) runtime_.otp_ttl_s = v;
        else if (k == "refresh_reuse_s" && v.is_number_integer()) runtime_.refresh_reuse_s = v;
        else return Response::json(400, {{"error", "unknown or mistyped setting: " + k}});
      }
    }
    // A successful PATCH falls through to here and answers like GET; other methods go on to the
    // 404.
    if (req.method == "PATCH" || req.method == "GET")
      return Response::json(200, {{"confirm_email", runtime_.confirm_email},
                                  {"captcha_verify_url", runtime_.captcha_verify_url},
                                  {"google_token_url", runtime_.google_token_url},
                                  {"email_send_interval_s", runtime_.email_send_interval_s},
                                  {"signin_limit", runtime_.signin_limit},
                                  {"signin_window_s", runtime_.signin_window_s},
                                  {"otp_ttl_s", runtime_.otp_ttl_s},
                                  {"refresh_reuse_s", runtime_.refresh_reuse_s}});
  }
  if (sub == "rate-limits" && req.method == "DELETE") {
    std::lock_guard<std::mutex> lock(mu_);
    last_send_.clear();
    attempts_.clear();
    return Response::empty(204);
  }
  return Response::json(404, {{"error", "not found"}});
}

}  // namespace backend
