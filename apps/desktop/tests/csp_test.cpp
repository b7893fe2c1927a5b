// Assembly of the content security policy of a served page.
#include <gtest/gtest.h>

#include "app/config.hpp"
#include "app/csp.hpp"
#include "shell/asset_server.hpp"

namespace app = tallowind::app;
namespace shell = tallowind::shell;

namespace {

// Checks the text of the content security policy: make_csp yields a normal and a development
// policy, and page_policy adds a page's script hashes and nonce to the normal one. The tests
// compare whole directives, which this helper cuts out of the text, name included, by splitting at
// "; ". The space added to the name keeps it from matching a longer name with the same start. A
// directive that is absent, or has no values, gives an empty string.
std::string directive(const std::string& policy, const std::string& name) {
  size_t start = 0;
  while (start < policy.size()) {
    size_t end = policy.find("; ", start);
    std::string d = policy.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (d.rfind(name + " ", 0) == 0) return d;
    if (end == std::string::npos) break;
    // Steps over both characters of the separator: in "a 1; b 2" it is found at 3, so the next
    // directive starts at 5.
    start = end + 2;
  }
  return "";
}

}  // namespace

TEST(Csp, DirectivesInTheirOrder) {
  auto csp = app::make_csp(app::make_config(), false);
  std::vector<std::string> names;
  for (const auto& d : csp.policy.directives) names.push_back(d.name);
  EXPECT_EQ(names, (std::vector<std::string>{"default-src", "script-src", "frame-src", "style-src", "font-src",
                                             "img-src", "worker-src", "connect-src", "object-src", "base-uri",
                                             "frame-ancestors"}));
  const std::string text = csp.policy.text();
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; frame-src https://", 0), 0u) << text;
  EXPECT_EQ(directive(text, "object-src"), "object-src 'none'");
  EXPECT_EQ(directive(text, "frame-ancestors"), "frame-ancestors 'none'");
  EXPECT_EQ(directive(text, "img-src"), "img-src 'self' data: blob:");
  EXPECT_NE(directive(text, "connect-src").find("'self' ipc: http://ipc.localhost"), std::string::npos);
  // Only the automation build frames and reaches the loopback address (its stand-ins live there).
  EXPECT_EQ(text.find("127.0.0.1"), std::string::npos);
  auto automation = app::make_csp(app::make_config(), true);
  EXPECT_NE(directive(automation.policy.text(), "frame-src").find("http://127.0.0.1:*"), std::string::npos);
  EXPECT_NE(directive(automation.policy.text(), "connect-src").find("http://127.0.0.1:*"), std::string::npos);
}

TEST(Csp, PagePolicyAddsHashesAndNonceToScriptSrcOnly) {
  auto csp = app::make_csp(app::make_config(), false);
  const std::vector<std::string_view> global = {"'sha256-AAA='", "'sha256-BBB='"};
  const std::vector<std::string_view> page = {"'sha256-PAGE='"};
  // Hashes are passed with their quotes and go in as they are, global ones before the page's; the
  // nonce is passed bare and gets its quotes and prefix here.
  const std::string p = app::page_policy(csp, global, page, "n0nce");
  EXPECT_EQ(directive(p, "script-src"),
            "script-src 'self' 'wasm-unsafe-eval' 'sha256-AAA=' 'sha256-BBB=' 'sha256-PAGE=' 'nonce-n0nce'");
  // A nonce or hash in style-src would switch off 'unsafe-inline', which the page's styles need.
  EXPECT_EQ(directive(p, "style-src"), directive(csp.policy.text(), "style-src"));
  EXPECT_NE(directive(p, "style-src").find("'unsafe-inline'"), std::string::npos);
  // Nothing is added outside script-src.
  auto count = [](const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t i = s.find(what); i != std::string::npos; i = s.find(what, i + 1)) ++n;
    return n;
  };
  // Two global hashes and one of the page make three; the same count within script-src proves that
  // no other directive got one.
  EXPECT_EQ(count(p, "'sha256-"), 3u);
  EXPECT_EQ(count(directive(p, "script-src"), "'sha256-"), 3u);
  // First and last match coincide, so the nonce occurs once.
  EXPECT_EQ(p.find("'nonce-"), p.rfind("'nonce-"));
}

TEST(Csp, DevelopmentPolicyDiffers) {
  auto csp = app::make_csp(app::make_config(), false);
  const std::string dev = csp.dev_policy.text();
  EXPECT_NE(directive(dev, "script-src").find("'unsafe-inline' 'unsafe-eval'"), std::string::npos);
  EXPECT_EQ(directive(dev, "frame-src").rfind("frame-src 'self' ", 0), 0u);
  // Empty here means that the development policy carries no such directive, unlike the normal one.
  EXPECT_EQ(directive(dev, "object-src"), "");
  EXPECT_EQ(directive(dev, "frame-ancestors"), "");
}

TEST(Csp, NonceIsFreshBase64) {
  auto a = shell::make_nonce(), b = shell::make_nonce();
  // Padded base64 turns 3 bytes into 4 characters, so 24 characters are six groups, enough for 16
  // random bytes.
  EXPECT_EQ(a.size(), 24u);
  EXPECT_NE(a, b);
}
