// The own-command dispatcher, argument extraction and the router in front of it.
#include <gtest/gtest.h>

#include "app/bar_height.hpp"
#include "app/dispatcher.hpp"
#include "app/grants.hpp"
#include "db/db_state.hpp"
#include "shell/router.hpp"
#include "test_util.hpp"

using nlohmann::json;
using tallowind::test::Answer;
using tallowind::test::into;
namespace app = tallowind::app;
namespace shell = tallowind::shell;

namespace {

// A plugin that records what reached it.
class RecordingPlugin : public shell::Plugin {
 public:
  explicit RecordingPlugin(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  void setup(shell::PluginContext&) override {}
  // Records the command before replying, and echoes the arguments, so a test can check both that a
  // call arrived and what it carried.
  void handle(shell::Call call) override {
    seen.push_back(call.command);
    call.reply(json{{"echo", call.args}});
  }
  std::vector<std::string> seen;

 private:
  std::string name_;
};

// Wires a Router to the real grant table and app::dispatch, with one RecordingPlugin named "fs"
// and null where the shell core would go. TEST_F builds a fresh fixture for each test, so a stored
// bar height or recorded call does not leak into the next one.
class RouterTest : public ::testing::Test {
 protected:
  RouterTest() : paths("com.example.test") {
    states.manage(std::make_shared<tallowind::db::DbState>());
    // The registry gets a copy of bar, not bar itself. The tests read bar to see what a command
    // stored, which works only while copies of a BarHeight share one cell.
    states.manage(std::make_shared<app::BarHeight>(bar));
    auto fs = std::make_unique<RecordingPlugin>("fs");
    // The raw pointer has to be taken before the move, which leaves fs empty. The plugin then
    // belongs to plugins, and fs_plugin only observes it.
    fs_plugin = fs.get();
    plugins.push_back(std::move(fs));
    // Built last, once states and plugins are filled. It is also the last member, so it is
    // destroyed before the objects it was given.
    router = std::make_unique<shell::Router>(grants, plugins, nullptr, app::dispatch, states, paths);
  }

  // Reads the answer as soon as route returns, without turning a main loop, so it suits only
  // commands that answer within the call. The defaults, an own page in window "main", are the
  // combination the grants accept.
  Answer call(const std::string& command, json args, bool own_page = true, std::string window = "main") {
    Answer a;
    router->route(command, std::move(args), std::move(window), own_page, into(a));
    return a;
  }

  app::BarHeight bar = app::BarHeight::make();
  tallowind::shell::GrantTable grants = app::make_grants();
  shell::StateRegistry states;
  shell::AppPaths paths;
  std::vector<shell::PluginPtr> plugins;
  RecordingPlugin* fs_plugin = nullptr;
  std::unique_ptr<shell::Router> router;
};

// Names match byte for byte: a change of case, a space at either end, one letter fewer or more,
// and the empty name are each unknown, and the error repeats the name unaltered.
TEST_F(RouterTest, OnlyTheFiveExactNamesAreOwnCommands) {
  for (const char* name : {"DB_INIT", "db_init ", " db_init", "db_ini", "db_initx", "Seat_traffic_lights", ""}) {
    auto a = call(name, json::object());
    EXPECT_EQ(a.error, std::string("Command ") + name + " not found") << name;
  }
  // The database's own complaint shows that the name and both arguments were accepted; db_init has
  // not run in this fixture.
  auto a = call("db_query", {{"sql", "select 1"}, {"params", json::array()}});
  EXPECT_EQ(a.error, "db not initialized - call db_init first");
}

TEST_F(RouterTest, ArgumentErrorsNameCommandAndKeyAndRunNothing) {
  struct Case {
    const char* command;
    json args;
    const char* error;
  };
  // Each message names the key first and then the cause, a missing key or a wrong type. Nothing is
  // converted: the string "52" is not taken as the number 52.
  const Case cases[] = {
      {"db_query", {{"sql", "select 1"}},
       "invalid args `params` for command `db_query`: command db_query missing required key params"},
      {"db_query", {{"params", json::array()}},
       "invalid args `sql` for command `db_query`: command db_query missing required key sql"},
      {"db_execute", {{"sql", nullptr}, {"params", json::array()}},
       "invalid args `sql` for command `db_execute`: invalid type: null, expected a string"},
      {"db_execute", {{"sql", "x"}, {"params", json::object()}},
       "invalid args `params` for command `db_execute`: invalid type: map, expected a sequence"},
      {"db_init", {{"customDir", 5}},
       "invalid args `customDir` for command `db_init`: invalid type: integer `5`, expected a string or null"},
      {"db_relocate", {{"newDir", true}},
       "invalid args `newDir` for command `db_relocate`: invalid type: boolean `true`, expected a string or null"},
      {"seat_traffic_lights", json::object(),
       "invalid args `barHeight` for command `seat_traffic_lights`: command seat_traffic_lights missing required key "
       "barHeight"},
      {"seat_traffic_lights", {{"barHeight", "52"}},
       "invalid args `barHeight` for command `seat_traffic_lights`: invalid type: string \"52\", expected f64"},
  };
  for (const auto& c : cases) {
    auto a = call(c.command, c.args);
    EXPECT_TRUE(a.called);
    EXPECT_EQ(a.error, c.error) << c.command << " " << c.args.dump();
  }
  // Both refused seat_traffic_lights cases must leave the height at its default, so arguments are
  // checked before anything is stored.
  EXPECT_EQ(bar.load(), app::BarHeight::kDefault);
}

TEST_F(RouterTest, OptionalFolderAbsentOrNullReachesTheDatabase) {
  // The stub database answers its own error, which shows the arguments were accepted.
  for (json args : {json::object(), json{{"customDir", nullptr}}, json{{"customDir", "/tmp/x"}}}) {
    auto a = call("db_init", args);
    EXPECT_EQ(a.error.find("invalid args"), std::string::npos) << a.error;
  }
}

TEST_F(RouterTest, SeatTrafficLightsStoresExactlyWhatIsSentInTheSharedCell) {
  EXPECT_EQ(bar.load(), 43.0);
  for (double v : {44.2, 0.0, -12.5, 1e9}) {
    auto a = call("seat_traffic_lights", {{"barHeight", v}});
    // The optional must hold a value, and that value is JSON null: success with nothing to report,
    // as opposed to no value at all.
    ASSERT_TRUE(a.value) << a.error;
    EXPECT_TRUE(a.value->is_null());
    EXPECT_EQ(bar.load(), v);  // the start-up's own reference sees the stored value
  }
  // The registry's instance shows the last value of the loop too, so it and bar are two handles on
  // one cell.
  EXPECT_EQ(states.get<app::BarHeight>().load(), 1e9);
}

TEST_F(RouterTest, ArgumentsMustBeAnObject) {
  for (json bad : {json(5), json("x"), json::array({1}), json(true)}) {
    // Only the start of the message is compared, because its end depends on the type that was
    // sent.
    auto a = call("seat_traffic_lights", bad);
    EXPECT_NE(a.error.find("invalid args for command `seat_traffic_lights`: invalid type: "), std::string::npos)
        << a.error;
  }
  // JSON null counts as an empty object here, so the complaint is about the missing key and not
  // about the type.
  auto a = call("seat_traffic_lights", nullptr);  // no arguments at all
  EXPECT_NE(a.error.find("missing required key barHeight"), std::string::npos);
}

TEST_F(RouterTest, NothingRunsForAForeignPageOrAnotherWindow) {
  // 99.0 is a valid height and fs|read_file is a granted command, so the page or the window is the
  // only possible reason for these refusals.
  auto foreign = call("seat_traffic_lights", {{"barHeight", 99.0}}, /*own_page=*/false);
  auto other = call("seat_traffic_lights", {{"barHeight", 99.0}}, true, "second");
  auto plugin = call("plugin:fs|read_file", {{"path", "/etc/passwd"}}, false);
  EXPECT_NE(foreign.error.find("refused"), std::string::npos);
  EXPECT_NE(other.error.find("refused"), std::string::npos);
  EXPECT_NE(plugin.error.find("refused"), std::string::npos);
  EXPECT_EQ(bar.load(), 43.0);
  EXPECT_TRUE(fs_plugin->seen.empty());
}

TEST_F(RouterTest, PluginCallsNeedAGrantAndReachTheirPlugin) {
  auto granted = call("plugin:fs|read_file", {{"path", "/x"}});
  ASSERT_TRUE(granted.value) << granted.error;
  EXPECT_EQ((*granted.value)["echo"]["path"], "/x");
  // The plugin sees the bare command: "plugin:fs|read_file" arrives as "read_file".
  EXPECT_EQ(fs_plugin->seen, std::vector<std::string>{"read_file"});

  // The shell and nope plugins are not registered, yet they get "not allowed" and not "not found":
  // the grant is checked before the plugin is looked up.
  for (const char* refused : {"plugin:fs|remove", "plugin:fs|READ_FILE", "plugin:window|set_size",
                              "plugin:shell|execute", "plugin:nope|x"}) {
    auto a = call(refused, json::object());
    EXPECT_NE(a.error.find("not allowed"), std::string::npos) << refused << ": " << a.error;
  }
  EXPECT_EQ(fs_plugin->seen.size(), 1u);
  // Granted, but no such plugin registered here.
  EXPECT_EQ(call("plugin:updater|check", json::object()).error, "Command plugin:updater|check not found");
  // Without a "|" there is no plugin command to check, so the whole text is reported as an unknown
  // name.
  EXPECT_EQ(call("plugin:fs", json::object()).error, "Command plugin:fs not found");
}

}  // namespace
