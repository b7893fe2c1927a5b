// The embedded asset table (here built from tests/data/web) and the page's path resolution.
#include <gtest/gtest.h>

#include <filesystem>

#include <openssl/evp.h>

#include "app/context.hpp"
#include "shell/asset_server.hpp"
#include "shell/assets.hpp"
#include "test_util.hpp"

namespace shell = tallowind::shell;
namespace fs = std::filesystem;

namespace {

const fs::path kWeb = TALLOWIND_FIXTURE_WEB;

// Builds a hash in the form a content security policy uses, quotes included. The 32 digest bytes
// become 44 base64 characters and a closing zero, which fit in b64.
std::string hash_of(const std::string& bytes) {
  unsigned char digest[32];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
  unsigned char b64[64];
  int n = EVP_EncodeBlock(b64, digest, len);
  return "'sha256-" + std::string(reinterpret_cast<char*>(b64), n) + "'";
}

class AssetsTest : public ::testing::Test {
 protected:
  shell::Assets assets{shell::embedded_assets()};
  std::string served(std::string_view path) {
    const auto* e = assets.resolve(path);
    return e ? std::string(e->path) : "<none>";
  }
};

// The loop proves that each file on disk is in the table with the same bytes. The equal counts
// then rule out extra entries.
TEST_F(AssetsTest, TableHoldsEveryFileOfTheExportSortedWithItsBytes) {
  size_t files = 0;
  for (const auto& e : fs::recursive_directory_iterator(kWeb)) {
    if (!e.is_regular_file()) continue;
    ++files;
    // Keys are relative to the export with a leading slash and forward slashes:
    // fonts/rubik-latin.woff2 under kWeb is looked up as /fonts/rubik-latin.woff2.
    const std::string key = "/" + fs::relative(e.path(), kWeb).generic_string();
    const auto* entry = assets.find(key);
    // ASSERT, because entry is dereferenced on the next line.
    ASSERT_NE(entry, nullptr) << key;
    auto bytes = assets.get(*entry);
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(bytes.value(), tallowind::test::read_file(e.path())) << key;
  }
  const auto& table = shell::embedded_assets();
  EXPECT_EQ(table.entries.size(), files);
  // Strictly less, so a duplicate path fails as well as one out of order.
  for (size_t i = 1; i < table.entries.size(); ++i) EXPECT_LT(table.entries[i - 1].path, table.entries[i].path);
  EXPECT_EQ(assets.find("/index.html")->mime, "text/html; charset=utf-8");
  EXPECT_EQ(assets.find("/fonts/rubik-latin.woff2")->mime, "font/woff2");
}

TEST_F(AssetsTest, ResolvesRoutesToIndexAndFilesToThemselves) {
  struct Case {
    const char* request;
    const char* key;
  };
  // The cases cover exact keys, a page named without .html, a folder's own index, and the fallback
  // to /index.html for everything else. Escapes are decoded before the lookup: %72 is "r" and %2D
  // is "-". Malformed ones such as %zz end at the fallback instead of failing.
  const Case cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/today", "/index.html"},
      {"/goals/123/stages/9", "/index.html"},
      {"/about", "/about.html"},
      {"/about/", "/about.html"},
      {"/guide", "/guide/index.html"},
      {"/fonts/rubik-latin.woff2", "/fonts/rubik-latin.woff2"},
      {"/FONTS/rubik-latin.woff2", "/index.html"},  // keys are case-sensitive
      {"/fonts/rubik%2Dlatin.woff2", "/fonts/rubik-latin.woff2"},
      {"/fonts/%72ubik-latin.woff2", "/fonts/rubik-latin.woff2"},
      {"/missing.js", "/index.html"},
      // ".." names no key: the table has no folders to climb out of.
      {"/fonts/../index.html", "/index.html"},
      {"/../../etc/passwd", "/index.html"},
      {"/%2e%2e/%2e%2e/etc/passwd", "/index.html"},
      {"/fonts/rubik-latin.woff2%00.html", "/index.html"},
      {"/%zz", "/index.html"},
      {"/%", "/index.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(served(c.request), c.key) << c.request;
}

// Escapes stay as they are because resolve decodes them. An address without a path gives "" and an
// unreadable one gives "/"; the cases above show both resolving to /index.html.
TEST(AssetServer, RequestPathDropsQueryAndFragmentAndKeepsEncoding) {
  EXPECT_EQ(shell::request_path("tallowind://localhost/today?tab=2#x"), "/today");
  EXPECT_EQ(shell::request_path("tallowind://localhost/fonts/a%20b.woff2?v=1"), "/fonts/a%20b.woff2");
  EXPECT_EQ(shell::request_path("tallowind://localhost"), "");
  EXPECT_EQ(shell::request_path("not a uri"), "/");
}

TEST_F(AssetsTest, ScriptHashesComeFromTheExport) {
  std::vector<std::string> expected;
  for (const auto& e : fs::recursive_directory_iterator(kWeb))
    if (e.path().extension() == ".js") expected.push_back(hash_of(tallowind::test::read_file(e.path())));
  auto global = assets.script_hashes();
  // The equal counts, with the search below, show that the list holds nothing beyond the export's
  // .js files.
  EXPECT_EQ(global.size(), expected.size());
  for (const auto& h : expected) EXPECT_NE(std::find(global.begin(), global.end(), h), global.end()) << h;

  auto index = assets.page_hashes("/index.html");
  ASSERT_EQ(index.size(), 1u);
  // The hash covers the inline script's exact text, so changing even a space in the fixture page
  // means changing it here.
  EXPECT_EQ(index[0], hash_of("window.__fixtureInline = 'ran';"));
  EXPECT_EQ(assets.page_hashes("/captcha.html").size(), 1u);
  EXPECT_TRUE(assets.page_hashes("/about.html").empty());  // no inline script
}

TEST_F(AssetsTest, HtmlPagesCarryTheirPolicy) {
  auto inputs = tallowind::app::shell_inputs(tallowind::app::build_context());
  // A fixed nonce makes the policy text predictable; the program itself passes a generated one.
  shell::AssetServer server(shell::embedded_assets(), inputs.page_policy, "NONCE");
  const std::string policy = server.policy_for("/index.html");
  EXPECT_NE(policy.find(std::string(assets.page_hashes("/index.html")[0])), std::string::npos);
  EXPECT_NE(policy.find("'nonce-NONCE'"), std::string::npos);
  // A page's policy must not list another page's inline script, or that script would be allowed to
  // run there too.
  EXPECT_EQ(server.policy_for("/captcha.html").find(std::string(assets.page_hashes("/index.html")[0])),
            std::string::npos);
}

}  // namespace
