#pragma once
// Helpers shared by every C++ test suite of the host: a temporary folder, file readers and
// writers, an environment variable for one scope, and a recorder of a call's answer.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace tallowind::test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "tallowind-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    path = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  fs::path operator/(const std::string& name) const { return path / name; }
};

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Writes the file anew, making missing parent folders.
inline void write_file(const fs::path& p, std::string_view data) {
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << data;
}

inline unsigned mode_of(const fs::path& p) {
  struct stat st{};
  ::stat(p.c_str(), &st);
  return st.st_mode & 07777;
}

// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Captures the one answer of a call. An answer given as JSON text is parsed, so that tests
// compare values.
struct Answer {
  int calls = 0;
  bool called = false;
  std::optional<nlohmann::json> value;
  std::string error;
  template <class V>
  void operator()(Result<V> r) {
    called = true;
    ++calls;
    if (!r) {
      error = r.error();
    } else if constexpr (std::is_same_v<V, nlohmann::json>) {
      value = r.value();
    } else {
      std::visit(
          [this](const auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, nlohmann::json>) value = v;
            else value = nlohmann::json::parse(v.text);
          },
          r.value());
    }
  }
};

// A reply (of a plugin call or of a routed call) that records into answer, which must outlive it.
inline auto into(Answer& answer) {
  return [&answer](auto r) { answer(std::move(r)); };
}

}  // namespace tallowind::test
