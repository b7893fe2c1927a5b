#include "shell/shell.hpp"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>

#include <webkit2/webkit2.h>

#include "common/owners.hpp"
#include "shell/asset_server.hpp"
#include "shell/bridge.hpp"
#include "shell/input_order.hpp"
#include "shell/instance.hpp"
#include "shell/core_commands.hpp"
#include "shell/events.hpp"
#include "shell/window.hpp"

namespace tallowind::shell {

struct AppImpl {
  AppImpl(ShellInputs in, std::unique_ptr<ShellExtension> ext)
      : inputs(std::move(in)),
        extension(std::move(ext)),
        paths(inputs.identifier),
        events([this](const std::string& e, const std::string& p) { bridge->deliver_event(e, p); }),
        core(inputs, paths, events) {}

  ShellInputs inputs;
  std::unique_ptr<ShellExtension> extension;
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
  InputOrder input_order;
  std::unique_ptr<Instance> instance;
  WebKitWebContext* web_context = nullptr;
  WebKitWebView* view = nullptr;
  GtkWindow* window = nullptr;
  PluginContext plugin_ctx;  // plugins may keep a reference to it
};

std::unique_ptr<App> Builder::build(ShellInputs inputs, std::unique_ptr<ShellExtension> extension) {
  std::unique_ptr<App> app(new App());
  app->impl_ = std::make_unique<AppImpl>(std::move(inputs), std::move(extension));
  AppImpl& d = *app->impl_;
  d.states = std::move(states_);
  d.plugins = std::move(plugins_);
  d.handler = std::move(handler_);
  d.setup = std::move(setup_);
  d.router = std::make_unique<Router>(d.inputs.grants, d.plugins, &d.core, d.handler, d.states, d.paths);
  d.bridge = std::make_unique<Bridge>(*d.router, d.inputs.app_origin, d.inputs.window.label, d.extension.get());
  d.assets = std::make_unique<AssetServer>(*d.inputs.assets, d.inputs.page_policy, make_nonce());
  return app;
}

App::~App() = default;
const ShellInputs& App::inputs() const { return impl_->inputs; }
const StateRegistry& App::states() const { return impl_->states; }
const AppPaths& App::paths() const { return impl_->paths; }
void App::emit(const std::string& event, const nlohmann::json& payload) { impl_->events.emit(event, payload); }

namespace {

[[noreturn]] void setup_failed(const std::string& error) {
  std::fprintf(stderr, "Failed to setup app: %s\n", error.c_str());
  std::exit(101);
}

// The index page opens at the origin's root, so that the page's router sees the path "/".
std::string start_uri(const ShellInputs& in) {
  const std::string& page = in.window.start_page;
  return in.app_origin + "/" + (page == "index.html" ? "" : page);
}

}  // namespace

Result<void> App::run() {
  AppImpl& d = *impl_;
  const bool driver = d.extension && d.extension->controls_view();
  // Web storage of the page (local storage, IndexedDB) lives in the per-app folders.
  auto data_dir = d.paths.directory("AppData");
  auto cache_dir = d.paths.directory("AppCache");
  // They hold the user's data as the database does: made for the user alone before WebKit makes
  // them (for all to read), and tightened at every start.
  for (const auto* dir : {&data_dir, &cache_dir}) {
    if (!*dir) continue;
    if (auto made = make_private_folder(dir->value()); !made)
      g_warning("cannot make %s private: %s", dir->value().c_str(), made.error().c_str());
  }
  // One process per data folder: a second start brings the running window forward and ends, before
  // it opens a display or a database.
  if (data_dir) {
    const char* startup_id = g_getenv("DESKTOP_STARTUP_ID");
    auto claim = InstanceClaim::claim(data_dir.value(), driver, startup_id ? startup_id : "");
    if (!claim) {
      // Where no lock can be had the window still opens: the database then says what is wrong, if anything.
      g_warning("cannot keep to one process for %s: %s", data_dir.value().c_str(), claim.error().c_str());
    } else if (!claim.value().first) {
      if (!claim.value().refused.empty()) return fail(claim.value().refused);
      std::fprintf(stderr, "tallowind is already running with the data in %s: its window was brought forward\n",
                   data_dir.value().c_str());
      return {};
    } else {
      d.instance = std::move(claim.value().first);
    }
  }

  // WebKit composites through GL even when GL is Mesa's software rasterizer (no GPU: a virtual machine,
  // Xvfb, an old laptop), where drawing and uploading each layer on the CPU costs far more than painting
  // the page without layers. So the renderer is asked once, before WebKit opens GL: a throwaway context
  // on the display WebKit would render on names it (GL_RENDERER), and a software one, or Mesa told to
  // draw in software, turns accelerated compositing off. A GPU, or a renderer not learnt, keeps it.
  // Asked on a thread of its own (some 10 ms) while the display and the web context are set up.
  const char* forced = g_getenv("LIBGL_ALWAYS_SOFTWARE");
  std::future<std::optional<std::string>> renderer;
  if (composite_on_gpu(forced, std::nullopt)) renderer = std::async(std::launch::async, probe_gl_renderer);
  if (!gtk_init_check(nullptr, nullptr)) return fail("cannot open a display");
  g_set_prgname(d.inputs.identifier.c_str());
  g_set_application_name(d.inputs.product_name.c_str());
  GObj<WebKitWebsiteDataManager> data(
      data_dir && cache_dir
          ? webkit_website_data_manager_new("base-data-directory", (data_dir.value() / "webview").c_str(),
                                            "base-cache-directory", (cache_dir.value() / "webview").c_str(), nullptr)
          : webkit_website_data_manager_new_ephemeral());
  d.web_context = webkit_web_context_new_with_website_data_manager(data.get());
  d.assets->register_scheme(d.web_context, d.inputs.scheme);

  bool gpu_compositing = false;
  if (renderer.valid()) {
    auto name = renderer.get();
    gpu_compositing = composite_on_gpu(forced, name);
    g_debug("GL renderer %s: compositing %s", name ? name->c_str() : "unknown", gpu_compositing ? "on the GPU" : "off");
  }
  {
    GObj<WebKitUserContentManager> manager(webkit_user_content_manager_new());
    d.bridge->install(manager.get());
    d.input_order.install(manager.get());
    // Plugin scripts (the link opener's click interception) call through the marker.
    for (const auto& p : d.plugins)
      if (auto script = p->page_script(); !script.empty()) add_page_script(manager.get(), std::string(script));
    d.view = create_web_view(d.web_context, manager.get(), d.inputs.window, driver, gpu_compositing);
  }
  d.bridge->attach(d.view);
  d.input_order.attach(d.view);
  restrict_navigation(d.view, d.inputs.app_origin);
  // A new document starts without listeners.
  g_signal_connect(d.view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent ev, gpointer self) {
                     if (ev == WEBKIT_LOAD_COMMITTED) static_cast<EventHub*>(self)->reset();
                   }),
                   &d.events);

  d.window = create_window(d.inputs.window, d.view);
  if (!d.window) setup_failed("the window could not be created");
  g_signal_connect(d.window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer) { gtk_main_quit(); }), nullptr);
  d.core.set_window(d.window);
  if (d.instance) {
    d.instance->listen([window = d.window](const std::string& startup_id) {
      // The later start's id carries the time of the user's launch, which lets the window manager raise us.
      if (!startup_id.empty()) gtk_window_set_startup_id(window, startup_id.c_str());
      gtk_window_present(window);
    });
  }
  if (d.extension) d.extension->attach({d.web_context, d.view, d.window, d.inputs.product_name});

  // Plugins start in registration order, before the page loads.
  PluginContext& plugin_ctx = d.plugin_ctx;
  plugin_ctx.window = d.window;
  plugin_ctx.emit = [this](const std::string& e, const nlohmann::json& p) { emit(e, p); };
  plugin_ctx.settings = {.identifier = d.inputs.identifier,
                         .version = d.inputs.version,
                         .app_data_dir = data_dir ? data_dir.value() : std::filesystem::path(),
                         .update_endpoint = d.inputs.update_endpoint,
                         .update_pubkey = d.inputs.update_pubkey,
                         .opener_allow = d.inputs.opener_allow};
  for (auto& p : d.plugins) p->setup(plugin_ctx);

  gtk_widget_show_all(GTK_WIDGET(d.window));
  if (d.setup) {
    if (auto r = d.setup(*this); !r) setup_failed(r.error());
  }
  // Under a driver, the session navigates; loading the start page first would race it.
  if (!driver) {
    const std::string path = d.extension ? d.extension->start_path() : std::string();
    const std::string uri = path.empty() ? start_uri(d.inputs) : d.inputs.app_origin + path;
    webkit_web_view_load_uri(d.view, uri.c_str());
  }
  gtk_main();
  return {};
}

}  // namespace tallowind::shell
