#pragma once
// Lookup in the embedded asset table and the page's path resolution with its index.html fallback.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "shell/asset_table.hpp"

namespace tallowind::shell {

class Assets {
 public:
  explicit Assets(const AssetTable& table) : table_(table) {}

  const AssetEntry* find(std::string_view key) const;  // exact, case-sensitive
  // Decompresses the entry's brotli stream completely.
  Result<std::string> get(const AssetEntry& entry) const;
  std::vector<std::string_view> page_hashes(std::string_view page) const;
  std::vector<std::string_view> script_hashes() const;
  const AssetTable& table() const { return table_; }

  // The entry served for a request path (already stripped of query and fragment, still
  // percent-encoded): the path, path + ".html", path + "/index.html", then "index.html".
  const AssetEntry* resolve(std::string_view url_path) const;

 private:
  const AssetTable& table_;
};

// Percent-decodes a URL path; malformed escapes stay as written.
std::string percent_decode(std::string_view s);

}  // namespace tallowind::shell
