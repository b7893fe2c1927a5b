/*
 * Converts bytes to text and back for tokens, password hashes, query strings and timestamps, using
 * OpenSSL for randomness and digests. Nothing here keeps state between calls, so the functions can
 * be called in any order. hash_password draws a salt through random_bytes, stretches the password
 * with pbkdf2 and joins the parts with '$'; verify_password splits that text, repeats the
 * computation with the stored salt and count, and compares. parse_query cuts a query string into
 * pairs before decoding them, and query_value searches those pairs from the front.
 */
#include "util.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <chrono>
#include <ctime>
#include <stdexcept>
#include <vector>

namespace backend {

namespace {
const char kB64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Inverse of kB64Url, so the two must change together. The -1 for a character outside the
// alphabet, such as '+' or '/', is what makes base64url_decode refuse the text.
int b64url_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}
}  // namespace

std::string base64url_encode(std::string_view in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < in.size(); i += 3) {
    // Going through uint8_t keeps a byte of 0x80 or above from being sign-extended over its
    // neighbours where char is signed.
    uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8) | uint8_t(in[i + 2]);
    out += kB64Url[(v >> 18) & 63];
    out += kB64Url[(v >> 12) & 63];
    out += kB64Url[(v >> 6) & 63];
    out += kB64Url[v & 63];
  }
  // One leftover byte becomes two characters and two become three, without '=' padding: 16 bytes
  // give 22 characters, not 24.
  if (i + 1 == in.size()) {
    uint32_t v = uint8_t(in[i]) << 16;
    out += kB64Url[(v >> 18) & 63];
    out += kB64Url[(v >> 12) & 63];
  } else if (i + 2 == in.size()) {
    uint32_t v = (uint8_t(in[i]) << 16) | (uint8_t(in[i + 1]) << 8);
    out += kB64Url[(v >> 18) & 63];
    out += kB64Url[(v >> 12) & 63];
    out += kB64Url[(v >> 6) & 63];
  }
  return out;
}

std::optional<std::string> base64url_decode(std::string_view in) {
  while (!in.empty() && in.back() == '=') in.remove_suffix(1);
  // A single character beyond full groups of four carries 6 bits, too few for a byte.
  if (in.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(in.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : in) {
    int v = b64url_value(c);
    if (v < 0) return std::nullopt;
    // Old bits may shift off the top, since at most the low 12 are still needed. "QQ" is 16, 16,
    // so acc is 1040: the byte is 1040 >> 4 = 65, 'A', and the low four bits are zero. "QR" leaves
    // a 1 there and is refused.
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((acc >> bits) & 0xff);
    }
  }
  // leftover bits must be zero padding, otherwise two texts decode to the same bytes
  if (bits > 0 && (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
  return out;
}

std::string hex_encode(std::string_view bytes) {
  static const char d[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += d[c >> 4];
    out += d[c & 15];
  }
  return out;
}

std::string random_bytes(size_t n) {
  std::string out(n, '\0');
  // A failure throws, so the zero-filled string never reaches a caller as if it were random. n has
  // to fit an int.
  if (n && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), int(n)) != 1)
    throw std::runtime_error("random generator failed");
  return out;
}

// The size counts random bytes, not characters: 32 bytes give a token of 43 characters.
std::string random_token(size_t n_bytes) { return base64url_encode(random_bytes(n_bytes)); }

std::string random_digits(int n) {
  std::string out;
  while (int(out.size()) < n) {
    unsigned char b = uint8_t(random_bytes(1)[0]);
    // 250 is a multiple of ten, so 0 to 249 gives each digit 25 times; a 253 is dropped and the
    // loop draws again.
    if (b < 250) out += char('0' + b % 10);  // reject the top values so every digit is equally likely
  }
  return out;
}

std::string sha256_hex(std::string_view data) {
  unsigned char md[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), md);
  return hex_encode(std::string_view(reinterpret_cast<char*>(md), sizeof md));
}

// Returns the 32 raw digest bytes, which may include zeros; callers encode them if they need text.
std::string hmac_sha256(std::string_view key, std::string_view data) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), md, &len);
  return std::string(reinterpret_cast<char*>(md), len);
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // A length mismatch returns at once, so only the contents are compared in constant time, not the
  // lengths.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {
std::string pbkdf2(std::string_view password, std::string_view salt, int iterations) {
  // verify_password compares against this length too, so changing it makes every stored hash fail.
  std::string out(32, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                        int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                        reinterpret_cast<unsigned char*>(out.data())) != 1)
    throw std::runtime_error("password hashing failed");
  return out;
}
}  // namespace

// The count is stored with the hash, so a later change of setting leaves older hashes verifiable.
// It must lie in the range verify_password accepts.
std::string hash_password(std::string_view password, int iterations) {
  std::string salt = random_bytes(16);
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + base64url_encode(salt) + "$" +
         base64url_encode(pbkdf2(password, salt, iterations));
}

bool verify_password(std::string_view password, std::string_view stored) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t p = stored.find('$', start);
    // Empty pieces are kept, so a doubled '$' raises the number of parts and fails the check for
    // exactly four.
    parts.push_back(stored.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  if (parts.size() != 4 || parts[0] != "pbkdf2-sha256") return false;
  int iterations = 0;
  try {
    iterations = std::stoi(std::string(parts[1]));
  } catch (...) {
    return false;
  }
  // The upper bound limits how much work a stored string can demand.
  if (iterations < 1 || iterations > 10'000'000) return false;
  auto salt = base64url_decode(parts[2]);
  auto want = base64url_decode(parts[3]);
  if (!salt || !want) return false;
  return constant_time_equal(pbkdf2(password, *salt, iterations), *want);
}

int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int64_t now_millis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string iso_time_millis(int64_t millis) {
  // Rounds down for times before 1970, where plain division would round towards zero: -1 gives
  // secs -1 and ms 999, printed as 23:59:59.999.
  int64_t secs = millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
  int ms = int(millis - secs * 1000);
  time_t t = time_t(secs);
  struct tm tm {};
  gmtime_r(&t, &tm);
  char buf[64];
  snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
           tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return out;
}

std::string trim(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  return std::string(s);
}

std::string url_decode(std::string_view s, bool plus_is_space) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // An escape that is cut short or has a non-hex digit is copied as it stands, so "%4" and "%zz"
    // come out unchanged.
    if (c == '%' && i + 2 < s.size()) {
      auto hv = [](char h) -> int {
        if (h >= '0' && h <= '9') return h - '0';
        if (h >= 'a' && h <= 'f') return h - 'a' + 10;
        if (h >= 'A' && h <= 'F') return h - 'A' + 10;
        return -1;
      };
      int a = hv(s[i + 1]), b = hv(s[i + 2]);
      if (a >= 0 && b >= 0) {
        out += char(a * 16 + b);
        // The loop's own increment covers the third character. Continuing here also keeps a
        // decoded %2B as '+', even when plus_is_space is set.
        i += 2;
        continue;
      }
    }
    out += (plus_is_space && c == '+') ? ' ' : c;
  }
  return out;
}

std::string url_encode(std::string_view s) {
  static const char d[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += d[c >> 4];
      out += d[c & 15];
    }
  }
  return out;
}

QueryParams parse_query(std::string_view raw) {
  QueryParams out;
  while (!raw.empty()) {
    size_t amp = raw.find('&');
    std::string_view part = raw.substr(0, amp);
    // Cutting before decoding lets an escaped %26 or %3D stay inside a name or value.
    raw = amp == std::string_view::npos ? std::string_view() : raw.substr(amp + 1);
    if (part.empty()) continue;
    size_t eq = part.find('=');
    if (eq == std::string_view::npos)
      out.emplace_back(url_decode(part, true), std::string());
    else
      out.emplace_back(url_decode(part.substr(0, eq), true), url_decode(part.substr(eq + 1), true));
  }
  return out;
}

std::optional<std::string> query_value(const QueryParams& params, std::string_view name) {
  for (const auto& [k, v] : params)
    if (k == name) return v;
  return std::nullopt;
}

}  // namespace backend
