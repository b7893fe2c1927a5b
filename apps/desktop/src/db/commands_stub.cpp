// Placeholder until the encrypted database lands: every command reports no open database.
#include "db/commands.hpp"

namespace tallowind::db {

// DbState holds a unique_ptr to OpenDatabase, and destroying that pointer needs the complete type,
// so an empty definition stands here ahead of the defaulted constructor and destructor. The
// commands below neither take the lock nor touch the pointer.
struct OpenDatabase {};
DbState::DbState() = default;
DbState::~DbState() = default;

namespace {
constexpr const char* kNotInitialized = "db not initialized - call db_init first";
}

Result<void> db_init(const std::filesystem::path&, DbState&, const std::optional<std::string>&) {
  return fail(kNotInitialized);
}
Result<nlohmann::json> db_query(DbState&, const std::string&, const nlohmann::json&) {
  return fail(kNotInitialized);
}
Result<void> db_execute(DbState&, const std::string&, const nlohmann::json&) { return fail(kNotInitialized); }
Result<void> db_relocate(const std::filesystem::path&, DbState&, const std::optional<std::string>&) {
  return fail(kNotInitialized);
}

}  // namespace tallowind::db
