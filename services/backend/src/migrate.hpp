#pragma once
#include <string>

namespace backend {
class Pg;
// Applies, in order, the steps of <sql_dir>/migrations.json not yet recorded; throws on failure.
void apply_migrations(Pg& db, const std::string& sql_dir);
}  // namespace backend
