/*
 * Lists the plugin commands the page may call and packs them into the shell's grant table. Each
 * add call turns one plugin's command names into separate grants with a common scope. A command
 * needs its own entry here, so a page feature that starts using another plugin command needs a
 * change in this list.
 */
#include "app/grants.hpp"

#include <initializer_list>

namespace tallowind::app {

namespace {
// The scope defaults to none, so a command that takes a path or an address must be given its scope
// explicitly.
void add(std::vector<shell::Grant>& out, const char* plugin, std::initializer_list<const char*> commands,
         shell::Scope scope = shell::Scope::none) {
  // A grant is the pair of plugin and command, so names may recur: "new" is listed for image, menu
  // and tray as three separate grants.
  for (const char* c : commands) out.push_back({plugin, c, scope});
}
}  // namespace

shell::GrantTable make_grants() {
  std::vector<shell::Grant> g;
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
  // These share no grant with the fs plugin: "open" here carries no scope, while "open" of fs
  // below carries fs_write.
  add(g, "dialog", {"open", "save"});
  // fs is added in two calls because a call applies one scope to all its commands, and reading and
  // writing are scoped apart.
  add(g, "fs", {"read_file"}, shell::Scope::fs_read);
  // Opening a file is grouped with the writes, so it falls under the write scope even if the page
  // means to read.
  add(g, "fs", {"open", "write", "write_file"}, shell::Scope::fs_write);
  add(g, "notification", {"batch", "cancel", "check_permissions", "create_channel", "delete_channel",
                          "get_active", "get_pending", "is_permission_granted", "list_channels", "notify",
                          "permission_state", "register_action_types", "register_listener", "remove_active",
                          "remove_listener", "request_permission", "show"});
  add(g, "loopback", {"start", "cancel"});
  // The scope marks the command as limited by address. The address patterns are kept apart, in the
  // configuration's opener_allow, which shell_inputs passes on beside this table.
  add(g, "opener", {"open_url"}, shell::Scope::opener_urls);
  add(g, "process", {"restart"});
  add(g, "updater", {"check", "download", "download_and_install", "install"});
  // The list is moved into the table, so further grants have to be added above this line.
  return shell::GrantTable(std::move(g));
}

}  // namespace tallowind::app
