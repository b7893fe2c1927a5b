#include <libsoup/soup.h>

#include <csignal>
#include <regex>

#include "plugins_test_util.hpp"
#include "shell/plugins/loopback_plugin.hpp"

using namespace tallowind;
using namespace tallowind::test;
using namespace tallowind::shell::plugins;

namespace {

// Status 0 equals `SOUP_STATUS_NONE`, so a request that got no HTTP answer is told apart from each
// real status.
struct Response {
  unsigned status = 0;
  std::string body;
};

// One request to the listener, run on the same main loop the listener serves on.
Response fetch(SoupSession* session, const std::string& method, const std::string& url, const std::string& body = {},
               const char* origin = nullptr) {
  SoupMessage* msg = soup_message_new(method.c_str(), url.c_str());
  if (!body.empty()) {
    GBytes* b = g_bytes_new(body.data(), body.size());
    soup_message_set_request_body_from_bytes(msg, "text/plain", b);
    g_bytes_unref(b);
  }
  if (origin) soup_message_headers_append(soup_message_get_request_headers(msg), "Origin", origin);
  // Stays empty until the callback fills it; the spin below waits for exactly that.
  std::optional<Response> out;
  struct Ctx {
    SoupMessage* msg;
    std::optional<Response>* out;
  } ctx{msg, &out};
  soup_session_send_and_read_async(
      session, msg, G_PRIORITY_DEFAULT, nullptr,
      +[](GObject* src, GAsyncResult* res, gpointer data) {
        auto* c = static_cast<Ctx*>(data);
        // Returns null when the request fails. The error is dropped on purpose of the status,
        // which then stays at `SOUP_STATUS_NONE`.
        GBytes* bytes = soup_session_send_and_read_finish(SOUP_SESSION(src), res, nullptr);
        Response r{soup_message_get_status(c->msg), {}};
        if (bytes) {
          gsize n = 0;
          auto* p = static_cast<const char*>(g_bytes_get_data(bytes, &n));
          // `g_bytes_get_data` may return null for an empty body, and a null pointer must not
          // reach `assign`.
          r.body.assign(p ? p : "", n);
          g_bytes_unref(bytes);
        }
        c->out->emplace(std::move(r));
      },
      &ctx);
  spin_until([&] { return out.has_value(); });
  g_object_unref(msg);
  return out.value_or(Response{});
}

// Gives an empty string when the page has no token, which the error page test relies on.
std::string token_of(const std::string& page) {
  std::smatch m;
  return std::regex_search(page, m, std::regex("token:'([0-9a-f]+)'")) ? m[1].str() : "";
}

struct LoopbackFixture : ::testing::Test {
  Events events;
  LoopbackPlugin plugin;
  SoupSession* session = soup_session_new();
  int port = 0;
  std::string base;

  void SetUp() override {
    shell::PluginContext ctx;
    ctx.emit = events.emitter();
    plugin.setup(ctx);
    auto started = call(plugin, "start");
    // A fatal failure in `SetUp` makes GoogleTest skip the test body, so tests can count on a
    // valid port.
    ASSERT_TRUE(started) << started.error();
    port = started.value().get<int>();
    base = "http://127.0.0.1:" + std::to_string(port);
  }
  void TearDown() override { g_object_unref(session); }
  std::string report(const std::string& token, const std::string& url) {
    return json{{"token", token}, {"url", url}}.dump();
  }
};

TEST_F(LoopbackFixture, ARedirectWithStateAndCodeIsReportedBackAndEmitted) {
  ASSERT_GT(port, 0);
  // `%2B` is an escaped plus sign. It must come out of the event still escaped, since the address
  // is passed on as text.
  std::string redirect = base + "/?state=st4te&code=c0de%2Bx";
  auto page = fetch(session, "GET", redirect);
  EXPECT_EQ(page.status, 200u);
  std::string token = token_of(page.body);
  ASSERT_FALSE(token.empty()) << page.body;
  EXPECT_TRUE(events.seen.empty());  // only the page's report counts

  // Browsers do not send the fragment to the server, so the listener first sees it in the report.
  // It has to accept the address although the GET came without "#frag", and emit it with the
  // fragment kept.
  std::string full = redirect + "#frag";
  auto reported = fetch(session, "POST", base + kLoopbackReportPath, report(token, full), base.c_str());
  EXPECT_EQ(reported.status, 204u);
  ASSERT_EQ(events.seen.size(), 1u);
  EXPECT_EQ(events.seen[0].first, "loopback://url");
  EXPECT_EQ(events.seen[0].second, json(full));

  // a token serves one report
  EXPECT_EQ(fetch(session, "POST", base + kLoopbackReportPath, report(token, full)).status, 400u);
  EXPECT_EQ(events.seen.size(), 1u);
}

TEST_F(LoopbackFixture, ADeclinedSignInIsPassedOnToo) {
  auto page = fetch(session, "GET", base + "/?state=s&error=access_denied");
  EXPECT_EQ(page.status, 200u);
  ASSERT_EQ(fetch(session, "POST", base + kLoopbackReportPath,
                  report(token_of(page.body), base + "/?state=s&error=access_denied"))
                .status,
            204u);
  ASSERT_EQ(events.seen.size(), 1u);
}

TEST_F(LoopbackFixture, RequestsWithoutStateOrCodeGetAnErrorPageAndNoEvent) {
  // State and code are both needed, and an empty value counts as missing, as in "/?state=&code=x".
  // The last path shows that the rule is not tied to "/".
  for (const char* path : {"/", "/?code=abc", "/?state=abc", "/?state=&code=x", "/callback?foo=bar"}) {
    auto r = fetch(session, "GET", base + path);
    EXPECT_EQ(r.status, 400u) << path;
    EXPECT_NE(r.body.find("no state and code"), std::string::npos) << path;
    EXPECT_TRUE(token_of(r.body).empty());
  }
  // Browsers ask for this icon by themselves, so it gets a plain 404 instead of the sign-in error
  // page.
  EXPECT_EQ(fetch(session, "GET", base + "/favicon.ico").status, 404u);
  EXPECT_TRUE(events.seen.empty());
}

TEST_F(LoopbackFixture, ForgedReportsAreRefused) {
  std::string redirect = base + "/?state=s&code=c";
  std::string token = token_of(fetch(session, "GET", redirect).body);
  ASSERT_FALSE(token.empty());
  // Each case spoils one thing about an otherwise good report: the token, the origin, the query,
  // the host or the format. A null origin sends no Origin header, which the listener accepts, so
  // it is not the cause of a refusal.
  struct Case {
    const char* name;
    std::string body;
    const char* origin;
  } cases[] = {
      {"unknown token", report("00ff", redirect), nullptr},
      {"foreign origin", report(token, redirect), "https://evil.example"},
      {"other query", report(token, base + "/?state=s&code=other"), nullptr},
      {"other host", report(token, "http://evil.example:" + std::to_string(port) + "/?state=s&code=c"), nullptr},
      {"not json", "token=" + token, nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fetch(session, "POST", base + kLoopbackReportPath, c.body, c.origin).status, 400u) << c.name;
  EXPECT_EQ(fetch(session, "GET", base + kLoopbackReportPath).status, 405u);
  EXPECT_TRUE(events.seen.empty());
  // the real report still works after the forgeries
  EXPECT_EQ(fetch(session, "POST", base + kLoopbackReportPath, report(token, redirect)).status, 204u);
  EXPECT_EQ(events.seen.size(), 1u);
}

TEST_F(LoopbackFixture, CancelClosesTheListener) {
  // A second listener runs beside the first on its own port. Cancelling one must leave the other
  // open, which the last line checks by cancelling it successfully.
  auto again = call(plugin, "start");
  ASSERT_TRUE(again);
  EXPECT_NE(again.value().get<int>(), port);
  EXPECT_TRUE(call(plugin, "cancel", {{"port", port}}));
  EXPECT_EQ(fetch(session, "GET", base + "/?state=s&code=c").status, SOUP_STATUS_NONE);  // nothing listens
  // The first cancel forgot the port, so a repeat is an error and not a silent success.
  auto twice = call(plugin, "cancel", {{"port", port}});
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error(), "no sign-in listener on port " + std::to_string(port));
  auto no_port = call(plugin, "cancel");
  ASSERT_FALSE(no_port);
  EXPECT_NE(no_port.error().find("missing required key port"), std::string::npos);
  EXPECT_TRUE(call(plugin, "cancel", {{"port", again.value()}}));
}

// The served page run by a real browser reports its address, fragment included.
TEST_F(LoopbackFixture, ABrowserRunningThePageDeliversTheAddress) {
  if (std::system("command -v chromium >/dev/null 2>&1") != 0) GTEST_SKIP() << "chromium not installed";
  TempDir profile;
  std::string redirect = base + "/?state=abc&code=4%2F0Ab#x=1";
  // Only entries 9 and 12 are allocated, and they are freed by index below. Adding or removing a
  // flag before them means changing those indexes too.
  gchar* argv[] = {const_cast<gchar*>("chromium"), const_cast<gchar*>("--headless"), const_cast<gchar*>("--no-sandbox"),
                   const_cast<gchar*>("--disable-gpu"), const_cast<gchar*>("--no-first-run"),
                   const_cast<gchar*>("--disable-extensions"), const_cast<gchar*>("--disable-background-networking"),
                   const_cast<gchar*>("--disable-component-update"), const_cast<gchar*>("--disable-sync"),
                   g_strdup(("--user-data-dir=" + profile.path.string()).c_str()),
                   const_cast<gchar*>("--virtual-time-budget=5000"), const_cast<gchar*>("--dump-dom"),
                   g_strdup(redirect.c_str()), nullptr};
  GPid pid = 0;
  // `G_SPAWN_DO_NOT_REAP_CHILD` is required for the child watch below; without it GLib reaps the
  // process itself and the watch cannot follow it.
  bool spawned = g_spawn_async(nullptr, argv, nullptr,
                               static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                                        G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                               nullptr, nullptr, &pid, nullptr);
  g_free(argv[9]);
  g_free(argv[12]);
  ASSERT_TRUE(spawned);
  bool exited = false;
  g_child_watch_add(pid, +[](GPid p, gint, gpointer done) { *static_cast<bool*>(done) = true; g_spawn_close_pid(p); }, &exited);
  // A browser's first start on a loaded machine can take most of a minute.
  bool got = spin_until([&] { return !events.seen.empty(); }, std::chrono::seconds(60));
  // Stops the browser only while its exit has not been reported, as the pid may be reused
  // afterwards. The spin that follows lets the watch fire while `exited` is still in scope.
  if (!exited) kill(pid, SIGTERM);
  spin_until([&] { return exited; }, std::chrono::seconds(5));
  // Checked after the browser has been told to stop, so a failure here does not leave it running.
  ASSERT_TRUE(got) << "the browser's report never arrived";
  EXPECT_EQ(events.seen[0].second, json(redirect));
}

}  // namespace
