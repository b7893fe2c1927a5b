// HTTP front on libsoup 3. The soup server runs its own main loop on one thread; each request
// is paused there and handed to a worker thread that owns a database connection, so a slow
// statement never blocks other requests from being accepted.
#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace backend {

class Pg;
class HttpClient;

struct Request {
  std::string method;
  std::string path;
  std::string query;  // raw, still percent-encoded
  std::string body;
  std::string remote;
  std::map<std::string, std::string> headers;  // lower-case names; repeated headers joined with ", "
  std::string header(const std::string& lower_name) const {
    auto it = headers.find(lower_name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct Response {
  int status = 200;
  std::string content_type = "application/json; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  static Response json(int status, const nlohmann::json& body) {
    Response r;
    r.status = status;
    r.body = body.dump();
    return r;
  }
  static Response empty(int status) {
    Response r;
    r.status = status;
    r.content_type.clear();
    return r;
  }
};

// What a worker thread owns while it serves requests.
struct Worker {
  Pg* db = nullptr;
  HttpClient* http = nullptr;
};

using Handler = std::function<Response(const Request&, Worker&)>;

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;
  size_t max_body = 1 << 20;
  size_t max_target = 8192;  // path and query; longer ones get 414, as common front servers answer
  int workers = 8;
  std::string pg_conninfo;
  std::string pg_user = "authenticator";  // the workers' login role; empty keeps the connection's own
};

class HttpServer {
 public:
  HttpServer(ServerOptions options, Handler handler);
  ~HttpServer();
  // Binds and starts serving; returns the bound port, or throws with the reason.
  int start();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace backend
