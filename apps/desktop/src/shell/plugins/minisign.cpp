/*
 * Checks a release against a minisign signature with OpenSSL's Ed25519. Both the key and the
 * signature text go through unwrap and split_lines before their base64 lines are decoded and cut
 * at fixed offsets. verify_minisign then checks two signatures with the same key: one over the
 * message or its hash, one over the first signature and the trusted comment. It succeeds only when
 * both hold, and the message must be in memory as a whole.
 */
#include "shell/plugins/minisign.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <vector>

#include "shell/plugins/support.hpp"

namespace tallowind::shell::plugins {

namespace {

struct PkeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

std::string_view trim_line(std::string_view s) {
  // only the line ending: a trusted comment is signed with its trailing blanks
  while (!s.empty() && s.back() == '\r') s.remove_suffix(1);
  return s;
}

// The views point into text, so it must outlive them; both callers keep it in a local named file.
// Blank lines are dropped, so the line counts tested later ignore a final newline.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view line = trim_line(text.substr(0, nl));
    if (!line.empty()) lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

// The text as given, or decoded when it is base64 of a minisign file.
std::string unwrap(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
  while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
  if (t.rfind("untrusted comment:", 0) == 0) return std::string(t);
  if (auto decoded = base64_decode(t); decoded && decoded->rfind("untrusted comment:", 0) == 0) return *decoded;
  // A bare key line also ends here: it is valid base64 but does not decode to the header, so it
  // stays encoded for the caller.
  return std::string(t);
}

bool ed25519_verify(const MinisignPublicKey& key, std::string_view sig, std::string_view msg) {
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.key.data(), key.key.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!pkey || !ctx) return false;
  // No digest is named because Ed25519 does its own hashing.
  if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  // Only 1 means a match; 0 and negative error results both give false.
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                          reinterpret_cast<const unsigned char*>(msg.data()), msg.size()) == 1;
}

std::optional<std::string> blake2b512(std::string_view msg) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned len = 0;
  if (EVP_Digest(msg.data(), msg.size(), out, &len, EVP_blake2b512(), nullptr) != 1) return std::nullopt;
  return std::string(reinterpret_cast<char*>(out), len);
}

}  // namespace

Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text) {
  std::string file = unwrap(text);
  auto lines = split_lines(file);
  std::string_view key_line;
  if (lines.size() == 2 && lines[0].rfind("untrusted comment:", 0) == 0)
    key_line = lines[1];
  else if (lines.size() == 1)
    key_line = lines[0];
  else
    return fail("the updater's public key is not a minisign public key");
  auto raw = base64_decode(key_line);
  // The 42 bytes are 2 of algorithm, 8 of key id and 32 of key, which gives the offsets 2 and 10
  // below.
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0)
    return fail("the updater's public key is not a minisign Ed25519 public key");
  MinisignPublicKey key;
  std::copy(raw->begin() + 2, raw->begin() + 10, key.key_id.begin());
  std::copy(raw->begin() + 10, raw->end(), key.key.begin());
  return key;
}

Result<void> verify_minisign(const MinisignPublicKey& key, std::string_view message, std::string_view signature) {
  std::string file = unwrap(signature);
  auto lines = split_lines(file);
  if (lines.size() != 4 || lines[0].rfind("untrusted comment:", 0) != 0 ||
      lines[2].rfind("trusted comment: ", 0) != 0)
    return fail("the release signature is malformed");
  auto sig = base64_decode(lines[1]);
  auto global = base64_decode(lines[3]);
  // The first signature has the same 10 leading bytes as the key, then 64 of signature, making 74;
  // the second is the bare 64.
  if (!sig || sig->size() != 74 || !global || global->size() != 64) return fail("the release signature is malformed");
  std::string_view alg(sig->data(), 2);
  if (alg != "Ed" && alg != "ED") return fail("the release signature uses an unknown algorithm");
  // The id only gives a clearer error for a wrong key; the proof is the signature check below.
  if (!std::equal(key.key_id.begin(), key.key_id.end(), reinterpret_cast<const std::uint8_t*>(sig->data() + 2)))
    return fail("the release was signed with another key than the updater's");
  std::string_view ed_sig(sig->data() + 10, 64);

  // Declared outside the branch because signed_part may end up as a view into it.
  std::optional<std::string> digest;
  std::string_view signed_part = message;
  if (alg == "ED") {
    digest = blake2b512(message);
    if (!digest) return fail("the release signature could not be checked");
    signed_part = *digest;
  }
  if (!ed25519_verify(key, ed_sig, signed_part)) return fail("the release signature does not match the download");

  std::string_view trusted = lines[2].substr(std::string_view("trusted comment: ").size());
  // The second signature covers the 64 raw bytes of the first followed by the comment without its
  // prefix, so a comment moved from another release fails.
  std::string global_msg(ed_sig);
  global_msg.append(trusted);
  if (!ed25519_verify(key, *global, global_msg)) return fail("the release signature's trusted comment does not verify");
  return {};
}

}  // namespace tallowind::shell::plugins
