#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "plugins_test_util.hpp"
#include "shell/plugins/process_plugin.hpp"

using namespace tallowind;
using namespace tallowind::test;
using namespace tallowind::shell::plugins;

namespace {

// When restarted by the test below, this process records how it was started and ends.
const bool kRestartProbe = [] {
  const char* out = std::getenv("TALLOWIND_RESTART_PROBE");
  if (!out) return false;
  auto args = own_arguments();
  std::string text;
  for (const auto& a : args.value()) text += a + "\n";
  write_file(out, text);
  std::_Exit(0);
}();

TEST(Process, ReadsItsOwnArguments) {
  auto args = own_arguments();
  ASSERT_TRUE(args) << args.error();
  ASSERT_FALSE(args.value().empty());
  EXPECT_NE(args.value()[0].find("plugins_process_test"), std::string::npos);
}

TEST(Process, RestartStartsTheSameProgramWithTheSameArguments) {
  TempDir tmp;
  fs::path probe = tmp / "probe.txt";
  auto before = own_arguments();
  ASSERT_TRUE(before);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TALLOWIND_RESTART_PROBE", probe.c_str(), 1);
    ProcessPlugin plugin;
    std::optional<std::string> error;
    plugin.handle(shell::Call{"restart", json::object(), [&](Result<json> r) { error = r ? "" : r.error(); }});
    std::_Exit(3);  // reached only when the restart failed
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string expected;
  for (const auto& a : before.value()) expected += a + "\n";
  EXPECT_EQ(read_file(probe), expected);
}

TEST(Process, UnknownCommandsAreNotFound) {
  ProcessPlugin plugin;
  auto r = call(plugin, "exit");
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "Command process|exit not found");
}

}  // namespace
