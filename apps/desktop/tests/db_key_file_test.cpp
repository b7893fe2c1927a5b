/*
 * Exercises the key file on a real temporary folder: how a key is created, read back, refused and
 * protected from being replaced. The KeyFileTest cases call get_or_create_key or write_key_file
 * below root_ and then look at the disk as well as at the result, since files left untouched
 * matter as much as the error text. The later tests cover folder validation, derived paths and hex
 * output with fixed inputs and expected values.
 */
#include <sys/stat.h>

#include "db/key_file.hpp"
#include "db/paths.hpp"
#include "db_test_support.hpp"

namespace tallowind::db {
namespace {

using namespace testing;

class KeyFileTest : public TempDirTest {
 protected:
  fs::path app() const { return root_ / "app"; }
  fs::path key_path() const { return key_file_path(app()); }
};

TEST_F(KeyFileTest, NewKeyIsWrittenOnceWithOwnerOnlyPermissions) {
  // A leftover under this name must neither block the first write nor survive it, as the last
  // check on this file shows.
  write_file(app() / ".dbkey.tmp", "stale leftover of a crashed write");
  auto key = get_or_create_key(app(), {default_data_dir(app())});
  ASSERT_TRUE(key.ok()) << key.error();
  EXPECT_EQ(key.value().text().size(), 64u);
  EXPECT_EQ(key.value().text().find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(read_file(key_path()), key.value().text());  // no line break, nothing else
  EXPECT_EQ(mode_of(key_path()), 0600u);
  EXPECT_FALSE(fs::exists(app() / ".dbkey.tmp"));

  // The second call has to return the stored key; a different one could not open a database
  // encrypted with the first.
  auto again = get_or_create_key(app(), {default_data_dir(app())});
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value().text(), key.value().text());
}

TEST_F(KeyFileTest, StoredKeyFormsAreAcceptedOrRefused) {
  const std::string digits = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  std::string upper = digits;
  // std::toupper is undefined for negative values, and plain char may be signed, hence the inner
  // cast.
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Several refused rows still hold 64 characters, so a length check alone would accept them: "g"
  // plus 63 digits, or 32 digits, a blank and 31 digits.
  struct Case {
    const char* what;
    std::string content;
    std::string expect;  // the key, or the error text
    bool ok;
  } cases[] = {
      {"exact", digits, digits, true},
      {"trailing line break", digits + "\n", digits, true},
      {"blanks around", "  \t" + digits + " \r\n", digits, true},
      {"upper case kept", upper, upper, true},
      {"63 digits", digits.substr(1), kMalformedKey, false},
      {"65 digits", digits + "0", kMalformedKey, false},
      {"a g among 64", "g" + digits.substr(1), kMalformedKey, false},
      {"empty file", "", kMalformedKey, false},
      {"inner blank", digits.substr(0, 32) + " " + digits.substr(33), kMalformedKey, false},
      {"not UTF-8", std::string("\xff\xfe") + digits.substr(2), "stream did not contain valid UTF-8", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(key_path(), c.content);
    // With no data folders listed, the outcome depends on the key file alone.
    auto key = get_or_create_key(app(), {});
    EXPECT_EQ(key.ok(), c.ok);
    EXPECT_EQ(key.ok() ? key.value().text() : key.error(), c.expect);
    EXPECT_EQ(read_file(key_path()), c.content) << "the key file must never be rewritten";
  }
}

TEST_F(KeyFileTest, UnreadableKeyFileGivesTheSystemErrorAndMakesNoKey) {
  // A folder here makes the read fail for a reason other than absence, so it must not be taken for
  // a missing key and lead to a new one.
  fs::create_directories(key_path());  // a folder where the file should be
  auto key = get_or_create_key(app(), {});
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.error(), "Is a directory (os error 21)");
  EXPECT_TRUE(fs::is_directory(key_path()));
  EXPECT_FALSE(fs::exists(app() / ".dbkey.tmp"));
}

TEST_F(KeyFileTest, MissingKeyWithAnExistingDatabaseMakesNoNewKey) {
  const fs::path data = root_ / "custom";
  write_file(database_file(data), "encrypted bytes that only the lost key opens");
  // The second list puts a folder without a database first, so the search has to go on past it to
  // find the one in data.
  for (const auto& dirs : {std::vector<fs::path>{data}, std::vector<fs::path>{root_ / "empty", data}}) {
    auto key = get_or_create_key(app(), dirs);
    ASSERT_FALSE(key.ok());
    EXPECT_NE(key.error().find("database key file is missing"), std::string::npos) << key.error();
    EXPECT_NE(key.error().find(database_file(data).string()), std::string::npos);
    EXPECT_FALSE(fs::exists(key_path()));
    EXPECT_FALSE(fs::exists(app() / ".dbkey.tmp"));
    EXPECT_EQ(read_file(database_file(data)), "encrypted bytes that only the lost key opens");
  }
  // An empty file is no database: any key opens it as a new one.
  fs::resize_file(database_file(data), 0);
  EXPECT_TRUE(get_or_create_key(app(), {data}).ok());
}

TEST_F(KeyFileTest, WriteNeverReplacesAnExistingKeyFile) {
  write_file(key_path(), kKeyA);
  auto w = write_key_file(key_path(), kKeyB);
  ASSERT_FALSE(w.ok());
  EXPECT_EQ(w.error(), "File exists (os error 17)");
  EXPECT_EQ(read_file(key_path()), kKeyA);
  EXPECT_FALSE(fs::exists(app() / ".dbkey.tmp"));
}

TEST_F(KeyFileTest, PerAppFolderThatCannotBeCreated) {
  write_file(root_ / "file", "x");
  auto key = get_or_create_key(root_ / "file" / "app", {});
  ASSERT_FALSE(key.ok());
  EXPECT_EQ(key.error(), "Not a directory (os error 20)");
}

// A folder must be absolute and have no component that is exactly "..". Names that merely contain
// two dots, such as "..data", pass, and a lone "." stays in the returned path instead of being
// normalised away.
TEST(DataFolderTest, ValidateDir) {
  struct Case {
    const char* dir;
    bool ok;
  } cases[] = {
      {"/home/u/data", true},  {"/home/u/./data", true}, {"/home/u/..data", true}, {"/home/u/data..", true},
      {"/", true},             {"data", false},          {"./data", false},        {"", false},
      {"/home/../etc", false}, {"/home/u/..", false},    {"/a//../b", false},
  };
  for (const auto& c : cases) {
    auto v = validate_dir(c.dir);
    EXPECT_EQ(v.ok(), c.ok) << c.dir;
    if (v.ok()) EXPECT_EQ(v.value(), fs::path(c.dir));
    else EXPECT_EQ(v.error(), kFolderError);
  }
  // The explicit length 8 keeps the NUL and the "b" in the string; C file calls would stop at the
  // NUL and use "/tmp/a".
  EXPECT_FALSE(validate_dir(std::string("/tmp/a\0b", 8)).ok());
}

TEST(DataFolderTest, DefaultFoldersDeriveFromThePerAppFolder) {
  const fs::path app = "/home/u/.local/share/com.holbrecken.tallowind";
  EXPECT_EQ(default_data_dir(app), "/home/u/.local/share/com.holbrecken.tallowind/tallowind");
  EXPECT_EQ(key_file_path(app), "/home/u/.local/share/com.holbrecken.tallowind/.dbkey");
}

TEST(HexTest, LowerCaseWithLeadingZeros) {
  const std::uint8_t bytes[] = {0x00, 0x0f, 0xa0, 0xff};
  // Two digits per byte keep the text unambiguous: without padding, 0x00 0x0f would give "0f", the
  // same as the single byte 0x0f.
  EXPECT_EQ(to_hex(bytes), "000fa0ff");
  EXPECT_EQ(to_hex({}), "");
}

}  // namespace
}  // namespace tallowind::db
