// Small helpers shared by the gateway: encodings, hashing, random values, time.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// Name and value pairs of a query string, in order, each percent-decoded with '+' as a space.
// A pair without '=' has an empty value; empty pairs ("a=1&&b=2") are skipped.
using QueryParams = std::vector<std::pair<std::string, std::string>>;
QueryParams parse_query(std::string_view raw);
// The value of the first pair named exactly `name`.
std::optional<std::string> query_value(const QueryParams& params, std::string_view name);

}  // namespace backend
