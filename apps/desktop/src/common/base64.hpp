#pragma once
// Standard base64 (RFC 4648 alphabet, with padding).
#include <optional>
#include <string>
#include <string_view>

namespace tallowind {

std::string base64_encode(std::string_view bytes);
// Anything but canonical, padded text of the standard alphabet (whitespace included) is refused.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace tallowind
