/*
 * Opens an address for the page: handle checks the command, the argument and the allow list, then
 * gives the address to launch_, whose callback sends the reply once the outcome is known. setup
 * has to run first, since the allow list and the parent window come from it.
 */
#include "shell/plugins/opener_plugin.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "shell/plugins/support.hpp"
#include "shell/plugins/url_allow_list.hpp"

namespace tallowind::shell::plugins {

UriLauncher default_uri_launcher() {
  return [](const std::string& uri, GtkWindow* parent, std::function<void(Result<void>)> done) {
    GObj<GAppLaunchContext> context;
    // Without a realized parent the context stays empty and GIO launches without one.
    if (parent && gtk_widget_get_realized(GTK_WIDGET(parent)))
      context.reset(G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(gtk_widget_get_display(GTK_WIDGET(parent)))));
    // The launch finishes after this function returns, so the callback moves to the heap; the
    // completion handler takes it back and frees it on success and failure alike.
    auto* pending = new std::function<void(Result<void>)>(std::move(done));
    g_app_info_launch_default_for_uri_async(
        uri.c_str(), context.get(), nullptr,
        +[](GObject*, GAsyncResult* res, gpointer data) {
          std::unique_ptr<std::function<void(Result<void>)>> done(static_cast<std::function<void(Result<void>)>*>(data));
          GError* raw = nullptr;
          if (g_app_info_launch_default_for_uri_finish(res, &raw)) return (*done)({});
          GErr err(raw);
          (*done)(fail(std::string(err->message)));
        },
        pending);
  };
}

void OpenerPlugin::setup(PluginContext& ctx) {
  allow_ = ctx.settings.opener_allow;
  window_ = ctx.window;
}

void OpenerPlugin::handle(Call call) {
  if (call.command != "open_url") return call.reply(command_not_found("opener", call.command));
  Args args("open_url", call.args);
  auto url = args.string("url");
  if (!url) return call.reply(Error{url.error()});
  if (auto allowed = check_url_allowed(url.value(), allow_); !allowed) return call.reply(Error{allowed.error()});
  std::string text = url.value();
  launch_(text, window_, [reply = std::move(call.reply), text](Result<void> r) {
    if (r) return reply(nlohmann::json(nullptr));
    reply(fail("failed to open " + text + ": " + r.error()));
  });
}

}  // namespace tallowind::shell::plugins
