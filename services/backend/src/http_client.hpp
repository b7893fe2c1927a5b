// Blocking HTTP client for upstream calls (captcha verification, token endpoints).
#pragma once
#include <map>
#include <string>

typedef struct _SoupSession SoupSession;

namespace backend {

struct HttpReply {
  int status = 0;  // 0 when the request could not be sent
  std::string body;
  std::string error;
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  HttpReply post_form(const std::string& url, const std::map<std::string, std::string>& fields, int timeout_s = 10);
  HttpReply request(const std::string& method, const std::string& url, const std::map<std::string, std::string>& headers,
                    const std::string& content_type, const std::string& body, int timeout_s = 10);

 private:
  SoupSession* session_;
};

std::string form_encode(const std::map<std::string, std::string>& fields);

}  // namespace backend
