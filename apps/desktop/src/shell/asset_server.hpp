#pragma once
// Serves the embedded assets under the app's custom scheme, with the content security policy
// as a response header on every HTML page.
#include <string>

#include "shell/assets.hpp"
#include "shell/inputs.hpp"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitURISchemeRequest WebKitURISchemeRequest;

namespace tallowind::shell {

// The still percent-encoded path of a request address, without query or fragment.
std::string request_path(const char* uri);

// A fresh random nonce (base64 of 16 bytes) for this run's policy.
std::string make_nonce();

class AssetServer {
 public:
  AssetServer(const AssetTable& table, PagePolicy policy, std::string nonce)
      : assets_(table), policy_(std::move(policy)), nonce_(std::move(nonce)) {}
  void register_scheme(WebKitWebContext* context, const std::string& scheme);
  void serve(WebKitURISchemeRequest* request);

  // The policy header an HTML key is served with.
  std::string policy_for(std::string_view key) const;
  const Assets& assets() const { return assets_; }

 private:
  Assets assets_;
  PagePolicy policy_;
  std::string nonce_;
};

}  // namespace tallowind::shell
