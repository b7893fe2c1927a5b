#include "app/grants.hpp"

#include <algorithm>
#include <initializer_list>
#include <tuple>

namespace tallowind::app {

namespace {

void add(std::vector<Grant>& out, const char* plugin, std::initializer_list<const char*> commands,
         Scope scope = Scope::none) {
  for (const char* c : commands) out.push_back({plugin, c, scope});
}

bool less(const Grant& a, const Grant& b) {
  return std::tie(a.plugin, a.command) < std::tie(b.plugin, b.command);
}

}  // namespace

GrantTable::GrantTable(std::vector<Grant> grants) : grants_(std::move(grants)) {
  std::sort(grants_.begin(), grants_.end(), less);
}

const Grant* GrantTable::find(std::string_view plugin, std::string_view command) const {
  auto it = std::lower_bound(grants_.begin(), grants_.end(), std::pair{plugin, command},
                             [](const Grant& g, const std::pair<std::string_view, std::string_view>& k) {
                               return std::pair<std::string_view, std::string_view>{g.plugin, g.command} < k;
                             });
  if (it == grants_.end() || it->plugin != plugin || it->command != command) return nullptr;
  return &*it;
}

GrantTable make_grants() {
  std::vector<Grant> g;
  add(g, "app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
                 "supports_multiple_windows", "shell_version", "version"});
  add(g, "event", {"emit", "emit_to", "listen", "unlisten"});
  add(g, "image", {"from_bytes", "from_path", "new", "rgba", "size"});
  add(g, "menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new",
                  "popup", "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu",
                  "set_as_help_menu_for_nsapp", "set_as_window_menu", "set_as_windows_menu_for_nsapp",
                  "set_checked", "set_enabled", "set_icon", "set_text", "text"});
  add(g, "path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
                  "resolve_directory"});
  add(g, "resources", {"close"});
  add(g, "tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
                  "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
                  "set_title", "set_tooltip", "set_visible"});
  add(g, "webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"});
  add(g, "window", {"activity_name", "available_monitors", "current_monitor", "cursor_position",
                    "get_all_windows", "inner_position", "inner_size", "is_always_on_top", "is_closable",
                    "is_decorated", "is_enabled", "is_focused", "is_fullscreen", "is_maximizable",
                    "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible",
                    "monitor_from_point", "outer_position", "outer_size", "primary_monitor", "scale_factor",
                    "scene_identifier", "theme", "title", "internal_toggle_maximize", "set_focus",
                    "start_dragging"});
  add(g, "dialog", {"open", "save"});
  add(g, "fs", {"read_file"}, Scope::fs_read);
  add(g, "fs", {"open", "write", "write_file"}, Scope::fs_write);
  add(g, "notification", {"batch", "cancel", "check_permissions", "create_channel", "delete_channel",
                          "get_active", "get_pending", "is_permission_granted", "list_channels", "notify",
                          "permission_state", "register_action_types", "register_listener", "remove_active",
                          "remove_listener", "request_permission", "show"});
  add(g, "loopback", {"start", "cancel"});
  add(g, "opener", {"open_url"}, Scope::opener_urls);
  add(g, "process", {"restart"});
  add(g, "updater", {"check", "download", "download_and_install", "install"});
  return GrantTable(std::move(g));
}

std::string permission_error(std::string_view plugin, std::string_view command) {
  return "plugin:" + std::string(plugin) + "|" + std::string(command) +
         " not allowed: the command is not granted to this window";
}

Result<const Grant*> check_grant(const GrantTable& grants, std::string_view plugin, std::string_view command,
                                 std::string_view window_label, bool own_page) {
  const Grant* g = grants.find(plugin, command);
  if (!g || window_label != grants.window_label || !own_page) return fail(permission_error(plugin, command));
  return g;
}

}  // namespace tallowind::app
