/*
 * Shows notifications through asynchronous D-Bus calls and keeps track of those on screen. handle
 * checks a command and passes it on to notify_all or close, among others. A shown notification is
 * entered in two maps, shown_ by the service's id and by_page_id_ by the page's, which have to
 * change together: signals carry the first id, page commands the second. setup supplies the bus,
 * the emitter and the signal subscriptions that the rest depends on.
 */
#include "shell/plugins/notification_plugin.hpp"

#include <gio/gio.h>

#include "shell/plugins/support.hpp"

namespace tallowind::shell::plugins {

using nlohmann::json;

namespace {
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";

// Page ids given with each notification, or with the calls that remove them.
Result<std::vector<std::int64_t>> read_ids(std::string_view command, const json& raw) {
  Args args(command, raw);
  const json* list = args.find("notifications");
  if (!list) return args.missing("notifications");
  if (!list->is_array()) return args.mistyped("notifications", *list, "a sequence");
  std::vector<std::int64_t> ids;
  for (const auto& item : *list) {
    // Takes bare ids and objects alike: [3, {"id": 4}] gives 3 and 4. An object without an id
    // stands for itself here and fails the integer check.
    const json& id = item.is_object() && item.contains("id") ? item["id"] : item;
    if (!id.is_number_integer()) return args.mistyped("notifications", item, "a notification id");
    ids.push_back(id.get<std::int64_t>());
  }
  return ids;
}
}  // namespace

NotificationPlugin::~NotificationPlugin() {
  // Drops the only strong reference, so a Notify answer that arrives later finds its weak_ptr
  // expired and returns before touching this object. The signal callbacks hold a bare this and
  // have to be unsubscribed instead.
  alive_.reset();
  if (bus_) {
    if (action_sub_) g_dbus_connection_signal_unsubscribe(bus_.get(), action_sub_);
    if (closed_sub_) g_dbus_connection_signal_unsubscribe(bus_.get(), closed_sub_);
  }
}

void NotificationPlugin::setup(PluginContext& ctx) {
  emit_ = ctx.emit;
  desktop_entry_ = ctx.settings.identifier;
  GErrorOut err;
  bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, err.out()));
  // A missing bus is not fatal: bus_ stays empty, permission reads as denied and notify_all
  // answers with an error.
  if (!bus_) {
    g_warning("[notifications] no session bus: %s", err.message());
    return;
  }
  auto cb = +[](GDBusConnection*, const char*, const char*, const char*, const char* signal, GVariant* params,
                gpointer self) { static_cast<NotificationPlugin*>(self)->on_signal(signal, params); };
  action_sub_ = g_dbus_connection_signal_subscribe(bus_.get(), kService, kService, "ActionInvoked", kPath, nullptr,
                                                   G_DBUS_SIGNAL_FLAGS_NONE, cb, this, nullptr);
  closed_sub_ = g_dbus_connection_signal_subscribe(bus_.get(), kService, kService, "NotificationClosed", kPath, nullptr,
                                                   G_DBUS_SIGNAL_FLAGS_NONE, cb, this, nullptr);
}

bool NotificationPlugin::service_available() {
  if (!bus_) return false;
  // Blocks the caller for up to two seconds per call, so service_available may take four. A failed
  // call gives an empty pointer, which counts as not found.
  auto ask = [&](const char* method, GVariant* params) {
    return GVariantPtr(g_dbus_connection_call_sync(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", method, params, nullptr,
                                                   G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr));
  };
  bool found = false;
  if (GVariantPtr owner = ask("NameHasOwner", g_variant_new("(s)", kService))) {
    gboolean has = FALSE;
    g_variant_get(owner.get(), "(b)", &has);
    found = has;
  }
  if (!found)
    if (GVariantPtr names = ask("ListActivatableNames", nullptr)) {
      GVariantIter* raw_iter = nullptr;
      const char* name = nullptr;
      g_variant_get(names.get(), "(as)", &raw_iter);
      GVariantIterPtr iter(raw_iter);
      while (!found && g_variant_iter_next(iter.get(), "&s", &name)) found = std::string_view(name) == kService;
    }
  return found;
}

void NotificationPlugin::handle(Call call) {
  const std::string& c = call.command;
  // Asking for permission prompts nobody: these commands report whether the service is there right
  // now, as a boolean, a word or a map.
  auto state = [&] { return json(service_available() ? "granted" : "denied"); };
  if (c == "is_permission_granted") return call.reply(json(service_available()));
  if (c == "request_permission" || c == "permission_state") return call.reply(state());
  if (c == "check_permissions") return call.reply(json{{"display", state()}});
  if (c == "notify" || c == "show") {
    auto n = read_notification(c, call.args);
    if (!n) return call.reply(Error{n.error()});
    return notify_all({n.value()}, std::move(call.reply));
  }
  if (c == "batch") {
    Args args(c, call.args);
    const json* list = args.find("notifications");
    if (!list) return call.reply(args.missing("notifications"));
    if (!list->is_array()) return call.reply(args.mistyped("notifications", *list, "a sequence"));
    // Reads the whole list before showing anything, so one bad entry rejects the batch with
    // nothing on screen.
    std::vector<NotificationRequest> batch;
    for (const auto& item : *list) {
      auto n = read_notification(c, item);
      if (!n) return call.reply(Error{n.error()});
      batch.push_back(n.value());
    }
    return notify_all(std::move(batch), std::move(call.reply));
  }
  if (c == "cancel" || c == "remove_active") {
    auto ids = read_ids(c, call.args);
    if (!ids) return call.reply(Error{ids.error()});
    for (auto id : ids.value()) close(id);
    return call.reply(json(nullptr));
  }
  if (c == "get_active") {
    json list = json::array();
    for (const auto& [sid, s] : shown_) list.push_back(notification_record(s.id, s.request));
    return call.reply(list);
  }
  if (c == "register_action_types") {
    auto types = read_action_types(call.args);
    if (!types) return call.reply(Error{types.error()});
    for (auto& [id, actions] : types.value()) action_types_[id] = std::move(actions);
    return call.reply(json(nullptr));
  }
  // Nothing is scheduled with the desktop (the page arms its own timers), the page hears
  // actions through the event bridge, and channels exist on phones only.
  if (c == "get_pending" || c == "list_channels") return call.reply(json::array());
  if (c == "register_listener" || c == "remove_listener" || c == "create_channel" || c == "delete_channel")
    return call.reply(json(nullptr));
  call.reply(command_not_found("notification", c));
}

// Shows the batch one at a time: sends the first request and calls itself with the rest once the
// service has answered. The empty batch ends the chain with the single success reply. A failure
// replies at once and drops the rest, while those already shown stay.
void NotificationPlugin::notify_all(std::vector<NotificationRequest> batch, Reply reply) {
  if (!bus_) return reply(fail("failed to show the notification: no desktop notification service is available"));
  if (batch.empty()) return reply(json(nullptr));
  NotificationRequest n = std::move(batch.front());
  batch.erase(batch.begin());
  std::int64_t page_id = n.id ? *n.id : next_id_++;
  // Keeps assigned ids clear of the page's own: after a page id of 7 the next assigned one is 8. A
  // page id below the counter leaves it alone.
  if (n.id && *n.id >= next_id_) next_id_ = *n.id + 1;
  NotifyTarget target{"tallowind", desktop_entry_, 0};
  // A page id still on screen sends along the service's id, so the new notification takes the old
  // one's place; 0 asks for a fresh one.
  if (auto it = by_page_id_.find(page_id); it != by_page_id_.end()) target.replaces = it->second;
  std::vector<NotificationAction> actions;
  if (n.action_type)
    if (auto it = action_types_.find(*n.action_type); it != action_types_.end()) actions = it->second;

  struct Op {
    std::weak_ptr<bool> alive;
    NotificationPlugin* self;
    std::int64_t page_id;
    NotificationRequest request;
    std::vector<NotificationRequest> rest;
    Reply reply;
  };
  // n is copied, not moved, because notify_arguments still reads it in the call below. The
  // callback takes ownership of op and frees it however it returns.
  auto* op = new Op{alive_, this, page_id, n, std::move(batch), std::move(reply)};
  g_dbus_connection_call(
      bus_.get(), kService, kPath, kService, "Notify", notify_arguments(n, actions, target), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      +[](GObject* src, GAsyncResult* res, gpointer data) {
        std::unique_ptr<Op> op(static_cast<Op*>(data));
        GError* raw = nullptr;
        GVariantPtr out(g_dbus_connection_call_finish(G_DBUS_CONNECTION(src), res, &raw));
        GErr err(raw);
        if (op->alive.expired()) return;
        if (!out) {
          if (err) g_dbus_error_strip_remote_error(err.get());
          return op->reply(fail("failed to show the notification: " + std::string(err ? err->message : "no answer")));
        }
        std::uint32_t server_id = 0;
        g_variant_get(out.get(), "(u)", &server_id);
        auto* self = op->self;
        // If the service answers a replacement with a different id, the entry under the old one
        // has to go, or get_active would list the page id twice.
        if (auto old = self->by_page_id_.find(op->page_id); old != self->by_page_id_.end()) self->shown_.erase(old->second);
        self->by_page_id_[op->page_id] = server_id;
        self->shown_[server_id] = Shown{op->page_id, std::move(op->request)};
        self->notify_all(std::move(op->rest), std::move(op->reply));
      },
      op);
}

void NotificationPlugin::close(std::int64_t page_id) {
  auto it = by_page_id_.find(page_id);
  if (it == by_page_id_.end() || !bus_) return;
  g_dbus_connection_call(bus_.get(), kService, kPath, kService, "CloseNotification", g_variant_new("(u)", it->second),
                         nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr, nullptr);
  // Removed without waiting for the service, so a later NotificationClosed for this id finds
  // nothing to do. shown_ goes first because its key is read through the iterator erased next.
  shown_.erase(it->second);
  by_page_id_.erase(it);
}

void NotificationPlugin::on_signal(const char* signal, GVariant* params) {
  std::string_view name(signal);
  // The type check keeps g_variant_get from meeting a tuple its format does not match. action
  // points into params and is valid only while they are.
  if (name == "ActionInvoked" && g_variant_is_of_type(params, G_VARIANT_TYPE("(us)"))) {
    std::uint32_t server_id = 0;
    const char* action = nullptr;
    g_variant_get(params, "(u&s)", &server_id, &action);
    auto it = shown_.find(server_id);
    if (it == shown_.end() || !emit_) return;  // not one of ours
    emit_(kNotificationActionEvent,
          json{{"actionId", action}, {"notification", notification_record(it->second.id, it->second.request)}});
  } else if (name == "NotificationClosed" && g_variant_is_of_type(params, G_VARIANT_TYPE("(uu)"))) {
    std::uint32_t server_id = 0, reason = 0;
    g_variant_get(params, "(uu)", &server_id, &reason);
    auto it = shown_.find(server_id);
    if (it == shown_.end()) return;
    // The page id is read out of the shown_ entry, so this has to run before that entry is erased.
    by_page_id_.erase(it->second.id);
    shown_.erase(it);
  }
}

}  // namespace tallowind::shell::plugins
