#pragma once
// The grant table: which plugin commands (and which scopes) the page may use. Bound to one
// window and the app's own pages; anything not listed is refused.
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace tallowind::shell {

enum class Scope { none, fs_read, fs_write, opener_urls };

struct Grant {
  std::string plugin;   // "fs", "window", ...
  std::string command;  // "read_file", ...
  Scope scope = Scope::none;
};

class GrantTable {
 public:
  explicit GrantTable(std::vector<Grant> grants);  // sorted by plugin|command inside
  const Grant* find(std::string_view plugin, std::string_view command) const;
  const std::vector<Grant>& all() const { return grants_; }
  std::string window_label = "main";

 private:
  std::vector<Grant> grants_;
};

// The shell's permission error for a refused plugin call.
std::string permission_error(std::string_view plugin, std::string_view command);

// Checks one plugin call against the grants: command granted, the grants' window, the app's own page.
Result<const Grant*> check_grant(const GrantTable& grants, std::string_view plugin, std::string_view command,
                                 std::string_view window_label, bool own_page);

}  // namespace tallowind::shell
