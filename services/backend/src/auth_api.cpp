// Accounts: the endpoints and answer shapes the client library's auth module speaks.
#include "gateway_internal.hpp"
#include "http_client.hpp"
#include "jwt.hpp"
#include "util.hpp"

#include <regex>

namespace backend {

namespace {

// Every query that selects these columns must name its source u, whether that is the table or a
// WITH result, and user_from reads them by position, so a change here needs the same change there.
// The to_json(...) #>> '{}' form turns a timestamp into ISO 8601 text with a T between date and
// time, whatever the connection's date style, and leaves NULL as NULL.
const char* kUserCols =
    "u.id::text, u.email, u.encrypted_password, to_json(u.email_confirmed_at) #>> '{}',"
    " to_json(u.last_sign_in_at) #>> '{}', u.raw_app_meta_data::text, u.raw_user_meta_data::text,"
    " to_json(u.created_at) #>> '{}', to_json(u.updated_at) #>> '{}'";

// One account row as read by user_from. The optional fields keep SQL NULL apart from an empty
// string: no password_hash means password sign-in cannot succeed, and no confirmed_at means the
// address is still unproven.
struct User {
  std::string id, email;
  std::optional<std::string> password_hash, confirmed_at, last_sign_in_at;
  json app_meta, user_meta;
  std::string created_at, updated_at;
};

// Positions 0 to 8 follow kUserCols. Only columns 2, 3 and 4 are tested for NULL; the two metadata
// columns must hold JSON text, because json::parse throws on anything else.
User user_from(const PgResult& r, int row) {
  User u;
  u.id = r.get(row, 0);
  u.email = r.get(row, 1);
  if (!r.null(row, 2)) u.password_hash = r.get(row, 2);
  if (!r.null(row, 3)) u.confirmed_at = r.get(row, 3);
  if (!r.null(row, 4)) u.last_sign_in_at = r.get(row, 4);
  u.app_meta = json::parse(r.get(row, 5));
  u.user_meta = json::parse(r.get(row, 6));
  u.created_at = r.get(row, 7);
  u.updated_at = r.get(row, 8);
  return u;
}

// Builds the public form of an account, and password_hash is deliberately absent from it. The
// single identity is derived from the same row rather than read from a table, so its three id
// fields all equal the user's id.
json user_json(const User& u) {
  auto opt = [](const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); };
  json identity = {{"identity_id", u.id},
                   {"id", u.id},
                   {"user_id", u.id},
                   {"identity_data", {{"email", u.email}, {"email_verified", bool(u.confirmed_at)}, {"sub", u.id}}},
                   {"provider", "email"},
                   {"last_sign_in_at", opt(u.last_sign_in_at)},
                   {"created_at", u.created_at},
                   {"updated_at", u.updated_at},
                   {"email", u.email}};
  return {{"id", u.id},
          {"aud", "authenticated"},
          {"role", "authenticated"},
          {"email", u.email},
          {"email_confirmed_at", opt(u.confirmed_at)},
          {"confirmed_at", opt(u.confirmed_at)},
          {"phone", ""},
          {"last_sign_in_at", opt(u.last_sign_in_at)},
          {"app_metadata", u.app_meta},
          {"user_metadata", u.user_meta},
          {"identities", json::array({identity})},
          {"created_at", u.created_at},
          {"updated_at", u.updated_at},
          {"is_anonymous", false}};
}

bool plausible_email(const std::string& e) {
  static const std::regex re(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)");
  return e.size() <= 320 && std::regex_match(e, re);
}

// Mixing in the user id gives two accounts that happen to get the same code different hashes.
// send_code stores this value and verify recomputes it, so both must build it the same way.
std::string code_hash(const std::string& user_id, const std::string& code) { return sha256_hex(user_id + ":" + code); }

}  // namespace

// Lives for one request and holds references to the caller's objects, so it must not outlive
// handle. The settings are held by value: one request sees the same limits and switches from start
// to end, even if they are changed meanwhile.
struct AuthApiImpl {
  Gateway& g;
  const Request& req;
  Worker& w;
  RuntimeSettings s;
  const Config& config;

  // The user, none, or the error that kept the read from answering.
  PgOutcome<std::optional<User>> find_user(const std::string& where, const std::string& value) {
    // The where text is pasted into the SQL, so it must be a fixed fragment from this code;
    // anything from a request belongs in value, which travels as $1.
    auto r = w.db->exec(std::string("SELECT ") + kUserCols + " FROM auth.users u WHERE " + where, {value});
    // Two layers come back: the outer one says whether the database answered, the inner one
    // whether a row matched. Callers must test them in that order, or an outage would look like an
    // unknown account.
    if (!r) return r.error();
    if (r->rows() == 0) return std::optional<User>();
    return std::optional<User>(user_from(r.value(), 0));
  }
  PgOutcome<std::optional<User>> find_user_by_email(const std::string& email) { return find_user("lower(u.email) = $1", email); }
  PgOutcome<std::optional<User>> find_user_by_id(const std::string& id) { return find_user("u.id = $1::uuid", id); }

  // Returns an error response when the captcha token is missing or refused.
  std::optional<Response> check_captcha(const json& body) {
    // An empty verify URL switches the captcha off, and the request passes without a token.
    if (s.captcha_verify_url.empty()) return std::nullopt;
    std::string token;
    if (body.contains("gotrue_meta_security") && body["gotrue_meta_security"].is_object()) {
      const auto& m = body["gotrue_meta_security"];
      if (m.contains("captcha_token") && m["captcha_token"].is_string()) token = m["captcha_token"];
    }
    // A missing token and one of the wrong JSON type both end up as the empty string here, so they
    // get the same answer.
    if (token.empty())
      return auth_error(400, "captcha_failed", "captcha protection: request disallowed (no captcha response)");
    if (token.size() > 4096)
      return auth_error(400, "captcha_failed", "captcha protection: request disallowed (invalid-input-response)");
    HttpReply reply = w.http->post_form(s.captcha_verify_url,
                                        {{"secret", config.captcha_secret}, {"response", token}, {"remoteip", req.remote}});
    // Trouble with the verification service gives a 500, while a refused token gives a 400 below.
    // Either way the request stops, so an outage of the service does not let requests through.
    if (reply.status != 200) return auth_error(500, "unexpected_failure", "captcha verification process failed");
    auto answer = parse_json(reply.body);
    if (!answer || !answer->is_object()) return auth_error(500, "unexpected_failure", "captcha verification process failed");
    if (answer->value("success", false) != true)
      return auth_error(400, "captcha_failed", "captcha protection: request disallowed (invalid-input-response)");
    return std::nullopt;
  }

  std::optional<Response> check_password_strength(const std::string& pw) {
    if (int(pw.size()) < config.min_password_length) {
      Response r = auth_error(422, "weak_password",
                              "Password should be at least " + std::to_string(config.min_password_length) +
                                  " characters.");
      // auth_error has already turned the body into text, so it is parsed again to add the
      // weak_password reasons beside the usual error fields.
      json body = json::parse(r.body);
      body["weak_password"] = {{"reasons", json::array({"length"})}};
      r.body = body.dump();
      return r;
    }
    if (pw.size() > 1024) return auth_error(422, "weak_password", "Password is too long.");
    return std::nullopt;
  }

  // Issues a new code of the purpose (replacing an older one) and puts it in the mail sink.
  std::optional<Response> send_code(const User& u, const std::string& purpose) {
    // The database keeps only the hash; the code itself goes to the mail sink. The conflict on
    // (user_id, purpose) leaves one live code per purpose, so a resend makes the older code
    // useless and sets its failed attempts back to 0. The mail is delivered after the write
    // succeeds, so no one receives a code that was not stored.
    std::string code = random_digits(config.otp_length);
    if (!w.db->exec("INSERT INTO auth.one_time_codes (user_id, purpose, code_hash, expires_at)"
                    " VALUES ($1::uuid, $2, $3, now() + make_interval(secs => $4::int))"
                    " ON CONFLICT (user_id, purpose) DO UPDATE SET code_hash = excluded.code_hash,"
                    " created_at = now(), expires_at = excluded.expires_at, failed_attempts = 0",
                    {u.id, purpose, code_hash(u.id, code), std::to_string(s.otp_ttl_s)}))
      return db_unavailable_auth();
    g.deliver_mail(Mail{lower_ascii(u.email), purpose, code, now_millis()});
    return std::nullopt;
  }

  std::optional<Response> email_cooldown(const std::string& email) {
    // The key holds the address but not the purpose, so sign-up, one-time code and recovery mails
    // share one interval: a sign-up mail also delays a recovery mail to the same address.
    int wait = g.seconds_until_allowed("mail:" + email, s.email_send_interval_s);
    if (wait > 0) return rate_limited("over_email_send_rate_limit", wait);
    return std::nullopt;
  }

  // Opens a new session for a user whose identity the caller has already proven. The session, the
  // first refresh token and the sign-in time are written in one statement, so they succeed or fail
  // together; PostgreSQL runs the t and u parts although the final SELECT reads only s. The plain
  // refresh token goes to the client and just its hash is stored.
  Response session_response(const User& user, const std::string& method) {
    std::string refresh = random_token(32);
    auto r = w.db->exec(
        "WITH s AS (INSERT INTO auth.sessions (user_id) VALUES ($1::uuid) RETURNING id),"
        " t AS (INSERT INTO auth.refresh_tokens (token_hash, session_id) SELECT $2, id FROM s),"
        " u AS (UPDATE auth.users SET last_sign_in_at = now() WHERE id = $1::uuid)"
        " SELECT id::text FROM s",
        {user.id, sha256_hex(refresh)});
    if (!r) return db_unavailable_auth();
    return token_response(user, r->get(0, 0), refresh, method);
  }

  // Shared by new sign-ins and refreshes; it writes nothing, so the session and the refresh token
  // must already be stored.
  Response token_response(const User& user, const std::string& session_id, const std::string& refresh,
                          const std::string& method) {
    int64_t now = now_seconds();
    // One clock reading feeds iat, exp and expires_at, so they agree: with now = 1000 and an
    // expiry of 3600 seconds, exp and expires_at are both 4600.
    int64_t exp = now + config.jwt_expiry_s;
    // The claims carry a copy of the metadata as it was when the token was signed; a later change
    // shows up in the next token. The extra braces in amr make a list with one object, where one
    // pair fewer would make a list of two arrays.
    json claims = {{"iss", g.public_url() + "/auth/v1"},
                   {"sub", user.id},
                   {"aud", "authenticated"},
                   {"exp", exp},
                   {"iat", now},
                   {"email", user.email},
                   {"phone", ""},
                   {"app_metadata", user.app_meta},
                   {"user_metadata", user.user_meta},
                   {"role", "authenticated"},
                   {"aal", "aal1"},
                   {"amr", json::array({{{"method", method}, {"timestamp", now}}})},
                   {"session_id", session_id},
                   {"is_anonymous", false}};
    return Response::json(200, {{"access_token", jwt::sign(claims, config.jwt_secret)},
                                {"token_type", "bearer"},
                                {"expires_in", config.jwt_expiry_s},
                                {"expires_at", exp},
                                {"refresh_token", refresh},
                                {"user", user_json(user)}});
  }

  // A missing key and a value of another type both give "", so callers need just one empty check;
  // a password sent as the number 12345 counts as missing.
  static std::string str(const json& body, const char* key) {
    if (body.contains(key) && body[key].is_string()) return body[key];
    return "";
  }

  // An empty body counts as {}, so the endpoint's own check names the missing field instead of a
  // parse error. Valid JSON that is not an object, such as [1], is refused. On nullopt, bad holds
  // the answer to return.
  std::optional<json> body_object(Response& bad) {
    auto body = parse_json(req.body.empty() ? "{}" : req.body);
    if (!body || !body->is_object()) {
      bad = auth_error(400, "bad_json", "Could not parse request body as JSON");
      return std::nullopt;
    }
    return body;
  }

  Response signup() {
    Response bad;
    auto body = body_object(bad);
    if (!body) return bad;
    std::string email = lower_ascii(trim(str(*body, "email")));
    std::string password = str(*body, "password");
    // The captcha is checked before the field checks and any database work, so a refused request
    // learns nothing about the address.
    if (auto c = check_captcha(*body)) return *c;
    if (email.empty()) return auth_error(400, "validation_failed", "To signup, please provide your email");
    if (!plausible_email(email)) return auth_error(400, "validation_failed", "Unable to validate email address: invalid format");
    if (password.empty()) return auth_error(422, "validation_failed", "Signup requires a valid password");
    if (auto weak = check_password_strength(password)) return *weak;
    auto existing_found = find_user_by_email(email);
    if (!existing_found) return db_unavailable_auth();
    auto& existing = existing_found.value();
    if (existing) {
      // With confirmation switched off, any existing account is a duplicate, confirmed or not.
      // Otherwise only a confirmed one is, and an unconfirmed one goes on to get another code; its
      // stored password and metadata stay as they are.
      if (existing->confirmed_at || !s.confirm_email)
        return auth_error(422, "user_already_exists", "User already registered");
      // an unconfirmed sign-up asked again: send a fresh confirmation code
      if (auto wait = email_cooldown(email)) return *wait;
      if (auto e = send_code(*existing, "signup")) return *e;
      return Response::json(200, user_json(*existing));
    }
    // Metadata that is missing or not an object becomes {}, so the insert always gets a JSON
    // object.
    json meta = body->contains("data") && (*body)["data"].is_object() ? (*body)["data"] : json::object();
    // $3 decides the account's first state: "true" leaves email_confirmed_at NULL until verify
    // sets it, "false" confirms at once. The new row comes back under the name u, as kUserCols
    // needs.
    auto r = w.db->exec(
        std::string("WITH u AS (INSERT INTO auth.users (email, encrypted_password, email_confirmed_at,"
                    " raw_user_meta_data) VALUES ($1, $2, CASE WHEN $3 THEN NULL ELSE now() END, $4::jsonb)"
                    " ON CONFLICT DO NOTHING RETURNING *) SELECT ") +
            kUserCols + " FROM u",
        {email, hash_password(password, config.pbkdf2_iterations), s.confirm_email ? "true" : "false", meta.dump()});
    if (!r) return db_unavailable_auth();
    // No row means the insert hit a conflict, for example because a second sign-up for the address
    // got in after the lookup above. It gets the same answer as a known duplicate.
    if (r->rows() == 0) return auth_error(422, "user_already_exists", "User already registered");
    User user = user_from(r.value(), 0);
    if (s.confirm_email) {
      // The result is dropped on purpose: the first mail goes out regardless, and the call is made
      // so that this mail counts towards the interval email_cooldown checks.
      g.seconds_until_allowed("mail:" + email, s.email_send_interval_s);
      if (auto e = send_code(user, "signup")) return *e;
      return Response::json(200, user_json(user));
    }
    return session_response(user, "password");
  }

  Response password_grant(const json& body) {
    std::string email = lower_ascii(trim(str(body, "email")));
    std::string password = str(body, "password");
    if (auto c = check_captcha(body)) return *c;
    if (email.empty() || password.empty())
      return auth_error(400, "validation_failed", "missing email or phone");
    // The attempt is registered before the account lookup and the password check, so guesses at
    // unknown addresses count too. A nonzero result is the number of seconds to wait.
    if (int wait = g.register_attempt("signin:" + email, s.signin_limit, s.signin_window_s))
      return rate_limited("over_request_rate_limit", wait);
    auto user_found = find_user_by_email(email);
    if (!user_found) return db_unavailable_auth();
    auto& user = user_found.value();
    // An account made through a mailed code has no password hash, so it fails here with the same
    // answer as a wrong password.
    bool ok = user && user->password_hash && verify_password(password, *user->password_hash);
    if (!user) hash_password(password, config.pbkdf2_iterations);  // same cost whether or not the address exists
    if (!ok) return auth_error(400, "invalid_credentials", "Invalid login credentials");
    // This comes after the password check, so only someone who knows the password learns that the
    // address is unconfirmed.
    if (!user->confirmed_at) return auth_error(400, "email_not_confirmed", "Email not confirmed");
    return session_response(*user, "password");
  }

  Response refresh_grant(const json& body) {
    std::string token = str(body, "refresh_token");
    if (token.empty()) return auth_error(400, "validation_failed", "refresh_token required");
    // Tokens are stored as hashes, so the lookup goes by the hash of what the client sent.
    std::string hash = sha256_hex(token);
    // Rotates the token; a token used again within a few seconds (two tabs refreshing at once)
    // gets a new one for the same session, a later reuse looks stolen and ends the session.
    auto found = w.db->exec(
        "SELECT rt.session_id::text, s.user_id::text, rt.revoked_at IS NOT NULL,"
        " coalesce(now() - rt.revoked_at < make_interval(secs => $2::int), false)"
        " FROM auth.refresh_tokens rt JOIN auth.sessions s ON s.id = rt.session_id"
        " WHERE rt.token_hash = $1",
        {hash, std::to_string(s.refresh_reuse_s)});
    if (!found) return db_unavailable_auth();
    const PgResult& r = found.value();
    if (r.rows() == 0) return auth_error(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
    std::string session_id = r.get(0, 0), user_id = r.get(0, 1);
    // PostgreSQL sends booleans as the text "t" or "f". For a token not yet revoked, the time
    // difference is NULL and coalesce makes recent false, which does no harm because revoked is
    // false as well.
    bool revoked = r.get(0, 2) == "t", recent = r.get(0, 3) == "t";
    // With a reuse window of 10 seconds, a token revoked at second 100 still works at second 104,
    // but at second 111 it deletes the session and so shuts out whoever holds its newer tokens
    // too.
    if (revoked && !recent) {
      (void)w.db->exec("DELETE FROM auth.sessions WHERE id = $1::uuid", {session_id});
      return auth_error(400, "refresh_token_already_used", "Invalid Refresh Token: Already Used");
    }
    std::string next = random_token(32);
    // coalesce keeps the first revocation time, so repeated reuse cannot stretch the window. The
    // insert selects from old, so a token that has vanished since the lookup gets no successor.
    // parent_hash links the new token to the one it replaced.
    if (!w.db->exec("WITH old AS (UPDATE auth.refresh_tokens SET revoked_at = coalesce(revoked_at, now())"
                    " WHERE token_hash = $1 RETURNING session_id),"
                    " s AS (UPDATE auth.sessions SET refreshed_at = now() WHERE id = $3::uuid)"
                    " INSERT INTO auth.refresh_tokens (token_hash, session_id, parent_hash)"
                    " SELECT $2, session_id, $1 FROM old",
                    {hash, sha256_hex(next), session_id}))
      return db_unavailable_auth();
    // The account is read again on each refresh, so the new access token carries current metadata.
    auto user_found = find_user_by_id(user_id);
    if (!user_found) return db_unavailable_auth();
    auto& user = user_found.value();
    if (!user) return auth_error(400, "refresh_token_not_found", "Invalid Refresh Token: Refresh Token Not Found");
    return token_response(*user, session_id, next, "password");
  }

  Response token() {
    Response bad;
    auto body = body_object(bad);
    if (!body) return bad;
    // The grant type comes from the query string, not the body; without it the value is "" and
    // falls through to the unsupported answer.
    std::string grant = query_value(parse_query(req.query), "grant_type").value_or("");
    if (grant == "password") return password_grant(*body);
    if (grant == "refresh_token") return refresh_grant(*body);
    return auth_error(400, "unsupported_grant_type", "unsupported_grant_type");
  }

  // POST /otp and /recover: mail a code. Both answer alike whether or not the address has an
  // account, so they cannot be used to find out which addresses are registered.
  Response mail_code(const std::string& purpose) {
    Response bad;
    auto body = body_object(bad);
    if (!body) return bad;
    std::string email = lower_ascii(trim(str(*body, "email")));
    if (auto c = check_captcha(*body)) return *c;
    if (email.empty()) return auth_error(422, "validation_failed", "Password recovery requires an email");
    if (!plausible_email(email)) return auth_error(400, "validation_failed", "Unable to validate email address: invalid format");
    // The interval is applied before the lookup, so an unknown address runs into it just as a
    // registered one does.
    if (auto wait = email_cooldown(email)) return *wait;
    auto user_found = find_user_by_email(email);
    if (!user_found) return db_unavailable_auth();
    auto& user = user_found.value();
    // Only the "email" purpose may create an account, and create_user counts as true when left
    // out. Recovery never creates one.
    bool create = purpose == "email" && body->value("create_user", true) == true;
    if (!user && create) {
      auto r = w.db->exec(std::string("WITH u AS (INSERT INTO auth.users (email) VALUES ($1) ON CONFLICT DO NOTHING"
                                      " RETURNING *) SELECT ") +
                              kUserCols + " FROM u",
                          {email});
      if (!r) return db_unavailable_auth();
      // On a conflict no row comes back and user stays empty; no code is sent, but the answer
      // below is still 200.
      if (r->rows()) user = user_from(r.value(), 0);
    }
    if (user)
      if (auto e = send_code(*user, purpose)) return *e;
    return Response::json(200, json::object());
  }

  Response verify() {
    Response bad;
    auto body = body_object(bad);
    if (!body) return bad;
    std::string email = lower_ascii(trim(str(*body, "email")));
    std::string code = str(*body, "token");
    std::string type = str(*body, "type");
    std::vector<std::string> purposes;
    // A client that asks to verify type "email" may hold a sign-up code instead, so both purposes
    // are tried in turn. A recovery code is accepted for "recovery" alone.
    if (type == "signup") purposes = {"signup"};
    else if (type == "email" || type == "magiclink") purposes = {"email", "signup"};
    else if (type == "recovery") purposes = {"recovery"};
    else return auth_error(400, "validation_failed", "Verify requires a verification type");
    if (email.empty() || code.empty()) return auth_error(400, "validation_failed", "Verify requires an email and a token");
    auto user_found = find_user_by_email(email);
    if (!user_found) return db_unavailable_auth();
    auto& user = user_found.value();
    // One answer serves an unknown address, a wrong code, an expired one and one with too many
    // failures, so the caller cannot tell them apart.
    auto expired = [] { return auth_error(403, "otp_expired", "Token has expired or is invalid"); };
    if (!user) return expired();
    // Checking and using up the code is one DELETE, so of two requests with the same code only one
    // gets the row and a session. With a limit of 5, the fifth wrong guess brings failed_attempts
    // to 5 and from then on even the right code matches nothing. The failure count after the loop
    // runs once per request, not once per purpose.
    for (const auto& purpose : purposes) {
      auto r = w.db->exec(
          "DELETE FROM auth.one_time_codes WHERE user_id = $1::uuid AND purpose = $2 AND code_hash = $3"
          " AND expires_at > now() AND failed_attempts < $4::int RETURNING 1",
          {user->id, purpose, code_hash(user->id, code), std::to_string(config.otp_max_attempts)});
      if (!r) return db_unavailable_auth();
      if (r->rows() == 1) {
        // Any accepted code, a recovery code included, proves the address. coalesce keeps the date
        // of an earlier confirmation.
        if (!w.db->exec("UPDATE auth.users SET email_confirmed_at = coalesce(email_confirmed_at, now()),"
                        " updated_at = now() WHERE id = $1::uuid",
                        {user->id}))
          return db_unavailable_auth();
        // Read again so that the session's answer shows the confirmation just written.
        auto fresh = find_user_by_id(user->id);
        if (!fresh || !fresh.value()) return db_unavailable_auth();
        return session_response(*fresh.value(), "otp");
      }
    }
    // a wrong guess counts against the live codes; after a few the code is void
    (void)w.db->exec("UPDATE auth.one_time_codes SET failed_attempts = failed_attempts + 1 WHERE user_id = $1::uuid",
                     {user->id});
    return expired();
  }

  // Endpoints that act on the signed-in user.
  std::optional<Gateway::Principal> signed_in(Response& bad) {
    auto p = resolve_principal(config, req, w, true, true);
    // resolve_principal gives either a principal or a finished error response, which is passed on
    // unchanged through bad.
    if (auto* resp = std::get_if<Response>(&p)) {
      bad = *resp;
      return std::nullopt;
    }
    auto who = std::get<Gateway::Principal>(p);
    // A principal with another role has no account to act on, so it is refused here before any
    // lookup by user id.
    if (who.role != "authenticated") {
      bad = auth_error(401, "no_authorization", "This endpoint requires a Bearer token");
      return std::nullopt;
    }
    return who;
  }

  Response get_user() {
    Response bad;
    auto who = signed_in(bad);
    if (!who) return bad;
    auto user_found = find_user_by_id(who->user_id);
    if (!user_found) return db_unavailable_auth();
    auto& user = user_found.value();
    // A token can outlive its account, so a principal that resolved may still have no row.
    if (!user) return auth_error(403, "user_not_found", "User from sub claim in JWT does not exist");
    return Response::json(200, user_json(*user));
  }

  Response update_user() {
    Response bad;
    auto who = signed_in(bad);
    if (!who) return bad;
    auto body = body_object(bad);
    if (!body) return bad;
    auto user_found = find_user_by_id(who->user_id);
    if (!user_found) return db_unavailable_auth();
    auto& user = user_found.value();
    if (!user) return auth_error(403, "user_not_found", "User from sub claim in JWT does not exist");
    // The mere presence of either key is refused, even with an unchanged address, and before
    // anything is written, so such a request changes nothing.
    if (body->contains("email") || body->contains("phone"))
      return auth_error(422, "validation_failed", "Changing the e-mail address is not supported");
    if (body->contains("password")) {
      if (!(*body)["password"].is_string()) return auth_error(422, "validation_failed", "password must be a string");
      std::string pw = (*body)["password"];
      if (auto weak = check_password_strength(pw)) return *weak;
      // Stored hashes cannot be compared as text with a fresh one, so the new password is verified
      // against the old hash. An account without a password skips this and can set its first one.
      if (user->password_hash && verify_password(pw, *user->password_hash))
        return auth_error(422, "same_password", "New password should be different from the old password.");
      // a new password ends every other session of the account
      if (!w.db->exec("WITH u AS (UPDATE auth.users SET encrypted_password = $2, updated_at = now()"
                      " WHERE id = $1::uuid) DELETE FROM auth.sessions WHERE user_id = $1::uuid AND id <> $3::uuid",
                      {user->id, hash_password(pw, config.pbkdf2_iterations), who->session_id}))
        return db_unavailable_auth();
    }
    if (body->contains("data") && (*body)["data"].is_object()) {
      // The || operator merges the top level only: {"a":1,"b":2} with {"b":3} gives {"a":1,"b":3}.
      // A nested object is replaced whole, and a key sent as null is kept with the value null.
      if (!w.db->exec("UPDATE auth.users SET raw_user_meta_data = raw_user_meta_data || $2::jsonb, updated_at = now()"
                      " WHERE id = $1::uuid",
                      {user->id, (*body)["data"].dump()}))
        return db_unavailable_auth();
    }
    // Both updates are done by now, so this read returns the account with everything the request
    // changed.
    auto fresh = find_user_by_id(user->id);
    if (!fresh || !fresh.value()) return db_unavailable_auth();
    return Response::json(200, user_json(*fresh.value()));
  }

  Response logout() {
    Response bad;
    auto p = resolve_principal(config, req, w, true, false);
    if (auto* resp = std::get_if<Response>(&p)) return *resp;
    auto who = std::get<Gateway::Principal>(p);
    if (who.role != "authenticated") return auth_error(401, "no_authorization", "This endpoint requires a Bearer token");
    // Without a scope, every session of the user is ended.
    std::string scope = query_value(parse_query(req.query), "scope").value_or("global");
    std::string sql;
    // All three statements get the same two parameters, and PostgreSQL refuses a parameter the
    // statement does not mention. That is why the global form tests $2 although it deletes by user
    // alone.
    if (scope == "local") sql = "DELETE FROM auth.sessions WHERE id = $2::uuid AND user_id = $1::uuid";
    else if (scope == "others") sql = "DELETE FROM auth.sessions WHERE user_id = $1::uuid AND id <> $2::uuid";
    else if (scope == "global") sql = "DELETE FROM auth.sessions WHERE user_id = $1::uuid AND $2::uuid IS NOT NULL";
    else return auth_error(400, "validation_failed", "unsupported logout scope");
    if (!w.db->exec(sql, {who.user_id, who.session_id})) return db_unavailable_auth();
    // The answer is 204 even when no row was deleted, so ending a session that is already gone
    // still succeeds.
    return Response::empty(204);
  }
};

Response AuthApi::handle(Gateway& g, const Request& req, Worker& w, const std::string& sub) {
  // every auth call carries the project's key
  std::string apikey = req.header("apikey");
  if (apikey.empty()) return auth_error(401, "no_api_key", "No API key found in request");
  // Either project key opens these endpoints, health and settings included. The comparison takes
  // constant time so that its duration does not show how much of a key was right.
  if (!constant_time_equal(apikey, g.config_.anon_key) && !constant_time_equal(apikey, g.config_.service_key))
    return auth_error(401, "invalid_api_key", "Invalid API key");
  // The values are matched to the struct's fields by position, so the order here must follow the
  // declaration.
  AuthApiImpl a{g, req, w, g.settings(), g.config_};
  const std::string& m = req.method;
  if (sub == "signup" && m == "POST") return a.signup();
  if (sub == "token" && m == "POST") return a.token();
  if (sub == "otp" && m == "POST") return a.mail_code("email");
  if (sub == "recover" && m == "POST") return a.mail_code("recovery");
  if (sub == "verify" && m == "POST") return a.verify();
  if (sub == "user" && m == "GET") return a.get_user();
  if (sub == "user" && m == "PUT") return a.update_user();
  if (sub == "logout" && m == "POST") return a.logout();
  // mailer_autoconfirm is the reverse of confirm_email: when it is true, signup answers with a
  // session instead of waiting for a code.
  if (sub == "settings" && m == "GET")
    return Response::json(200, {{"external", {{"email", true}, {"phone", false}}},
                                {"disable_signup", false},
                                {"mailer_autoconfirm", !a.s.confirm_email}});
  if (sub == "health" && m == "GET") return Response::json(200, {{"name", "tallowind-backend auth"}});
  // A known path with the wrong method also ends here and gets 404, not 405.
  return auth_error(404, "not_found", "not found");
}

}  // namespace backend
