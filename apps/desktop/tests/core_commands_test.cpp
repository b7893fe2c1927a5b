// Shell-core commands the page uses without a window: app, path and event.
#include <gtest/gtest.h>

#include "app/context.hpp"
#include "shell/core_commands.hpp"
#include "test_util.hpp"

using nlohmann::json;
using tallowind::test::Answer;
using tallowind::test::into;
using tallowind::test::ScopedEnv;
namespace shell = tallowind::shell;

namespace {

// Drives the shell core directly, with no page or window: a test names a module and a command,
// passes JSON arguments and reads the value or error left in an Answer. The core is built from the
// app's own context, so the identity and data folder checked here come from that configuration.
// Events leave by another way: the hub's callback records each event name and payload text in
// delivered, which the event test inspects.
class CoreTest : public ::testing::Test {
 protected:
  CoreTest()
      : inputs(tallowind::app::shell_inputs(tallowind::app::build_context())),
        paths(inputs.identifier),
        events([this](const std::string& e, const std::string& p) { delivered.emplace_back(e, p); }),
        core(inputs, paths, events) {}

  Answer call(std::string_view module, const std::string& cmd, json args = json::object()) {
    Answer a;
    core.handle(module, shell::Call{cmd, std::move(args), into(a)});
    // Checked as soon as handle returns, so a command must answer exactly once and before
    // returning; a late or second answer fails here.
    EXPECT_EQ(a.calls, 1);
    return a;
  }

  // Declaration order is construction order: paths reads inputs.identifier, and core takes inputs,
  // paths and events, so these must stay above what uses them.
  shell::ShellInputs inputs;
  shell::AppPaths paths;
  std::vector<std::pair<std::string, std::string>> delivered;
  shell::EventHub events;
  shell::ShellCore core;
};

TEST_F(CoreTest, AppIdentity) {
  EXPECT_EQ(*call("app", "version").value, "0.1.6");
  EXPECT_EQ(*call("app", "name").value, "tallowind");
  EXPECT_EQ(*call("app", "identifier").value, "com.holbrecken.tallowind");
}

TEST_F(CoreTest, AppDataDirFollowsXdgAndFailsWithoutHome) {
  {
    ScopedEnv data("XDG_DATA_HOME", "/srv/data");
    EXPECT_EQ(*call("path", "resolve_directory", {{"directory", "AppData"}}).value,
              "/srv/data/com.holbrecken.tallowind");
    EXPECT_EQ(*call("path", "resolve_directory", {{"directory", "AppData"}, {"path", "tallowind"}}).value,
              "/srv/data/com.holbrecken.tallowind/tallowind");
  }
  {
    // A relative XDG_DATA_HOME is passed over, and the folder falls back to .local/share under
    // HOME.
    ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(*call("path", "resolve_directory", {{"directory", "AppData"}}).value,
              "/home/u/.local/share/com.holbrecken.tallowind");
  }
  {
    ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    EXPECT_EQ(call("path", "resolve_directory", {{"directory", "AppData"}}).error, "unknown path");
  }
  EXPECT_NE(call("path", "resolve_directory", {{"directory", "Nowhere"}}).error.find("unknown directory"),
            std::string::npos);
}

TEST_F(CoreTest, PathOperations) {
  EXPECT_EQ(*call("path", "join", {{"paths", {"/a/b", "c", "d.txt"}}}).value, "/a/b/c/d.txt");
  // The joined path is normalized too: "." drops out and ".." cancels b, which leaves /a/c.
  EXPECT_EQ(*call("path", "join", {{"paths", {"/a/", "./b/", "../c"}}}).value, "/a/c");
  EXPECT_EQ(*call("path", "normalize", {{"path", "/a/./b/../c/"}}).value, "/a/c");
  EXPECT_EQ(*call("path", "basename", {{"path", "/a/b/export.json"}, {"ext", ".json"}}).value, "export");
  EXPECT_EQ(*call("path", "dirname", {{"path", "/a/b/export.json"}}).value, "/a/b");
  EXPECT_EQ(*call("path", "extname", {{"path", "/a/b/export.json"}}).value, "json");
  EXPECT_EQ(*call("path", "is_absolute", {{"path", "a/b"}}).value, false);
  EXPECT_NE(call("path", "join", {{"paths", {"/a", 5}}}).error.find("invalid type: integer `5`"), std::string::npos);
  EXPECT_NE(call("path", "join").error.find("missing required key paths"), std::string::npos);
}

TEST_F(CoreTest, EventsReachThePageOnlyWhileListened) {
  // Emitted with no listener, this event is dropped, not queued: after listening starts, only the
  // second emit is counted.
  call("event", "emit", {{"event", "sync"}, {"payload", 1}});
  EXPECT_TRUE(delivered.empty());
  // The handler number comes back as the event id, the same 7 that unlisten passes below.
  EXPECT_EQ(*call("event", "listen", {{"event", "sync"}, {"handler", 7}}).value, 7);
  call("event", "emit", {{"event", "sync"}, {"payload", {{"n", "</script>\u2028"}}}});
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(json::parse(delivered[0].second)["n"], "</script>\u2028");
  call("event", "unlisten", {{"event", "sync"}, {"eventId", 7}});
  call("event", "emit", {{"event", "sync"}, {"payload", 2}});
  EXPECT_EQ(delivered.size(), 1u);
}

TEST_F(CoreTest, LinuxHasNoMenuTrayOrImageAndNoWindowWithoutDisplay) {
  EXPECT_NE(call("menu", "new").error.find("not available"), std::string::npos);
  EXPECT_NE(call("tray", "new").error.find("not available"), std::string::npos);
  EXPECT_EQ(*call("window", "get_all_windows").value, json::array({"main"}));
  // The label is checked before the display: an unknown one is not found, while a call without a
  // label gets as far as the missing window.
  EXPECT_EQ(call("window", "is_maximized", {{"label", "other"}}).error, "window not found");
  EXPECT_EQ(call("window", "is_maximized").error, "window not available");
}

}  // namespace
