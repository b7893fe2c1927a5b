#pragma once
// Helpers shared by the host's unit tests.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/result.hpp"

namespace tallowind::test {

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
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

// Captures the one answer of a call.
struct Answer {
  int calls = 0;
  bool called = false;
  std::optional<nlohmann::json> value;
  std::string error;
  void operator()(Result<nlohmann::json> r) {
    called = true;
    ++calls;
    if (r) value = r.value();
    else error = r.error();
  }
};

// A reply that records into answer (which must outlive it).
inline std::function<void(Result<nlohmann::json>)> into(Answer& answer) {
  return [&answer](Result<nlohmann::json> r) { answer(std::move(r)); };
}

}  // namespace tallowind::test
