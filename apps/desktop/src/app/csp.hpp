#pragma once
// Content security policy: the configured directives and how a served HTML page gets its own.
#include <string>
#include <string_view>
#include <vector>

#include "app/config.hpp"

namespace tallowind::app {

struct Directive {
  std::string name;
  std::vector<std::string> sources;
};

struct Policy {
  std::vector<Directive> directives;
  std::string text() const;  // "name src src; name src"
};

struct CspConfig {
  Policy policy;       // the built program's policy
  Policy dev_policy;   // only for pages from the development server
  std::vector<std::string> exempt;  // directives sent exactly as configured ("style-src")
};

// automation builds also allow frames from the loopback address, for the bridge tests.
CspConfig make_csp(const Config& config, bool automation);

// The header of one HTML page: script-src gets the global script hashes, the page's own inline
// script hashes and the start-up nonce; exempt directives stay as configured.
std::string page_policy(const CspConfig& csp, const std::vector<std::string_view>& global_hashes,
                        const std::vector<std::string_view>& page_hashes, std::string_view nonce);


}  // namespace tallowind::app
