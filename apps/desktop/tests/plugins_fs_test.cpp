/*
 * Exercises the fs plugin's commands against real files in a temporary directory, plus the base64
 * helpers that carry file bytes through JSON. The fixture sets the plugin up with a fresh
 * application data folder; tests send it named commands through `call` and check both the reply
 * and what is on disk. Plugin and fixture share one scope object, so a test can admit more paths
 * after setup and the next command obeys.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "plugins_test_util.hpp"
#include "shell/plugins/fs_plugin.hpp"

using namespace tallowind;
using namespace tallowind::test;
using tallowind::base64_decode;
using tallowind::base64_encode;

namespace {

// Members initialise in declaration order and the paths build on the ones above them, as the
// plugin does on the scope, so the order must stay. `outside` is a sibling of the application data
// folder under the same temporary root, which gives the refusal tests real files to aim at.
struct FsFixture : ::testing::Test {
  TempDir tmp;
  fs::path app_data = tmp / "appdata";
  fs::path data = app_data / "tallowind";
  fs::path outside = tmp / "elsewhere";
  std::shared_ptr<shell::plugins::FsScope> scope = std::make_shared<shell::plugins::FsScope>();
  shell::plugins::FsPlugin plugin{scope};

  void SetUp() override {
    fs::create_directories(data / "sub");
    fs::create_directories(outside);
    shell::PluginContext ctx;
    ctx.settings.app_data_dir = app_data;
    plugin.setup(ctx);
  }
};

TEST(Base64, RoundTripsAndRefusesBadText) {
  // Lengths 0 to 4 cover each padding shape: "a" ends in two '=', "ab" in one, "abc" in none. The
  // last string needs its explicit length because it starts with a NUL.
  for (std::string s : std::vector<std::string>{"", "a", "ab", "abc", "abcd", std::string("\0\xff\x10", 3)})
    EXPECT_EQ(base64_decode(base64_encode(s)), s);
  EXPECT_EQ(base64_encode("tallowind"), "dGFsbG93aW5k");
  // In order: a length that is no multiple of four, '=' before a digit, a lone digit with only 6
  // bits, a space, text after the padding, leftover bits that are not zero, and characters outside
  // the alphabet. In "YR==" the R is 17, binary 010001, and its low four bits belong to no byte;
  // "YQ==" is the accepted spelling of "a".
  for (const char* bad : {"abc", "ab=c", "a===", "ab c", "YQ==YQ==", "YR==", "****"})
    EXPECT_FALSE(base64_decode(bad)) << bad;
}

TEST_F(FsFixture, WritesAndReadsBytesInsideTheDataFolder) {
  // The length 11 counts the embedded NUL, which would otherwise end the string at "head".
  std::string bytes("head\0\xfe tail", 11);
  auto w = call(plugin, "write_file", {{"path", (data / "sub/export.json").string()}, {"data", base64_encode(bytes)}});
  ASSERT_TRUE(w) << w.error();
  EXPECT_EQ(read_file(data / "sub/export.json"), bytes);
  auto r = call(plugin, "read_file", {{"path", (data / "sub/export.json").string()}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(base64_decode(r.value().get<std::string>()), bytes);
  // replacing keeps exactly the new bytes and leaves no temporary file behind
  ASSERT_TRUE(call(plugin, "write_file", {{"path", (data / "sub/export.json").string()}, {"data", base64_encode("x")}}));
  EXPECT_EQ(read_file(data / "sub/export.json"), "x");
  EXPECT_EQ(std::distance(fs::directory_iterator(data / "sub"), fs::directory_iterator()), 1);
}

TEST_F(FsFixture, RefusesAFileLargerThanAsked) {
  // A sparse file: the refusal comes before a byte is read.
  const auto big = data / "big.json";
  write_file(big, "");
  // 200 << 20 is 209715200, the size the error text must name next to the limit of 1000.
  fs::resize_file(big, 200ull << 20);
  auto r = call(plugin, "read_file", {{"path", big.string()}, {"maxBytes", 1000}});
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().find("209715200 bytes, more than 1000"), std::string::npos) << r.error();
  write_file(data / "small.json", "{}");
  // Two bytes against a limit of two: a file exactly at the limit still passes.
  EXPECT_TRUE(call(plugin, "read_file", {{"path", (data / "small.json").string()}, {"maxBytes", 2}}));
}

// Both links sit inside the data folder but lead out of it, so a check on the spelling of the path
// alone would let them through. `sub/../../tallowind/x` would resolve to a place inside the folder
// and is refused all the same for its '..'. `tallowind-other` starts with the same characters as
// `tallowind`, so the comparison has to go by whole path components.
TEST_F(FsFixture, RefusesPathsOutsideTheScope) {
  write_file(outside / "secret.txt", "no");
  fs::create_symlink(outside, data / "link-out");
  fs::create_symlink(outside / "secret.txt", data / "file-link");
  struct Case {
    std::string path;
    std::string error_part;
  } cases[] = {
      {(outside / "secret.txt").string(), "outside the folders"},
      {(data / "../../elsewhere/secret.txt").string(), "'..'"},
      {(data / "sub/../../tallowind/x").string(), "'..'"},
      {(data / "link-out/secret.txt").string(), "outside the folders"},
      {(data / "file-link").string(), "outside the folders"},
      {(app_data / "tallowind-other/x").string(), "outside the folders"},
      {"relative/path.txt", "must be absolute"},
      {"", "must not be empty"},
  };
  for (const auto& c : cases) {
    auto r = call(plugin, "read_file", {{"path", c.path}});
    ASSERT_FALSE(r) << c.path;
    EXPECT_NE(r.error().find(c.error_part), std::string::npos) << c.path << ": " << r.error();
    // "eA==" is valid base64 for "x", so the data gives no reason to refuse; the path does.
    auto w = call(plugin, "write_file", {{"path", c.path}, {"data", "eA=="}});
    EXPECT_FALSE(w) << c.path;
  }
  EXPECT_EQ(read_file(outside / "secret.txt"), "no");
}

TEST_F(FsFixture, PickedFilesAndFoldersJoinTheScope) {
  write_file(outside / "import.json", "{}");
  // Refused first, which shows that the success below comes from `add_file`.
  EXPECT_FALSE(call(plugin, "read_file", {{"path", (outside / "import.json").string()}}));
  scope->add_file(outside / "import.json");
  EXPECT_TRUE(call(plugin, "read_file", {{"path", (outside / "import.json").string()}}));
  // only that file, not its neighbours
  write_file(outside / "other.json", "{}");
  EXPECT_FALSE(call(plugin, "read_file", {{"path", (outside / "other.json").string()}}));
  scope->add_folder(outside);
  EXPECT_TRUE(call(plugin, "read_file", {{"path", (outside / "other.json").string()}}));
}

TEST_F(FsFixture, ReportsOsFailuresAndBadArguments) {
  auto missing = call(plugin, "read_file", {{"path", (data / "nope.txt").string()}});
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("No such file or directory (os error 2)"), std::string::npos) << missing.error();
  // The parent folder does not exist, and a write is expected to fail rather than create it.
  auto no_folder = call(plugin, "write_file", {{"path", (data / "missing/x").string()}, {"data", "eA=="}});
  ASSERT_FALSE(no_folder);
  EXPECT_NE(no_folder.error().find("failed to write"), std::string::npos) << no_folder.error();
  auto dir = call(plugin, "read_file", {{"path", data.string()}});
  ASSERT_FALSE(dir);
  EXPECT_NE(dir.error().find("Is a directory"), std::string::npos) << dir.error();
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
  ASSERT_EQ(mkfifo((data / "pipe").c_str(), 0600), 0);
  auto pipe = call(plugin, "read_file", {{"path", (data / "pipe").string()}});  // must not block
  EXPECT_FALSE(pipe);

  auto no_path = call(plugin, "read_file", json::object());
  ASSERT_FALSE(no_path);
  EXPECT_EQ(no_path.error(), "invalid args `path` for command `read_file`: command read_file missing required key path");
  auto bad_type = call(plugin, "read_file", {{"path", 5}});
  ASSERT_FALSE(bad_type);
  EXPECT_NE(bad_type.error().find("invalid type: integer `5`, expected a string"), std::string::npos);
  auto bad_data = call(plugin, "write_file", {{"path", (data / "a").string()}, {"data", "not base64!"}});
  ASSERT_FALSE(bad_data);
  EXPECT_NE(bad_data.error().find("base64"), std::string::npos);
  // Undecodable data must not leave an empty file behind.
  EXPECT_FALSE(fs::exists(data / "a"));
  auto unknown = call(plugin, "remove", {{"path", (data / "a").string()}});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), "Command fs|remove not found");
}

TEST_F(FsFixture, OpenAndWriteThroughAHandle) {
  auto rid = call(plugin, "open", {{"path", (data / "log.txt").string()},
                                   {"options", {{"write", true}, {"create", true}, {"truncate", true}}}});
  ASSERT_TRUE(rid) << rid.error();
  auto n = call(plugin, "write", {{"rid", rid.value()}, {"data", base64_encode("one ")}});
  ASSERT_TRUE(n) << n.error();
  // Counts decoded bytes: "one " is 4, while its base64 text is 8 characters long.
  EXPECT_EQ(n.value(), 4);
  ASSERT_TRUE(call(plugin, "write", {{"rid", rid.value()}, {"data", base64_encode("two")}}));
  // The second write continues where the first ended, and both are visible to another reader while
  // the handle is still open.
  EXPECT_EQ(read_file(data / "log.txt"), "one two");
  EXPECT_TRUE(plugin.close_handle(rid.value().get<std::uint32_t>()));
  // The data is valid, so the failure is down to the closed `rid`.
  EXPECT_FALSE(call(plugin, "write", {{"rid", rid.value()}, {"data", "eA=="}}));
  EXPECT_FALSE(call(plugin, "open", {{"path", (outside / "x").string()}, {"options", {{"write", true}, {"create", true}}}}));
  EXPECT_FALSE(fs::exists(outside / "x"));
}

}  // namespace
