#pragma once
// Helpers of the plugin tests (besides the common ones): a call run to its reply on the main loop,
// recorded events, and a minisign signer with a key made for the test.
#include <glib.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "shell/plugin.hpp"
#include "shell/plugins/support.hpp"
#include "test_util.hpp"

namespace tallowind::test {

using nlohmann::json;
namespace fs = std::filesystem;

using test::read_file;
using test::write_file;

// Spins the default main context until pred holds or the time is up.
template <class Pred>
bool spin_until(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
    if (!g_main_context_pending(nullptr)) g_usleep(1000);
  }
  return true;
}

inline void spin_for(std::chrono::milliseconds d) {
  auto end = std::chrono::steady_clock::now() + d;
  spin_until([&] { return std::chrono::steady_clock::now() > end; }, d + std::chrono::seconds(1));
}

// A call's answer once the plugin replied; a reply that never comes fails the test.
inline Result<json> call(shell::Plugin& plugin, const std::string& command, json args = json::object()) {
  std::optional<Result<json>> answer;
  int replies = 0;
  plugin.handle(shell::Call{command, std::move(args), [&](Result<json> r) {
                              ++replies;
                              answer.emplace(std::move(r));
                            }});
  if (!spin_until([&] { return answer.has_value(); })) {
    ADD_FAILURE() << "no reply to " << command;
    return fail("no reply");
  }
  EXPECT_EQ(replies, 1);
  return std::move(*answer);
}

// A display of the test's own when none is set: Xvfb picks a free number and tells it through
// -displayfd, so parallel test runs never race for one. Ended by its pid with the process.
class OwnDisplay : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("DISPLAY")) return;
    gchar* argv[] = {const_cast<gchar*>("Xvfb"), const_cast<gchar*>("-displayfd"), const_cast<gchar*>("1"),
                     const_cast<gchar*>("-screen"), const_cast<gchar*>("0"), const_cast<gchar*>("1280x800x24"),
                     const_cast<gchar*>("-nolisten"), const_cast<gchar*>("tcp"), nullptr};
    int out = -1;
    if (!g_spawn_async_with_pipes(nullptr, argv, nullptr,
                                  static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDERR_TO_DEV_NULL), nullptr,
                                  nullptr, &pid_, nullptr, &out, nullptr, nullptr))
      return;  // no Xvfb: the display tests skip themselves
    std::string number;
    char c;
    while (::read(out, &c, 1) == 1 && c != '\n') number += c;
    ::close(out);
    if (!number.empty()) setenv("DISPLAY", (":" + number).c_str(), 1);
  }
  void TearDown() override {
    if (pid_ > 0) kill(pid_, SIGTERM);
  }

 private:
  GPid pid_ = 0;
};

struct Events {
  std::vector<std::pair<std::string, json>> seen;
  shell::EmitEvent emitter() {
    return [this](const std::string& name, const json& payload) { seen.emplace_back(name, payload); };
  }
};

// Signs like minisign -S (prehashed "ED" signatures) with a key pair made in the test.
class TestSigner {
 public:
  explicit TestSigner(std::string key_id = "\x01\x02\x03\x04\x05\x06\x07\x08") : id_(std::move(key_id)) {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(ctx);
    EVP_PKEY_keygen(ctx, &key_);
    EVP_PKEY_CTX_free(ctx);
  }
  ~TestSigner() { EVP_PKEY_free(key_); }
  TestSigner(const TestSigner&) = delete;

  // As configured: base64 of the whole public key file (152 characters).
  std::string public_key_setting() const {
    unsigned char pk[32];
    size_t len = sizeof pk;
    EVP_PKEY_get_raw_public_key(key_, pk, &len);
    std::string raw = "Ed" + id_ + std::string(reinterpret_cast<char*>(pk), 32);
    return tallowind::base64_encode("untrusted comment: minisign public key: 0807060504030201\n" +
                                         tallowind::base64_encode(raw) + "\n");
  }

  // base64 of the .sig file, as a manifest carries it.
  std::string sign(std::string_view message, std::string trusted = "timestamp:1765000000\tfile:tallowind") const {
    unsigned char digest[64];
    unsigned dlen = 0;
    EVP_Digest(message.data(), message.size(), digest, &dlen, EVP_blake2b512(), nullptr);
    std::string sig = raw_sign(std::string_view(reinterpret_cast<char*>(digest), dlen));
    std::string global = raw_sign(sig + trusted);
    return tallowind::base64_encode("untrusted comment: signature from minisign secret key\n" +
                                         tallowind::base64_encode("ED" + id_ + sig) + "\ntrusted comment: " +
                                         trusted + "\n" + tallowind::base64_encode(global) + "\n");
  }

 private:
  std::string raw_sign(std::string_view msg) const {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
    unsigned char sig[64];
    size_t len = sizeof sig;
    EVP_DigestSign(ctx, sig, &len, reinterpret_cast<const unsigned char*>(msg.data()), msg.size());
    EVP_MD_CTX_free(ctx);
    return std::string(reinterpret_cast<char*>(sig), len);
  }
  std::string id_;
  EVP_PKEY* key_ = nullptr;
};

}  // namespace tallowind::test
