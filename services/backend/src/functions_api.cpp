// Edge functions: the sync ping and the calendar service's token exchange and refresh.
#include "gateway_internal.hpp"
#include "http_client.hpp"
#include "util.hpp"

namespace backend {

namespace {

Response fn_error(int status, const std::string& message) { return Response::json(status, {{"error", message}}); }

// A missing key and a value of another type both come back as "", so callers need only test for
// empty: {"code": 5} counts as no code at all.
std::string str(const json& body, const char* key) {
  if (body.contains(key) && body[key].is_string()) return body[key];
  return "";
}

// The e-mail claim of an ID token taken straight from the token endpoint's answer (a direct
// server-to-server exchange, so the token's own signature adds nothing here).
std::string email_of_id_token(const std::string& id_token) {
  // Without a first dot, b takes over npos from a, so the single check below covers both. For
  // "hh.pp.ss", a is 2 and b is 5, and the part decoded is "pp".
  size_t a = id_token.find('.');
  size_t b = a == std::string::npos ? a : id_token.find('.', a + 1);
  if (b == std::string::npos) return "";
  auto payload = base64url_decode(id_token.substr(a + 1, b - a - 1));
  if (!payload) return "";
  auto claims = parse_json(*payload);
  if (!claims || !claims->is_object()) return "";
  return str(*claims, "email");
}

}  // namespace

// Role, method and body are checked before the name, so an unknown function gives 404 only to a
// signed-in user who posts a JSON object. The service role is turned away here as well as anon.
Response FunctionsApi::handle(Gateway& g, const Request& req, Worker& w, const Gateway::Principal& who,
                              const std::string& name) {
  if (who.role != "authenticated") return fn_error(401, "Invalid JWT");
  if (req.method != "POST") return fn_error(405, "method not allowed");
  // An empty body is read as {}, so a ping needs no body.
  auto body = parse_json(req.body.empty() ? "{}" : req.body);
  if (!body || !body->is_object()) return fn_error(400, "expected a JSON object");

  if (name == "sync-ping") {
    // Nothing is delivered from here: the stand-in only counts the devices that would be told.
    std::string except = str(*body, "except_token");
    // Without except_token the second parameter is NULL. IS DISTINCT FROM then still counts each
    // non-null token, where a plain <> would yield NULL and count none.
    auto r = w.db->exec("SELECT count(*) FROM public.push_tokens WHERE user_id = $1::uuid AND token IS DISTINCT FROM $2",
                        {who.user_id, except.empty() ? Param() : Param(except)});
    if (!r) return fn_error(503, "database unavailable");
    return Response::json(200, {{"notified", std::stoll(r->get(0, 0))}});
  }

  if (name == "google-calendar") {
    // One copy serves the whole call, so the URL tested for empty below is the one posted to, even
    // if an admin PATCH changes it in between.
    RuntimeSettings s = g.settings();
    std::string action = str(*body, "action");
    std::string client_name = str(*body, "client");
    if (action != "exchange" && action != "refresh") return fn_error(400, "unknown action");
    // The caller sends only a client name; the id and secret come from the configuration and are
    // not part of any answer.
    auto client = g.config_.google_clients.find(client_name);
    if (client == g.config_.google_clients.end()) return fn_error(400, "unknown client");
    if (s.google_token_url.empty()) return fn_error(503, "the calendar service is not configured");
    std::map<std::string, std::string> form = {{"client_id", client->second.id}};
    if (!client->second.secret.empty()) form["client_secret"] = client->second.secret;
    if (action == "exchange") {
      std::string code = str(*body, "code"), redirect = str(*body, "redirectUri"), verifier = str(*body, "codeVerifier");
      if (code.empty() || redirect.empty() || verifier.empty())
        return fn_error(400, "code, redirectUri and codeVerifier are required");
      form.insert({{"grant_type", "authorization_code"}, {"code", code}, {"redirect_uri", redirect},
                   {"code_verifier", verifier}});
    } else {
      std::string refresh = str(*body, "refreshToken");
      if (refresh.empty()) return fn_error(400, "refreshToken is required");
      form.insert({{"grant_type", "refresh_token"}, {"refresh_token", refresh}});
    }
    HttpReply reply = w.http->post_form(s.google_token_url, form);
    if (reply.status == 0) return fn_error(502, "the calendar service cannot be reached");
    auto answer = parse_json(reply.body);
    // The body is parsed before the status is looked at, so an answer that is not a JSON object
    // gives 502 whatever its status was.
    if (!answer || !answer->is_object()) return fn_error(502, "the calendar service answered " + std::to_string(reply.status));
    if (reply.status != 200) {
      std::string upstream = str(*answer, "error");
      // a refresh grant that is revoked or expired is gone for good: the user must connect again
      if (action == "refresh" && upstream == "invalid_grant") return fn_error(410, "invalid_grant");
      // A failure on the service's side becomes 502 and a refusal becomes 400: 503 turns into 502,
      // 401 into 400. An invalid_grant during an exchange also ends here, as 400.
      return fn_error(reply.status >= 500 ? 502 : 400, upstream.empty() ? "token request refused" : upstream);
    }
    std::string access = str(*answer, "access_token");
    if (access.empty() || !(*answer).contains("expires_in") || !(*answer)["expires_in"].is_number())
      return fn_error(502, "the calendar service gave no access token");
    // expires_in counts seconds from now, while the app gets an absolute time in milliseconds:
    // 3600 adds 3,600,000.
    long long expires_at = now_millis() + (*answer)["expires_in"].get<long long>() * 1000;
    if (action == "refresh") return Response::json(200, {{"accessToken", access}, {"expiresAt", expires_at}});
    // Only an exchange gets this far. It must yield both a refresh token and an address, or the
    // whole exchange is reported as failed.
    std::string refresh = str(*answer, "refresh_token");
    std::string email = email_of_id_token(str(*answer, "id_token"));
    if (refresh.empty()) return fn_error(502, "the calendar service gave no refresh token");
    if (email.empty()) return fn_error(502, "the calendar service gave no e-mail address");
    return Response::json(200,
                          {{"refreshToken", refresh}, {"accessToken", access}, {"expiresAt", expires_at}, {"email", email}});
  }
  return fn_error(404, "function not found");
}

}  // namespace backend
