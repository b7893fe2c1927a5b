#pragma once
// The opener's allow-list: address patterns where "*" stands for any run of characters.
//
// A "*" in the host part of an http(s) pattern never crosses the host's end ("/", "?", "#",
// "@", ":" or "\"), so "https://*.example.com/*" cannot be met by "https://evil.test/.example.com/".
// A mailto or tel pattern whose last character is a "*" right after the address
// ("mailto:support@example.com*") means that address with any query after it, not a longer
// address.
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace tallowind::shell::plugins {

// Checks url's form (scheme http, https, mailto or tel; no spaces or control characters; no
// user name in a web address) and that one pattern admits it. The error is what the page gets.
Result<void> check_url_allowed(std::string_view url, const std::vector<std::string>& patterns);

// Plain "*" glob over the whole text; except_chars are characters "*" may not stand for.
bool glob_match(std::string_view pattern, std::string_view text, std::string_view except_chars = {});

}  // namespace tallowind::shell::plugins
