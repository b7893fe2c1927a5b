// The gateway: routes the auth, REST, RPC, functions and local admin endpoints.
#pragma once
#include "http_server.hpp"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace backend {

struct OAuthClient {
  std::string id;
  std::string secret;
};

struct Config {
  std::string jwt_secret;
  std::string anon_key;     // publishable key: the anon role
  std::string service_key;  // secret key: admin endpoints only
  int jwt_expiry_s = 3600;
  bool confirm_email = false;
  std::string captcha_verify_url;  // empty: no captcha check
  std::string captcha_secret;
  int min_password_length = 6;
  int otp_ttl_s = 3600;
  int refresh_reuse_s = 10;  // a used refresh token still refreshes within this many seconds
  int otp_length = 8;
  int otp_max_attempts = 5;
  int email_send_interval_s = 60;
  int signin_limit = 30;        // password and code sign-in attempts per address and window
  int signin_window_s = 300;
  int pbkdf2_iterations = 60000;
  long long max_rows = 1000;    // largest page a select may return
  long long sync_max_rows = 200000;
  long long sync_max_bytes = 256LL << 20;
  std::string google_token_url;
  std::map<std::string, OAuthClient> google_clients;  // by the client name the app sends
};

// Settings a test may switch while the gateway runs.
struct RuntimeSettings {
  bool confirm_email;
  std::string captcha_verify_url;
  int email_send_interval_s;
  int signin_limit;
  int signin_window_s;
  int otp_ttl_s;
  int refresh_reuse_s;
  std::string google_token_url;
};

struct Mail {
  std::string to;
  std::string kind;  // signup, recovery, email
  std::string code;
  int64_t sent_at_ms;
};

class Gateway {
 public:
  explicit Gateway(Config config);
  // Reads the table columns and procedure signatures it exposes; throws when something is missing.
  void load_schema(Pg& db);
  // the port is known only once the server listens, so requests may already be running
  void set_public_url(const std::string& url) {
    std::lock_guard<std::mutex> lock(mu_);
    public_url_ = url;
  }
  std::string public_url() {
    std::lock_guard<std::mutex> lock(mu_);
    return public_url_;
  }
  Response handle(const Request& req, Worker& w);

  // pieces for the handlers
  struct Principal {
    std::string role;  // anon, authenticated, service_role
    nlohmann::json claims;
    std::string user_id;
    std::string session_id;
  };

 private:
  friend struct AuthApi;
  friend struct RestApi;
  friend struct FunctionsApi;

 public:
  RuntimeSettings settings();
  // rate limiting and mail, shared by every worker
  int seconds_until_allowed(const std::string& key, int interval_s);  // 0 when allowed now; records the send
  int register_attempt(const std::string& key, int limit, int window_s);  // 0 when allowed; else seconds to wait
  void deliver_mail(Mail m);

 private:
  Response route(const Request& req, Worker& w);
  Response admin(const Request& req, const std::string& sub);

  Config config_;
  std::mutex mu_;
  RuntimeSettings runtime_;
  std::string public_url_;
  std::map<std::string, int64_t> last_send_;
  std::map<std::string, std::deque<int64_t>> attempts_;
  std::deque<Mail> mailbox_;

  struct Table {
    std::set<std::string> columns;
  };
  struct Procedure {
    std::vector<std::string> arg_names;
    std::vector<std::string> arg_types;
    int n_defaults = 0;
    bool returns_set = false;
    bool returns_void = false;
    bool returns_composite = false;
  };
  std::map<std::string, Table> tables_;
  std::map<std::string, Procedure> procedures_;
};

}  // namespace backend
