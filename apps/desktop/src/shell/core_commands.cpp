#include "shell/core_commands.hpp"

#include <filesystem>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/args.hpp"

namespace tallowind::shell {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string full_name(std::string_view module, const std::string& cmd) {
  return "plugin:" + std::string(module) + "|" + cmd;
}

Result<std::vector<std::string>> string_list(const std::string& command, const json& args, const char* key) {
  app::Args a(command, args);
  auto arr = a.required_array(key);
  if (!arr) return fail(arr.error());
  std::vector<std::string> out;
  for (const auto& v : *arr.value()) {
    if (!v.is_string())
      return fail("invalid args `" + std::string(key) + "` for command `" + command +
                  "`: invalid type: " + app::describe_json(v) + ", expected a string");
    out.push_back(v.get<std::string>());
  }
  return out;
}

std::string normalized(const fs::path& p) {
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s.empty() ? "." : s;
}

json size_json(int w, int h) { return {{"width", w}, {"height", h}}; }
json position_json(int x, int y) { return {{"x", x}, {"y", y}}; }

json monitor_json(GdkMonitor* m) {
  if (!m) return nullptr;
  GdkRectangle geo;
  gdk_monitor_get_geometry(m, &geo);
  int scale = gdk_monitor_get_scale_factor(m);
  const char* model = gdk_monitor_get_model(m);
  return {{"name", model ? json(model) : json(nullptr)},
          {"size", size_json(geo.width * scale, geo.height * scale)},
          {"position", position_json(geo.x * scale, geo.y * scale)},
          {"scaleFactor", scale}};
}

}  // namespace

void ShellCore::handle(std::string_view module, Call call) {
  const std::string& cmd = call.command;
  Result<json> r = fail("");
  if (module == "app") r = app(cmd, call.args);
  else if (module == "event") r = event(cmd, call.args);
  else if (module == "path") r = path(cmd, call.args);
  else if (module == "window") r = window(cmd, call.args);
  else if (module == "webview") r = webview(cmd, call.args);
  else if (module == "resources" && cmd == "close") r = json(nullptr);
  else r = fail(full_name(module, cmd) + " is not available on this platform");
  call.reply(std::move(r));
}

Result<json> ShellCore::app(const std::string& cmd, const json&) {
  const auto& id = ctx_.config.identity;
  if (cmd == "version") return json(id.version);
  if (cmd == "name") return json(id.product_name);
  if (cmd == "identifier") return json(id.identifier);
  if (cmd == "shell_version")
    return json(std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
                std::to_string(webkit_get_micro_version()));
  if (cmd == "bundle_type") return json(nullptr);  // not installed from a package bundle
  if (cmd == "supports_multiple_windows") return json(false);
  if (cmd == "register_listener" || cmd == "remove_listener") return json(nullptr);
  return fail("Command " + full_name("app", cmd) + " not found");
}

Result<json> ShellCore::event(const std::string& cmd, const json& args) {
  const std::string command = full_name("event", cmd);
  app::Args a(command, args);
  auto name = a.required_string("event");
  if (!name) return fail(name.error());
  if (cmd == "listen") {
    auto id = a.required_number("handler");
    if (!id) return fail(id.error());
    events_.listen(name.value(), static_cast<long long>(id.value()));
    return json(static_cast<long long>(id.value()));
  }
  if (cmd == "unlisten") {
    auto id = a.required_number("eventId");
    if (!id) return fail(id.error());
    events_.unlisten(name.value(), static_cast<long long>(id.value()));
    return json(nullptr);
  }
  if (cmd == "emit" || cmd == "emit_to") {
    // There is one window, so every target that can be named is the page itself.
    events_.emit(name.value(), args.contains("payload") ? args["payload"] : json(nullptr));
    return json(nullptr);
  }
  return fail("Command " + command + " not found");
}

Result<json> ShellCore::path(const std::string& cmd, const json& args) {
  const std::string command = full_name("path", cmd);
  app::Args a(command, args);
  if (cmd == "resolve_directory") {
    auto dir = a.required_string("directory");
    if (!dir) return fail(dir.error());
    auto base = paths_.directory(dir.value());
    if (!base) return fail(base.error());
    auto sub = a.optional_string("path");
    if (!sub) return fail(sub.error());
    fs::path p = base.value();
    if (sub.value() && !sub.value()->empty()) p /= *sub.value();
    return json(normalized(p));
  }
  if (cmd == "join" || cmd == "resolve") {
    auto parts = string_list(command, args, "paths");
    if (!parts) return fail(parts.error());
    fs::path p = cmd == "resolve" ? fs::current_path() : fs::path();
    for (const auto& s : parts.value()) p /= s;
    if (p.empty()) return json(".");
    return json(normalized(p));
  }
  auto p = a.required_string("path");
  if (!p) return fail(p.error());
  fs::path path(p.value());
  if (cmd == "normalize") return json(p.value().empty() ? std::string(".") : normalized(path));
  if (cmd == "is_absolute") return json(path.is_absolute());
  if (cmd == "dirname") {
    auto parent = fs::path(normalized(path)).parent_path();
    if (parent.empty()) return fail("path has no parent: " + p.value());
    return json(parent.string());
  }
  if (cmd == "extname") {
    auto ext = fs::path(normalized(path)).extension().string();
    if (ext.empty()) return fail("path has no extension: " + p.value());
    return json(ext.substr(1));
  }
  if (cmd == "basename") {
    std::string base = fs::path(normalized(path)).filename().string();
    auto ext = a.optional_string("ext");
    if (!ext) return fail(ext.error());
    if (ext.value() && base.ends_with(*ext.value()) && base.size() > ext.value()->size())
      base.resize(base.size() - ext.value()->size());
    return json(base);
  }
  return fail("Command " + command + " not found");
}

Result<json> ShellCore::webview(const std::string& cmd, const json&) {
  if (cmd == "get_all_webviews") return json::array({{{"label", "main"}, {"windowLabel", "main"}}});
  if (cmd == "internal_toggle_devtools") return json(nullptr);  // the shipped program has no inspector
  if (!window_) return fail("window not available");
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(window_));
  GtkAllocation al{};
  if (child) gtk_widget_get_allocation(child, &al);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  if (cmd == "webview_position") return position_json(al.x * scale, al.y * scale);
  if (cmd == "webview_size") return size_json(al.width * scale, al.height * scale);
  return fail("Command " + full_name("webview", cmd) + " not found");
}

Result<json> ShellCore::window(const std::string& cmd, const json& args) {
  const std::string command = full_name("window", cmd);
  if (args.contains("label") && args["label"].is_string() && args["label"] != ctx_.config.window.label)
    return fail("window not found");
  if (cmd == "get_all_windows") return json::array({ctx_.config.window.label});
  if (cmd == "activity_name" || cmd == "scene_identifier")
    return fail(command + " is not available on this platform");
  if (!window_) return fail("window not available");
  GtkWindow* w = window_;
  GtkWidget* widget = GTK_WIDGET(w);
  GdkWindow* gdk = gtk_widget_get_window(widget);
  GdkDisplay* display = gtk_widget_get_display(widget);
  const int scale = gtk_widget_get_scale_factor(widget);
  const GdkWindowState state = gdk ? gdk_window_get_state(gdk) : GdkWindowState(0);

  if (cmd == "internal_toggle_maximize") {
    if (gtk_window_is_maximized(w)) gtk_window_unmaximize(w);
    else gtk_window_maximize(w);
    return json(nullptr);
  }
  if (cmd == "set_focus") {
    gtk_window_present(w);
    return json(nullptr);
  }
  if (cmd == "start_dragging") {
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return fail("no pointer to drag the window with");
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(w, 1, x, y, GDK_CURRENT_TIME);
    return json(nullptr);
  }
  if (cmd == "title") return json(gtk_window_get_title(w) ? gtk_window_get_title(w) : "");
  if (cmd == "scale_factor") return json(static_cast<double>(scale));
  if (cmd == "is_maximized") return json(gtk_window_is_maximized(w) != FALSE);
  if (cmd == "is_minimized") return json((state & GDK_WINDOW_STATE_ICONIFIED) != 0);
  if (cmd == "is_fullscreen") return json((state & GDK_WINDOW_STATE_FULLSCREEN) != 0);
  if (cmd == "is_focused") return json(gtk_window_is_active(w) != FALSE);
  if (cmd == "is_decorated") return json(gtk_window_get_decorated(w) != FALSE);
  if (cmd == "is_resizable" || cmd == "is_maximizable") return json(gtk_window_get_resizable(w) != FALSE);
  if (cmd == "is_minimizable" || cmd == "is_enabled") return json(true);
  if (cmd == "is_closable") return json(gtk_window_get_deletable(w) != FALSE);
  if (cmd == "is_visible") return json(gtk_widget_get_visible(widget) != FALSE);
  if (cmd == "is_always_on_top") return json((state & GDK_WINDOW_STATE_ABOVE) != 0);
  if (cmd == "theme") {
    gboolean dark = FALSE;
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return json(dark ? "dark" : "light");
  }
  if (cmd == "inner_size") {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(w));
    GtkAllocation al{};
    gtk_widget_get_allocation(child ? child : widget, &al);
    return size_json(al.width * scale, al.height * scale);
  }
  if (cmd == "outer_size") {
    if (!gdk) return size_json(0, 0);
    GdkRectangle r;
    gdk_window_get_frame_extents(gdk, &r);
    return size_json(r.width * scale, r.height * scale);
  }
  if (cmd == "inner_position" || cmd == "outer_position") {
    if (!gdk) return position_json(0, 0);
    if (cmd == "outer_position") {
      GdkRectangle r;
      gdk_window_get_frame_extents(gdk, &r);
      return position_json(r.x * scale, r.y * scale);
    }
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    return position_json(x * scale, y * scale);
  }
  if (cmd == "cursor_position") {
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    int x = 0, y = 0;
    if (pointer) gdk_device_get_position(pointer, nullptr, &x, &y);
    return position_json(x * scale, y * scale);
  }
  if (cmd == "current_monitor") return monitor_json(gdk ? gdk_display_get_monitor_at_window(display, gdk) : nullptr);
  if (cmd == "primary_monitor") return monitor_json(gdk_display_get_primary_monitor(display));
  if (cmd == "available_monitors") {
    json out = json::array();
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
      out.push_back(monitor_json(gdk_display_get_monitor(display, i)));
    return out;
  }
  if (cmd == "monitor_from_point") {
    app::Args a(command, args);
    auto x = a.required_number("x");
    if (!x) return fail(x.error());
    auto y = a.required_number("y");
    if (!y) return fail(y.error());
    return monitor_json(gdk_display_get_monitor_at_point(display, static_cast<int>(x.value() / scale),
                                                         static_cast<int>(y.value() / scale)));
  }
  return fail("Command " + command + " not found");
}

}  // namespace tallowind::shell
