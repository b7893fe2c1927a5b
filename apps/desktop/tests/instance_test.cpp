// One process per per-app data folder: the first start holds the lock and is asked to come forward by later
// starts, which end; other folders are other instances; a start under a driver waits for the last one to end.
#include <gtest/gtest.h>

#include <gio/gio.h>

#include <chrono>
#include <future>
#include <thread>

#include "shell/instance.hpp"
#include "test_util.hpp"

namespace shell = tallowind::shell;
namespace fs = std::filesystem;

namespace {

// Runs the default main context (where the first one listens) until `done` or a bound.
template <class F>
bool serve_until(F done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < end) {
    if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// A later start asks from its own thread, as from its own process, while the first serves its main context.
shell::InstanceClaim later_start(const fs::path& dir, bool wait, const std::string& id, const std::function<bool()>& done = {}) {
  auto asked = std::async(std::launch::async, [&] { return shell::InstanceClaim::claim(dir, wait, id); });
  serve_until([&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready && (!done || done()); });
  auto r = asked.get();
  EXPECT_TRUE(r.ok()) << r.error();
  return r.ok() ? std::move(r.value()) : shell::InstanceClaim{};
}

}  // namespace

TEST(Instance, ASecondStartBringsTheFirstForwardAndEnds) {
  tallowind::test::TempDir tmp;
  const fs::path dir = tmp / "com.example.app";
  fs::create_directories(dir);
  auto first = shell::InstanceClaim::claim(dir, false, "");
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(first.value().first);
  std::vector<std::string> raised;
  first.value().first->listen([&](const std::string& id) { raised.push_back(id); });

  for (const std::string id : {"launcher-1_TIME42", ""}) {
    SCOPED_TRACE(id);
    const size_t before = raised.size();
    auto second = later_start(dir, false, id, [&] { return raised.size() > before; });
    EXPECT_FALSE(second.first) << "the second start holds nothing and ends";
    EXPECT_EQ(second.refused, "");
    ASSERT_EQ(raised.size(), before + 1);
    EXPECT_EQ(raised.back(), id);
  }

  // Another data folder is another instance, beside this one.
  fs::create_directories(tmp / "other");
  auto other = shell::InstanceClaim::claim(tmp / "other", false, "");
  ASSERT_TRUE(other.ok()) << other.error();
  EXPECT_TRUE(other.value().first);

  // Once the first has ended, the next start is the first again, over the socket file it left.
  first.value().first.reset();
  auto next = shell::InstanceClaim::claim(dir, false, "");
  ASSERT_TRUE(next.ok()) << next.error();
  ASSERT_TRUE(next.value().first);
  next.value().first->listen([&](const std::string& id) { raised.push_back(id); });
  const size_t before = raised.size();
  auto after = later_start(dir, false, "again", [&] { return raised.size() > before; });
  EXPECT_FALSE(after.first);
  EXPECT_EQ(raised.back(), "again");
}

TEST(Instance, AStartUnderADriverWaitsForTheLastOneToEnd) {
  tallowind::test::TempDir tmp;
  const fs::path dir = tmp / "com.example.app";
  fs::create_directories(dir);
  auto first = shell::InstanceClaim::claim(dir, true, "");
  ASSERT_TRUE(first.ok() && first.value().first);
  bool raised = false;
  first.value().first->listen([&](const std::string&) { raised = true; });
  auto waiting = std::async(std::launch::async, [&] { return shell::InstanceClaim::claim(dir, true, ""); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "it waits while the last one runs";
  first.value().first.reset();
  auto r = waiting.get();
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_TRUE(r.value().first) << "and is the first once it ended";
  g_main_context_iteration(nullptr, FALSE);
  EXPECT_FALSE(raised) << "a start under a driver never asks the last one to come forward";
}
