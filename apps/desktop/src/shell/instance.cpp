/*
 * Lets one process run per data folder and hands later starts over to it. claim tries a file lock
 * in the folder; the winner gets an Instance that owns the locked descriptor, so the lock lasts as
 * long as that object. A loser connects to a socket in the same folder and sends its startup id as
 * one line. That socket exists only after the winner has called listen, so a loser retries until
 * its deadline. On the winner's side each connection is read asynchronously and ends in the raise
 * callback.
 */
#include "shell/instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "common/os_error.hpp"
#include "common/owners.hpp"

namespace tallowind::shell {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// An id of exactly 512 bytes goes out as 513 with its newline; the reader asks for 512, finds no
// newline and keeps them all.
constexpr size_t kMaxStartupId = 512;
// How long a later start keeps asking while the first one is still setting up its socket.
constexpr auto kForwardFor = std::chrono::seconds(10);
constexpr auto kWaitFor = std::chrono::seconds(60);
constexpr auto kStep = std::chrono::milliseconds(50);

// The socket's name: its path, or (a path too long for an address) the same file reached through
// a descriptor of its folder.
struct SocketName {
  std::string name;
  // Must stay open as long as the name is used: a /proc/self/fd path resolves only while its
  // descriptor is open.
  Fd dir;
};

SocketName socket_name(const fs::path& app_data_dir) {
  SocketName out;
  const fs::path file = app_data_dir / ".instance";
  // Strictly smaller leaves room for the terminating zero: with Linux's 108-byte sun_path, a path
  // of 107 bytes fits and one of 108 goes through the descriptor.
  if (file.native().size() < sizeof(sockaddr_un{}.sun_path)) {
    out.name = file.native();
    return out;
  }
  out.dir = Fd(::open(app_data_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  out.name = "/proc/self/fd/" + std::to_string(out.dir.get()) + "/.instance";
  return out;
}

// Hands the startup id to the running one: true once it took it.
bool forward(const fs::path& app_data_dir, const std::string& startup_id) {
  SocketName n = socket_name(app_data_dir);
  Fd s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  n.name.copy(addr.sun_path, sizeof addr.sun_path - 1);
  if (::connect(s.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
  // With an empty id the newline is still sent, so the reader gets a byte and not just a closed
  // connection.
  const std::string msg = startup_id.substr(0, kMaxStartupId) + "\n";
  for (size_t done = 0; done < msg.size();) {
    // Without MSG_NOSIGNAL a peer that has closed would end this process with SIGPIPE; so it is an
    // error, and claim tries again.
    ssize_t w = ::send(s.get(), msg.data() + done, msg.size() - done, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

struct Instance::Impl {
  fs::path app_data_dir;
  Fd lock;
  GSocketService* service = nullptr;
  std::function<void(const std::string&)> raise;

  // The lock member is released after this body, so the listener is closed before another start
  // can get the lock.
  ~Impl() {
    if (service) {
      g_socket_service_stop(service);
      g_socket_listener_close(G_SOCKET_LISTENER(service));
      g_object_unref(service);
    }
  }
};

Instance::~Instance() = default;

namespace {

struct Reading {
  GSocketConnection* connection;
  Instance::Impl* owner;
  char buf[kMaxStartupId + 1];
};

// A failed or empty read still raises the window, with an empty id. "abc\n" arrives as four bytes
// and is cut to "abc".
void on_read(GObject* stream, GAsyncResult* res, gpointer data) {
  auto* r = static_cast<Reading*>(data);
  gssize n = g_input_stream_read_finish(G_INPUT_STREAM(stream), res, nullptr);
  std::string id = n > 0 ? std::string(r->buf, static_cast<size_t>(n)) : std::string();
  if (auto end = id.find('\n'); end != std::string::npos) id.resize(end);
  if (r->owner->raise) r->owner->raise(id);
  g_object_unref(r->connection);
  delete r;
}

gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer owner) {
  // The extra reference keeps the connection open after this handler returns; on_read drops it and
  // frees the Reading.
  auto* r = new Reading{G_SOCKET_CONNECTION(g_object_ref(connection)), static_cast<Instance::Impl*>(owner), {}};
  g_input_stream_read_async(g_io_stream_get_input_stream(G_IO_STREAM(connection)), r->buf, kMaxStartupId,
                            G_PRIORITY_DEFAULT, nullptr, on_read, r);
  return TRUE;
}

}  // namespace

void Instance::listen(std::function<void(const std::string&)> raise) {
  impl_->raise = std::move(raise);
  SocketName n = socket_name(impl_->app_data_dir);
  // The lock is ours, so a socket file left there is a dead start's.
  ::unlink(n.name.c_str());
  GObj<GSocketAddress> addr(g_unix_socket_address_new(n.name.c_str()));
  impl_->service = g_socket_service_new();
  GError* err = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(impl_->service), addr.get(), G_SOCKET_TYPE_STREAM,
                                     G_SOCKET_PROTOCOL_DEFAULT, nullptr, nullptr, &err)) {
    // The window still works; a later start then says it could not reach it.
    g_warning("cannot listen for later starts on %s: %s", n.name.c_str(), err->message);
    g_error_free(err);
    return;
  }
  g_signal_connect(impl_->service, "incoming", G_CALLBACK(on_incoming), impl_.get());
  g_socket_service_start(impl_->service);
}

Result<InstanceClaim> InstanceClaim::claim(const fs::path& app_data_dir, bool wait, const std::string& startup_id) {
  const fs::path lock_file = app_data_dir / ".instance-lock";
  Fd lock(::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock) return fail("cannot open " + lock_file.string() + ": " + os_error(errno));
  const auto until = Clock::now() + (wait ? kWaitFor : kForwardFor);
  for (;;) {
    // The lock is tried before each forward, so a start whose predecessor ends meanwhile becomes
    // the first itself.
    if (::flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
      InstanceClaim out;
      out.first.reset(new Instance());
      out.first->impl_ = std::make_unique<Instance::Impl>();
      out.first->impl_->app_data_dir = app_data_dir;
      out.first->impl_->lock = std::move(lock);
      return out;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return fail("cannot lock " + lock_file.string() + ": " + os_error(errno));
    // An empty claim, with neither first nor refused set, tells the caller that the running one
    // was asked.
    if (!wait && forward(app_data_dir, startup_id)) return InstanceClaim{};
    if (Clock::now() >= until) {
      InstanceClaim out;
      out.refused = "tallowind is already running with the data in " + app_data_dir.string() +
                    (wait ? ", and it did not end" : ", and its window could not be reached");
      return out;
    }
    std::this_thread::sleep_for(kStep);
  }
}

}  // namespace tallowind::shell
