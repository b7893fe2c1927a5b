/*
 * Tests how the program reads its own arguments, restarts and answers an unknown command. Each
 * restart test forks a child that becomes a new run of a program, and a static initializer there
 * sees an environment variable before main, acts and exits, so no tests run in it. The parent
 * waits, then compares the exit status and the text left in a probe file.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "plugins_test_util.hpp"
#include "shell/plugins/process_plugin.hpp"
#include "shell/plugins/self_replace.hpp"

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

// Started by the test below from a copy of this program: swaps its own file for a script, as an
// installed update does, then restarts. Running the old image again says so.
const bool kReplaceProbe = [] {
  const char* out = std::getenv("TALLOWIND_REPLACE_PROBE");
  if (!out) return false;
  // The flag is set before the restart and travels with the environment, so finding it means the
  // old image was started again. Without it that image would swap and restart endlessly.
  if (std::getenv("TALLOWIND_REPLACED")) {
    write_file(out, "the old program again\n");
    std::_Exit(0);
  }
  setenv("TALLOWIND_REPLACED", "1", 1);
  auto exe = running_executable();
  // The script gets the probe path from the inherited environment. The exit codes tell the failed
  // step: 3 for execl, 4 for the swap, 5 for a restart that returned.
  if (!exe || !replace_executable(exe.value(), "#!/bin/sh\necho the new program > \"$TALLOWIND_REPLACE_PROBE\"\n")) std::_Exit(4);
  restart_process();
  std::_Exit(5);
}();

TEST(Process, RestartAfterAnInstallStartsTheNewFile) {
  TempDir tmp;
  auto self = running_executable();
  ASSERT_TRUE(self) << self.error();
  fs::path copy = tmp / "program";
  fs::copy_file(self.value(), copy);
  fs::permissions(copy, fs::perms::owner_all);
  fs::path probe = tmp / "probe.txt";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("TALLOWIND_REPLACE_PROBE", probe.c_str(), 1);
    // Should the probe not fire, this flag makes the copy list its tests instead of running them
    // and forking again.
    execl(copy.c_str(), copy.c_str(), "--gtest_list_tests", static_cast<char*>(nullptr));
    std::_Exit(3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(probe), "the new program\n");
}

TEST(Process, RestartStartsTheSameProgramWithTheSameArguments) {
  TempDir tmp;
  fs::path probe = tmp / "probe.txt";
  // Joined below just as kRestartProbe joins its own, one argument per line, so a lost or
  // reordered argument shows.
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
