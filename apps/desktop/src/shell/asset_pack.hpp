#pragma once
// Packing a web export folder into brotli streams with their script hashes: used by the build-time
// generator and by the automation build, which can serve a folder given at run time.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/asset_table.hpp"

namespace tallowind::shell {

struct PackedFile {
  std::string key;  // "/index.html"
  std::string mime;
  std::string compressed;
};

struct PackedAssets {
  std::vector<PackedFile> files;                                 // sorted by key
  std::vector<std::string> script_hashes;                        // one per script file
  std::map<std::string, std::vector<std::string>> page_hashes;   // pages with inline scripts
};

// Throws std::runtime_error on an unreadable file or a failed compression.
PackedAssets pack_web_dir(const std::filesystem::path& web, int quality);

// A packed folder held in memory, with a table view into it.
struct LoadedAssets {
  PackedAssets packed;
  std::string blob;
  std::vector<AssetEntry> entries;
  std::vector<std::string_view> scripts;
  std::vector<std::vector<std::string_view>> page_lists;
  std::vector<PageHashes> pages;
  AssetTable table{};
};

std::unique_ptr<LoadedAssets> load_web_dir(const std::filesystem::path& web);

}  // namespace tallowind::shell
