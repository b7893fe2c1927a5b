#pragma once
// File access for the page: read_file, write_file, and open/write on a handle. Bytes cross
// the bridge as base64; every path is checked against the shared scope.
#include <cstdint>
#include <map>
#include <memory>

#include "common/owners.hpp"
#include "shell/plugin.hpp"
#include "shell/plugins/fs_scope.hpp"

namespace tallowind::shell::plugins {

class FsPlugin : public Plugin {
 public:
  explicit FsPlugin(std::shared_ptr<FsScope> scope);
  ~FsPlugin() override;

  std::string_view name() const override { return "fs"; }
  void setup(PluginContext& ctx) override;
  void handle(Call call) override;

  // For the shell's resource table: closes a handle that "open" gave out.
  Result<void> close_handle(std::uint32_t rid);

  static constexpr std::size_t kMaxHandles = 32;

 private:
  Result<nlohmann::json> run(const Call& call);
  Result<nlohmann::json> read_file(const nlohmann::json& args);
  Result<nlohmann::json> write_file(const nlohmann::json& args);
  Result<nlohmann::json> open(const nlohmann::json& args);
  Result<nlohmann::json> write(const nlohmann::json& args);

  std::shared_ptr<FsScope> scope_;
  std::map<std::uint32_t, Fd> handles_;
  std::uint32_t next_rid_ = 1;
};

// Replaces path's contents with bytes in one step: a reader sees the old file or the new one,
// never a part, and a failure leaves the old file as it was.
Result<void> write_file_atomically(const std::filesystem::path& path, std::string_view bytes);

// A file larger than max_bytes is refused before it is read.
Result<std::string> read_whole_file(const std::filesystem::path& path, std::uint64_t max_bytes = UINT64_MAX);

}  // namespace tallowind::shell::plugins
