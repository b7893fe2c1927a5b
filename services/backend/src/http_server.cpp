/*
 * Serves HTTP from one main loop thread and runs the handler on a pool of workers. A connection
 * passes the head guard into libsoup; the request is copied, its message paused and a job queued;
 * a worker turns the job into a Response, which goes back to the loop thread to be sent. While the
 * loop runs, workers only pass the message pointer along and leave the libsoup calls to that
 * thread. The queue and the stop flag share one mutex. Stopping drains the queue first, then ends
 * the loop, then takes the listeners down.
 */
#include "http_server.hpp"

#include "head_guard.hpp"
#include "http_client.hpp"
#include "pg.hpp"

#include <libsoup/soup.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace backend {

namespace {
// Key of the mark that on_finished puts on a message; deliver looks for it before touching the
// message again.
const char* kFinished = "tallowind-finished";

// Writing the headers of a 204 drops any length, which leaves libsoup taking the answer for one
// that ends with the connection: it would close it under a client that sends its next request there.
void keep_alive_without_body(SoupServerMessage* msg, gpointer) {
  soup_message_headers_set_encoding(soup_server_message_get_response_headers(msg), SOUP_ENCODING_NONE);
}

// Fills in the answer but does not send it: libsoup does that when the handler returns, or after
// the unpause in deliver.
void apply(SoupServerMessage* msg, const Response& r) {
  soup_server_message_set_status(msg, guint(r.status), nullptr);
  SoupMessageHeaders* h = soup_server_message_get_response_headers(msg);
  // Append, not replace, so a header listed twice goes out twice, as Set-Cookie needs.
  for (const auto& [k, v] : r.headers) soup_message_headers_append(h, k.c_str(), v.c_str());
  // Three cases: a type or a body sends both; a bare 204 or 304 has no body by definition; any
  // other empty answer, such as Response::empty(200), states a length of 0 so that the client does
  // not wait for more. The body is copied because the Response may be gone before libsoup writes
  // it.
  if (!r.content_type.empty() || !r.body.empty())
    soup_server_message_set_response(msg, r.content_type.empty() ? "application/octet-stream" : r.content_type.c_str(),
                                     SOUP_MEMORY_COPY, r.body.data(), r.body.size());
  else if (r.status == 204 || r.status == 304)
    g_signal_connect(msg, "wrote-headers", G_CALLBACK(keep_alive_without_body), nullptr);
  else
    soup_message_headers_set_content_length(h, 0);
}

Response target_too_long() {
  Response r = Response::json(414, {{"code", "PGRST414"}, {"message", "request URI is too long"},
                                    {"details", nullptr}, {"hint", nullptr}});
  r.headers.push_back({"Access-Control-Allow-Origin", "*"});
  return r;
}

// libsoup keeps a connection open after an answer only while it has a listener of its own; the
// port's connections come through the head guard instead, so it gets one that nobody can reach:
// a local socket with a name the kernel makes up.
bool listen_unreachable(SoupServer* server, GError** error) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sa_family_t family = AF_UNIX;
  // Binding with nothing but the address family is what makes Linux pick the name; a longer length
  // would bind a name of our own.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&family), sizeof family) != 0 || ::listen(fd, 1) != 0) {
    // errno is read before close, which could overwrite it.
    g_set_error_literal(error, G_IO_ERROR, g_io_error_from_errno(errno), g_strerror(errno));
    if (fd >= 0) ::close(fd);
    return false;
  }
  // On success the GSocket owns the descriptor and closes it; on failure it is still ours to
  // close.
  GSocket* sock = g_socket_new_from_fd(fd, error);
  if (!sock) {
    ::close(fd);
    return false;
  }
  bool ok = soup_server_listen_socket(server, sock, SoupServerListenOptions(0), error);
  g_object_unref(sock);
  return ok;
}

Response too_large() {
  Response r = Response::json(413, {{"code", "PGRST413"}, {"message", "request body is too large"},
                                    {"details", nullptr}, {"hint", nullptr}});
  r.headers.push_back({"Access-Control-Allow-Origin", "*"});  // so a browser sees the 413 itself
  return r;
}
}  // namespace

// The options and the handler are set before any thread starts and are only read afterwards, so
// they need no lock; mu guards jobs and stopping.
struct HttpServer::Impl {
  ServerOptions options;
  Handler handler;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  SoupServer* server = nullptr;
  GSocketService* service = nullptr;
  std::thread loop_thread;
  std::vector<std::thread> workers;

  // The message carries the reference taken in on_request, which deliver gives back.
  struct Job {
    Request request;
    SoupServerMessage* msg;
  };
  std::mutex mu;
  std::condition_variable cv;
  std::deque<Job> jobs;
  bool stopping = false;

  struct Delivery {
    Impl* impl;
    SoupServerMessage* msg;
    Response response;
  };

  // Runs on the loop thread, as on_finished does, so the mark needs no lock. A client that left
  // while the worker was busy has already finished its message; the answer is then dropped, but
  // the reference and the Delivery are still released.
  static gboolean deliver(gpointer data) {
    auto* d = static_cast<Delivery*>(data);
    if (!g_object_get_data(G_OBJECT(d->msg), kFinished)) {
      apply(d->msg, d->response);
      soup_server_message_unpause(d->msg);
    }
    g_object_unref(d->msg);
    delete d;
    return G_SOURCE_REMOVE;
  }

  static void on_finished(SoupServerMessage* msg, gpointer) {
    g_object_set_data(G_OBJECT(msg), kFinished, GINT_TO_POINTER(1));
  }

  // Refuses a body by its declared length before it is read. With max_body at 1048576, a
  // Content-Length of 1048577 gets 413 and 1048576 passes. A chunked body declares no length and
  // reads as 0 here, so on_request checks the real size again.
  static void on_got_headers(SoupServerMessage* msg, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    goffset len = soup_message_headers_get_content_length(soup_server_message_get_request_headers(msg));
    if (len > goffset(impl->options.max_body)) apply(msg, too_large());
  }

  // Each connection reaches libsoup through the head guard.
  static gboolean on_incoming(GSocketService*, GSocketConnection* conn, GObject*, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    HeadLimits limits;
    // max_head keeps its default, so a target that is too long inside a head of allowed size
    // passes the guard and is refused in on_request.
    limits.max_line = impl->options.max_target;
    // The same name as the server-header in start, so answers from the guard and from libsoup look
    // alike; change both together.
    limits.server = "tallowind-backend";
    GIOStream* guarded = guard_connection(conn, limits, impl->context);
    GSocketAddress* local = g_socket_connection_get_local_address(conn, nullptr);
    GSocketAddress* remote = g_socket_connection_get_remote_address(conn, nullptr);
    GError* error = nullptr;
    // A failed accept concerns this connection alone, so the error is dropped and the service goes
    // on listening.
    if (!soup_server_accept_iostream(impl->server, guarded, local, remote, &error)) g_clear_error(&error);
    g_object_unref(guarded);
    if (local) g_object_unref(local);
    if (remote) g_object_unref(remote);
    return TRUE;
  }

  static void on_request_started(SoupServer*, SoupServerMessage* msg, gpointer data) {
    g_signal_connect(msg, "got-headers", G_CALLBACK(on_got_headers), data);
    g_signal_connect(msg, "finished", G_CALLBACK(on_finished), nullptr);
  }

  static void on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer data) {
    auto* impl = static_cast<Impl*>(data);
    if (soup_server_message_get_status(msg) == 413) return;  // answered in got-headers
    Request req;
    req.method = soup_server_message_get_method(msg);
    req.path = path;
    GUri* uri = soup_server_message_get_uri(msg);
    const char* q = g_uri_get_query(uri);
    req.query = q ? q : "";
    // Path and query are added without the question mark: at a limit of 8192, a path of 100 and a
    // query of 8092 pass, and one more byte gets 414. Returning without a pause lets libsoup send
    // the answer at once.
    if (req.path.size() + req.query.size() > impl->options.max_target) {
      apply(msg, target_too_long());
      return;
    }
    const char* host = soup_server_message_get_remote_host(msg);
    req.remote = host ? host : "";
    soup_message_headers_foreach(
        soup_server_message_get_request_headers(msg),
        [](const char* name, const char* value, gpointer out) {
          auto& headers = *static_cast<std::map<std::string, std::string>*>(out);
          std::string key = name;
          // Header names ignore case, so they are folded here and Request::header can look them up
          // in lower case.
          for (auto& c : key) c = char(g_ascii_tolower(c));
          auto it = headers.find(key);
          if (it == headers.end())
            headers[key] = value;
          else
            it->second += std::string(", ") + value;
        },
        &req.headers);
    SoupMessageBody* body = soup_server_message_get_request_body(msg);
    if (body->length > goffset(impl->options.max_body)) {
      apply(msg, too_large());
      return;
    }
    if (body->length > 0) {
      GBytes* b = soup_message_body_flatten(body);
      gsize n = 0;
      const char* d = static_cast<const char*>(g_bytes_get_data(b, &n));
      req.body.assign(d, n);
      g_bytes_unref(b);
    }
    // The reference keeps the message alive while the job is queued or being worked on, even if
    // the client goes away. The pause keeps libsoup from answering when this function returns.
    g_object_ref(msg);
    soup_server_message_pause(msg);
    {
      std::lock_guard<std::mutex> lock(impl->mu);
      impl->jobs.push_back(Job{std::move(req), msg});
    }
    impl->cv.notify_one();
  }

  // Body of one worker thread. The database connection and the HTTP client live on its stack and
  // serve its jobs one after another, so they need no locking.
  void work() {
    Pg db(options.pg_conninfo, options.pg_user);
    HttpClient http;
    Worker w{&db, &http};
    while (true) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mu);
        cv.wait(lock, [&] { return stopping || !jobs.empty(); });
        // Reached with an empty queue only when stopping is set, so jobs queued before the stop
        // are still answered.
        if (jobs.empty()) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      Response r;
      try {
        // Runs outside the lock, and on several workers at once, so the handler has to stand
        // concurrent calls.
        r = handler(job.request, w);
      } catch (const std::exception& e) {
        // The client gets a fixed text; the exception's own message stays out of the answer.
        r = Response::json(500, {{"code", "internal"}, {"message", "internal error"}});
      }
      // A handler that threw or returned in mid-transaction must not leave it open for the next
      // request on this connection.
      if (db.in_transaction()) (void)db.exec("ROLLBACK");
      auto* d = new Delivery{this, job.msg, std::move(r)};
      g_main_context_invoke(context, deliver, d);
    }
  }
};

HttpServer::HttpServer(ServerOptions options, Handler handler) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->handler = std::move(handler);
}

HttpServer::~HttpServer() { stop(); }

int HttpServer::start() {
  Impl* impl = impl_.get();
  impl->context = g_main_context_new();
  impl->loop = g_main_loop_new(impl->context, FALSE);
  // The soup server and the socket service attach their sources to the thread's default context,
  // so ours has to be in place while they are set up. Each way out of start pops it again.
  g_main_context_push_thread_default(impl->context);
  impl->server = soup_server_new("server-header", "tallowind-backend", nullptr);
  g_signal_connect(impl->server, "request-started", G_CALLBACK(Impl::on_request_started), impl);
  soup_server_add_handler(impl->server, nullptr, Impl::on_request, impl, nullptr);
  GInetAddress* addr = g_inet_address_new_from_string(impl->options.host.c_str());
  if (!addr) {
    g_main_context_pop_thread_default(impl->context);
    throw std::runtime_error("invalid listen address");
  }
  GSocketAddress* sa = g_inet_socket_address_new(addr, guint16(impl->options.port));
  g_object_unref(addr);
  // our own socket, for a listen backlog that takes a burst of a thousand connections
  GError* error = nullptr;
  GSocket* sock = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
  gboolean ok = sock != nullptr;
  if (ok) {
    // The backlog has no effect once the socket listens, so it is set first.
    g_socket_set_listen_backlog(sock, 4096);
    ok = g_socket_bind(sock, sa, TRUE, &error) && g_socket_listen(sock, &error) && listen_unreachable(impl->server, &error);
  }
  int port = 0;
  if (ok) {
    impl->service = g_socket_service_new();
    g_signal_connect(impl->service, "incoming", G_CALLBACK(Impl::on_incoming), impl);
    ok = g_socket_listener_add_socket(G_SOCKET_LISTENER(impl->service), sock, nullptr, &error);
    // With port 0 the kernel chooses, so the real port is read back from the socket.
    if (GSocketAddress* bound = ok ? g_socket_get_local_address(sock, nullptr) : nullptr) {
      port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
      g_object_unref(bound);
    }
  }
  if (sock) g_object_unref(sock);
  g_object_unref(sa);
  g_main_context_pop_thread_default(impl->context);
  if (!ok) {
    std::string m = error ? error->message : "listen failed";
    if (error) g_error_free(error);
    throw std::runtime_error(m);
  }

  // Threads start after the last step that reports a failure, so a failed start leaves none
  // behind.
  for (int i = 0; i < impl->options.workers; ++i) impl->workers.emplace_back([impl] { impl->work(); });
  impl->loop_thread = std::thread([impl] {
    g_main_context_push_thread_default(impl->context);
    g_main_loop_run(impl->loop);
    g_main_context_pop_thread_default(impl->context);
  });
  return port;
}

// Must be called from a thread that is neither a worker nor the loop, since it joins both. A null
// loop means never started or already stopped, so a second call, such as the destructor's, does
// nothing.
void HttpServer::stop() {
  Impl* impl = impl_.get();
  if (!impl || !impl->loop) return;
  {
    std::lock_guard<std::mutex> lock(impl->mu);
    impl->stopping = true;
  }
  impl->cv.notify_all();
  // The loop still runs here, and the workers have to end before the quit is queued: that way
  // their deliveries stand ahead of it.
  for (auto& t : impl->workers) t.join();
  impl->workers.clear();
  // deliveries queued by the workers run before the loop quits
  g_main_context_invoke(
      impl->context, [](gpointer l) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(l));
        return G_SOURCE_REMOVE;
      },
      impl->loop);
  // After a failed start there is no loop thread, and perhaps no service, hence the two checks.
  if (impl->loop_thread.joinable()) impl->loop_thread.join();
  g_main_context_push_thread_default(impl->context);
  if (impl->service) {
    g_socket_service_stop(impl->service);
    g_socket_listener_close(G_SOCKET_LISTENER(impl->service));
    g_object_unref(impl->service);
    impl->service = nullptr;
  }
  soup_server_disconnect(impl->server);
  g_object_unref(impl->server);
  g_main_context_pop_thread_default(impl->context);
  g_main_loop_unref(impl->loop);
  g_main_context_unref(impl->context);
  impl->loop = nullptr;
}

}  // namespace backend
