// The grant table: exactly the granted plugin commands, bound to window "main" and own pages.
#include <gtest/gtest.h>

#include <map>

#include "app/grants.hpp"

namespace app = tallowind::app;
namespace shell = tallowind::shell;

// Compares whole maps, so a plugin that appears without being expected fails as surely as a wrong
// count. Adding or removing a grant means changing both its plugin's count and the total of 125.
TEST(Grants, TableHoldsTheGrantedCommandsPerPlugin) {
  auto grants = app::make_grants();
  std::map<std::string, int> per_plugin;
  for (const auto& g : grants.all()) ++per_plugin[g.plugin];
  const std::map<std::string, int> expected = {
      {"app", 8},     {"event", 4},   {"image", 5},    {"menu", 22},         {"path", 8},
      {"resources", 1}, {"tray", 12}, {"webview", 4},  {"window", 30},       {"dialog", 2},
      {"fs", 4},      {"notification", 17}, {"loopback", 2}, {"opener", 1}, {"process", 1},
      {"updater", 4}};
  EXPECT_EQ(per_plugin, expected);
  EXPECT_EQ(grants.all().size(), 125u);
}

TEST(Grants, ScopesAndRefusals) {
  auto grants = app::make_grants();
  EXPECT_EQ(grants.find("fs", "read_file")->scope, shell::Scope::fs_read);
  EXPECT_EQ(grants.find("fs", "write_file")->scope, shell::Scope::fs_write);
  EXPECT_EQ(grants.find("opener", "open_url")->scope, shell::Scope::opener_urls);
  EXPECT_EQ(grants.find("window", "start_dragging")->scope, shell::Scope::none);
  // Near misses: ungranted commands of plugins that do have grants, a plugin with none, and an
  // empty command or plugin name, which must not act as a wildcard.
  for (auto [plugin, command] : std::initializer_list<std::pair<const char*, const char*>>{
           {"window", "set_size"}, {"window", "set_effects"}, {"fs", "remove"}, {"fs", "read_dir"},
           {"shell", "execute"}, {"process", "exit"}, {"window", ""}, {"", "read_file"}}) {
    EXPECT_EQ(grants.find(plugin, command), nullptr) << plugin << "|" << command;
    // Window and page are the accepted ones, so only the missing table entry can cause the
    // refusal.
    auto r = shell::check_grant(grants, plugin, command, "main", true);
    EXPECT_FALSE(r);
  }
}

TEST(Grants, BoundToWindowMainAndTheAppsOwnPages) {
  auto grants = app::make_grants();
  // One granted command is tried three ways, changing the window or the page alone, so each
  // condition is shown to refuse by itself.
  EXPECT_TRUE(shell::check_grant(grants, "window", "set_focus", "main", true));
  EXPECT_FALSE(shell::check_grant(grants, "window", "set_focus", "other", true));
  auto remote = shell::check_grant(grants, "window", "set_focus", "main", false);
  ASSERT_FALSE(remote);
  EXPECT_EQ(remote.error(), shell::permission_error("window", "set_focus"));
}
