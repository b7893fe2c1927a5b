/*
 * Tests the notification plugin over D-Bus, on a private session bus started once for the whole
 * run. Most tests create a `FakeNotificationService`, which owns the standard service name,
 * records what the plugin sends and plays back clicks as signals. Method calls and signals are
 * delivered by the main loop, so tests spin it before checking results that arrive later. The
 * plugin keeps the page's own ids apart from the ids the service hands out, and several tests
 * check the mapping between them. The last test repeats the round trip with dunst.
 */
#include <gio/gio.h>

#include <csignal>
#include <cstdlib>

#include "plugins_test_util.hpp"
#include "shell/plugins/notification_plugin.hpp"

using namespace tallowind;
using namespace tallowind::test;
using namespace tallowind::shell::plugins;

namespace {

// Registered at static initialisation, before the bus below. GoogleTest sets environments up in
// the order they were added and tears them down in reverse, so `PrivateBus` sees the environment
// this one leaves.
const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new OwnDisplay);

// A private session bus for the whole run, so no test talks to the user's desktop.
class PrivateBus : public ::testing::Environment {
 public:
  void SetUp() override {
    // the test bus clears DISPLAY against autolaunching; the daemon test needs it back
    const char* display = std::getenv("DISPLAY");
    // Copied because the pointer from `getenv` may go stale once the environment changes.
    std::string saved = display ? display : "";
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    g_test_dbus_up(bus_);
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  }
  void TearDown() override {
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }

 private:
  GTestDBus* bus_ = nullptr;
};
const auto* kBus = ::testing::AddGlobalTestEnvironment(new PrivateBus);

// Stands in for the desktop's notification service and records what it was asked.
class FakeNotificationService {
 public:
  // The arguments of one Notify call, with the two hints the tests care about pulled out.
  struct Shown {
    std::string app, icon, summary, body;
    std::uint32_t replaces = 0;
    std::vector<std::string> actions;
    std::string desktop_entry;
    bool silent = false;
  };
  // Keyed by the id the service gave out. A replacement overwrites its entry, and closing does not
  // erase it, so the size counts distinct notifications ever shown.
  std::map<std::uint32_t, Shown> shown;
  std::vector<std::uint32_t> closed;

  FakeNotificationService() {
    GError* raw = nullptr;
    GStr address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    // Opens a connection of its own by address instead of taking the process-wide shared one, so
    // the destructor can close it without cutting off other users of the bus in this process.
    conn_ = g_dbus_connection_new_for_address_sync(
        address.get(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &raw);
    EXPECT_TRUE(conn_) << (raw ? raw->message : "");
    GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kXml, nullptr);
    static const GDBusInterfaceVTable vtable = {&FakeNotificationService::method, nullptr, nullptr, {}};
    // The object is registered before the name is requested, so a caller that finds the name also
    // finds the methods behind it.
    reg_ = g_dbus_connection_register_object(conn_, "/org/freedesktop/Notifications", info->interfaces[0], &vtable, this,
                                             nullptr, nullptr);
    // Registration holds its own reference to the interface description.
    g_dbus_node_info_unref(info);
    owner_ = g_bus_own_name_on_connection(conn_, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
                                          +[](GDBusConnection*, const char*, gpointer self) {
                                            static_cast<FakeNotificationService*>(self)->owned_ = true;
                                          },
                                          nullptr, this, nullptr);
    // Name ownership arrives as a callback on the main loop. Without this wait a test could call
    // the plugin before the service can be found.
    spin_until([&] { return owned_; });
  }
  ~FakeNotificationService() {
    g_bus_unown_name(owner_);
    g_dbus_connection_unregister_object(conn_, reg_);
    g_dbus_connection_close_sync(conn_, nullptr, nullptr);
    g_object_unref(conn_);
    // Lets whatever the shutdown queued on the main loop run now and not in the middle of the next
    // test.
    spin_for(std::chrono::milliseconds(50));
  }

  // Sends the action first and the closing second, as one user click. Both go out as broadcasts
  // carrying the service's id, not the page's.
  void click(std::uint32_t id, const char* action) {
    g_dbus_connection_emit_signal(conn_, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                  "ActionInvoked", g_variant_new("(us)", id, action), nullptr);
    g_dbus_connection_emit_signal(conn_, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                  "NotificationClosed", g_variant_new("(uu)", id, 2u), nullptr);
  }

 private:
  // GDBus checks incoming calls and replies against this description, so the argument types must
  // agree with the format strings in `method`. A method not declared here is answered with an
  // error by GLib and never reaches `method`.
  static constexpr const char* kXml = R"(<node><interface name="org.freedesktop.Notifications">
    <method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface></node>)";

  // Handles both declared methods: a close is noted in `closed`, anything else is read as Notify.
  // Each path must answer the invocation exactly once, or the caller waits until its timeout.
  static void method(GDBusConnection*, const char*, const char*, const char*, const char* name, GVariant* params,
                     GDBusMethodInvocation* inv, gpointer data) {
    auto* self = static_cast<FakeNotificationService*>(data);
    if (std::string_view(name) == "CloseNotification") {
      std::uint32_t id = 0;
      g_variant_get(params, "(u)", &id);
      self->closed.push_back(id);
      return g_dbus_method_invocation_return_value(inv, nullptr);
    }
    Shown s;
    const char *app, *icon, *summary, *body;
    GVariantIter *actions, *hints;
    gint32 timeout;
    // The `&s` strings point into `params` and are copied below before it goes away. The two
    // iterators are allocated here and must be freed.
    g_variant_get(params, "(&su&s&s&sasa{sv}i)", &app, &s.replaces, &icon, &summary, &body, &actions, &hints, &timeout);
    s.app = app, s.icon = icon, s.summary = summary, s.body = body;
    const char* a;
    while (g_variant_iter_next(actions, "&s", &a)) s.actions.emplace_back(a);
    const char* key;
    GVariant* value;
    while (g_variant_iter_next(hints, "{&sv}", &key, &value)) {
      if (std::string_view(key) == "desktop-entry") s.desktop_entry = g_variant_get_string(value, nullptr);
      if (std::string_view(key) == "suppress-sound") s.silent = g_variant_get_boolean(value);
      // `v` hands out a new reference for each hint, so each one is released here, whether its key
      // was of interest or not.
      g_variant_unref(value);
    }
    g_variant_iter_free(actions);
    g_variant_iter_free(hints);
    // A non-zero `replaces` keeps the old id, and otherwise a new one is counted up, starting at
    // 41. That is well away from the ids 3 and 7 used by the tests, so mixing up page and service
    // ids would show.
    std::uint32_t id = s.replaces ? s.replaces : ++self->next_;
    self->shown[id] = s;
    g_dbus_method_invocation_return_value(inv, g_variant_new("(u)", id));
  }

  GDBusConnection* conn_ = nullptr;
  unsigned reg_ = 0, owner_ = 0;
  bool owned_ = false;
  std::uint32_t next_ = 40;
};

// Starts no service, so a test can first look at the plugin without one.
struct NotificationFixture : ::testing::Test {
  Events events;
  NotificationPlugin plugin;
  void SetUp() override {
    shell::PluginContext ctx;
    ctx.emit = events.emitter();
    ctx.settings.identifier = "com.holbrecken.tallowind";
    plugin.setup(ctx);
  }
};

TEST_F(NotificationFixture, PermissionFollowsTheNotificationService) {
  // The same plugin answers differently once the service appears, so the permission must be looked
  // up again and not remembered from setup.
  EXPECT_EQ(call(plugin, "is_permission_granted").value(), json(false));
  EXPECT_EQ(call(plugin, "request_permission").value(), json("denied"));
  auto no_service = call(plugin, "notify", {{"title", "Hi"}});
  EXPECT_FALSE(no_service);
  FakeNotificationService service;
  EXPECT_EQ(call(plugin, "is_permission_granted").value(), json(true));
  EXPECT_EQ(call(plugin, "request_permission").value(), json("granted"));
  EXPECT_EQ(call(plugin, "permission_state").value(), json("granted"));
  EXPECT_EQ(call(plugin, "check_permissions").value(), (json{{"display", "granted"}}));
}

TEST_F(NotificationFixture, ShowsANotificationAndReportsItsClick) {
  FakeNotificationService service;
  json extra = {{"url", "/tasks/t1"}};
  auto r = call(plugin, "notify", {{"id", 7}, {"title", "Task due"}, {"body", "Write report"}, {"extra", extra}});
  ASSERT_TRUE(r) << r.error();
  ASSERT_EQ(service.shown.size(), 1u);
  // Copies the entry, so the checks below do not depend on the map.
  auto [server_id, shown] = *service.shown.begin();
  EXPECT_EQ(shown.app, "tallowind");
  EXPECT_EQ(shown.summary, "Task due");
  EXPECT_EQ(shown.body, "Write report");
  EXPECT_EQ(shown.desktop_entry, "com.holbrecken.tallowind");
  // Actions are a flat list of key and label pairs. "default" is the key the notification standard
  // reserves for a click on the notification itself.
  EXPECT_EQ(shown.actions, (std::vector<std::string>{"default", ""}));
  json record = {{"id", 7}, {"title", "Task due"}, {"body", "Write report"}, {"extra", extra}};
  // The record carries the page's id 7, while the service knows the same notification as 41.
  EXPECT_EQ(call(plugin, "get_active").value(), json::array({record}));

  service.click(server_id, "default");
  ASSERT_TRUE(spin_until([&] { return !events.seen.empty(); }));
  EXPECT_EQ(events.seen[0].first, "notification://action");
  EXPECT_EQ(events.seen[0].second, (json{{"actionId", "default"}, {"notification", record}}));
  ASSERT_TRUE(spin_until([&] { return call(plugin, "get_active").value().empty(); }));  // closed after the click

  // a click on someone else's notification is not ours to report
  service.click(999, "default");
  // Nothing should arrive, so there is no condition to wait for; the loop just runs long enough
  // for a wrong event to show up.
  spin_for(std::chrono::milliseconds(50));
  EXPECT_EQ(events.seen.size(), 1u);
}

TEST_F(NotificationFixture, SameIdReplacesAndCancelCloses) {
  FakeNotificationService service;
  ASSERT_TRUE(call(plugin, "notify", {{"id", 3}, {"title", "First"}}));
  std::uint32_t first = service.shown.begin()->first;
  // The extra layer of braces makes `types` and `actions` arrays with one object each; without it
  // the JSON library would build a single object from the pairs.
  ASSERT_TRUE(call(plugin, "register_action_types",
                   {{"types", {{{"id", "task"}, {"actions", {{{"id", "done"}, {"title", "Mark done"}}}}}}}}));
  ASSERT_TRUE(call(plugin, "notify", {{"id", 3}, {"title", "Second"}, {"actionTypeId", "task"}, {"silent", true}}));
  ASSERT_EQ(service.shown.size(), 1u);
  // The plugin has to translate the page's id 3 into the service's id before asking for a
  // replacement.
  EXPECT_EQ(service.shown[first].replaces, first);
  EXPECT_EQ(service.shown[first].summary, "Second");
  EXPECT_EQ(service.shown[first].actions, (std::vector<std::string>{"default", "", "done", "Mark done"}));
  EXPECT_TRUE(service.shown[first].silent);

  // Two notifications without ids must not replace each other or the first one: 1 + 2 = 3.
  ASSERT_TRUE(call(plugin, "batch", {{"notifications", {{{"title", "A"}}, {{"title", "B"}}}}}));
  EXPECT_EQ(service.shown.size(), 3u);
  EXPECT_EQ(call(plugin, "get_active").value().size(), 3u);
  // Cancelling takes the page's id, and the service must receive its own.
  ASSERT_TRUE(call(plugin, "cancel", {{"notifications", {3}}}));
  ASSERT_TRUE(spin_until([&] { return service.closed.size() == 1; }));
  EXPECT_EQ(service.closed[0], first);
  // The fake sends no closing signal after CloseNotification, so the plugin has to drop the record
  // by itself.
  EXPECT_EQ(call(plugin, "get_active").value().size(), 2u);
  EXPECT_EQ(call(plugin, "get_pending").value(), json::array());
}

TEST_F(NotificationFixture, BadOptionsAreRefusedBeforeAnythingIsShown) {
  FakeNotificationService service;
  // No title, a title that is not text, an `extra` that is not an object, and an id given as text.
  for (json args : {json::object(), json{{"title", 5}}, json{{"title", "x"}, {"extra", "url"}}, json{{"title", "x"}, {"id", "7"}}})
    EXPECT_FALSE(call(plugin, "notify", args)) << args;
  // The first entry is valid, so it would be on screen if the batch were checked one entry at a
  // time while sending.
  EXPECT_FALSE(call(plugin, "batch", {{"notifications", {{{"title", "ok"}}, {{"body", "no title"}}}}}));
  EXPECT_TRUE(service.shown.empty());
  EXPECT_EQ(call(plugin, "vibrate").error(), "Command notification|vibrate not found");
}

// With a real notification daemon, when there is a display to run one on.
TEST_F(NotificationFixture, DunstShowsItAndReportsTheClick) {
  if (!std::getenv("DISPLAY") || std::system("command -v dunst >/dev/null && command -v dunstctl >/dev/null") != 0)
    GTEST_SKIP() << "needs a display and dunst";
  TempDir cfg;
  // A configuration of its own keeps the user's dunst settings out of the test.
  write_file(cfg / "dunstrc", "[global]\n    mouse_left_click = do_action\n");
  gchar* argv[] = {const_cast<gchar*>("dunst"), const_cast<gchar*>("-config"), g_strdup((cfg / "dunstrc").c_str()), nullptr};
  GPid pid = 0;
  ASSERT_TRUE(g_spawn_async(nullptr, argv, nullptr,
                            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                     G_SPAWN_STDERR_TO_DEV_NULL),
                            nullptr, nullptr, &pid, nullptr));
  g_free(argv[2]);
  // Polls through the plugin until dunst has taken the service name; no fake service may exist in
  // this test, since it would hold that name.
  bool up = spin_until([&] { return call(plugin, "is_permission_granted").value() == json(true); });
  // A plain `if` instead of an assertion, so the lines that stop dunst are reached even when it
  // never came up.
  if (up) {
    auto r = call(plugin, "notify", {{"title", "Habit open"}, {"body", "Read 10 pages"}, {"extra", {{"url", "/habits/h1"}}}});
    EXPECT_TRUE(r) << (r ? "" : r.error());
    spin_for(std::chrono::milliseconds(300));
    // The shell's `test` exits with 0 only if dunst itself counts one notification on display.
    EXPECT_EQ(std::system("test \"$(dunstctl count displayed)\" = 1"), 0);
    EXPECT_EQ(call(plugin, "get_active").value().size(), 1u);
    std::system("dunstctl action 0 >/dev/null 2>&1");
    EXPECT_TRUE(spin_until([&] { return !events.seen.empty(); }, std::chrono::seconds(5)));
    // The expectation above does not stop the test, so an empty list must not be indexed.
    if (!events.seen.empty()) EXPECT_EQ(events.seen[0].second["notification"]["extra"]["url"], "/habits/h1");
  }
  kill(pid, SIGTERM);
  g_spawn_close_pid(pid);
  ASSERT_TRUE(up) << "dunst did not take the notification service name";
}

}  // namespace
