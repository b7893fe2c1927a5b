#include "app/context.hpp"

#include "shell/test_hooks.hpp"

namespace tallowind::app {

AppContext build_context() {
  AppContext ctx{.config = make_config(), .csp = {}, .grants = make_grants(), .assets = nullptr,
                 .package_name = {}, .package_version = {}};
  ctx.automation = shell::test_hooks().automation_build;
  ctx.csp = make_csp(ctx.config, ctx.automation);
  ctx.assets = shell::test_hooks().assets ? shell::test_hooks().assets : &shell::embedded_assets();
  ctx.package_name = ctx.config.identity.product_name;
  ctx.package_version = ctx.config.identity.version;
  return ctx;
}

}  // namespace tallowind::app
