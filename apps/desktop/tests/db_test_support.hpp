#pragma once
// What the database tests share besides the common helpers: a temporary folder per test, keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "test_util.hpp"

namespace tallowind::db::testing {

namespace fs = std::filesystem;

inline const std::string kKeyA(64, 'a');
inline const std::string kKeyB = std::string(63, 'b') + "c";

// A fresh folder per test; SetUp and TearDown may be run again to start over within one test.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp_.emplace();
    root_ = tmp_->path;
  }
  void TearDown() override { tmp_.reset(); }
  std::optional<test::TempDir> tmp_;
  fs::path root_;
};

using test::mode_of;
using test::read_file;
using test::write_file;

}  // namespace tallowind::db::testing
