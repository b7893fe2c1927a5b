// Shared by the gateway's handler files.
#pragma once
#include "gateway.hpp"
#include "pg.hpp"

#include <optional>
#include <variant>

namespace backend {

using json = nlohmann::json;

std::optional<json> parse_json(const std::string& body);

// Auth endpoints answer in the auth service's error shape.
Response auth_error(int status, const std::string& code, const std::string& msg);
Response rate_limited(const std::string& code, int seconds);
Response db_unavailable_auth();

// REST and RPC answer in the REST service's error shape.
Response rest_error(int status, const std::string& code, const std::string& message, const json& details = nullptr,
                    const json& hint = nullptr);
Response pg_error_response(const PgError& err, const std::string& role);

struct AuthApi {
  static Response handle(Gateway& g, const Request& req, Worker& w, const std::string& sub);
};
struct RestApi {
  static Response handle(Gateway& g, const Request& req, Worker& w, const Gateway::Principal& who,
                         const std::string& sub);
  // What every method's handler works with: the request, its worker, its caller, its Prefer header.
  struct Call;

 private:
  static Response call_procedure(Gateway& g, const Call& c, const std::string& name);
};
struct FunctionsApi {
  static Response handle(Gateway& g, const Request& req, Worker& w, const Gateway::Principal& who,
                         const std::string& name);
};

// Resolves apikey and bearer token. `check_session` also requires the token's session to exist.
std::variant<Gateway::Principal, Response> resolve_principal(const Config& config, const Request& req, Worker& w,
                                                            bool auth_style, bool check_session);

}  // namespace backend
