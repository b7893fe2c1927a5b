/*
 * Answers the page's open and save commands with GTK's native file chooser. handle parses the
 * arguments and show builds the dialog and stores the reply; when the user responds, finish adds
 * the picked path to the shared FsScope and sends the reply. A dialog_ that is set means one is
 * open, and since there is one slot for the reply, a further call is refused until finish has run.
 */
#include "shell/plugins/dialog_plugin.hpp"

#include <gtk/gtk.h>

#include <cctype>

#include "shell/plugins/support.hpp"

namespace tallowind::shell::plugins {

namespace fs = std::filesystem;

// Spells each letter in both cases, because GTK matches patterns by case: "mp3" becomes
// "*.[mM][pP]3". Other bytes are copied unchanged.
std::string extension_pattern(std::string_view ext) {
  if (ext == "*") return "*";
  std::string out = "*.";
  for (unsigned char c : ext) {
    if (std::isalpha(c)) {
      out += '[';
      out += static_cast<char>(std::tolower(c));
      out += static_cast<char>(std::toupper(c));
      out += ']';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Takes the first that is an absolute path to an existing folder; null and empty entries are
// skipped. The error code keeps is_directory from throwing. An empty path means neither would do.
fs::path default_start_folder(const char* documents, const char* home) {
  std::error_code ec;
  for (const char* dir : {documents, home})
    if (dir && *dir && fs::path(dir).is_absolute() && fs::is_directory(dir, ec)) return fs::path(dir);
  return {};
}

Result<DialogRequest> parse_dialog_request(std::string_view command, const nlohmann::json& raw) {
  Args args(command, raw);
  DialogRequest req;
  req.save = command == "save";
  auto title = args.opt_string("title");
  if (!title) return Error{title.error()};
  req.title = title.value();
  auto def = args.opt_string("defaultPath");
  if (!def) return Error{def.error()};
  req.default_path = def.value();
  // For a save, directory and multiple are not looked at, so passing them is no error.
  if (!req.save) {
    auto dir = args.opt_bool("directory", false);
    if (!dir) return Error{dir.error()};
    req.folders = dir.value();
    auto multiple = args.opt_bool("multiple", false);
    if (!multiple) return Error{multiple.error()};
    if (multiple.value()) return fail("the open dialog picks one file or folder; multiple selection is not offered");
  }
  if (const auto* filters = args.find("filters")) {
    if (!filters->is_array()) return args.mistyped("filters", *filters, "a sequence");
    for (const auto& f : *filters) {
      // contains comes before each lookup, because indexing a const JSON object by a missing key
      // is undefined in nlohmann.
      if (!f.is_object() || !f.contains("name") || !f["name"].is_string() || !f.contains("extensions") ||
          !f["extensions"].is_array())
        return args.mistyped("filters", f, "a filter {name, extensions}");
      FileFilter filter{f["name"].get<std::string>(), {}};
      for (const auto& e : f["extensions"]) {
        if (!e.is_string()) return args.mistyped("filters", e, "an extension text");
        std::string ext = e.get<std::string>();
        // One leading dot is dropped: ".txt" becomes "txt", while "." becomes empty and is refused
        // below.
        if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
        // The text becomes part of a glob, so wildcard characters are refused, except for "*"
        // alone, which matches every file.
        if (ext.empty() || (ext != "*" && ext.find_first_of("/*?[]\\") != std::string::npos))
          return fail("invalid args `filters` for command `" + std::string(command) + "`: bad extension " +
                      nlohmann::json(e).dump());
        filter.extensions.push_back(ext);
      }
      req.filters.push_back(std::move(filter));
    }
  }
  return req;
}

DialogPlugin::DialogPlugin(std::shared_ptr<FsScope> scope) : scope_(std::move(scope)) {}

DialogPlugin::~DialogPlugin() {
  if (dialog_) {
    // Disconnected first, so that destroying the dialog cannot call finish on an object that is
    // going away.
    g_signal_handlers_disconnect_by_data(dialog_.get(), this);
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog_.get()));
  }
}

void DialogPlugin::setup(PluginContext& ctx) { parent_ = ctx.window; }

void DialogPlugin::handle(Call call) {
  if (call.command != "open" && call.command != "save") return call.reply(command_not_found("dialog", call.command));
  auto req = parse_dialog_request(call.command, call.args);
  if (!req) return call.reply(Error{req.error()});
  if (dialog_) return call.reply(fail("a file dialog is already open"));
  show(req.value(), std::move(call.reply));
}

void DialogPlugin::show(const DialogRequest& req, Reply reply) {
  GtkFileChooserAction action = req.save      ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : req.folders ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                              : GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* fallback_title = req.save ? "Save File" : req.folders ? "Choose Folder" : "Open File";
  dialog_.reset(gtk_file_chooser_native_new(req.title ? req.title->c_str() : fallback_title, parent_, action,
                                            req.save ? "_Save" : "_Open", "_Cancel"));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog_.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog_.get()), parent_ != nullptr);
  if (req.save) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);

  for (const auto& f : req.filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, extension_pattern(ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }

  bool folder_given = false;
  if (req.default_path && !req.default_path->empty()) {
    fs::path def(*req.default_path);
    std::error_code ec;
    // An existing folder is opened itself. For a save to a new "/home/u/a.txt" the dialog opens in
    // /home/u with "a.txt" as the name; a relative "a.txt" gives only the name, and the folder
    // comes from the fallback below.
    if (def.is_absolute() && fs::is_directory(def, ec)) {
      folder_given = gtk_file_chooser_set_current_folder(chooser, def.c_str());
    } else {
      if (def.is_absolute() && fs::is_directory(def.parent_path(), ec))
        folder_given = gtk_file_chooser_set_current_folder(chooser, def.parent_path().c_str());
      if (req.save && !def.filename().empty()) gtk_file_chooser_set_current_name(chooser, def.filename().c_str());
    }
  }
  // Without a folder GTK would start in the program's working directory, which means nothing to the user.
  if (!folder_given) {
    fs::path start = default_start_folder(g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS), g_get_home_dir());
    if (!start.empty()) gtk_file_chooser_set_current_folder(chooser, start.c_str());
  }

  // Both are set before the dialog is shown, because finish reads them.
  picking_folder_ = req.folders;
  pending_ = std::move(reply);
  g_signal_connect(dialog_.get(), "response", G_CALLBACK(+[](GtkNativeDialog*, int response, gpointer self) {
                     static_cast<DialogPlugin*>(self)->finish(response);
                   }),
                   this);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog_.get()));
}

void DialogPlugin::finish(int response) {
  // Cancelling or closing the dialog is a success with null, not an error.
  Result<nlohmann::json> answer = nlohmann::json(nullptr);
  if (response == GTK_RESPONSE_ACCEPT) {
    GStr name(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog_.get())));
    if (name && !g_utf8_validate(name.get(), -1, nullptr)) {
      // the bridge speaks JSON text; such a path could not be handed back unchanged
      answer = fail("the chosen path is not valid UTF-8 and cannot be used");
    } else if (name) {
      fs::path picked(name.get());
      // The scope is widened before the reply goes out, so the page's next call on this path
      // already finds it there.
      if (picking_folder_)
        scope_->add_folder(picked);
      else
        scope_->add_file(picked);
      answer = nlohmann::json(picked.string());
    }
  }
  // dialog_ and pending_ are emptied before the reply runs: the reply may lead to another open
  // call, which must find no dialog and whose own reply must not be overwritten here.
  GObj<GtkFileChooserNative> done(dialog_.release());
  g_signal_handlers_disconnect_by_data(done.get(), this);
  Reply reply = std::move(pending_);
  pending_ = nullptr;
  reply(std::move(answer));
}

}  // namespace tallowind::shell::plugins
