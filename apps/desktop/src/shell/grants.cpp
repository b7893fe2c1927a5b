/*
 * Sorts the grants once at construction, finds them by binary search, and turns a failed check
 * into a permission error.
 */
#include "shell/grants.hpp"

#include <algorithm>
#include <tuple>

namespace tallowind::shell {

namespace {
bool less(const Grant& a, const Grant& b) {
  return std::tie(a.plugin, a.command) < std::tie(b.plugin, b.command);
}
}  // namespace

GrantTable::GrantTable(std::vector<Grant> grants) : grants_(std::move(grants)) {
  std::sort(grants_.begin(), grants_.end(), less);
}

// The search only works while its comparison orders entries as less() does, plugin first and then
// command. lower_bound() stops at the first entry not below the key, which may be a different
// command, hence the equality test. The result points into grants_ and lives no longer than the
// table.
const Grant* GrantTable::find(std::string_view plugin, std::string_view command) const {
  auto it = std::lower_bound(grants_.begin(), grants_.end(), std::pair{plugin, command},
                             [](const Grant& g, const std::pair<std::string_view, std::string_view>& k) {
                               return std::pair<std::string_view, std::string_view>{g.plugin, g.command} < k;
                             });
  if (it == grants_.end() || it->plugin != plugin || it->command != command) return nullptr;
  return &*it;
}

std::string permission_error(std::string_view plugin, std::string_view command) {
  return "plugin:" + std::string(plugin) + "|" + std::string(command) +
         " not allowed: the command is not granted to this window";
}

Result<const Grant*> check_grant(const GrantTable& grants, std::string_view plugin, std::string_view command,
                                 std::string_view window_label, bool own_page) {
  const Grant* g = grants.find(plugin, command);
  if (!g || window_label != grants.window_label || !own_page) return fail(permission_error(plugin, command));
  return g;
}

}  // namespace tallowind::shell
