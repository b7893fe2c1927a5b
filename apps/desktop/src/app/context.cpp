/*
 * Gathers configuration, policy, grants and assets into one AppContext, then reshapes that into
 * the inputs the shell takes. The automation flag acts twice: make_csp widens the policy with it,
 * and shell_inputs extends the link opener's list.
 */
#include "app/context.hpp"

namespace tallowind::app {

AppContext build_context(bool automation, const shell::AssetTable* assets) {
  AppContext ctx{.config = make_config(), .csp = {}, .grants = make_grants(), .assets = nullptr,
                 .package_name = {}, .package_version = {}};
  ctx.automation = automation;
  ctx.csp = make_csp(ctx.config, ctx.automation);
  // The context stores a bare pointer and owns nothing, so a table passed in must outlive the
  // context and the inputs made from it.
  ctx.assets = assets ? assets : &shell::embedded_assets();
  ctx.package_name = ctx.config.identity.product_name;
  ctx.package_version = ctx.config.identity.version;
  return ctx;
}

shell::ShellInputs shell_inputs(const AppContext& ctx) {
  const Config& c = ctx.config;
  // The page_policy callback captures its own copy of the policy, so it stays valid after ctx is
  // gone. Of the updater endpoints just the first is passed on.
  shell::ShellInputs in{.product_name = c.identity.product_name,
                        .version = c.identity.version,
                        .identifier = c.identity.identifier,
                        .window = c.window,
                        .scheme = c.scheme,
                        .app_origin = c.app_origin,
                        .grants = ctx.grants,
                        .page_policy = [csp = ctx.csp](const std::vector<std::string_view>& global,
                                                       const std::vector<std::string_view>& page,
                                                       std::string_view nonce) {
                          return page_policy(csp, global, page, nonce);
                        },
                        .assets = ctx.assets,
                        .update_endpoint = c.updater.endpoints.front(),
                        .update_pubkey = c.updater.pubkey,
                        .opener_allow = c.opener_allow};
  // The automation build also opens loopback addresses: its sign-in test plays the consent page there.
  if (ctx.automation) {
    // This extends the list inside the inputs; the context's configuration stays as it was.
    in.opener_allow.push_back("http://127.0.0.1:*/authorize*");
    in.opener_allow.push_back("http://127.0.0.1:*/o/oauth2/v2/auth*");  // the calendar consent page
  }
  return in;
}

}  // namespace tallowind::app
