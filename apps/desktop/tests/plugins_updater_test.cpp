/*
 * Drives the updater plugin through check, download and install against a small HTTP server on the
 * loopback address, and tests version ordering and minisign verification on their own. The fixture
 * writes an old program into a temporary folder, serves a signed newer one with a manifest, and
 * gives the plugin the endpoint and public key. A test then changes the manifest, the served file
 * or the key and looks at the reply, the events and the program file. The plugin remembers what
 * was checked and downloaded between calls, so the order is check, download, install.
 */
#include <libsoup/soup.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>

#include "plugins_test_util.hpp"
#include "shell/plugins/minisign.hpp"
#include "shell/plugins/release.hpp"
#include "shell/plugins/updater_plugin.hpp"

using namespace tallowind;
using namespace tallowind::test;
using namespace tallowind::shell::plugins;

namespace {

// Builds just enough of a 64-bit little-endian ELF header to pass for a program, followed by tail.
// A machine of 0 selects the one this test was built for on x86_64 and aarch64; another number
// makes a program for a different machine.
std::string elf_image(std::string_view tail, unsigned machine = 0) {
#if defined(__x86_64__)
  if (!machine) machine = 62;
#elif defined(__aarch64__)
  if (!machine) machine = 183;
#endif
  std::string header(64, '\0');
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x7f
  // escape.
  header.replace(0, 4, "\x7f" "ELF");
  header[4] = 2;
  header[5] = 1;
  // The machine number is stored low byte first: 183 becomes 0xb7 at offset 18 and 0 at offset 19.
  header[18] = static_cast<char>(machine & 0xff);
  header[19] = static_cast<char>(machine >> 8);
  return header + std::string(tail);
}

// A release host on 127.0.0.1: path -> status and body.
struct ReleaseHost {
  struct Page {
    unsigned status = 200;
    std::string body;
  };
  std::map<std::string, Page> pages;
  SoupServer* server = soup_server_new(nullptr, nullptr);
  int port = 0;

  // The handler is registered without a path, so it gets every request, and it holds a plain
  // pointer to this object, which must therefore stay where it is. Requests are served while
  // call() spins the main context on the test's own thread, so pages needs no lock.
  ReleaseHost() {
    soup_server_add_handler(
        server, nullptr,
        +[](SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
          auto* self = static_cast<ReleaseHost*>(data);
          auto it = self->pages.find(path);
          if (it == self->pages.end()) return soup_server_message_set_status(msg, 404, nullptr);
          soup_server_message_set_status(msg, it->second.status, nullptr);
          // The body is copied into the response, so a test may replace or erase the page while
          // the message is still being sent.
          soup_server_message_set_response(msg, "application/octet-stream", SOUP_MEMORY_COPY, it->second.body.data(),
                                           it->second.body.size());
        },
        this, nullptr);
    GInetAddress* lo = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    // Port 0 lets the system pick a free port, which keeps parallel runs apart; the number chosen
    // is read back from the server's URI below.
    GSocketAddress* addr = g_inet_socket_address_new(lo, 0);
    soup_server_listen(server, addr, static_cast<SoupServerListenOptions>(0), nullptr);
    g_object_unref(addr);
    g_object_unref(lo);
    GSList* uris = soup_server_get_uris(server);
    port = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  }
  ~ReleaseHost() {
    soup_server_disconnect(server);
    g_object_unref(server);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

// Makes a manifest with a single entry, for the platform the test runs on. An empty signature
// leaves the key out altogether, which is how the unsigned case is made.
std::string manifest(const std::string& version, const std::string& url, const std::string& signature) {
  json entry = {{"url", url}};
  if (!signature.empty()) entry["signature"] = signature;
  return json{{"version", version},
              {"notes", "Faster start"},
              {"pub_date", "2026-12-01T09:00:00Z"},
              {"platforms", {{std::string(platform_key()), entry}}}}
      .dump();
}

// The plugin is declared last and so destroyed first, while the events its emitter writes to and
// the server it talks to still exist.
struct UpdaterFixture : ::testing::Test {
  TempDir tmp;
  fs::path program = tmp / "tallowind";
  ReleaseHost host;
  TestSigner signer;
  Events events;
  // 200064 bytes with the header; the chunk lengths reported during a download must add up to
  // this.
  std::string new_program = elf_image(std::string(200000, 'n'));
  std::unique_ptr<UpdaterPlugin> plugin;

  // The program must exist with mode 0755 before any install, since a test expects the replacement
  // to have the same mode. The default state is an update from 0.1.6 to 0.1.7 that can be
  // installed.
  void SetUp() override {
    write_file(program, old_program());
    chmod(program.c_str(), 0755);
    host.pages["/desktop/tallowind-0.1.7"] = {200, new_program};
    serve_manifest(manifest("0.1.7", host.url("/desktop/tallowind-0.1.7"), signer.sign(new_program)));
    make_plugin(signer.public_key_setting());
  }
  // Replaces any earlier plugin with a new one, so a test that calls this runs check again before
  // it downloads.
  void make_plugin(const std::string& pubkey) {
    plugin = std::make_unique<UpdaterPlugin>(UpdaterOptions{program});
    shell::PluginContext ctx;
    ctx.emit = events.emitter();
    ctx.settings.version = "0.1.6";
    ctx.settings.update_endpoint = host.url("/desktop/latest.json");
    ctx.settings.update_pubkey = pubkey;
    plugin->setup(ctx);
  }
  void serve_manifest(std::string body, unsigned status = 200) { host.pages["/desktop/latest.json"] = {status, std::move(body)}; }
  std::string old_program() const { return elf_image("old program"); }
};

TEST(Versions, OrderLikeSemanticVersions) {
  // Neighbours are compared in both directions. Numeric parts must compare as numbers: beta.2
  // comes before beta.11 and 0.2.0 before 0.10.0, though text order would reverse both. A
  // pre-release comes before its release.
  const char* ascending[] = {"0.1.6-alpha", "0.1.6-alpha.1", "0.1.6-alpha.beta", "0.1.6-beta.2", "0.1.6-beta.11",
                             "0.1.6-rc.1",  "0.1.6",         "0.1.7",            "0.2.0",        "0.10.0",
                             "1.0.0"};
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    auto a = parse_version(ascending[i]), b = parse_version(ascending[i + 1]);
    ASSERT_TRUE(a && b) << ascending[i];
    EXPECT_LT(compare_versions(*a, *b), 0) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_GT(compare_versions(*b, *a), 0);
  }
  // A leading v and the build part after + do not count in the comparison.
  EXPECT_EQ(compare_versions(*parse_version("v0.1.6+build.5"), *parse_version("0.1.6")), 0);
  for (const char* bad : {"", "0.1", "0.1.6.1", "01.1.6", "0.1.x", "0.1.6-", "0.1.6-01", "latest"})
    EXPECT_FALSE(parse_version(bad)) << bad;
}

TEST_F(UpdaterFixture, CheckAnswersTheNewerReleaseOrNull) {
  auto found = call(*plugin, "check");
  ASSERT_TRUE(found) << found.error();
  // The reply renames manifest fields: pub_date becomes date and notes becomes body, while
  // currentVersion comes from the plugin's settings.
  EXPECT_EQ(found.value(), (json{{"version", "0.1.7"},
                                 {"currentVersion", "0.1.6"},
                                 {"date", "2026-12-01T09:00:00Z"},
                                 {"body", "Faster start"}}));
  // The release candidate counts as older than the running 0.1.6. The placeholder signature does
  // no harm, as there is nothing to offer.
  for (const char* same_or_older : {"0.1.6", "0.1.5", "0.1.6-rc.1"}) {
    serve_manifest(manifest(same_or_older, host.url("/x"), "sig"));
    auto none = call(*plugin, "check");
    ASSERT_TRUE(none) << none.error();
    EXPECT_TRUE(none.value().is_null()) << same_or_older;
  }
  // Status 204 means no update; its empty body must not be reported as malformed JSON.
  serve_manifest("", 204);
  auto no_content = call(*plugin, "check");
  ASSERT_TRUE(no_content);
  EXPECT_TRUE(no_content.value().is_null());
}

TEST_F(UpdaterFixture, CheckFailsOnAnUnreadableManifest) {
  struct Case {
    std::string body;
    unsigned status;
    std::string error_part;
  } cases[] = {
      {"{}", 404, "HTTP 404"},
      {"not json", 200, "malformed: not JSON"},
      {"[1,2]", 200, "malformed"},
      {json{{"version", "soon"}, {"platforms", json::object()}}.dump(), 200, "not a version number"},
      {json{{"version", "0.1.7"}}.dump(), 200, "no platforms"},
      {json{{"version", "0.1.7"}, {"platforms", {{"windows-x86_64", {{"url", "https://x"}, {"signature", "s"}}}}}}.dump(),
       200, "no entry for linux"},
      {manifest("0.1.7", host.url("/desktop/tallowind-0.1.7"), ""), 200, "unsigned"},
      {manifest("0.1.7", "ftp://example.com/tallowind", "sig"), 200, "must be https"},
      {manifest("0.1.7", "http://example.com/tallowind", "sig"), 200, "must be https"},
  };
  for (const auto& c : cases) {
    serve_manifest(c.body, c.status);
    auto r = call(*plugin, "check");
    ASSERT_FALSE(r) << c.body;
    EXPECT_NE(r.error().find(c.error_part), std::string::npos) << c.body << ": " << r.error();
  }
  // nothing was checked, so there is nothing to download
  auto d = call(*plugin, "download", {{"channel", "c1"}});
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), "no update checked - call check first");
  EXPECT_EQ(read_file(program), old_program());
}

TEST_F(UpdaterFixture, DownloadReportsProgressAndInstallReplacesTheProgram) {
  ASSERT_TRUE(call(*plugin, "check"));
  auto early = call(*plugin, "install");
  ASSERT_FALSE(early);
  EXPECT_EQ(early.error(), "no update downloaded - call download first");

  auto d = call(*plugin, "download", {{"channel", "dl-7"}});
  ASSERT_TRUE(d) << d.error();
  // At least one Started, one Progress and one Finished event.
  ASSERT_GE(events.seen.size(), 3u);
  std::size_t sum = 0;
  for (const auto& [name, payload] : events.seen) {
    // The channel argument becomes the last part of the event name, so the caller can tell its
    // download's events from others.
    EXPECT_EQ(name, "updater://download/dl-7");
    if (payload["event"] == "Progress") sum += payload["data"]["chunkLength"].get<std::size_t>();
  }
  EXPECT_EQ(events.seen.front().second,
            (json{{"event", "Started"}, {"data", {{"contentLength", new_program.size()}}}}));
  EXPECT_EQ(events.seen.back().second, (json{{"event", "Finished"}}));
  EXPECT_EQ(sum, new_program.size());
  EXPECT_EQ(read_file(program), old_program());  // downloading installs nothing

  auto i = call(*plugin, "install", {{"version", "0.1.7"}});
  ASSERT_TRUE(i) << i.error();
  EXPECT_EQ(read_file(program), new_program);
  struct stat st {};
  stat(program.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path), fs::directory_iterator()), 1);  // no temporary left
}

TEST_F(UpdaterFixture, NothingIsInstalledWithoutAValidSignature) {
  // With the same id as the fixture's signer, this key passes the comparison of ids, and only the
  // signature check itself can refuse it. The next signer fails earlier, on its id.
  TestSigner other("\x01\x02\x03\x04\x05\x06\x07\x08");  // same key id, other key
  TestSigner other_id("\x09\x09\x09\x09\x09\x09\x09\x09");
  std::string good = signer.sign(new_program);
  std::string tampered_comment = *base64_decode(good);
  // Both texts have 14 characters, so only the last letter changes. The signature over the file
  // stays valid; the second signature, which covers the first one plus the trusted comment, no
  // longer fits.
  tampered_comment.replace(tampered_comment.find("file:tallowind"), 14, "file:tallowinx");
  struct Case {
    std::string name, signature, error_part;
  } cases[] = {
      {"other key", other.sign(new_program), "does not match"},
      {"other key id", other_id.sign(new_program), "another key"},
      {"signature of other bytes", signer.sign(new_program + "x"), "does not match"},
      {"trusted comment changed", base64_encode(tampered_comment), "trusted comment"},
      {"garbage", base64_encode("untrusted comment: x\nAAAA\n"), "malformed"},
      {"not base64", "%%%", "malformed"},
  };
  for (const auto& c : cases) {
    serve_manifest(manifest("0.1.7", host.url("/desktop/tallowind-0.1.7"), c.signature));
    // A bad signature does not make check fail; it is refused once the file has been downloaded
    // and is about to be installed.
    ASSERT_TRUE(call(*plugin, "check")) << c.name;
    auto r = call(*plugin, "download_and_install", {{"channel", 3}});
    ASSERT_FALSE(r) << c.name;
    EXPECT_NE(r.error().find(c.error_part), std::string::npos) << c.name << ": " << r.error();
    EXPECT_NE(r.error().find("nothing was installed"), std::string::npos) << r.error();
    EXPECT_EQ(read_file(program), old_program()) << c.name;
  }
  // a signed file that is not a program for this machine is refused too
  for (std::string other : {std::string("#!/bin/sh\necho hi\n"), elf_image("arm", 40)}) {
    // Signed with the right key, so only the look at the content can refuse it: one has no ELF
    // magic, the other carries machine 40 instead of 62 or 183.
    host.pages["/desktop/other"] = {200, other};
    serve_manifest(manifest("0.1.7", host.url("/desktop/other"), signer.sign(other)));
    ASSERT_TRUE(call(*plugin, "check"));
    auto r = call(*plugin, "download_and_install", {{"channel", "c"}});
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("not a program for this machine"), std::string::npos) << r.error();
    EXPECT_EQ(read_file(program), old_program());
  }
}

TEST_F(UpdaterFixture, RefusesToInstallWithABrokenKeyOrDownload) {
  // Without a key check still answers, but installing must fail rather than skip the verification.
  make_plugin("");
  ASSERT_TRUE(call(*plugin, "check"));
  auto no_key = call(*plugin, "download_and_install", {{"channel", "a"}});
  ASSERT_FALSE(no_key);
  EXPECT_NE(no_key.error().find("no public key"), std::string::npos);
  // The key line has 4 base64 characters, at most 3 bytes, where a key takes 42: 2 for the
  // algorithm, 8 for the id and 32 for the key itself.
  make_plugin(base64_encode("untrusted comment: minisign public key\nRWQ=\n"));
  ASSERT_TRUE(call(*plugin, "check"));
  auto bad_key = call(*plugin, "download_and_install", {{"channel", "a"}});
  ASSERT_FALSE(bad_key);
  EXPECT_NE(bad_key.error().find("public key"), std::string::npos);
  EXPECT_EQ(bad_key.error().find("RWQ"), std::string::npos);  // key text never in an error

  make_plugin(signer.public_key_setting());
  // The manifest still offers the update, so check succeeds and the 404 comes up only in the
  // download.
  host.pages.erase("/desktop/tallowind-0.1.7");
  ASSERT_TRUE(call(*plugin, "check"));
  auto gone = call(*plugin, "download", {{"channel", "a"}});
  ASSERT_FALSE(gone);
  EXPECT_NE(gone.error().find("HTTP 404"), std::string::npos) << gone.error();
  for (json channel : {json("a b"), json(""), json(-1), json(std::string(65, 'x')), json::object()})
    EXPECT_FALSE(call(*plugin, "download", {{"channel", channel}})) << channel;
  EXPECT_EQ(read_file(program), old_program());
}

// The real minisign tool signs; our verifier must accept its files as they are.
TEST(Minisign, AcceptsSignaturesOfTheMinisignTool) {
  if (std::system("command -v minisign >/dev/null 2>&1") != 0) GTEST_SKIP() << "minisign not installed";
  TempDir tmp;
  std::string dir = tmp.path.string();
  write_file(tmp / "release", std::string("\x7f" "ELF", 4) + "payload");
  // -W makes a key without a password, so the tool does not stop to ask for one. The chain with &&
  // gives a nonzero status if either step fails.
  std::string cmd = "cd '" + dir + "' && minisign -G -W -p key.pub -s key.sec >/dev/null 2>&1 && "
                    "minisign -S -s key.sec -m release -t 'tallowind 0.1.7' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string pub = read_file(tmp / "key.pub");
  std::string sig = read_file(tmp / "release.minisig");
  auto key = parse_minisign_public_key(base64_encode(pub));
  ASSERT_TRUE(key) << key.error();
  // the comment names the key id in hex without leading zeros, so the file's length varies with the key
  EXPECT_EQ(pub.rfind("untrusted comment: minisign public key ", 0), 0u) << pub;
  EXPECT_TRUE(verify_minisign(key.value(), read_file(tmp / "release"), base64_encode(sig)));
  EXPECT_TRUE(verify_minisign(key.value(), read_file(tmp / "release"), sig));  // the file text as is
  // One added space must be enough to break the match.
  EXPECT_FALSE(verify_minisign(key.value(), read_file(tmp / "release") + " ", base64_encode(sig)));
}

}  // namespace
