#pragma once
#include <cstring>
#include <string>

namespace tallowind {

// The operating system's error text with its number, e.g. "No such file or directory (os error 2)".
inline std::string os_error(int err) {
  return std::string(std::strerror(err)) + " (os error " + std::to_string(err) + ")";
}

}  // namespace tallowind
