/*
 * Answers the page's calls to the built-in modules using GTK, WebKitGTK and std::filesystem.
 * handle() picks a member function by module name; that function matches the command name and
 * returns a Result, which handle() sends as the reply. Window commands mostly sit in a table of
 * small functions, each given a WindowView filled in just before it runs. Commands that read the
 * GTK window fail until set_window() has supplied one. GTK measures in application pixels, so
 * sizes and positions are multiplied by the scale factor on the way out.
 */
#include "shell/core_commands.hpp"

#include <filesystem>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "common/args.hpp"

namespace tallowind::shell {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Module "path" and command "join" give "plugin:path|join", the same form permission_error() uses
// for refused calls.
std::string full_name(std::string_view module, const std::string& cmd) {
  return "plugin:" + std::string(module) + "|" + cmd;
}

// The first element that is not a string fails the whole call, so a caller never gets a partial
// list. An empty array gives an empty list.
Result<std::vector<std::string>> string_list(const std::string& command, const json& args, const char* key) {
  Args a(command, args);
  auto arr = a.array(key);
  if (!arr) return fail(arr.error());
  std::vector<std::string> out;
  for (const auto& v : *arr.value()) {
    if (!v.is_string()) return a.mistyped(key, v, "a string");
    out.push_back(v.get<std::string>());
  }
  return out;
}

// Works on the text alone: nothing is looked up on disk and symlinks are not resolved, so "a/../b"
// becomes "b" whatever a is. lexically_normal() keeps a trailing slash, which the loop strips
// ("/a/b/" gives "/a/b"); the size test keeps the root "/" intact.
std::string normalized(const fs::path& p) {
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s.empty() ? "." : s;
}

json size_json(int w, int h) { return {{"width", w}, {"height", h}}; }
json position_json(int x, int y) { return {{"x", x}, {"y", y}}; }

// Uses the monitor's own scale, which may differ from the window's: a geometry of 1920x1080 at
// scale 2 is reported as 3840x2160. A null monitor becomes JSON null, so callers can pass on GDK's
// result unchecked.
json monitor_json(GdkMonitor* m) {
  if (!m) return nullptr;
  GdkRectangle geo;
  gdk_monitor_get_geometry(m, &geo);
  int scale = gdk_monitor_get_scale_factor(m);
  // GDK may not know the model and then returns null, which must not reach json's string
  // constructor.
  const char* model = gdk_monitor_get_model(m);
  return {{"name", model ? json(model) : json(nullptr)},
          {"size", size_json(geo.width * scale, geo.height * scale)},
          {"position", position_json(geo.x * scale, geo.y * scale)},
          {"scaleFactor", scale}};
}

}  // namespace

void ShellCore::handle(std::string_view module, Call call) {
  const std::string& cmd = call.command;
  // A placeholder: each branch below assigns r before the reply.
  Result<json> r = fail("");
  if (module == "app") r = app(cmd, call.args);
  else if (module == "event") r = event(cmd, call.args);
  else if (module == "path") r = path(cmd, call.args);
  else if (module == "window") r = window(cmd, call.args);
  else if (module == "webview") r = webview(cmd, call.args);
  else if (module == "resources" && cmd == "close") r = json(nullptr);
  else r = fail(full_name(module, cmd) + " is not available on this platform");
  // The only reply, reached from every branch, so a call is answered once. cmd refers into call,
  // which therefore has to outlive the dispatch above.
  call.reply(std::move(r));
}

Result<json> ShellCore::app(const std::string& cmd, const json&) {
  if (cmd == "version") return json(inputs_.version);
  if (cmd == "name") return json(inputs_.product_name);
  if (cmd == "identifier") return json(inputs_.identifier);
  // These functions report the library loaded at run time, which can be newer than the headers
  // this was built with.
  if (cmd == "shell_version")
    return json(std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
                std::to_string(webkit_get_micro_version()));
  if (cmd == "bundle_type") return json(nullptr);  // not installed from a package bundle
  if (cmd == "supports_multiple_windows") return json(false);
  // Accepted with nothing to do, so the page's call succeeds instead of ending in
  // command_not_found.
  if (cmd == "register_listener" || cmd == "remove_listener") return json(nullptr);
  return command_not_found(full_name("app", cmd));
}

Result<json> ShellCore::event(const std::string& cmd, const json& args) {
  const std::string command = full_name("event", cmd);
  Args a(command, args);
  // Read before the command is compared, so a call without a usable event name fails on that
  // argument even when the command is unknown.
  auto name = a.string("event");
  if (!name) return fail(name.error());
  if (cmd == "listen") {
    auto id = a.number("handler");
    if (!id) return fail(id.error());
    // The page's handler number doubles as the listener id and is returned as the event id:
    // listening with handler 7 answers 7, and unlisten later passes 7 as eventId.
    events_.listen(name.value(), static_cast<long long>(id.value()));
    return json(static_cast<long long>(id.value()));
  }
  if (cmd == "unlisten") {
    auto id = a.number("eventId");
    if (!id) return fail(id.error());
    events_.unlisten(name.value(), static_cast<long long>(id.value()));
    return json(nullptr);
  }
  if (cmd == "emit" || cmd == "emit_to") {
    // There is one window, so every target that can be named is the page itself.
    events_.emit(name.value(), args.contains("payload") ? args["payload"] : json(nullptr));
    return json(nullptr);
  }
  return command_not_found(command);
}

Result<json> ShellCore::path(const std::string& cmd, const json& args) {
  const std::string command = full_name("path", cmd);
  Args a(command, args);
  if (cmd == "resolve_directory") {
    auto dir = a.string("directory");
    if (!dir) return fail(dir.error());
    auto base = paths_.directory(dir.value());
    if (!base) return fail(base.error());
    auto sub = a.opt_string("path");
    if (!sub) return fail(sub.error());
    fs::path p = base.value();
    // Skipping an empty sub path leaves the base directory as the answer.
    if (sub.value() && !sub.value()->empty()) p /= *sub.value();
    return json(normalized(p));
  }
  if (cmd == "join" || cmd == "resolve") {
    auto parts = string_list(command, args, "paths");
    if (!parts) return fail(parts.error());
    // join starts from an empty path and so can stay relative: ["a", "..", "b"] gives "b". resolve
    // starts from the process's current directory, but an absolute part discards what precedes it,
    // so ["a", "/b", "c"] gives "/b/c".
    fs::path p = cmd == "resolve" ? fs::current_path() : fs::path();
    for (const auto& s : parts.value()) p /= s;
    if (p.empty()) return json(".");
    return json(normalized(p));
  }
  // The commands from here on share a required "path" argument, which is why the two groups
  // without it are handled first.
  auto p = a.string("path");
  if (!p) return fail(p.error());
  fs::path path(p.value());
  if (cmd == "normalize") return json(p.value().empty() ? std::string(".") : normalized(path));
  if (cmd == "is_absolute") return json(path.is_absolute());
  if (cmd == "dirname") {
    // Normalizing first matters for a trailing slash: parent_path() of "/a/b/" would be "/a/b",
    // while here it is "/a". A bare name such as "file" has no parent and fails.
    auto parent = fs::path(normalized(path)).parent_path();
    if (parent.empty()) return fail("path has no parent: " + p.value());
    return json(parent.string());
  }
  if (cmd == "extname") {
    // extension() includes the dot, which substr(1) drops: "a.tar.gz" gives "gz". A name like
    // ".profile" counts as having no extension.
    auto ext = fs::path(normalized(path)).extension().string();
    if (ext.empty()) return fail("path has no extension: " + p.value());
    return json(ext.substr(1));
  }
  if (cmd == "basename") {
    std::string base = fs::path(normalized(path)).filename().string();
    auto ext = a.opt_string("ext");
    if (!ext) return fail(ext.error());
    // ext is compared as a plain suffix, dot included if given: "a.txt" with ".txt" gives "a". The
    // size test keeps a name that equals ext from becoming empty.
    if (ext.value() && base.ends_with(*ext.value()) && base.size() > ext.value()->size())
      base.resize(base.size() - ext.value()->size());
    return json(base);
  }
  return command_not_found(command);
}

Result<json> ShellCore::webview(const std::string& cmd, const json&) {
  if (cmd == "get_all_webviews") return json::array({{{"label", "main"}, {"windowLabel", "main"}}});
  if (cmd == "internal_toggle_devtools") return json(nullptr);  // the shipped program has no inspector
  // Stands before the GTK calls below, which need a real window; the commands above it are
  // answered without one.
  if (!window_) return fail("window not available");
  GtkWidget* child = gtk_bin_get_child(GTK_BIN(window_));
  // Zeroed so that a window without a child reports zero position and size.
  GtkAllocation al{};
  if (child) gtk_widget_get_allocation(child, &al);
  int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  if (cmd == "webview_position") return position_json(al.x * scale, al.y * scale);
  if (cmd == "webview_size") return size_json(al.width * scale, al.height * scale);
  return command_not_found(full_name("webview", cmd));
}

namespace {

// What a window command reads, taken once per call.
struct WindowView {
  GtkWindow* w;
  GtkWidget* widget;
  // Null until the widget is realized; functions that use it test for that.
  GdkWindow* gdk;
  GdkDisplay* display;
  int scale;
  // Zero when there is no GDK window, so the state flags then read as false.
  GdkWindowState state;
};

// A display can lack a default seat, so callers must handle a null pointer device.
GdkDevice* pointer_of(GdkDisplay* display) {
  GdkSeat* seat = gdk_display_get_default_seat(display);
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

// The frame extents include the window manager's decorations, unlike inner_size and
// inner_position. The flag picks which half of the rectangle is returned; without a GDK window
// both are zeros.
json frame_json(const WindowView& v, bool position) {
  if (!v.gdk) return position ? position_json(0, 0) : size_json(0, 0);
  GdkRectangle r;
  gdk_window_get_frame_extents(v.gdk, &r);
  return position ? position_json(r.x * v.scale, r.y * v.scale) : size_json(r.width * v.scale, r.height * v.scale);
}

using WindowRun = Result<json> (*)(const WindowView&, const Args&);

struct WindowCommand {
  std::string_view name;
  WindowRun run;
};

// Searched in order by ShellCore::window(). The lambdas capture nothing, so they convert to plain
// function pointers and the table can be constexpr; whatever a command needs has to come through
// WindowView or Args.
constexpr WindowCommand kWindowCommands[] = {
    {"internal_toggle_maximize",
     [](const WindowView& v, const Args&) -> Result<json> {
       // The window manager carries the change out later, so is_maximized may still give the old
       // state right after this call.
       if (gtk_window_is_maximized(v.w)) gtk_window_unmaximize(v.w);
       else gtk_window_maximize(v.w);
       return json(nullptr);
     }},
    {"set_focus",
     [](const WindowView& v, const Args&) -> Result<json> {
       gtk_window_present(v.w);
       return json(nullptr);
     }},
    {"start_dragging",
     [](const WindowView& v, const Args&) -> Result<json> {
       GdkDevice* pointer = pointer_of(v.display);
       if (!pointer) return fail("no pointer to drag the window with");
       // The call carries no button event, so the drag starts from the pointer's present position
       // with button 1. Both GTK calls use root coordinates in application pixels, so no scaling
       // is applied here.
       int x = 0, y = 0;
       gdk_device_get_position(pointer, nullptr, &x, &y);
       gtk_window_begin_move_drag(v.w, 1, x, y, GDK_CURRENT_TIME);
       return json(nullptr);
     }},
    {"title",
     [](const WindowView& v, const Args&) -> Result<json> {
       const char* t = gtk_window_get_title(v.w);
       return json(t ? t : "");
     }},
    {"scale_factor", [](const WindowView& v, const Args&) -> Result<json> { return json(double(v.scale)); }},
    {"is_maximized",
     [](const WindowView& v, const Args&) -> Result<json> { return json(gtk_window_is_maximized(v.w) != FALSE); }},
    {"is_minimized",
     [](const WindowView& v, const Args&) -> Result<json> {
       return json((v.state & GDK_WINDOW_STATE_ICONIFIED) != 0);
     }},
    {"is_fullscreen",
     [](const WindowView& v, const Args&) -> Result<json> {
       return json((v.state & GDK_WINDOW_STATE_FULLSCREEN) != 0);
     }},
    {"is_focused",
     [](const WindowView& v, const Args&) -> Result<json> { return json(gtk_window_is_active(v.w) != FALSE); }},
    {"is_decorated",
     [](const WindowView& v, const Args&) -> Result<json> { return json(gtk_window_get_decorated(v.w) != FALSE); }},
    {"is_resizable",
     [](const WindowView& v, const Args&) -> Result<json> { return json(gtk_window_get_resizable(v.w) != FALSE); }},
    {"is_maximizable",
     [](const WindowView& v, const Args&) -> Result<json> { return json(gtk_window_get_resizable(v.w) != FALSE); }},
    {"is_minimizable", [](const WindowView&, const Args&) -> Result<json> { return json(true); }},
    {"is_enabled", [](const WindowView&, const Args&) -> Result<json> { return json(true); }},
    {"is_closable",
     [](const WindowView& v, const Args&) -> Result<json> { return json(gtk_window_get_deletable(v.w) != FALSE); }},
    {"is_visible",
     [](const WindowView& v, const Args&) -> Result<json> { return json(gtk_widget_get_visible(v.widget) != FALSE); }},
    {"is_always_on_top",
     [](const WindowView& v, const Args&) -> Result<json> { return json((v.state & GDK_WINDOW_STATE_ABOVE) != 0); }},
    {"theme",
     [](const WindowView&, const Args&) -> Result<json> {
       // Must be a gboolean, not a bool: g_object_get() writes an int-sized value through the
       // pointer.
       gboolean dark = FALSE;
       g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
       return json(dark ? "dark" : "light");
     }},
    {"inner_size",
     [](const WindowView& v, const Args&) -> Result<json> {
       // The child's allocation leaves out a title bar drawn by GTK itself; the whole widget is
       // measured only when there is no child.
       GtkWidget* child = gtk_bin_get_child(GTK_BIN(v.w));
       GtkAllocation al{};
       gtk_widget_get_allocation(child ? child : v.widget, &al);
       return size_json(al.width * v.scale, al.height * v.scale);
     }},
    {"outer_size", [](const WindowView& v, const Args&) -> Result<json> { return frame_json(v, false); }},
    {"outer_position", [](const WindowView& v, const Args&) -> Result<json> { return frame_json(v, true); }},
    {"inner_position",
     [](const WindowView& v, const Args&) -> Result<json> {
       if (!v.gdk) return position_json(0, 0);
       int x = 0, y = 0;
       gdk_window_get_origin(v.gdk, &x, &y);
       return position_json(x * v.scale, y * v.scale);
     }},
    {"cursor_position",
     [](const WindowView& v, const Args&) -> Result<json> {
       // Stays at 0, 0 when there is no pointer, where start_dragging fails instead.
       int x = 0, y = 0;
       if (GdkDevice* pointer = pointer_of(v.display)) gdk_device_get_position(pointer, nullptr, &x, &y);
       return position_json(x * v.scale, y * v.scale);
     }},
    {"current_monitor",
     [](const WindowView& v, const Args&) -> Result<json> {
       return monitor_json(v.gdk ? gdk_display_get_monitor_at_window(v.display, v.gdk) : nullptr);
     }},
    {"primary_monitor",
     [](const WindowView& v, const Args&) -> Result<json> {
       return monitor_json(gdk_display_get_primary_monitor(v.display));
     }},
    {"available_monitors",
     [](const WindowView& v, const Args&) -> Result<json> {
       json out = json::array();
       for (int i = 0; i < gdk_display_get_n_monitors(v.display); ++i)
         out.push_back(monitor_json(gdk_display_get_monitor(v.display, i)));
       return out;
     }},
    {"monitor_from_point",
     [](const WindowView& v, const Args& a) -> Result<json> {
       auto x = a.number("x");
       if (!x) return fail(x.error());
       auto y = a.number("y");
       if (!y) return fail(y.error());
       // The page sends scaled pixels, so this undoes the multiplication done in cursor_position:
       // at scale 2, the point 3000, 500 is looked up as 1500, 250.
       return monitor_json(gdk_display_get_monitor_at_point(v.display, static_cast<int>(x.value() / v.scale),
                                                            static_cast<int>(y.value() / v.scale)));
     }},
};

}  // namespace

Result<json> ShellCore::window(const std::string& cmd, const json& args) {
  const std::string command = full_name("window", cmd);
  // The label is optional: a missing or non-string one means this window, and only a different
  // string is refused.
  if (args.contains("label") && args["label"].is_string() && args["label"] != inputs_.window.label)
    return fail("window not found");
  if (cmd == "get_all_windows") return json::array({inputs_.window.label});
  if (cmd == "activity_name" || cmd == "scene_identifier")
    return fail(command + " is not available on this platform");
  for (const auto& c : kWindowCommands) {
    if (c.name != cmd) continue;
    // Checked after the name matched and before any GTK call, since the view below is built from
    // this window.
    if (!window_) return fail("window not available");
    GtkWidget* widget = GTK_WIDGET(window_);
    GdkWindow* gdk = gtk_widget_get_window(widget);
    const WindowView view{window_, widget, gdk, gtk_widget_get_display(widget), gtk_widget_get_scale_factor(widget),
                          gdk ? gdk_window_get_state(gdk) : GdkWindowState(0)};
    return c.run(view, Args(command, args));
  }
  if (!window_) return fail("window not available");
  return command_not_found(command);
}

}  // namespace tallowind::shell
