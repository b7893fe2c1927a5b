// Every granted command, the program's own and every plugin's, fed arguments a hostile or broken
// page could send: each is answered exactly once, with valid UTF-8, and the program goes on.
#include <gtest/gtest.h>
#include <glib.h>

#include "app/bar_height.hpp"
#include "app/context.hpp"
#include "app/dispatcher.hpp"
#include "common/args.hpp"
#include "common/utf8.hpp"
#include "db/db_state.hpp"
#include "shell/core_commands.hpp"
#include "shell/plugins/dialog_plugin.hpp"
#include "shell/plugins/registry.hpp"
#include "shell/router.hpp"
#include "test_util.hpp"

using nlohmann::json;
using tallowind::test::Answer;
using tallowind::test::into;
namespace app = tallowind::app;
namespace shell = tallowind::shell;

namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Values that have broken argument readers: letters cut in the middle by a shortened
// description, huge and odd numbers, wrong types, deep nesting, a NUL byte.
std::vector<json> hostile_values() {
  json deep = json::array();
  for (int i = 0; i < 200; ++i) deep = json::array({deep});
  return {json("a" + repeat("\u00e9", 20)),  // the cut landed inside "é"
          json(repeat("\U0001F600", 40)),
          json(std::string(1 << 16, 'x')),
          json(std::string("a\0b", 3)),
          json(-1),
          json(1e308),
          json(-9223372036854775807LL - 1),
          json(18446744073709551615ULL),
          json(true),
          json(nullptr),
          json::object({{"x", repeat("\u00e9", 50)}}),
          deep};
}

// Every argument name the commands read, so that each command meets each value under its own keys.
const char* const kKeys[] = {"path", "port", "url", "data", "rid", "options", "title", "id", "body", "channel",
                             "event", "handler", "eventId", "payload", "directory", "paths", "ext", "x", "y",
                             "label", "sql", "params", "customDir", "newDir", "barHeight", "notifications",
                             "types", "contents", "filters", "defaultPath", "multiple", "directoryMode", "key"};

std::vector<json> hostile_arguments() {
  std::vector<json> out = {json::object()};
  for (const auto& v : hostile_values()) {
    json args = json::object();
    for (const char* k : kKeys) args[k] = v;
    out.push_back(std::move(args));
  }
  return out;
}

class HostileArgs : public ::testing::Test {
 protected:
  HostileArgs()
      : data_home("XDG_DATA_HOME", (tmp.path / "data").string()),
        cache_home("XDG_CACHE_HOME", (tmp.path / "cache").string()),
        inputs(app::shell_inputs(app::build_context())),
        paths(inputs.identifier),
        events([](const std::string&, const std::string&) {}),
        core(inputs, paths, events) {
    states.manage(std::make_shared<tallowind::db::DbState>());
    states.manage(std::make_shared<app::BarHeight>(app::BarHeight::make()));
    plugins = shell::make_plugins();
    ctx.emit = [](const std::string&, const json&) {};
    ctx.settings.identifier = inputs.identifier;
    ctx.settings.version = inputs.version;
    ctx.settings.app_data_dir = tmp.path / "data" / inputs.identifier;
    for (auto& p : plugins) p->setup(ctx);
    router = std::make_unique<shell::Router>(inputs.grants, plugins, &core, app::dispatch, states, paths);
  }

  // Routes the call, lets late answers arrive, and checks that exactly one came with a clean text.
  void check(const std::string& command, const json& args) {
    Answer a;
    router->route(command, args, "main", true, into(a));
    for (int i = 0; i < 200 && !a.called; ++i) g_main_context_iteration(nullptr, FALSE);
    ASSERT_EQ(a.calls, 1) << command << " " << args.dump(-1, ' ', false, json::error_handler_t::replace).substr(0, 120);
    EXPECT_TRUE(tallowind::valid_utf8(a.error)) << command;
  }

  tallowind::test::TempDir tmp;
  tallowind::test::ScopedEnv data_home, cache_home;
  shell::ShellInputs inputs;
  shell::AppPaths paths;
  shell::EventHub events;
  shell::ShellCore core;
  shell::StateRegistry states;
  std::vector<shell::PluginPtr> plugins;
  shell::PluginContext ctx;
  std::unique_ptr<shell::Router> router;
};

TEST_F(HostileArgs, EveryGrantedCommandAnswersOnceAndNeverThrows) {
  const auto table = hostile_arguments();
  for (const auto& g : inputs.grants.all()) {
    // These would act on the desktop (a file dialog, a restart of the program); their arguments
    // go through the same reader, checked below without showing anything.
    if (g.plugin == "dialog" || (g.plugin == "process" && g.command == "restart")) continue;
    for (const auto& args : table) check("plugin:" + g.plugin + "|" + g.command, args);
  }
  for (const char* own : {"db_init", "db_query", "db_execute", "db_execute_batch", "db_relocate", "seat_traffic_lights"})
    for (const auto& args : table) check(own, args);
}

TEST_F(HostileArgs, DialogRequestsAreReadWithoutThrowing) {
  for (const char* command : {"open", "save"})
    for (const auto& args : hostile_arguments()) {
      auto r = shell::plugins::parse_dialog_request(command, args);
      if (!r) EXPECT_TRUE(tallowind::valid_utf8(r.error()));
    }
}

// Text the page's JSON can carry that the host cannot bind as it stands is that statement's error,
// named by its argument: never a failure of the message or of the database, and the statements
// around it are kept. Numbers bind as integers within the signed 64-bit range, else as reals.
TEST_F(HostileArgs, UnreadableParametersAreTheStatementsOwnError) {
  const auto call = [&](const std::string& command, const std::string& args) {
    Answer a;
    router->route_text(command, args, "main", true, into(a));
    EXPECT_EQ(a.calls, 1) << args;
    EXPECT_TRUE(tallowind::valid_utf8(a.error)) << args;
    return a;
  };
  ASSERT_EQ(call("db_init", R"j({"customDir":null})j").error, "");
  ASSERT_EQ(call("db_execute", R"j({"sql":"CREATE TABLE t (id TEXT PRIMARY KEY, v)","params":[]})j").error, "");
  const std::string lone = "text with a lone UTF-16 surrogate (\\ud83d, half of a letter)";
  const std::string mega(1 << 20, 'm');
  struct Case {
    std::string command, args;
    std::string error;      // empty: answered
    std::string rows = "";  // for a query: its rows
  } cases[] = {
      {"db_execute", R"j({"sql":"INSERT INTO t VALUES ('a', ?1)","params":["bad \ud83d title"]})j",
       "invalid args `params[0]` for command `db_execute`: " + lone},
      {"db_execute", R"j({"sql":"INSERT INTO t VALUES ('b', ?1)","params":["\udc00 low first"]})j",
       "invalid args `params[0]` for command `db_execute`: text with a lone UTF-16 surrogate (\\udc00, half of a letter)"},
      {"db_execute", R"j({"sql":"INSERT INTO t VALUES ('c', '\ud83d')","params":[]})j",
       "invalid args `sql` for command `db_execute`: " + lone},
      {"db_query", R"j({"sql":"SELECT ?1","params":[1e400]})j",
       "invalid args `params[0]` for command `db_query`: number 1e400 beyond the range of a double"},
      {"db_query", R"j({"sql":"SELECT ?1","params":[{"k":["\ud83d"]}]})j",
       "invalid args `params[0].k[0]` for command `db_query`: " + lone},
      // A whole emoji, U+2028, NUL and a megabyte are plain text.
      {"db_query",
       R"j({"sql":"SELECT ?1, length(CAST(?2 AS BLOB)), ?3, length(?4)","params":["\ud83d\ude00","a\u0000b","\u2028",")j" +
           mega + R"j("]})j",
       "", R"j([["\ud83d\ude00",3,"\u2028",1048576]])j"},
      {"db_query",
       R"j({"sql":"SELECT typeof(?1), ?1 = 9223372036854775808.0, typeof(?2), typeof(?3), ?3, ?4","params":[9223372036854775808,18446744073709551615,-0,1e308]})j",
       "", R"j([["real",1,"real","integer",0,1e308]])j"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.substr(0, 160));
    auto a = call(c.command, c.args);
    EXPECT_EQ(a.error, c.error);
    if (!c.rows.empty()) {
      ASSERT_TRUE(a.value.has_value());
      EXPECT_EQ(*a.value, json::parse(c.rows));
    }
  }
  // In a batch the unreadable statement fails alone; its neighbours are written.
  auto b = call("db_execute_batch", R"j({"statements":[{"sql":"INSERT INTO t VALUES ('x', 1)","params":[]},)j"
                                    R"j({"sql":"INSERT INTO t VALUES (?1, ?2)","params":["y","bad \ud83d title"]},)j"
                                    R"j({"sql":"INSERT INTO t VALUES ('z', 3)","params":[]}]})j");
  ASSERT_EQ(b.error, "");
  EXPECT_EQ(*b.value, json::array({nullptr, "invalid args `statements[1].params[1]` for command `db_execute_batch`: " + lone,
                                   nullptr}));
  auto rows = call("db_query", R"j({"sql":"SELECT id FROM t ORDER BY id","params":[]})j");
  EXPECT_EQ(*rows.value, json::parse(R"j([["x"],["z"]])j"));
}

// Integer arguments are refused beyond the signed 64-bit range rather than wrapped (2^64 - 1 was
// read as -1), and a real is never an integer.
TEST(ArgsReader, IntegersOutOfRangeAreRefusedByName) {
  const std::string refused = "invalid args `rid` for command `c`: invalid value: integer `";
  struct Case {
    const char* text;
    std::string error;  // empty: read as `value`
    std::int64_t value = 0;
  } cases[] = {
      {R"j({"rid":18446744073709551615})j", refused + "18446744073709551615`, expected an integer of at most 9223372036854775807"},
      {R"j({"rid":9223372036854775808})j", refused + "9223372036854775808`, expected an integer of at most 9223372036854775807"},
      {R"j({"rid":9223372036854775807})j", "", INT64_MAX},
      {R"j({"rid":-9223372036854775808})j", "", INT64_MIN},
      {R"j({"rid":-0})j", "", 0},
      {R"j({"rid":1e308})j", "invalid args `rid` for command `c`: invalid type: floating point `1e+308`, expected an integer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto tree = tallowind::read_args("c", c.text);
    ASSERT_TRUE(tree.ok()) << tree.error();
    auto v = tallowind::Args("c", tree.value()).integer("rid");
    EXPECT_EQ(v.ok() ? "" : v.error(), c.error);
    if (v.ok()) EXPECT_EQ(v.value(), c.value);
  }
  // A value that cannot be read is named by its path.
  auto bad = tallowind::read_args("c", R"j({"options":{"title":"a \ud800 b"}})j");
  EXPECT_EQ(bad.ok() ? "" : bad.error(),
            "invalid args `options.title` for command `c`: text with a lone UTF-16 surrogate (\\ud800, half of a letter)");
}

// The cut that used to end the program: a described string shortened inside a letter.
TEST(DescribeJson, ShortensLongStringsAtALettersBoundary) {
  const json port = "a" + repeat("\u00e9", 40);
  const std::string text = tallowind::describe_json(port);
  EXPECT_TRUE(tallowind::valid_utf8(text)) << text;
  EXPECT_EQ(text, "string \"a" + repeat("\u00e9", 31) + "...\"");
  EXPECT_EQ(tallowind::describe_json(json("short")), "string \"short\"");
  EXPECT_EQ(tallowind::utf8_head("a\u00e9", 2), "a");
  EXPECT_EQ(tallowind::utf8_head("\U0001F600x", 3), "");
}

// A command that throws is answered with its error; the router, not the page, pays for it.
TEST(RouterFaults, AThrowingCommandIsAnsweredAsItsError) {
  class Throwing : public shell::Plugin {
   public:
    std::string_view name() const override { return "fs"; }
    void setup(shell::PluginContext&) override {}
    void handle(shell::Call) override { throw std::runtime_error("broken"); }
  };
  std::vector<shell::PluginPtr> plugins;
  plugins.push_back(std::make_unique<Throwing>());
  shell::GrantTable grants = app::make_grants();
  shell::StateRegistry states;
  shell::AppPaths paths("com.example.test");
  shell::Router router(grants, plugins, nullptr, nullptr, states, paths);
  Answer a;
  router.route("plugin:fs|read_file", json::object(), "main", true, into(a));
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(a.error, "Command plugin:fs|read_file failed: broken");
}

}  // namespace
