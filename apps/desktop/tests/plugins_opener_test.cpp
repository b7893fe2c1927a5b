/*
 * Tests which addresses the opener plugin lets through and how it hands them to the desktop. The
 * allow list is first checked on its own, then through the `open_url` command with a launcher that
 * only records what it is given. The final test uses the real default launcher against a made-up
 * desktop, whose environment variables are set during static initialisation because GLib remembers
 * the XDG folders once it has read them.
 */
#include <sys/stat.h>

#include <cstdlib>

#include "plugins_test_util.hpp"
#include "shell/plugins/opener_plugin.hpp"
#include "shell/plugins/url_allow_list.hpp"

using namespace tallowind;
using namespace tallowind::test;
using namespace tallowind::shell::plugins;

namespace {

// Before GIO looks at anything: a desktop whose only web browser is a script that writes the
// address it was given into a file.
struct FakeDesktop {
  fs::path root;
  fs::path opened;
  FakeDesktop() {
    // `mkdtemp` writes the random part into the template in place, so it needs a writable buffer.
    std::string tmpl = (fs::temp_directory_path() / "tallowind-opener-XXXXXX").string();
    root = mkdtemp(tmpl.data());
    opened = root / "opened.txt";
    fs::create_directories(root / "data/applications");
    fs::create_directories(root / "config");
    fs::path script = root / "browser.sh";
    // `printf '%s'` adds no newline, so the file holds exactly the address that was passed.
    write_file(script, "#!/bin/sh\nprintf '%s' \"$1\" > '" + opened.string() + "'\n");
    chmod(script.c_str(), 0755);
    // Registers for https only. The mail test depends on there being no handler for mailto.
    write_file(root / "data/applications/tallowind-test-browser.desktop",
               "[Desktop Entry]\nType=Application\nName=Test Browser\nExec=" + script.string() +
                   " %u\nMimeType=x-scheme-handler/https;\n");
    write_file(root / "config/mimeapps.list",
               "[Default Applications]\nx-scheme-handler/https=tallowind-test-browser.desktop\n");
    // Both the user's and the system's folders are redirected; leaving either would let installed
    // programs be picked as handlers.
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (root / "config").c_str(), 1);
    setenv("GIO_USE_VFS", "local", 1);
  }
  ~FakeDesktop() {
    // The `error_code` overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
} desktop;

const std::vector<std::string> kAllow = {
    "https://accounts.google.com/*",
    "https://openrouter.ai/keys",
    "mailto:support@holbrecken.com*",
    "https://holbrecken.com/privacy",
    "https://holbrecken.com/terms",
    "https://holbrecken.com/refund",
    "https://www.linkedin.com/in/first-author/",
    "https://www.linkedin.com/in/second-author/",
};

TEST(AllowList, AdmitsOnlyTheListedAddresses) {
  for (const char* ok : {
           "mailto:support@holbrecken.com?subject=Bug%20report&body=Hi",
           "mailto:support@holbrecken.com",
           "https://accounts.google.com/o/oauth2/v2/auth?client_id=x&redirect_uri=http%3A%2F%2F127.0.0.1%3A4000",
           "HTTPS://Accounts.Google.COM/signin",
           "https://openrouter.ai/keys",
           "https://holbrecken.com/refund",
           "https://www.linkedin.com/in/second-author/",
       })
    EXPECT_TRUE(check_url_allowed(ok, kAllow)) << ok;
  // Many of these begin with the text of a listed entry but lead elsewhere: a longer host name, or
  // an '@' that turns the listed host into a user name. The star after the mail address admits a
  // "?subject=" part, but neither a longer domain nor a second recipient after a comma.
  for (const char* refused : {
           "https://example.com/",
           "https://accounts.google.com.evil.example/",
           "https://accounts.google.com@evil.example/",
           "https://user@accounts.google.com/x",
           "https://evil.example/https://accounts.google.com/",
           "https://accounts.google.com\\@evil.example/",
           "https://accounts.google.com",
           "https://openrouter.ai/keys/more",
           "https://holbrecken.com/privacy?next=evil",
           "mailto:support@holbrecken.com.evil.example",
           "mailto:support@holbrecken.com,someone@evil.example",
           "mailto:other@holbrecken.com",
           "tel:+100200300",
           "javascript:alert(1)",
           "file:///etc/passwd",
           "https://accounts.google.com/ x",
           "",
       })
    EXPECT_FALSE(check_url_allowed(refused, kAllow)) << refused;
}

TEST(AllowList, AStarInTheHostStaysInTheHost) {
  std::vector<std::string> allow = {"https://*.example.com/*"};
  EXPECT_TRUE(check_url_allowed("https://docs.example.com/a/b", allow));
  // Matched as plain text, the first star could take "evil.test/" and the rest of the pattern
  // would fit. The host therefore has to be matched apart from the path.
  EXPECT_FALSE(check_url_allowed("https://evil.test/.example.com/", allow));
  EXPECT_FALSE(check_url_allowed("https://evil.test:443/.example.com/", allow));
  EXPECT_TRUE(glob_match("a*c", "abbbc"));
  // The third argument names characters a star may not cross; here it would have to cover "b/".
  EXPECT_FALSE(glob_match("a*c", "ab/c", "/"));
}

struct OpenerFixture : ::testing::Test {
  std::vector<std::string> launched;
  // Read by the launcher at the moment of each launch, so a test can change it after `SetUp` has
  // built the plugin.
  Result<void> outcome = Result<void>();
  std::unique_ptr<OpenerPlugin> plugin;
  void SetUp() override { make([this](const std::string& uri, GtkWindow*, std::function<void(Result<void>)> done) {
      launched.push_back(uri);
      done(outcome);
    }); }
  // Replaces any earlier plugin, which lets a test swap the recording launcher for the real one.
  void make(UriLauncher launcher) {
    plugin = std::make_unique<OpenerPlugin>(std::move(launcher));
    shell::PluginContext ctx;
    ctx.settings.opener_allow = kAllow;
    plugin->setup(ctx);
  }
};

TEST_F(OpenerFixture, OpensAllowedAddressesAndRefusesOthers) {
  auto ok = call(*plugin, "open_url", {{"url", "mailto:support@holbrecken.com?subject=Hello"}});
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_TRUE(ok.value().is_null());
  auto refused = call(*plugin, "open_url", {{"url", "https://example.com/"}});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("not on this program's list"), std::string::npos) << refused.error();
  // Just the allowed address is here, so the refused one was stopped before the launcher.
  EXPECT_EQ(launched, std::vector<std::string>{"mailto:support@holbrecken.com?subject=Hello"});
  auto missing = call(*plugin, "open_url");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "invalid args `url` for command `open_url`: command open_url missing required key url");
}

TEST_F(OpenerFixture, ALaunchFailureIsTheCallsError) {
  outcome = fail("Operation not supported");
  auto r = call(*plugin, "open_url", {{"url", "https://openrouter.ai/keys"}});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "failed to open https://openrouter.ai/keys: Operation not supported");
}

TEST_F(OpenerFixture, TheDesktopsDefaultHandlerGetsTheAddress) {
  make(default_uri_launcher());
  std::string url = "https://accounts.google.com/o/oauth2/v2/auth?state=s1";
  auto r = call(*plugin, "open_url", {{"url", url}});
  ASSERT_TRUE(r) << r.error();
  // The shell creates the file before `printf` fills it, so existence alone is not enough to wait
  // for.
  ASSERT_TRUE(spin_until([&] { return fs::exists(desktop.opened) && !read_file(desktop.opened).empty(); }));
  EXPECT_EQ(read_file(desktop.opened), url);
  // no handler for mail on this desktop: the failure reaches the page
  auto mail = call(*plugin, "open_url", {{"url", "mailto:support@holbrecken.com"}});
  ASSERT_FALSE(mail);
  // `rfind` with position 0 is a prefix test; the reason after the colon comes from the system and
  // is left open.
  EXPECT_EQ(mail.error().rfind("failed to open mailto:support@holbrecken.com: ", 0), 0u) << mail.error();
}

}  // namespace
