#pragma once
// Small pieces every plugin uses besides the shared ones (arguments, owners, base64).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <glib-object.h>
#include <nlohmann/json.hpp>

#include "common/args.hpp"
#include "common/base64.hpp"
#include "common/os_error.hpp"
#include "common/owners.hpp"
#include "common/result.hpp"

namespace tallowind::shell::plugins {

using nlohmann::json;

// "Command <plugin>|<command> not found", the answer to a command a plugin does not have.
inline Error command_not_found(std::string_view plugin, std::string_view command) {
  return tallowind::command_not_found(std::string(plugin) + "|" + std::string(command));
}

// Lower-case hex of n random bytes from the system's CSPRNG.
std::string random_hex(std::size_t n);

}  // namespace tallowind::shell::plugins
