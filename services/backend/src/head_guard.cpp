/*
 * Stands between a client socket and libsoup and holds back each request head until it is complete
 * and within the limits. The stream's read functions ask Guard::take for ready bytes and, when
 * there are none, read from the socket and pass the result to Guard::feed. feed follows the body
 * framing, so it knows where the next head on the same connection begins. A head that is too large
 * is answered directly on the socket; libsoup then sees the end of the stream, while a Drain
 * discards what the client still sends.
 */
#include "head_guard.hpp"

#include <fcntl.h>
#include <glib-unix.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace backend {

namespace {

constexpr size_t npos = std::string::npos;
constexpr size_t kDrainBytes = 16 << 20;
constexpr guint kDrainSeconds = 10;

std::string lower(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = char(g_ascii_tolower(c));
  return out;
}

// Also drops a trailing carriage return, which stays behind when lines are cut at the newline.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// After the answer to a refused head, the rest of what the client sends is read and dropped for a
// while: closing with unread input would reset the connection, and the answer with it.
struct Drain {
  int fd;
  size_t left = kDrainBytes;
  GSource* reader = nullptr;
  GSource* timer = nullptr;
  // Frees the Drain, so nothing may touch it afterwards. The other source is destroyed so that it
  // cannot fire on freed memory; the firing one is removed by its callback's return value.
  void finish(GSource* firing) {
    for (GSource* s : {reader, timer})
      if (s && s != firing) g_source_destroy(s);
    // These references come from creating the sources; the main context holds its own for as long
    // as they are attached.
    for (GSource* s : {reader, timer})
      if (s) g_source_unref(s);
    ::close(fd);
    delete this;
  }
  static gboolean on_input(gint fd, GIOCondition, gpointer data) {
    auto* d = static_cast<Drain*>(data);
    char buf[64 << 10];
    for (;;) {
      ssize_t r = ::read(fd, buf, sizeof buf);
      // Strictly less, so left never reaches 0: with 100 bytes left, a read of 100 ends the drain.
      if (r > 0 && size_t(r) < d->left) {
        d->left -= size_t(r);
        continue;
      }
      // Nothing to read for now, so the source stays attached and waits. GSocket keeps its
      // descriptor non-blocking and a duplicate shares that flag, so this read does not stall the
      // main loop.
      if (r < 0 && (errno == EAGAIN || errno == EINTR)) return G_SOURCE_CONTINUE;
      break;  // the client is done, or has sent more than is worth reading
    }
    d->finish(d->reader);
    return G_SOURCE_REMOVE;
  }
  static gboolean on_timeout(gpointer data) {
    auto* d = static_cast<Drain*>(data);
    d->finish(d->timer);
    return G_SOURCE_REMOVE;
  }
};

// Sorts what a client sends into bytes libsoup may read now and the head still being gathered,
// which libsoup sees only once it is whole and within the limit.
class Guard {
 public:
  Guard(const HeadLimits& limits, int fd, GMainContext* context) : limits_(limits), fd_(fd), context_(context) {}

  // Copies ready bytes: their number, 0 for the end (after a refusal), -1 when none are ready.
  gssize take(void* buf, size_t count) {
    if (pos_ < ready_.size()) {
      const size_t n = std::min(count, ready_.size() - pos_);
      std::memcpy(buf, ready_.data() + pos_, n);
      pos_ += n;
      if (pos_ == ready_.size()) {
        ready_.clear();
        pos_ = 0;
      }
      return gssize(n);
    }
    // Bytes that were ready before a refusal are handed out first, and only then does the end of
    // the stream show.
    return refused_ ? 0 : -1;
  }
  // A refusal counts as readable because take can report the end at once; otherwise libsoup would
  // wait for input that is no longer passed on.
  bool readable() const { return pos_ < ready_.size() || refused_; }

  // Splits the input by state and may be given any cut of the stream, even in the middle of a
  // line. Bodies and chunk framing pass through unchanged; only heads are held back. After a
  // refusal the input is ignored.
  void feed(const char* p, size_t n) {
    while (n > 0 && !refused_) {
      if (state_ == kHead) {
        const size_t before = head_.size();
        head_.append(p, n);
        n = 0;
        const size_t end = head_end(before);
        // The limit applies to the head, not to what arrived with it. With max_head 100, a head of
        // 80 followed by 500 body bytes passes, 90 bytes without an empty line wait for more, and
        // 101 are refused.
        if (end == npos || end > limits_.max_head) {
          if (head_.size() > limits_.max_head) refuse();
          return;
        }
        // What follows the head is saved before the cut, and begin_body must read head_ before it
        // is cleared. The rest is then fed again under the new state.
        std::string rest = head_.substr(end);
        head_.resize(end);
        begin_body();
        ready_ += head_;
        head_.clear();
        feed(rest.data(), rest.size());
        return;
      }
      if (state_ == kBody || state_ == kChunkData) {
        // With 10 body bytes left and 25 at hand, 10 pass through and the other 15 start the next
        // head.
        const size_t k = size_t(std::min<uint64_t>(left_, n));
        ready_.append(p, k);
        p += k;
        n -= k;
        left_ -= k;
        if (left_ == 0) state_ = state_ == kBody ? kHead : kChunkEnd;
        continue;
      }
      // a line of chunked framing: a chunk's size, the end of its data, or a trailer
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', n));
      const size_t k = nl ? size_t(nl - p) + 1 : n;
      // Only the first 64 bytes of a line are kept to interpret it, so a long chunk extension or
      // trailer takes no extra memory here; the full line still goes to libsoup.
      if (line_.size() < 64) line_.append(p, std::min<size_t>(k, 64 - line_.size()));
      ready_.append(p, k);
      p += k;
      n -= k;
      if (nl) end_line();
    }
  }

 private:
  enum State { kHead, kBody, kChunkSize, kChunkData, kChunkEnd, kTrailer };

  // Where the head ends (after its empty line), searching from the bytes just added.
  size_t head_end(size_t from) const {
    // Steps back three bytes because the ending may be split between reads, with "\r\n\r" in one
    // and "\n" in the next. Lines that end in a bare newline are accepted too.
    for (size_t i = from >= 3 ? from - 3 : 0;;) {
      const size_t nl = head_.find('\n', i);
      if (nl == npos) return npos;
      if (nl + 1 < head_.size() && head_[nl + 1] == '\n') return nl + 2;
      if (nl + 2 < head_.size() && head_[nl + 1] == '\r' && head_[nl + 2] == '\n') return nl + 3;
      i = nl + 1;
    }
  }

  // How the body after the head is framed, as libsoup reads it: chunked before a length.
  void begin_body() {
    uint64_t length = 0;
    bool chunked = false;
    // The search starts at the first newline, so the request line is skipped and not taken for a
    // header.
    for (size_t start = head_.find('\n'); start != npos && start + 1 < head_.size();) {
      const size_t end = head_.find('\n', start + 1);
      if (end == npos) break;
      std::string_view line(head_.data() + start + 1, end - start - 1);
      start = end;
      const size_t colon = line.find(':');
      if (colon == npos) continue;
      const std::string name = lower(trim(line.substr(0, colon)));
      const std::string_view value = trim(line.substr(colon + 1));
      if (name == "content-length") length = std::strtoull(std::string(value).c_str(), nullptr, 10);
      else if (name == "transfer-encoding" && lower(value).find("chunked") != npos) chunked = true;
    }
    // Without chunked framing or a positive length there is no body, and the next byte already
    // belongs to another head.
    state_ = chunked ? kChunkSize : length > 0 ? kBody : kHead;
    left_ = length;
  }

  void end_line() {
    const bool empty = line_ == "\n" || line_ == "\r\n";
    if (state_ == kChunkSize) {
      // The size is hexadecimal, and parsing stops at the line ending or an extension: "1a\r\n"
      // means 26 bytes of data. "0\r\n" leads to the trailers, whose empty line ends the body.
      left_ = std::strtoull(line_.c_str(), nullptr, 16);
      state_ = left_ > 0 ? kChunkData : kTrailer;
    } else if (state_ == kChunkEnd) {
      state_ = kChunkSize;
    } else if (state_ == kTrailer && empty) {
      state_ = kHead;
    }
    line_.clear();
  }

  // Answers the head itself and ends the connection: libsoup reads the end of the stream next.
  void refuse() {
    const size_t line_end = head_.find('\n');
    // A first line that is unfinished or longer than max_line gives 414; otherwise the headers are
    // what is too large, and the answer is 431.
    const bool uri = line_end == npos || line_end > limits_.max_line;
    refused_ = true;
    // Swapping with an empty string gives the memory back, which clear() need not do.
    std::string().swap(head_);
    const std::string body = uri ? R"({"code":"PGRST414","message":"request URI is too long","details":null,"hint":null})"
                                 : R"({"code":"PGRST431","message":"request headers are too large","details":null,"hint":null})";
    std::string answer = uri ? "HTTP/1.1 414 Request-URI Too Long\r\n" : "HTTP/1.1 431 Request Header Fields Too Large\r\n";
    if (*limits_.server) answer += std::string("Server: ") + limits_.server + "\r\n";
    answer += "Content-Type: application/json; charset=utf-8\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n"
              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // A descriptor of our own keeps the socket open after libsoup closes its one.
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    // Without a descriptor no answer can be sent, but refused_ is already set, so the connection
    // still ends.
    if (fd < 0) return;
    (void)!::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    auto* d = new Drain{fd};
    d->reader = g_unix_fd_source_new(fd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR));
    g_source_set_callback(d->reader, G_SOURCE_FUNC(Drain::on_input), d, nullptr);
    d->timer = g_timeout_source_new_seconds(kDrainSeconds);
    g_source_set_callback(d->timer, Drain::on_timeout, d, nullptr);
    // Attached only once both sources are set up, because whichever fires first makes finish
    // release them both.
    g_source_attach(d->reader, context_);
    g_source_attach(d->timer, context_);
  }

  HeadLimits limits_;
  // Borrowed from the connection's socket, which the guarded stream keeps alive, and not closed
  // here.
  int fd_;
  GMainContext* context_;
  State state_ = kHead;
  std::string head_;
  std::string ready_;
  size_t pos_ = 0;
  // Bytes still to come in the current body or, with chunked framing, in the current chunk.
  uint64_t left_ = 0;
  std::string line_;
  bool refused_ = false;
};

// The guard as the input stream libsoup reads, pollable as libsoup needs.
struct GuardStream {
  // GObject casts between the types by address, so the parent must stay the first member.
  GFilterInputStream parent_instance;
  Guard* guard;
};
struct GuardStreamClass {
  GFilterInputStreamClass parent_class;
};

void guard_stream_pollable_init(GPollableInputStreamInterface* iface);
G_DEFINE_TYPE_WITH_CODE(GuardStream, guard_stream, G_TYPE_FILTER_INPUT_STREAM,
                        G_IMPLEMENT_INTERFACE(G_TYPE_POLLABLE_INPUT_STREAM, guard_stream_pollable_init))

Guard* guard_of(gpointer stream) { return reinterpret_cast<GuardStream*>(stream)->guard; }
GInputStream* base_of(gpointer stream) { return g_filter_input_stream_get_base_stream(G_FILTER_INPUT_STREAM(stream)); }

// Loops because a socket read may bring only part of a head, which leaves nothing to hand out.
// Returning 0 at that point would look like the end of the stream.
gssize guard_read(GInputStream* stream, void* buf, gsize count, GCancellable* cancellable, GError** error) {
  char chunk[16 << 10];
  for (;;) {
    if (gssize n = guard_of(stream)->take(buf, count); n >= 0) return n;
    const gssize r = g_input_stream_read(base_of(stream), chunk, sizeof chunk, cancellable, error);
    if (r <= 0) return r;
    guard_of(stream)->feed(chunk, size_t(r));
  }
}

gssize guard_read_nonblocking(GPollableInputStream* stream, void* buf, gsize count, GError** error) {
  char chunk[16 << 10];
  for (;;) {
    if (gssize n = guard_of(stream)->take(buf, count); n >= 0) return n;
    const gssize r =
        g_pollable_input_stream_read_nonblocking(G_POLLABLE_INPUT_STREAM(base_of(stream)), chunk, sizeof chunk, nullptr, error);
    // When the socket has nothing more, the would-block error goes on to libsoup, and the partial
    // head waits in the guard for the next call.
    if (r <= 0) return r;
    guard_of(stream)->feed(chunk, size_t(r));
  }
}

gboolean guard_can_poll(GPollableInputStream* stream) {
  GInputStream* base = base_of(stream);
  return G_IS_POLLABLE_INPUT_STREAM(base) && g_pollable_input_stream_can_poll(G_POLLABLE_INPUT_STREAM(base));
}

gboolean guard_is_readable(GPollableInputStream* stream) {
  return guard_of(stream)->readable() || g_pollable_input_stream_is_readable(G_POLLABLE_INPUT_STREAM(base_of(stream)));
}

GSource* guard_create_source(GPollableInputStream* stream, GCancellable* cancellable) {
  // Bytes already held by the guard do not make the socket readable again, so a zero timeout wakes
  // libsoup at once; polling the socket could wait for input that never comes.
  GSource* child = guard_of(stream)->readable()
                       ? g_timeout_source_new(0)
                       : g_pollable_input_stream_create_source(G_POLLABLE_INPUT_STREAM(base_of(stream)), nullptr);
  GSource* source = g_pollable_source_new_full(stream, child, cancellable);
  // The pollable source holds its own reference to the child.
  g_source_unref(child);
  return source;
}

void guard_finalize(GObject* object) {
  delete guard_of(object);
  G_OBJECT_CLASS(guard_stream_parent_class)->finalize(object);
}

void guard_stream_class_init(GuardStreamClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = guard_finalize;
  G_INPUT_STREAM_CLASS(klass)->read_fn = guard_read;
}

void guard_stream_init(GuardStream* stream) { stream->guard = nullptr; }

void guard_stream_pollable_init(GPollableInputStreamInterface* iface) {
  iface->can_poll = guard_can_poll;
  iface->is_readable = guard_is_readable;
  iface->create_source = guard_create_source;
  iface->read_nonblocking = guard_read_nonblocking;
}

}  // namespace

// Returns a new reference that the caller owns. Only input goes through the guard; output goes
// straight to the connection's stream.
GIOStream* guard_connection(GSocketConnection* conn, const HeadLimits& limits, GMainContext* context) {
  GIOStream* io = G_IO_STREAM(conn);
  auto* in = static_cast<GuardStream*>(g_object_new(guard_stream_get_type(), "base-stream",
                                                    g_io_stream_get_input_stream(io), "close-base-stream", FALSE, nullptr));
  // Set right after construction, because guard_stream_init leaves the pointer null and the read
  // functions use it unchecked.
  in->guard = new Guard(limits, g_socket_get_fd(g_socket_connection_get_socket(conn)), context);
  GIOStream* guarded = g_simple_io_stream_new(G_INPUT_STREAM(in), g_io_stream_get_output_stream(io));
  g_object_unref(in);
  // The socket closes with the connection, once libsoup lets go of the guarded stream.
  g_object_set_data_full(G_OBJECT(guarded), "tallowind-connection", g_object_ref(conn), g_object_unref);
  return guarded;
}

}  // namespace backend
