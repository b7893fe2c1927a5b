/*
 * Makes and checks HS256 tokens of the form header.claims.signature, each part base64url.
 * Verification splits and decodes the token, then checks algorithm, signature and times in that
 * order, so a reason about expiry is given only for a token signed with this secret.
 */
#include "jwt.hpp"

#include "util.hpp"

namespace backend::jwt {

std::string sign(const nlohmann::json& claims, const std::string& secret) {
  std::string head = base64url_encode(R"({"alg":"HS256","typ":"JWT"})");
  std::string body = base64url_encode(claims.dump());
  std::string input = head + "." + body;
  return input + "." + base64url_encode(hmac_sha256(secret, input));
}

std::variant<nlohmann::json, Invalid> verify(const std::string& token, const std::string& secret, int64_t now) {
  size_t a = token.find('.');
  // npos is carried over, since npos + 1 wraps to 0 and would search from the start. Exactly two
  // dots are accepted.
  size_t b = a == std::string::npos ? a : token.find('.', a + 1);
  if (a == std::string::npos || b == std::string::npos || token.find('.', b + 1) != std::string::npos)
    return Invalid{"malformed token"};
  auto head = base64url_decode(std::string_view(token).substr(0, a));
  auto body = base64url_decode(std::string_view(token).substr(a + 1, b - a - 1));
  auto sig = base64url_decode(std::string_view(token).substr(b + 1));
  if (!head || !body || !sig) return Invalid{"malformed token"};
  nlohmann::json h, claims;
  try {
    h = nlohmann::json::parse(*head);
    claims = nlohmann::json::parse(*body);
  } catch (...) {
    return Invalid{"malformed token"};
  }
  // the algorithm is fixed here, never taken from the token
  if (!h.is_object() || h.value("alg", "") != "HS256") return Invalid{"unsupported algorithm"};
  // The signature covers the encoded text before the second dot, just as sign computes it, so
  // nothing is serialised again.
  if (!constant_time_equal(*sig, hmac_sha256(secret, token.substr(0, b)))) return Invalid{"invalid signature"};
  if (!claims.is_object()) return Invalid{"malformed token"};
  if (!claims.contains("exp") || !claims["exp"].is_number()) return Invalid{"token has no expiry"};
  // With exp 1000 the token holds at 999 and is refused at 1000; an nbf of 1000 is accepted from
  // 1000 on.
  if (claims["exp"].get<double>() <= double(now)) return Invalid{"token is expired"};
  if (claims.contains("nbf") && claims["nbf"].is_number() && claims["nbf"].get<double>() > double(now))
    return Invalid{"token is not valid yet"};
  return claims;
}

}  // namespace backend::jwt
