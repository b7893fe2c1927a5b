/*
 * Finds, downloads and installs a newer version of the program, using libsoup for the network. The
 * steps hand over through members: check stores a newer release in checked_, download needs it and
 * stores the archive with a copy of that release in downloaded_, and install reads downloaded_,
 * not checked_. Requests outlive the method that starts them, so each carries a heap-allocated
 * operation with a weak copy of alive_, by which its callback learns whether the plugin still
 * exists. setup must run before handle, because it supplies the session, settings and event
 * sender.
 */
#include "shell/plugins/updater_plugin.hpp"

#include <libsoup/soup.h>

#include "shell/plugins/minisign.hpp"
#include "shell/plugins/self_replace.hpp"
#include "shell/plugins/support.hpp"

namespace tallowind::shell::plugins {

using nlohmann::json;

namespace {

// 1 << 20 is 1048576 bytes; a body of exactly that size is still parsed, one byte more is refused.
constexpr std::size_t kManifestLimit = 1u << 20;
constexpr gsize kChunk = 64 * 1024;

// The id becomes the tail of an event name, so the character set leaves out separators such as '/'
// and ':' that the name itself uses.
bool channel_ok(std::string_view c) {
  return !c.empty() && c.size() <= 64 &&
         c.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-") == std::string_view::npos;
}

std::string http_failure(SoupMessage* msg) {
  const char* reason = soup_message_get_reason_phrase(msg);
  return "HTTP " + std::to_string(soup_message_get_status(msg)) + (reason && *reason ? std::string(" ") + reason : "");
}

bool is_success(SoupMessage* msg) {
  unsigned s = soup_message_get_status(msg);
  return s >= 200 && s < 300;
}

// One download in flight: the plugin may go away before libsoup calls back, so callbacks hold
// a weak token instead of relying on the plugin.
struct DownloadOp {
  std::weak_ptr<bool> alive;
  GObj<SoupMessage> msg;
  GObj<GInputStream> stream;
  GObj<GCancellable> cancel{g_cancellable_new()};
  std::string event;
  EmitEvent emit;
  std::size_t limit = 0;
  std::string bytes;
  std::function<void(Result<std::string>)> done;

  // Ends the operation and frees it, so a caller must return at once and not touch op again. The
  // result is a by-value parameter: bytes moved into it no longer belong to the object being
  // deleted. done is skipped once the plugin is gone, because it captures a raw pointer to the
  // plugin.
  void finish(Result<std::string> r) {
    if (!alive.expired()) done(std::move(r));
    delete this;
  }
  void read_next();
};

// Keeps one read outstanding at a time: the callback appends its chunk and calls read_next again,
// until a path through finish ends the chain. The operation passes itself as the callback's data
// and so stays alive between reads.
void DownloadOp::read_next() {
  g_input_stream_read_bytes_async(
      stream.get(), kChunk, G_PRIORITY_DEFAULT, cancel.get(),
      +[](GObject* src, GAsyncResult* res, gpointer data) {
        auto* op = static_cast<DownloadOp*>(data);
        GErrorOut err;
        GBytesPtr chunk(g_input_stream_read_bytes_finish(G_INPUT_STREAM(src), res, err.out()));
        // Tested before the emits and before the error is looked at: after the plugin's
        // destruction there is nobody to report to, and finish then merely frees the operation.
        if (op->alive.expired()) return op->finish(fail("cancelled"));
        if (!chunk) return op->finish(fail("failed to download the update: " + std::string(err.message())));
        gsize n = 0;
        const char* p = static_cast<const char*>(g_bytes_get_data(chunk.get(), &n));
        // An empty chunk is the end of the stream, while a failed read gives a null one. Finished
        // is emitted before done runs, so for download_and_install it precedes the installation
        // and says nothing about its outcome.
        if (n == 0) {
          op->emit(op->event, {{"event", "Finished"}});
          return op->finish(std::move(op->bytes));
        }
        // The total is counted here as well as in the header check, since a chunked response
        // announces no length. The test comes before the append, so bytes stays within limit. With
        // the default 512 << 20 the message reads 512 MiB.
        if (op->bytes.size() + n > op->limit) {
          return op->finish(fail("failed to download the update: the archive is larger than " +
                                 std::to_string(op->limit >> 20) + " MiB"));
        }
        op->bytes.append(p, n);
        op->emit(op->event, {{"event", "Progress"}, {"data", {{"chunkLength", n}}}});
        op->read_next();
      },
      this);
}

// A 64-bit little-endian ELF file for this processor: a signed release for another platform
// would leave a program that cannot start.
bool runs_on_this_machine(std::string_view image) {
#if defined(__x86_64__)
  // 62 is the ELF machine number of x86-64, and 183 below is that of AArch64. The 0 for other
  // processors switches the machine comparison off, leaving just the tests of size, magic, class
  // and byte order.
  constexpr unsigned kMachine = 62;
#elif defined(__aarch64__)
  constexpr unsigned kMachine = 183;
#else
  constexpr unsigned kMachine = 0;
#endif
  // 64 bytes is the size of a 64-bit ELF header, so this test also keeps the fixed indexes below
  // within the image.
  if (image.size() < 64 || image.compare(0, 4, "\x7f" "ELF") != 0) return false;
  if (image[4] != 2 || image[5] != 1) return false;  // ELFCLASS64, little-endian
  // The machine number sits at offset 18, low byte first: b7 00 gives 183. Without the casts, 0xb7
  // would turn negative where char is signed and spoil the result.
  unsigned machine = static_cast<unsigned char>(image[18]) | static_cast<unsigned char>(image[19]) << 8;
  return kMachine == 0 || machine == kMachine;
}

}  // namespace

std::string download_event_name(std::string_view channel) { return "updater://download/" + std::string(channel); }

UpdaterPlugin::UpdaterPlugin(UpdaterOptions options) : options_(std::move(options)) {}

// The token goes first, so that callbacks set off by the abort, or arriving after it, find it
// expired and leave the plugin's members alone.
UpdaterPlugin::~UpdaterPlugin() {
  alive_.reset();
  if (session_) soup_session_abort(session_.get());
}

void UpdaterPlugin::setup(PluginContext& ctx) {
  settings_ = ctx.settings;
  emit_ = ctx.emit;
  // The timeout is in seconds and applies to socket activity, so it ends a stalled connection
  // without limiting how long a large download may take overall.
  session_.reset(soup_session_new_with_options("timeout", 60, "user-agent",
                                               ("tallowind/" + settings_.version).c_str(), nullptr));
}

void UpdaterPlugin::handle(Call call) {
  if (call.command == "check") return check(std::move(call.reply));
  if (call.command == "install") {
    auto r = install(call.args);
    return call.reply(r ? Result<json>(json(nullptr)) : Result<json>(Error{r.error()}));
  }
  if (call.command == "download" || call.command == "download_and_install") {
    bool and_install = call.command == "download_and_install";
    auto reply = call.reply;
    // Runs at once when download rejects its arguments, otherwise from the end of the transfer.
    // The empty object passed to install carries no version, so install takes the archive that was
    // stored just before this call.
    return download(call.args, call.command, [this, reply, and_install](Result<void> r) {
      if (r && and_install) r = install(json::object());
      reply(r ? Result<json>(json(nullptr)) : Result<json>(Error{r.error()}));
    });
  }
  call.reply(command_not_found("updater", call.command));
}

void UpdaterPlugin::check(Reply reply) {
  if (settings_.update_endpoint.empty()) return reply(fail("no update address is configured"));
  SoupMessage* msg = soup_message_new("GET", settings_.update_endpoint.c_str());
  if (!msg) return reply(fail("the update address is not a valid address"));
  soup_message_headers_append(soup_message_get_request_headers(msg), "Accept", "application/json");
  struct CheckOp {
    std::weak_ptr<bool> alive;
    UpdaterPlugin* self;
    GObj<SoupMessage> msg;
    Reply reply;
  };
  // The operation holds its own reference to the message, because the callback still needs the
  // status after the request has finished.
  auto* op = new CheckOp{alive_, this, GObj<SoupMessage>(msg), std::move(reply)};
  soup_session_send_and_read_async(
      session_.get(), msg, G_PRIORITY_DEFAULT, nullptr,
      +[](GObject* src, GAsyncResult* res, gpointer data) {
        std::unique_ptr<CheckOp> op(static_cast<CheckOp*>(data));
        GErrorOut err;
        GBytesPtr body(soup_session_send_and_read_finish(SOUP_SESSION(src), res, err.out()));
        // self dangles once the token has expired, so this must precede any use of it. The
        // unique_ptr frees the operation on this and the other returns.
        if (op->alive.expired()) return;
        if (!body) return op->reply(fail("failed to fetch the release manifest: " + std::string(err.message())));
        gsize n = 0;
        const char* data_ptr = static_cast<const char*>(g_bytes_get_data(body.get(), &n));
        std::string text(data_ptr ? data_ptr : "", n);
        SoupMessage* m = op->msg.get();
        // Status 204 means there is no update. It also counts as a success in is_success, so
        // without this earlier branch its empty body would go to read_manifest and be parsed as a
        // manifest.
        if (soup_message_get_status(m) == SOUP_STATUS_NO_CONTENT) {
          op->self->checked_.reset();
          return op->reply(json(nullptr));
        }
        if (!is_success(m)) return op->reply(fail("failed to fetch the release manifest: " + http_failure(m)));
        if (text.size() > kManifestLimit) return op->reply(fail("the release manifest is malformed: it is too large"));
        auto release = read_manifest(text, op->self->settings_.version);
        if (!release) return op->reply(Error{release.error()});
        // An empty optional is stored too, so a release found earlier is forgotten when the
        // manifest now offers none. The failure returns above leave checked_ as it was.
        op->self->checked_ = release.value();
        op->reply(release.value() ? release_record(*release.value()) : json(nullptr));
      },
      op);
}

void UpdaterPlugin::download(const json& raw, std::string_view command, Done done) {
  Args args(command, raw);
  // the page names the channel its listener waits on: a text id or a number
  const json* channel = args.find("channel");
  if (!channel) return done(args.missing("channel"));
  std::string chan;
  // A number is turned into its text, so 7 and "7" name the same channel; -1 and 1.5 fall through
  // to the type error.
  if (channel->is_string())
    chan = channel->get<std::string>();
  else if (channel->is_number_unsigned() || (channel->is_number_integer() && channel->get<std::int64_t>() >= 0))
    chan = channel->dump();
  else
    return done(args.mistyped("channel", *channel, "a channel id"));
  if (!channel_ok(chan)) return done(fail("invalid args `channel` for command `" + std::string(command) +
                                         "`: a channel id is 1 to 64 letters, digits, '_' or '-'"));
  auto version = args.opt_string("version");
  if (!version) return done(Error{version.error()});
  if (!checked_) return done(fail("no update checked - call check first"));
  // Lets the page insist on the release it showed the user: if a later check has found another
  // one, the download is refused. Without a version the last one found is taken.
  if (version.value() && *version.value() != checked_->version)
    return done(fail("version " + *version.value() + " is not the release found by the last check"));
  if (downloading_) return done(fail("an update download is already running"));

  SoupMessage* msg = soup_message_new("GET", checked_->url.c_str());
  if (!msg) return done(fail("the release manifest is malformed: bad download address"));
  auto* op = new DownloadOp;
  op->alive = alive_;
  op->msg.reset(msg);
  op->event = download_event_name(chan);
  op->emit = emit_;
  op->limit = options_.max_download;
  // A copy, because a check may replace checked_ while the transfer runs; the bytes must stay
  // paired with the signature from the manifest that named them.
  Release release = *checked_;
  downloading_ = true;
  // Clears the flag on failure as well as success, so another attempt can start. A failed download
  // leaves an archive stored earlier in place.
  op->done = [this, release, done](Result<std::string> r) {
    downloading_ = false;
    if (!r) return done(Error{r.error()});
    downloaded_ = Downloaded{release, std::move(r.value())};
    done({});
  };
  soup_session_send_async(
      session_.get(), msg, G_PRIORITY_DEFAULT, op->cancel.get(),
      +[](GObject* src, GAsyncResult* res, gpointer data) {
        auto* op = static_cast<DownloadOp*>(data);
        GError* raw = nullptr;
        GInputStream* stream = soup_session_send_finish(SOUP_SESSION(src), res, &raw);
        GErr err(raw);
        op->stream.reset(stream);
        if (op->alive.expired()) return op->finish(fail("cancelled"));
        if (!stream) return op->finish(fail("failed to download the update: " + std::string(err->message)));
        SoupMessage* m = op->msg.get();
        if (!is_success(m)) return op->finish(fail("failed to download the update: " + http_failure(m)));
        SoupMessageHeaders* headers = soup_message_get_response_headers(m);
        json started = json::object();
        // The length is sent to the page only if the server declared it; otherwise data is an
        // empty object. The limit is compared before reserve, so an oversized declaration causes
        // no matching allocation.
        if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
          goffset length = soup_message_headers_get_content_length(headers);
          if (static_cast<std::uint64_t>(length) > op->limit)
            return op->finish(fail("failed to download the update: the archive is larger than " +
                                   std::to_string(op->limit >> 20) + " MiB"));
          started["contentLength"] = length;
          op->bytes.reserve(static_cast<std::size_t>(length));
        }
        op->emit(op->event, {{"event", "Started"}, {"data", started}});
        op->read_next();
      },
      op);
}

Result<void> UpdaterPlugin::install(const json& raw) {
  Args args("install", raw);
  auto version = args.opt_string("version");
  if (!version) return Error{version.error()};
  if (!downloaded_) return fail("no update downloaded - call download first");
  // Compared with the release the bytes came with, which may differ from checked_ if another check
  // has run since the download.
  if (version.value() && *version.value() != downloaded_->release.version)
    return fail("version " + *version.value() + " is not the downloaded release");
  if (settings_.update_pubkey.empty()) return fail("the updater has no public key configured; nothing was installed");

  // Nothing touches the installed program before the signature holds.
  auto key = parse_minisign_public_key(settings_.update_pubkey);
  if (!key) return Error{key.error()};
  if (auto ok = verify_minisign(key.value(), downloaded_->bytes, downloaded_->release.signature); !ok) {
    downloaded_.reset();  // bytes that fail the check are of no further use
    return fail(ok.error() + "; nothing was installed");
  }
  // Comes after the signature check, so the header examined here belongs to signed bytes. A
  // mismatch drops the archive, as trying it again could not succeed.
  if (!runs_on_this_machine(downloaded_->bytes)) {
    downloaded_.reset();
    return fail("the release archive is not a program for this machine; nothing was installed");
  }

  std::filesystem::path target = options_.target;
  if (target.empty()) {
    auto exe = running_executable();
    if (!exe) return Error{exe.error()};
    target = exe.value();
  }
  // A failure here keeps the archive, so install can be called again without a new download. After
  // success it is dropped, and a second install answers that nothing is downloaded.
  if (auto r = replace_executable(target, downloaded_->bytes); !r) return r;
  downloaded_.reset();
  return {};
}

}  // namespace tallowind::shell::plugins
