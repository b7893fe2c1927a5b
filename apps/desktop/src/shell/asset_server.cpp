/*
 * Answers requests for the app's custom scheme from the packed assets. WebKit calls serve() for
 * each request; it reduces the address to a path, has Assets pick and decompress an entry, and
 * finishes the request with either a response or an error. HTML entries also get a policy header,
 * built from the table's script hashes and the one nonce the server was constructed with.
 */
#include "shell/asset_server.hpp"

#include <openssl/rand.h>
#include <webkit2/webkit2.h>

#include <array>

#include "common/base64.hpp"
#include "common/owners.hpp"

namespace tallowind::shell {

std::string make_nonce() {
  std::array<unsigned char, 16> raw{};
  if (RAND_bytes(raw.data(), raw.size()) != 1) g_error("no random bytes from the system");
  return base64_encode(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size()));
}

// Hashes of script files go into the policy of every page, those of inline scripts only into the
// policy of the page that holds them.
std::string AssetServer::policy_for(std::string_view key) const {
  return policy_(assets_.script_hashes(), assets_.page_hashes(key), nonce_);
}

// WebKit keeps the bare this pointer and is given no destroy callback, so the server must outlive
// the context's use of the scheme.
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
  // The path stays encoded because Assets::resolve() decodes it; decoding twice would turn "%2541"
  // into "A" instead of "%41". A null or unparsable address becomes "/", which resolves to the
  // index page.
  GUriPtr parsed(uri ? g_uri_parse(uri, G_URI_FLAGS_ENCODED, nullptr) : nullptr);
  return parsed ? g_uri_get_path(parsed.get()) : "/";
}

void AssetServer::serve(WebKitURISchemeRequest* request) {
  const std::string path = request_path(webkit_uri_scheme_request_get_uri(request));

  // resolve() falls back to index.html, so null here means that the table lacks even that page.
  const AssetEntry* entry = assets_.resolve(path);
  if (!entry) {
    GErr err(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found: %s", path.c_str()));
    webkit_uri_scheme_request_finish_error(request, err.get());
    return;
  }
  auto bytes = assets_.get(*entry);
  if (!bytes) {
    GErr err(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, bytes.error().c_str()));
    webkit_uri_scheme_request_finish_error(request, err.get());
    return;
  }
  // The body keeps the decompressed text alive; the stream reads it without a copy.
  const gsize size = bytes->size();
  auto* owned = new std::string(std::move(bytes.value()));
  GBytesPtr body(g_bytes_new_with_free_func(owned->data(), size, [](gpointer p) { delete static_cast<std::string*>(p); },
                                            owned));
  GObj<GInputStream> stream(g_memory_input_stream_new_from_bytes(body.get()));
  GObj<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  // The entry's type is a string_view, which promises no terminator; the C calls below need this
  // copy.
  const std::string mime(entry->mime);
  webkit_uri_scheme_response_set_content_type(response.get(), mime.c_str());
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // WebAssembly streaming compilation reads the type from the header list, not the response.
  soup_message_headers_append(headers, "Content-Type", mime.c_str());
  // The test and the policy use the entry found, not the path asked for: a request for "/settings"
  // that falls back to "/index.html" gets the policy of "/index.html".
  if (entry->path.ends_with(".html")) {
    soup_message_headers_append(headers, "Content-Security-Policy", policy_for(entry->path).c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace tallowind::shell
