#pragma once
// File and folder pickers (GtkFileChooserNative). The chosen path joins the fs scope for the
// rest of the run; a cancelled dialog answers null.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/owners.hpp"
#include "shell/plugin.hpp"
#include "shell/plugins/fs_scope.hpp"

typedef struct _GtkFileChooserNative GtkFileChooserNative;

namespace tallowind::shell::plugins {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" for any
};

struct DialogRequest {
  bool save = false;
  bool folders = false;
  std::optional<std::string> title;
  std::optional<std::string> default_path;  // a folder, a file name, or a folder joined with a name
  std::vector<FileFilter> filters;
};

// Reads the page's arguments of "open" or "save".
Result<DialogRequest> parse_dialog_request(std::string_view command, const nlohmann::json& args);

// The case-insensitive glob GTK matches for one extension, e.g. "json" -> "*.[jJ][sS][oO][nN]".
std::string extension_pattern(std::string_view extension);

// Where a dialog given no folder of its own starts: the user's documents folder when it exists, else
// home; empty when neither does (GTK then keeps its own choice).
std::filesystem::path default_start_folder(const char* documents, const char* home);

class DialogPlugin : public Plugin {
 public:
  explicit DialogPlugin(std::shared_ptr<FsScope> scope);
  ~DialogPlugin() override;

  std::string_view name() const override { return "dialog"; }
  void setup(PluginContext& ctx) override;
  void handle(Call call) override;

  // The dialog being shown, for tests that answer it; null when none is open.
  GtkFileChooserNative* current_dialog() const { return dialog_.get(); }

 private:
  void show(const DialogRequest& request, Reply reply);
  void finish(int response);

  std::shared_ptr<FsScope> scope_;
  GtkWindow* parent_ = nullptr;
  GObj<GtkFileChooserNative> dialog_;
  bool picking_folder_ = false;
  Reply pending_;
};

}  // namespace tallowind::shell::plugins
