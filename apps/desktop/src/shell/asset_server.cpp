#include "shell/asset_server.hpp"

#include <webkit2/webkit2.h>

namespace tallowind::shell {

std::string AssetServer::policy_for(std::string_view key) const {
  return app::page_policy(csp_, assets_.script_hashes(), assets_.page_hashes(key), nonce_);
}

void AssetServer::register_scheme(WebKitWebContext* context, const std::string& scheme) {
  webkit_web_context_register_uri_scheme(
      context, scheme.c_str(),
      [](WebKitURISchemeRequest* request, gpointer self) { static_cast<AssetServer*>(self)->serve(request); }, this,
      nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

std::string request_path(const char* uri) {
  GUri* parsed = uri ? g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr) : nullptr;
  std::string path = parsed ? g_uri_get_path(parsed) : "/";
  if (parsed) g_uri_unref(parsed);
  return path;
}

void AssetServer::serve(WebKitURISchemeRequest* request) {
  const std::string path = request_path(webkit_uri_scheme_request_get_uri(request));

  const AssetEntry* entry = assets_.resolve(path);
  if (!entry) {
    GError* err = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found: %s", path.c_str());
    webkit_uri_scheme_request_finish_error(request, err);
    g_error_free(err);
    return;
  }
  auto bytes = assets_.get(*entry);
  if (!bytes) {
    GError* err = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, bytes.error().c_str());
    webkit_uri_scheme_request_finish_error(request, err);
    g_error_free(err);
    return;
  }
  const gsize size = bytes->size();
  GBytes* body = g_bytes_new_take(g_memdup2(bytes->data(), size), size);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  g_bytes_unref(body);

  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  g_object_unref(stream);
  const std::string mime(entry->mime);
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // WebAssembly streaming compilation reads the type from the header list, not the response.
  soup_message_headers_append(headers, "Content-Type", mime.c_str());
  if (entry->path.ends_with(".html")) {
    soup_message_headers_append(headers, "Content-Security-Policy", policy_for(entry->path).c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
}

}  // namespace tallowind::shell
