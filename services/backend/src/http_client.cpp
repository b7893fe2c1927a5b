/*
 * Makes blocking HTTP calls through one libsoup session that lives as long as the client. A form
 * post is encoded and goes through the general request path, which folds the outcome into an
 * HttpReply. Transport failures come back as error text with status 0, while an HTTP error status
 * is an ordinary reply, so callers check both.
 */
#include "http_client.hpp"

#include "util.hpp"

#include <libsoup/soup.h>

namespace backend {

HttpClient::HttpClient() : session_(soup_session_new()) {}
HttpClient::~HttpClient() { g_object_unref(session_); }

// The map yields its keys in sorted order: b=2 and a=1 come out as a=1&b=2. An empty map gives an
// empty string.
std::string form_encode(const std::map<std::string, std::string>& fields) {
  std::string out;
  for (const auto& [k, v] : fields) {
    if (!out.empty()) out += '&';
    out += url_encode(k) + "=" + url_encode(v);
  }
  return out;
}

HttpReply HttpClient::post_form(const std::string& url, const std::map<std::string, std::string>& fields,
                                int timeout_s) {
  return request("POST", url, {}, "application/x-www-form-urlencoded", form_encode(fields), timeout_s);
}

HttpReply HttpClient::request(const std::string& method, const std::string& url,
                              const std::map<std::string, std::string>& headers, const std::string& content_type,
                              const std::string& body, int timeout_s) {
  HttpReply reply;
  SoupMessage* msg = soup_message_new(method.c_str(), url.c_str());
  if (!msg) {
    reply.error = "invalid upstream address";
    return reply;
  }
  // The timeout belongs to the session, so each call sets it anew before sending.
  soup_session_set_timeout(session_, guint(timeout_s));
  SoupMessageHeaders* h = soup_message_get_request_headers(msg);
  for (const auto& [k, v] : headers) soup_message_headers_replace(h, k.c_str(), v.c_str());
  // Set after the caller's headers, so it replaces an Accept given there.
  soup_message_headers_replace(h, "Accept", "application/json");
  if (!body.empty() || method == "POST") {
    GBytes* b = g_bytes_new(body.data(), body.size());
    soup_message_set_request_body_from_bytes(msg, content_type.c_str(), b);
    g_bytes_unref(b);
  }
  GError* error = nullptr;
  GBytes* out = soup_session_send_and_read(session_, msg, nullptr, &error);
  if (error) {
    reply.error = error->message;
    g_error_free(error);
  } else {
    reply.status = int(soup_message_get_status(msg));
    gsize n = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(out, &n));
    // An empty GBytes may return a null pointer, which assign must not get.
    reply.body.assign(data ? data : "", n);
  }
  if (out) g_bytes_unref(out);
  g_object_unref(msg);
  return reply;
}

}  // namespace backend
