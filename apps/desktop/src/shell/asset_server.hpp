#pragma once
// Serves the embedded assets under the app's custom scheme, with the content security policy
// as a response header on every HTML page.
#include <string>

#include "app/csp.hpp"
#include "shell/assets.hpp"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace tallowind::shell {

// The still percent-encoded path of a request address, without query or fragment.
std::string request_path(const char* uri);

class AssetServer {
 public:
  AssetServer(const AssetTable& table, const app::CspConfig& csp, std::string nonce)
      : assets_(table), csp_(csp), nonce_(std::move(nonce)) {}
  void register_scheme(WebKitWebContext* context, const std::string& scheme);
  void serve(WebKitURISchemeRequest* request);

  // The policy header an HTML key is served with.
  std::string policy_for(std::string_view key) const;
  const Assets& assets() const { return assets_; }

 private:
  Assets assets_;
  const app::CspConfig& csp_;
  std::string nonce_;
};

}  // namespace tallowind::shell
