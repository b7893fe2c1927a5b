// HS256 JSON Web Tokens for access tokens.
#pragma once
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <variant>

namespace backend::jwt {

std::string sign(const nlohmann::json& claims, const std::string& secret);

struct Invalid {
  std::string reason;
};
// Checks the header (alg HS256 only), the signature and exp/nbf against `now` (seconds).
std::variant<nlohmann::json, Invalid> verify(const std::string& token, const std::string& secret, int64_t now);

}  // namespace backend::jwt
