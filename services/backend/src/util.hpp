// Small helpers shared by the gateway: encodings, hashing, random values, time.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

std::string base64url_encode(std::string_view bytes);
std::optional<std::string> base64url_decode(std::string_view text);
std::string hex_encode(std::string_view bytes);
std::string random_bytes(size_t n);
std::string random_token(size_t n_bytes);   // base64url of n random bytes
std::string random_digits(int n);
std::string sha256_hex(std::string_view data);
std::string hmac_sha256(std::string_view key, std::string_view data);
bool constant_time_equal(std::string_view a, std::string_view b);

// Password hashes: "pbkdf2-sha256$<iterations>$<salt b64url>$<hash b64url>".
std::string hash_password(std::string_view password, int iterations);
bool verify_password(std::string_view password, std::string_view stored);

int64_t now_seconds();
int64_t now_millis();
// Canonical UTC text with milliseconds: 2024-05-01T10:00:00.123Z
std::string iso_time_millis(int64_t millis);

std::string lower_ascii(std::string_view s);
std::string trim(std::string_view s);
std::string url_decode(std::string_view s, bool plus_is_space);
std::string url_encode(std::string_view s);

}  // namespace backend
