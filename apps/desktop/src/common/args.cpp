/*
 * Parses a call's arguments from JSON text, reads typed values out of the tree and words the
 * errors for both. The typed readers go through lookup, where null is a present value of the wrong
 * type, or through find, where null is the same as absent; that choice decides which error a null
 * gets. Errors about one key all begin with the text from prefix, so their form is changed in one
 * place.
 */
#include "common/args.hpp"

#include "common/base64.hpp"
#include "common/json_text.hpp"
#include "common/utf8.hpp"

namespace tallowind {

using nlohmann::json;

namespace {
constexpr std::size_t kShownStringBytes = 64;
// The default handler makes dump throw on bytes that are not UTF-8; this one writes U+FFFD
// instead, so wording an error does not fail on them.
constexpr auto kReplace = json::error_handler_t::replace;

std::string prefix(std::string_view command, std::string_view key) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: ";
}
}  // namespace

std::string invalid_arg(std::string_view command, std::string_view key, std::string_view reason) {
  if (key.empty()) return "invalid args for command `" + std::string(command) + "`: " + std::string(reason);
  return prefix(command, key) + std::string(reason);
}

Result<json> read_args(std::string_view command, std::string_view text) {
  jsontext::ReadError error;
  auto v = jsontext::parse(text, error);
  // The path is empty when the outermost value itself is at fault, and invalid_arg then words the
  // error for the arguments as a whole.
  if (!v) return fail(invalid_arg(command, error.path, error.reason));
  return v;
}

Error command_not_found(std::string_view name) { return fail("Command " + std::string(name) + " not found"); }

std::string describe_json(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "integer `" + v.dump() + "`";
    case json::value_t::number_float: return "floating point `" + v.dump() + "`";
    case json::value_t::string: {
      const std::string& s = v.get_ref<const std::string&>();
      std::string shown(utf8_head(s, kShownStringBytes));
      // A shorter head means something was cut, so a string of exactly 64 bytes is quoted without
      // dots.
      if (shown.size() < s.size()) shown += "...";
      return "string " + json(std::move(shown)).dump(-1, ' ', false, kReplace);
    }
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

std::string not_an_object_error(std::string_view command, const json& value) {
  return "invalid args for command `" + std::string(command) + "`: invalid type: " + describe_json(value) +
         ", expected a map of arguments";
}

// Arguments that are not an object have no keys, so the readers answer as if the key were absent.
const json* Args::lookup(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

const json* Args::find(std::string_view key) const {
  const json* v = lookup(key);
  return v && !v->is_null() ? v : nullptr;
}

Error Args::missing(std::string_view key) const {
  return fail(prefix(command_, key) + "command " + command_ + " missing required key " + std::string(key));
}

Error Args::mistyped(std::string_view key, const json& v, std::string_view expected) const {
  return fail(prefix(command_, key) + "invalid type: " + describe_json(v) + ", expected " + std::string(expected));
}

// A null is reported as mistyped here ("invalid type: null, expected a string"), not as missing.
Result<std::string> Args::string(std::string_view key) const {
  const json* v = lookup(key);
  if (!v) return missing(key);
  if (!v->is_string()) return mistyped(key, *v, "a string");
  return v->get<std::string>();
}

Result<std::optional<std::string>> Args::opt_string(std::string_view key, std::string_view expected) const {
  const json* v = find(key);
  if (!v) return std::optional<std::string>{};
  if (!v->is_string()) return mistyped(key, *v, expected);
  return std::optional<std::string>{v->get<std::string>()};
}

Result<double> Args::number(std::string_view key) const {
  const json* v = lookup(key);
  if (!v) return missing(key);
  if (!v->is_number()) return mistyped(key, *v, "f64");
  return v->get<double>();
}

Result<bool> Args::opt_bool(std::string_view key, bool fallback) const {
  const json* v = find(key);
  if (!v) return fallback;
  if (!v->is_boolean()) return mistyped(key, *v, "a boolean");
  return v->get<bool>();
}

// Built on opt_integer, so unlike string and number it reports a null as a missing key.
Result<std::int64_t> Args::integer(std::string_view key) const {
  auto v = opt_integer(key);
  if (!v) return Error{v.error()};
  if (!v.value()) return missing(key);
  return *v.value();
}

Result<std::optional<std::int64_t>> Args::opt_integer(std::string_view key) const {
  const json* v = find(key);
  if (!v) return std::optional<std::int64_t>{};
  // Checked first: an unsigned value read as signed would wrap (2^64 - 1 became -1).
  if (v->is_number_unsigned()) {
    // The largest value let through is 2^63 - 1, so the cast below keeps the number; 2^63 is
    // refused with its digits in the message.
    if (v->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
      return fail(prefix(command_, key) + "invalid value: " + describe_json(*v) +
                  ", expected an integer of at most 9223372036854775807");
    return std::optional<std::int64_t>{static_cast<std::int64_t>(v->get<std::uint64_t>())};
  }
  // The JSON library counts unsigned numbers as integers too, so this test has to follow the
  // unsigned one. What gets here is stored signed, such as -5; a real such as 5.0 falls through to
  // the type error.
  if (v->is_number_integer()) return std::optional<std::int64_t>{v->get<std::int64_t>()};
  return mistyped(key, *v, "an integer");
}

// The pointer stays good only as long as the JSON value that Args refers to, which Args does not
// own.
Result<const json*> Args::array(std::string_view key) const {
  const json* v = lookup(key);
  if (!v) return missing(key);
  if (!v->is_array()) return mistyped(key, *v, "a sequence");
  return v;
}

// The result is raw bytes held in a string, zero bytes included. The error leaves out the text
// that was sent.
Result<std::string> Args::bytes(std::string_view key) const {
  auto text = string(key);
  if (!text) return Error{text.error()};
  auto decoded = base64_decode(text.value());
  if (!decoded) return fail(prefix(command_, key) + "not standard base64 text");
  return std::move(*decoded);
}

}  // namespace tallowind
