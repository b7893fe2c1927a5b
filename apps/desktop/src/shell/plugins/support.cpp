/*
 * Draws n random bytes through OpenSSL and spells each as two lower-case hex digits, high half
 * first: 0x3f becomes "3f", and n = 6 gives twelve characters.
 */
#include "shell/plugins/support.hpp"

#include <cstring>

#include <openssl/rand.h>

namespace tallowind::shell::plugins {

std::string random_hex(std::size_t n) {
  std::string raw(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(n)) != 1)
    g_error("no random bytes from the system");  // nothing sound can go on without them
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

}  // namespace tallowind::shell::plugins
