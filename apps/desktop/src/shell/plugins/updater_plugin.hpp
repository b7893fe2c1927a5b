#pragma once
// Self-update: check fetches the release manifest, download keeps the archive in memory and
// reports progress as events, install verifies the signature and only then swaps the program.
//
// download and download_and_install take {channel}; their events go to
// "updater://download/<channel>" as {event: "Started", data: {contentLength?}},
// {event: "Progress", data: {chunkLength}} and {event: "Finished"}.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/owners.hpp"
#include "shell/plugin.hpp"
#include "shell/plugins/release.hpp"

typedef struct _SoupSession SoupSession;

namespace tallowind::shell::plugins {

struct UpdaterOptions {
  std::filesystem::path target;                 // the file to replace; empty: the running executable
  std::size_t max_download = 512u << 20;        // refuse larger archives
};

std::string download_event_name(std::string_view channel);

class UpdaterPlugin : public Plugin {
 public:
  explicit UpdaterPlugin(UpdaterOptions options = {});
  ~UpdaterPlugin() override;

  std::string_view name() const override { return "updater"; }
  void setup(PluginContext& ctx) override;
  void handle(Call call) override;

 private:
  struct Downloaded {
    Release release;
    std::string bytes;
  };
  using Done = std::function<void(Result<void>)>;

  void check(Reply reply);
  void download(const nlohmann::json& args, std::string_view command, Done done);
  Result<void> install(const nlohmann::json& args);

  UpdaterOptions options_;
  PluginSettings settings_;
  EmitEvent emit_;
  GObj<SoupSession> session_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::optional<Release> checked_;
  std::optional<Downloaded> downloaded_;
  bool downloading_ = false;
};

}  // namespace tallowind::shell::plugins
