/*
 * Turns the page's JSON into notification structs, and a struct into the Notify message or the
 * record the page gets back. The two read functions return an error at the first bad field, so a
 * caller gets either a complete result or a message. Nothing is kept between calls; the plugin
 * holds the results and picks the actions that belong to a request's action type.
 */
#include "shell/plugins/notification_payload.hpp"

#include "shell/plugins/support.hpp"

namespace tallowind::shell::plugins {

using nlohmann::json;

Result<NotificationRequest> read_notification(std::string_view command, const json& options) {
  if (!options.is_object())
    return fail("invalid args `options` for command `" + std::string(command) + "`: invalid type: " +
                describe_json(options) + ", expected a map");
  Args args(command, options);
  NotificationRequest n;
  auto id = args.opt_integer("id");
  if (!id) return Error{id.error()};
  n.id = id.value();
  auto title = args.string("title");
  if (!title) return Error{title.error()};
  n.title = title.value();
  auto body = args.opt_string("body");
  if (!body) return Error{body.error()};
  n.body = body.value();
  auto icon = args.opt_string("icon");
  if (!icon) return Error{icon.error()};
  n.icon = icon.value();
  auto type = args.opt_string("actionTypeId");
  if (!type) return Error{type.error()};
  n.action_type = type.value();
  auto silent = args.opt_bool("silent", false);
  if (!silent) return Error{silent.error()};
  n.silent = silent.value();
  // Copied without looking inside, since the content is the page's own. Without the field n.extra
  // stays null, which notification_record turns into an empty map.
  if (const json* extra = args.find("extra")) {
    if (!extra->is_object()) return args.mistyped("extra", *extra, "a map");
    n.extra = *extra;
  }
  return n;
}

Result<std::vector<std::pair<std::string, std::vector<NotificationAction>>>> read_action_types(const json& raw) {
  Args args("register_action_types", raw);
  const json* types = args.find("types");
  if (!types) return args.missing("types");
  if (!types->is_array()) return args.mistyped("types", *types, "a sequence");
  std::vector<std::pair<std::string, std::vector<NotificationAction>>> out;
  for (const auto& t : *types) {
    if (!t.is_object() || !t.contains("id") || !t["id"].is_string() || !t.contains("actions") || !t["actions"].is_array())
      return args.mistyped("types", t, "an action type {id, actions}");
    std::vector<NotificationAction> actions;
    for (const auto& a : t["actions"]) {
      if (!a.is_object() || !a.contains("id") || !a["id"].is_string() || !a.contains("title") || !a["title"].is_string())
        return args.mistyped("types", a, "an action {id, title}");
      // notify_arguments adds its own action with this id for a click on the notification itself;
      // a page action of the same id could not be told apart from it.
      if (a["id"] == "default") return fail("invalid args `types` for command `register_action_types`: \"default\" is reserved");
      actions.push_back({a["id"].get<std::string>(), a["title"].get<std::string>()});
    }
    // Repeated type ids are kept in order; the plugin stores them one after another, so the last
    // one wins.
    out.emplace_back(t["id"].get<std::string>(), std::move(actions));
  }
  return out;
}

GVariant* notify_arguments(const NotificationRequest& n, const std::vector<NotificationAction>& actions,
                           const NotifyTarget& target) {
  GVariantBuilder acts;
  g_variant_builder_init(&acts, G_VARIANT_TYPE("as"));
  // The array is flat, id then label: one action {reply, Reply} gives "default", "", "reply",
  // "Reply".
  g_variant_builder_add(&acts, "s", "default");
  g_variant_builder_add(&acts, "s", "");
  for (const auto& a : actions) {
    g_variant_builder_add(&acts, "s", a.id.c_str());
    g_variant_builder_add(&acts, "s", a.title.c_str());
  }
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(target.desktop_entry.c_str()));
  g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));
  if (n.silent) g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
  // Both builders are consumed here, so neither needs clearing. A missing icon or body goes out as
  // an empty string because the tuple has no optional fields, and -1 leaves the display time to
  // the service.
  return g_variant_new("(susssasa{sv}i)", target.app_name.c_str(), target.replaces, n.icon ? n.icon->c_str() : "",
                       n.title.c_str(), n.body ? n.body->c_str() : "", &acts, &hints, -1);
}

json notification_record(std::int64_t id, const NotificationRequest& n) {
  json r = {{"id", id}, {"title", n.title}};
  r["body"] = n.body ? json(*n.body) : json(nullptr);
  r["extra"] = n.extra.is_null() ? json::object() : n.extra;
  if (n.action_type) r["actionTypeId"] = *n.action_type;
  return r;
}

}  // namespace tallowind::shell::plugins
