// db_relocate: move the database into another data folder without ever deleting or
// overwriting a database file.
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "db/commands.hpp"
#include "db/file_ops.hpp"
#include "db/key_file.hpp"
#include "db/open.hpp"
#include "db/open_database.hpp"
#include "db/paths.hpp"

namespace tallowind::db {

namespace {

namespace fs = std::filesystem;

bool metadata_readable(const fs::path& p) {
  struct stat st{};
  return ::stat(p.c_str(), &st) == 0;
}

bool same_folder(const fs::path& a, const fs::path& b) {
  std::error_code ea, eb;
  auto ca = fs::canonical(a, ea);
  auto cb = fs::canonical(b, eb);
  if (ea && eb) return true;
  return !ea && !eb && ca == cb;
}

// Whether the current database holds user content worth keeping over the target's. Only
// these five tables count; a database that cannot be opened counts as holding content.
bool holds_content(const fs::path& folder, const std::string& key) {
  auto opened = open_and_migrate(folder, key);
  if (!opened) return true;
  for (const char* table : {"goals", "tasks", "habits", "rewards", "blocks"}) {
    std::string sql = std::string("SELECT EXISTS(SELECT 1 FROM ") + table + ")";
    Statement st;
    if (prepare(opened->get(), sql, st) && sqlite3_step(st.get()) == SQLITE_ROW && sqlite3_column_int64(st.get(), 0) > 0)
      return true;
  }
  return false;
}

// Moves the target's database aside as tallowind.db.bak-<ms>, never over an earlier backup.
Result<void> set_aside(const fs::path& target_file) {
  unsigned long long ms = unix_millis();
  for (int attempt = 0;; ++attempt, ++ms) {
    fs::path backup = target_file;
    backup += ".bak-" + std::to_string(ms);
    auto r = rename_no_replace(target_file, backup);
    if (r || attempt >= 1000 || r.error() != os_error(EEXIST)) return r;
  }
}

}  // namespace

Result<void> db_relocate(const fs::path& app_data_dir, DbState& state, const std::optional<std::string>& new_dir) {
  try {
    fs::path target;
    if (new_dir) {
      auto v = validate_dir(*new_dir);
      if (!v) return fail(v.error());
      target = v.value();
    } else {
      target = default_data_dir(app_data_dir);
    }

    StateLock lk(state);
    if (lk.poisoned()) return fail(kPoisoned);
    const fs::path current = state.open ? state.open->folder : default_data_dir(app_data_dir);
    auto key_r = get_or_create_key(app_data_dir, {current, target, default_data_dir(app_data_dir)});
    if (!key_r) return fail(key_r.error());
    const std::string& key = key_r.value().text();

    // From here on the state is empty until the end; the lock keeps anyone from seeing that.
    state.open.reset();

    auto finish = [&](Result<Connection> opened, const fs::path& folder) -> Result<void> {
      state.open = std::make_unique<OpenDatabase>(std::move(opened.value()), folder);
      // The next start opens this folder even if the page forgets it; one that cannot be kept costs
      // only that.
      const bool is_default = !new_dir;
      if (auto kept = keep_chosen_folder(app_data_dir, is_default ? std::nullopt : std::optional<fs::path>(folder)); !kept)
        std::fprintf(stderr, "cannot keep the chosen data folder in %s: %s\n", chosen_folder_file(app_data_dir).c_str(),
                     kept.error().c_str());
      return {};
    };
    auto failure = [&](const std::string& error) -> Result<void> {
      auto reopened = open_and_migrate(current, key);
      if (reopened) state.open = std::make_unique<OpenDatabase>(std::move(reopened.value()), current);
      return fail(error);
    };
    auto open_target = [&]() -> Result<void> {
      auto opened = open_and_migrate(target, key);
      if (!opened) return failure(opened.error());
      return finish(std::move(opened), target);
    };

    if (auto made = create_folder(target); !made) return failure(made.error());

    const fs::path old_file = database_file(current);
    const fs::path target_file = database_file(target);
    if (!metadata_readable(old_file) || same_folder(current, target)) return open_target();

    if (!metadata_readable(target_file)) {
      if (auto copied = copy_new_file(old_file, target_file); !copied) return failure(copied.error());
      return open_target();
    }

    // Both folders hold a database.
    if (!holds_content(current, key)) {
      auto adopted = open_and_migrate(target, key);
      if (adopted) return finish(std::move(adopted), target);
      // A target that does not open (another key, damaged) is set aside like any other.
    }
    if (auto aside = set_aside(target_file); !aside) return failure(aside.error());
    if (auto copied = copy_new_file(old_file, target_file); !copied) return failure(copied.error());
    return open_target();
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("internal error");
  }
}

}  // namespace tallowind::db
