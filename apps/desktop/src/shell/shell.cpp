#include "shell/shell.hpp"

#include <cstdio>
#include <cstdlib>

#include <webkit2/webkit2.h>

#include "shell/asset_server.hpp"
#include "shell/bridge.hpp"
#include "shell/core_commands.hpp"
#include "shell/events.hpp"
#include "shell/test_hooks.hpp"
#include "shell/window.hpp"

namespace tallowind::shell {

TestHooks& test_hooks() {
  static TestHooks hooks;
  return hooks;
}

struct AppImpl {
  explicit AppImpl(app::AppContext c)
      : ctx(std::move(c)),
        paths(ctx.config.identity.identifier),
        events([this](const std::string& e, const std::string& p) { bridge->deliver_event(e, p); }),
        core(ctx, paths, events) {}

  app::AppContext ctx;
  StateRegistry states;
  std::vector<PluginPtr> plugins;
  InvokeHandler handler;
  SetupHook setup;
  AppPaths paths;
  EventHub events;
  ShellCore core;
  std::unique_ptr<Router> router;
  std::unique_ptr<Bridge> bridge;
  std::unique_ptr<AssetServer> assets;
  WebKitWebContext* web_context = nullptr;
  WebKitWebView* view = nullptr;
  GtkWindow* window = nullptr;
  PluginContext plugin_ctx;  // plugins may keep a reference to it
};

std::unique_ptr<App> Builder::build(app::AppContext ctx) {
  std::unique_ptr<App> app(new App());
  app->impl_ = std::make_unique<AppImpl>(std::move(ctx));
  AppImpl& d = *app->impl_;
  d.states = std::move(states_);
  d.plugins = std::move(plugins_);
  d.handler = std::move(handler_);
  d.setup = std::move(setup_);
  d.router = std::make_unique<Router>(d.ctx.grants, d.plugins, &d.core, d.handler, d.states, d.paths);
  d.bridge = std::make_unique<Bridge>(*d.router, d.ctx.config.app_origin, d.ctx.config.window.label);
  d.assets = std::make_unique<AssetServer>(*d.ctx.assets, d.ctx.csp, app::make_nonce());
  return app;
}

App::~App() = default;
const app::AppContext& App::context() const { return impl_->ctx; }
const StateRegistry& App::states() const { return impl_->states; }
const AppPaths& App::paths() const { return impl_->paths; }
void App::emit(const std::string& event, const nlohmann::json& payload) { impl_->events.emit(event, payload); }

namespace {

[[noreturn]] void setup_failed(const std::string& error) {
  std::fprintf(stderr, "Failed to setup app: %s\n", error.c_str());
  std::exit(101);
}

// The index page opens at the origin's root, so that the page's router sees the path "/".
std::string start_uri(const app::AppContext& ctx) {
  const std::string& page = ctx.config.window.start_page;
  return ctx.config.app_origin + "/" + (page == "index.html" ? "" : page);
}

// Benchmarks of the automation build: first paint (the first rendering update, probed from the
// start of the document as in the bare window), and the bridge round trip.
constexpr const char* kPaintProbe = R"JS(
requestAnimationFrame(() => requestAnimationFrame(() => window.webkit.messageHandlers.tallowindBench.postMessage('painted')));
)JS";

constexpr const char* kBridgeBench = R"JS(
// performance.now() is coarsened to 1 ms here, so calls are timed in blocks of 25 and each
// block gives its mean per call.
const block = 25, times = [];
for (let i = 0; i < n / block; i++) {
  const t0 = performance.now();
  for (let j = 0; j < block; j++) await window.__TALLOWIND_DESKTOP__.invoke('seat_traffic_lights', { barHeight: 52 });
  times.push((performance.now() - t0) / block);
}
times.sort((a, b) => a - b);
return JSON.stringify({ n, block, median: times[Math.floor(times.length / 2)], p99: times[Math.floor(times.length * 0.99)] });
)JS";

// Under a driver, the top document keeps the policy violations it sees (blocked frames included), so
// the window tests can check that the real app runs under the host's policy without breaking a rule.
constexpr const char* kViolationLog = R"JS(
window.__tallowindCspViolations = [];
document.addEventListener('securitypolicyviolation', (e) => {
  window.__tallowindCspViolations.push(e.effectiveDirective + ' ' + (e.blockedURI || 'inline'));
});
)JS";

void install_bench_hooks(AppImpl& d, WebKitUserContentManager* manager) {
  const TestHooks& hooks = test_hooks();
  if (d.ctx.automation && hooks.driver) {
    WebKitUserScript* s = webkit_user_script_new(kViolationLog, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, s);
    webkit_user_script_unref(s);
  }
  if (!hooks.bench_paint && !hooks.bench_bridge) return;
  if (hooks.bench_paint) {
    WebKitUserScript* s = webkit_user_script_new(kPaintProbe, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, s);
    webkit_user_script_unref(s);
    g_signal_connect(manager, "script-message-received::tallowindBench",
                     G_CALLBACK(+[](WebKitUserContentManager*, JSCValue*, gpointer) {
                       // Stays up: the benchmark reads its memory, then ends it.
                       std::printf("painted\n");
                       std::fflush(stdout);
                     }),
                     nullptr);
    webkit_user_content_manager_register_script_message_handler(manager, "tallowindBench");
  }
  if (hooks.bench_bridge) {
    g_signal_connect(d.view, "load-changed", G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent ev, gpointer) {
                       if (ev != WEBKIT_LOAD_FINISHED) return;
                       GVariantBuilder b;
                       g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
                       g_variant_builder_add(&b, "{sv}", "n", g_variant_new_int32(test_hooks().bench_bridge));
                       webkit_web_view_call_async_javascript_function(
                           view, kBridgeBench, -1, g_variant_builder_end(&b), nullptr, nullptr, nullptr,
                           +[](GObject* src, GAsyncResult* res, gpointer) {
                             GError* err = nullptr;
                             JSCValue* v = webkit_web_view_call_async_javascript_function_finish(
                                 WEBKIT_WEB_VIEW(src), res, &err);
                             if (!v) {
                               std::fprintf(stderr, "bridge benchmark failed: %s\n", err->message);
                               std::_Exit(1);
                             }
                             char* s = jsc_value_to_string(v);
                             std::printf("%s\n", s);
                             std::fflush(stdout);
                             std::_Exit(0);
                           },
                           nullptr);
                     }),
                     nullptr);
  }
}

// A WebDriver session asks for a view; ours is the one it gets.
void install_automation(AppImpl& d) {
  webkit_web_context_set_automation_allowed(d.web_context, TRUE);
  g_signal_connect(d.web_context, "automation-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                     auto* impl = static_cast<AppImpl*>(self);
                     WebKitApplicationInfo* info = webkit_application_info_new();
                     webkit_application_info_set_name(info, impl->ctx.config.identity.product_name.c_str());
                     webkit_automation_session_set_application_info(session, info);
                     webkit_application_info_unref(info);
                     g_signal_connect(session, "create-web-view",
                                      G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) -> WebKitWebView* {
                                        return static_cast<AppImpl*>(self)->view;
                                      }),
                                      impl);
                   }),
                   &d);
  g_signal_connect(d.view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                     auto* impl = static_cast<AppImpl*>(self);
                     if (impl->window) gtk_widget_destroy(GTK_WIDGET(impl->window));
                   }),
                   &d);
}

}  // namespace

Result<void> App::run() {
  AppImpl& d = *impl_;
  if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open a display");
  g_set_prgname(d.ctx.config.identity.identifier.c_str());
  g_set_application_name(d.ctx.config.identity.product_name.c_str());
  const bool driver = d.ctx.automation && test_hooks().driver;

  // Web storage of the page (local storage, IndexedDB) lives in the per-app folders.
  auto data_dir = d.paths.directory("AppData");
  auto cache_dir = d.paths.directory("AppCache");
  WebKitWebsiteDataManager* data = nullptr;
  if (data_dir && cache_dir) {
    data = webkit_website_data_manager_new("base-data-directory", (data_dir.value() / "webview").c_str(),
                                           "base-cache-directory", (cache_dir.value() / "webview").c_str(),
                                           nullptr);
  } else {
    data = webkit_website_data_manager_new_ephemeral();
  }
  d.web_context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  d.assets->register_scheme(d.web_context, d.ctx.config.scheme);

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  d.bridge->install(manager);
  d.view = create_web_view(d.web_context, manager, d.ctx.config.window, driver);
  g_object_unref(manager);
  d.bridge->attach(d.view);
  restrict_navigation(d.view, d.ctx.config.app_origin);
  // A new document starts without listeners.
  g_signal_connect(d.view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent ev, gpointer self) {
                     if (ev == WEBKIT_LOAD_COMMITTED) static_cast<EventHub*>(self)->reset();
                   }),
                   &d.events);
  install_bench_hooks(d, webkit_web_view_get_user_content_manager(d.view));
  if (d.ctx.automation) install_automation(d);

  d.window = create_window(d.ctx.config.window, d.view);
  if (!d.window) setup_failed("the window could not be created");
  g_signal_connect(d.window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { gtk_main_quit(); }), nullptr);
  d.core.set_window(d.window);

  // Plugins start in registration order, before the page loads.
  PluginContext& plugin_ctx = d.plugin_ctx;
  plugin_ctx.window = d.window;
  plugin_ctx.emit = [this](const std::string& e, const nlohmann::json& p) { emit(e, p); };
  plugin_ctx.settings = {.identifier = d.ctx.config.identity.identifier,
                         .version = d.ctx.config.identity.version,
                         .app_data_dir = data_dir ? data_dir.value() : std::filesystem::path(),
                         .update_endpoint = d.ctx.config.updater.endpoints.front(),
                         .update_pubkey = d.ctx.config.updater.pubkey,
                         .opener_allow = d.ctx.config.opener_allow};
  // The automation build also opens loopback addresses: its sign-in test plays the consent page there.
  if (d.ctx.automation) plugin_ctx.settings.opener_allow.push_back("http://127.0.0.1:*/authorize*");
  for (auto& p : d.plugins) p->setup(plugin_ctx);

  gtk_widget_show_all(GTK_WIDGET(d.window));
  if (d.setup) {
    if (auto r = d.setup(*this); !r) setup_failed(r.error());
  }
  // Under a driver, the session navigates; loading the start page first would race it.
  if (!driver) {
    const std::string& bench_page = test_hooks().bench_page;
    const std::string uri = bench_page.empty() ? start_uri(d.ctx) : d.ctx.config.app_origin + bench_page;
    webkit_web_view_load_uri(d.view, uri.c_str());
  }
  gtk_main();
  return {};
}

}  // namespace tallowind::shell
