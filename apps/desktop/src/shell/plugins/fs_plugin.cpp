/*
 * Serves the page's file commands and holds the files it has opened. A command enters through
 * handle, which passes it to run and sends back whatever run returns, so the command methods just
 * return a value or an error. They read their arguments first, turn the path into a resolved one
 * through scope_, and then touch the disk. read_file and write_file finish in one call, while open
 * stores a descriptor in handles_ under a new id that write and close_handle look up later.
 */
#include "shell/plugins/fs_plugin.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shell/plugins/support.hpp"

namespace tallowind::shell::plugins {

namespace fs = std::filesystem;

namespace {

Error os_fail(std::string_view what, const fs::path& path, int err) {
  return fail("failed to " + std::string(what) + " " + path.string() + ": " + os_error(err));
}

// 0, or the errno of the failed write.
int write_all(int fd, std::string_view bytes) {
  // write may take fewer bytes than offered, so the loop drops what was taken and offers the rest:
  // if 4 of 10 bytes go out, the next call gets 6. An interrupted call wrote nothing and is
  // repeated. Empty input returns 0 without a call.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Opens without following a final symlink and without blocking on a FIFO, and insists on a
// regular file so a device or pipe cannot hang the main thread.
Result<Fd> open_regular(const fs::path& path, int flags, mode_t mode, std::string_view what) {
  Fd fd(::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, mode));
  if (!fd) return os_fail(what, path, errno);
  struct stat st {};
  // Checked on the open descriptor, not the path, so the answer is about the file that was opened.
  // A directory opens without error under O_RDONLY and is caught here.
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return fail("failed to " + std::string(what) + " " + path.string() + ": " +
                (S_ISDIR(st.st_mode) ? os_error(EISDIR) : std::string("not a regular file")));
  }
  fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

Result<std::string> read_whole_file(const fs::path& path, std::uint64_t max_bytes) {
  auto fd = open_regular(path, O_RDONLY, 0, "read");
  if (!fd) return Error{fd.error()};
  struct stat st {};
  if (fstat(fd->get(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > max_bytes)
    return fail("failed to read " + path.string() + ": the file has " + std::to_string(st.st_size) + " bytes, more than " +
                std::to_string(max_bytes));
  std::string out;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd->get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return os_fail("read", path, errno);
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

Result<void> write_file_atomically(const fs::path& path, std::string_view bytes) {
  struct stat old {};
  // lstat looks at the name itself, so a link is seen as a link; the rename below would replace
  // the link and leave its target untouched.
  bool exists = ::lstat(path.c_str(), &old) == 0;
  if (exists && S_ISLNK(old.st_mode)) return fail("failed to write " + path.string() + ": it is a symbolic link");
  if (exists && S_ISDIR(old.st_mode)) return os_fail("write", path, EISDIR);
  if (exists && !S_ISREG(old.st_mode)) return fail("failed to write " + path.string() + ": not a regular file");

  // The temporary file sits beside the target because rename is atomic only within one file
  // system.
  fs::path temp = path.parent_path() / ("." + path.filename().string() + ".tmp-" + random_hex(6));
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (!fd) return os_fail("write", path, errno);
  // err arrives as a copy, so closing and unlinking cannot overwrite the errno that gets reported.
  // Failures after this point go through here, or the temporary file would stay behind.
  auto fail_with = [&](int err) -> Result<void> {
    fd.reset();
    ::unlink(temp.c_str());
    return os_fail("write", path, err);
  };
  // The umask may have cut the 0666 given to open, so an existing file's permission bits are set
  // again; the mask drops the file type, 0100640 becoming 0640. A new file keeps what the umask
  // left.
  if (exists && fchmod(fd.get(), old.st_mode & 07777) != 0) return fail_with(errno);
  if (int err = write_all(fd.get(), bytes)) return fail_with(err);
  // The data must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file. close also comes first, since it can still report a write error.
  if (fsync(fd.get()) != 0) return fail_with(errno);
  if (fd.close() != 0) return fail_with(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail_with(errno);
  return {};
}

FsPlugin::FsPlugin(std::shared_ptr<FsScope> scope) : scope_(std::move(scope)) {}

FsPlugin::~FsPlugin() = default;

void FsPlugin::setup(PluginContext& ctx) {
  if (!ctx.settings.app_data_dir.empty()) scope_->add_folder(ctx.settings.app_data_dir / "tallowind");
}

void FsPlugin::handle(Call call) {
  auto result = run(call);
  call.reply(std::move(result));
}

Result<nlohmann::json> FsPlugin::run(const Call& call) {
  if (call.command == "read_file") return read_file(call.args);
  if (call.command == "write_file") return write_file(call.args);
  if (call.command == "open") return open(call.args);
  if (call.command == "write") return write(call.args);
  return command_not_found("fs", call.command);
}

Result<nlohmann::json> FsPlugin::read_file(const nlohmann::json& raw) {
  Args args("read_file", raw);
  auto path = args.string("path");
  if (!path) return Error{path.error()};
  auto max_bytes = args.opt_integer("maxBytes");
  if (!max_bytes) return Error{max_bytes.error()};
  auto resolved = scope_->resolve(path.value());
  if (!resolved) return Error{resolved.error()};
  // A missing or negative maxBytes means no limit.
  auto bytes = read_whole_file(resolved.value(), max_bytes.value() && *max_bytes.value() >= 0
                                                     ? static_cast<std::uint64_t>(*max_bytes.value()) : UINT64_MAX);
  if (!bytes) return Error{bytes.error()};
  return nlohmann::json(base64_encode(bytes.value()));
}

Result<nlohmann::json> FsPlugin::write_file(const nlohmann::json& raw) {
  Args args("write_file", raw);
  auto path = args.string("path");
  if (!path) return Error{path.error()};
  auto bytes = args.bytes("data");
  if (!bytes) return Error{bytes.error()};
  auto resolved = scope_->resolve(path.value());
  if (!resolved) return Error{resolved.error()};
  if (auto w = write_file_atomically(resolved.value(), bytes.value()); !w) return Error{w.error()};
  return nlohmann::json(nullptr);
}

Result<nlohmann::json> FsPlugin::open(const nlohmann::json& raw) {
  Args args("open", raw);
  auto path = args.string("path");
  if (!path) return Error{path.error()};
  nlohmann::json options = nlohmann::json::object();
  if (const auto* o = args.find("options")) {
    if (!o->is_object()) return args.mistyped("options", *o, "a map");
    options = *o;
  }
  Args opt("open", options);
  auto read = opt.opt_bool("read", false);
  auto write = opt.opt_bool("write", false);
  auto append = opt.opt_bool("append", false);
  auto truncate = opt.opt_bool("truncate", false);
  auto create = opt.opt_bool("create", false);
  auto create_new = opt.opt_bool("createNew", false);
  for (auto* r : {&read, &write, &append, &truncate, &create, &create_new})
    if (!*r) return Error{r->error()};
  // Without write or append the file is opened for reading, even with empty options. {append:
  // true} alone gives O_WRONLY | O_APPEND, and {read: true, append: true} gives O_RDWR | O_APPEND.
  bool wants_write = write.value() || append.value();
  bool wants_read = read.value() || !wants_write;
  if ((truncate.value() || create.value() || create_new.value()) && !wants_write)
    return fail("open: truncate and create need write or append");
  if (handles_.size() >= kMaxHandles)
    return fail("too many open files (" + std::to_string(kMaxHandles) + "); close one first");

  // The resolved path is opened, not the page's text, so the scope's decision is about the same
  // path that reaches open_regular.
  auto resolved = scope_->resolve(path.value());
  if (!resolved) return Error{resolved.error()};
  int flags = wants_read && wants_write ? O_RDWR : wants_write ? O_WRONLY : O_RDONLY;
  if (append.value()) flags |= O_APPEND;
  if (truncate.value()) flags |= O_TRUNC;
  if (create.value()) flags |= O_CREAT;
  // O_EXCL needs O_CREAT, so createNew sets both and fails when the file exists, whether or not
  // create was given.
  if (create_new.value()) flags |= O_CREAT | O_EXCL;
  auto fd = open_regular(resolved.value(), flags, 0666, "open");
  if (!fd) return Error{fd.error()};
  std::uint32_t rid = next_rid_++;
  handles_[rid] = std::move(fd.value());
  return nlohmann::json(rid);
}

Result<nlohmann::json> FsPlugin::write(const nlohmann::json& raw) {
  Args args("write", raw);
  auto rid = args.integer("rid");
  if (!rid) return Error{rid.error()};
  auto bytes = args.bytes("data");
  if (!bytes) return Error{bytes.error()};
  auto it = handles_.find(static_cast<std::uint32_t>(rid.value()));
  // The cast above can wrap: 4294967297 becomes 1 and would find handle 1, so the range is tested
  // on the uncut value.
  if (rid.value() < 0 || rid.value() > UINT32_MAX || it == handles_.end())
    return fail("no open file with id " + std::to_string(rid.value()));
  if (int err = write_all(it->second.get(), bytes.value())) return fail("failed to write: " + os_error(err));
  return nlohmann::json(bytes.value().size());
}

Result<void> FsPlugin::close_handle(std::uint32_t rid) {
  auto it = handles_.find(rid);
  if (it == handles_.end()) return fail("no open file with id " + std::to_string(rid));
  int rc = it->second.close();
  // The entry goes even when close reports an error, so the id cannot be used again.
  handles_.erase(it);
  if (rc != 0) return fail("failed to close: " + os_error(errno));
  return {};
}

}  // namespace tallowind::shell::plugins
