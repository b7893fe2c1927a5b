// The per-app folders hold the page's web storage: they are made for the user alone, and one that
// others may enter is tightened at the next start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "shell/app_paths.hpp"
#include "test_util.hpp"

namespace shell = tallowind::shell;
using tallowind::test::mode_of;
using tallowind::test::write_file;
namespace fs = std::filesystem;

TEST(PrivateFolder, MadeOrTightenedForTheUserAlone) {
  tallowind::test::TempDir tmp;
  // Missing, with a missing parent: both made 0700.
  const fs::path fresh = tmp / "share" / "com.example.app";
  ASSERT_TRUE(shell::make_private_folder(fresh).ok());
  EXPECT_EQ(mode_of(tmp / "share"), 0700u);
  EXPECT_EQ(mode_of(fresh), 0700u);

  // Made for all to enter (as WebKit makes it), with a file for all to read: the folder is
  // tightened, what it holds and its parent are left alone.
  const fs::path wide = tmp / "open" / "com.example.app";
  fs::create_directories(wide / "webview");
  write_file(wide / "webview" / "localstorage.sqlite3", "x");
  ::chmod((tmp / "open").c_str(), 0755);
  ::chmod(wide.c_str(), 0755);
  ::chmod((wide / "webview" / "localstorage.sqlite3").c_str(), 0644);
  ASSERT_TRUE(shell::make_private_folder(wide).ok());
  EXPECT_EQ(mode_of(wide), 0700u);
  EXPECT_EQ(mode_of(tmp / "open"), 0755u);
  EXPECT_EQ(mode_of(wide / "webview" / "localstorage.sqlite3"), 0644u);
  ASSERT_TRUE(shell::make_private_folder(wide).ok());
  EXPECT_EQ(mode_of(wide), 0700u);

  // A file in its place is an error, and stays a file.
  write_file(tmp / "file", "x");
  auto r = shell::make_private_folder(tmp / "file");
  EXPECT_EQ(r.ok() ? "" : r.error(), "Not a directory (os error 20)");
  EXPECT_EQ(shell::make_private_folder(tmp / "file" / "sub").ok(), false);
  EXPECT_TRUE(fs::is_regular_file(tmp / "file"));
}
