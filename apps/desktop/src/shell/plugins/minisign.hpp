#pragma once
// Verification of minisign signatures (Ed25519): release archives are signed with the
// maker's secret key; the program holds only the public key.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace tallowind::shell::plugins {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// Accepts the key as configured: the public key file base64-encoded (152 characters), the key
// file's text itself, or its bare base64 key line.
Result<MinisignPublicKey> parse_minisign_public_key(std::string_view text);

// Checks a signature file (its text, or that text base64-encoded) over message: the key id, the
// signature over the message (plain or BLAKE2b-prehashed) and the signature over the trusted
// comment must all hold. Error texts never contain key material.
Result<void> verify_minisign(const MinisignPublicKey& key, std::string_view message, std::string_view signature);

}  // namespace tallowind::shell::plugins
