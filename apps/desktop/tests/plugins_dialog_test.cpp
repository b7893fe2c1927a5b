/*
 * Tests the file dialog plugin at three levels: reading the page's options, choosing a start
 * folder, and running real GTK dialogs. For the last, the fixture calls the plugin directly, finds
 * the visible chooser among the toplevel windows, responds to it from code and turns the main loop
 * until the reply arrives. Plugin and tests share one FsScope, which shows that an accepted pick
 * opens file access and a cancelled one does not. These tests are skipped when GTK cannot
 * initialise.
 */
#include <gtk/gtk.h>

#include "plugins_test_util.hpp"
#include "shell/plugins/dialog_plugin.hpp"

using namespace tallowind;
using namespace tallowind::test;
using namespace tallowind::shell::plugins;

namespace {

// Registered during static initialisation, so the environment is set up before the first test
// runs. GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* kDisplay = ::testing::AddGlobalTestEnvironment(new OwnDisplay);

TEST(DialogRequest, ReadsTheOptionsThePageSends) {
  auto open = parse_dialog_request("open", {{"directory", true}, {"title", "Choose a data folder"}});
  ASSERT_TRUE(open) << open.error();
  EXPECT_TRUE(open.value().folders);
  EXPECT_EQ(open.value().title, "Choose a data folder");
  auto save = parse_dialog_request(
      "save", {{"defaultPath", "tallowind-export-2026-12-15.tallowind.json"},
               {"filters", {{{"name", "Backup"}, {"extensions", {"json", ".tallowind.json"}}}}}});
  ASSERT_TRUE(save) << save.error();
  EXPECT_TRUE(save.value().save);
  ASSERT_EQ(save.value().filters.size(), 1u);
  // A leading dot is dropped and inner dots stay: ".tallowind.json" becomes "tallowind.json".
  EXPECT_EQ(save.value().filters[0].extensions, (std::vector<std::string>{"json", "tallowind.json"}));
  // Each letter becomes a set of both cases, so the filter also matches "X.JSON"; a digit such as
  // the 7 in "7z" stays as it is.
  EXPECT_EQ(extension_pattern("json"), "*.[jJ][sS][oO][nN]");
  EXPECT_EQ(extension_pattern("7z"), "*.7[zZ]");

  // Requests that must be refused: multiple selection, a title that is not text, filters that are
  // not a list, and extensions containing a wildcard or a path.
  EXPECT_FALSE(parse_dialog_request("open", {{"multiple", true}}));
  EXPECT_FALSE(parse_dialog_request("open", {{"title", 3}}));
  EXPECT_FALSE(parse_dialog_request("save", {{"filters", "json"}}));
  EXPECT_FALSE(parse_dialog_request("save", {{"filters", {{{"name", "x"}, {"extensions", {"*.json"}}}}}}));
  EXPECT_FALSE(parse_dialog_request("save", {{"filters", {{{"name", "x"}, {"extensions", {"../x"}}}}}}));
}

TEST(DialogStart, DocumentsWhenItExistsElseHome) {
  TempDir tmp;
  fs::create_directories(tmp / "home/Documents");
  const std::string home = (tmp / "home").string(), docs = (tmp / "home/Documents").string(),
                    gone = (tmp / "home/Dokumente").string();
  EXPECT_EQ(default_start_folder(docs.c_str(), home.c_str()), fs::path(docs));
  EXPECT_EQ(default_start_folder(gone.c_str(), home.c_str()), fs::path(home));
  EXPECT_EQ(default_start_folder(nullptr, home.c_str()), fs::path(home));
  EXPECT_EQ(default_start_folder("Documents", home.c_str()), fs::path(home));  // a relative name is no folder
  // With neither folder usable the result is an empty path, which callers have to expect.
  EXPECT_EQ(default_start_folder(nullptr, gone.c_str()), fs::path());
}

struct DialogFixture : ::testing::Test {
  TempDir tmp;
  // Declared before plugin, whose initialiser uses it; members are built in this order.
  std::shared_ptr<FsScope> scope = std::make_shared<FsScope>();
  DialogPlugin plugin{scope};
  // Two layers: the optional is empty until the plugin replies, and the Result inside is a value
  // or an error. Tests therefore check both with "answer && *answer".
  std::optional<Result<json>> answer;

  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    shell::PluginContext ctx;
    plugin.setup(ctx);
  }
  void start(const std::string& command, json args) {
    // Clears the previous reply, so that respond waits for the one belonging to this request.
    answer.reset();
    plugin.handle(shell::Call{command, std::move(args), [this](Result<json> r) { answer.emplace(std::move(r)); }});
  }
  // The dialog window GTK shows for the native chooser when no desktop portal is in use.
  GtkFileChooser* shown_dialog() {
    GtkFileChooser* found = nullptr;
    // The dialog may appear only after some turns of the main loop, so the toplevels are searched
    // again each time. If none turns up the result is null, which the tests assert against.
    spin_until([&] {
      GList* all = gtk_window_list_toplevels();
      for (GList* l = all; l; l = l->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(l->data) && gtk_widget_get_visible(GTK_WIDGET(l->data)))
          found = GTK_FILE_CHOOSER(l->data);
      // Frees the list alone; the windows in it still belong to GTK.
      g_list_free(all);
      return found != nullptr;
    });
    // A dialog that is already visible can still have work queued, so the loop runs a little
    // longer before a test reads or answers it.
    spin_for(std::chrono::milliseconds(100));
    return found;
  }
  void respond(GtkFileChooser* dialog, int response) {
    // Emits the response a button press would, then waits for the plugin's reply.
    gtk_dialog_response(GTK_DIALOG(dialog), response);
    spin_until([&] { return answer.has_value(); });
  }
};

TEST_F(DialogFixture, SaveAnswersThePathAndOpensItToFileAccess) {
  fs::path target = tmp / "tallowind-export.json";
  // Refused before the dialog, so the access seen afterwards must come from the pick. The file is
  // never created: a path to be saved need not exist.
  EXPECT_FALSE(scope->resolve(target.string()));
  start("save", {{"title", "Export"}, {"defaultPath", target.string()}, {"filters", {{{"name", "Backup"}, {"extensions", {"json"}}}}}});
  GtkFileChooser* dialog = shown_dialog();
  ASSERT_TRUE(dialog);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(dialog)), "Export");
  GStr name(gtk_file_chooser_get_current_name(dialog));
  EXPECT_STREQ(name.get(), "tallowind-export.json");
  GSList* filters = gtk_file_chooser_list_filters(dialog);
  ASSERT_EQ(g_slist_length(filters), 1u);
  EXPECT_STREQ(gtk_file_filter_get_name(GTK_FILE_FILTER(filters->data)), "Backup");
  g_slist_free(filters);

  respond(dialog, GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(answer && *answer) << (answer ? answer->error() : "no answer");
  EXPECT_EQ(answer->value(), json(target.string()));
  auto resolved = scope->resolve(target.string());
  EXPECT_TRUE(resolved) << resolved.error();
  EXPECT_FALSE(scope->resolve((tmp / "neighbour.json").string()));  // only the picked file
}

TEST_F(DialogFixture, ASaveOfABareNameStartsInDocumentsOrHomeNotTheWorkingDirectory) {
  fs::create_directories(tmp / "cwd");
  const fs::path before = fs::current_path();
  fs::current_path(tmp / "cwd");
  start("save", {{"defaultPath", "tallowind-export-2026-12-15.json"}});
  GtkFileChooser* dialog = shown_dialog();
  // Restored before the first assertion that can leave the test, since the working directory
  // belongs to the whole process and this one is deleted with tmp.
  fs::current_path(before);
  ASSERT_TRUE(dialog);
  GStr folder(gtk_file_chooser_get_current_folder(dialog));
  GStr name(gtk_file_chooser_get_current_name(dialog));
  // The folder and name are read before this, while the dialog is still open, and the assertions
  // follow it, so a failure leaves no dialog behind.
  respond(dialog, GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(folder);
  EXPECT_NE(fs::path(folder.get()), tmp / "cwd");
  EXPECT_EQ(fs::path(folder.get()), default_start_folder(g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS), g_get_home_dir()));
  EXPECT_STREQ(name.get(), "tallowind-export-2026-12-15.json");
}

TEST_F(DialogFixture, CancelAnswersNullAndGrantsNothing) {
  fs::create_directories(tmp / "folder");
  start("open", {{"directory", true}, {"defaultPath", (tmp / "folder").string()}});
  GtkFileChooser* dialog = shown_dialog();
  ASSERT_TRUE(dialog);
  // one dialog at a time
  std::optional<Result<json>> second;
  // The second request has its own holder, leaving answer to the first. The refusal is checked
  // without turning the loop, so it must come within handle.
  plugin.handle(shell::Call{"open", json::object(), [&](Result<json> r) { second.emplace(std::move(r)); }});
  ASSERT_TRUE(second && !*second);
  EXPECT_EQ(second->error(), "a file dialog is already open");

  respond(dialog, GTK_RESPONSE_CANCEL);
  ASSERT_TRUE(answer && *answer);
  // Cancelling is a success with a null value, not an error.
  EXPECT_TRUE(answer->value().is_null());
  EXPECT_FALSE(scope->resolve((tmp / "folder/file").string()));
  EXPECT_EQ(plugin.current_dialog(), nullptr);
}

TEST_F(DialogFixture, APickedFolderOpensEverythingInsideIt) {
  fs::create_directories(tmp / "data/inner");
  start("open", {{"directory", true}});
  GtkFileChooser* dialog = shown_dialog();
  ASSERT_TRUE(dialog);
  gtk_file_chooser_set_current_folder(dialog, (tmp / "data").c_str());
  // GTK loads a folder asynchronously, so the chooser gets time to arrive there before it is
  // accepted.
  spin_for(std::chrono::milliseconds(200));
  respond(dialog, GTK_RESPONSE_ACCEPT);
  ASSERT_TRUE(answer && *answer) << (answer ? answer->error() : "");
  EXPECT_EQ(answer->value(), json((tmp / "data").string()));
  // Access covers nested paths, even for a file that does not exist yet, but not a sibling of the
  // picked folder.
  EXPECT_TRUE(scope->resolve((tmp / "data/inner/tallowind.db").string()));
  EXPECT_FALSE(scope->resolve((tmp / "other").string()));
}

}  // namespace
