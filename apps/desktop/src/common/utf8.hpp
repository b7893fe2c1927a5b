#pragma once
// UTF-8 checks, one implementation for every module.
#include <cstddef>
#include <string>
#include <string_view>

namespace tallowind {

// Empty when valid, else the error naming the first invalid sequence.
std::string utf8_error(const unsigned char* p, std::size_t n);
inline std::string utf8_error(std::string_view s) {
  return utf8_error(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}
inline bool valid_utf8(std::string_view s) { return utf8_error(s).empty(); }

// The longest start of s of at most max_bytes bytes that does not end inside a letter.
std::string_view utf8_head(std::string_view s, std::size_t max_bytes);

}  // namespace tallowind
