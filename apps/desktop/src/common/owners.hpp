#pragma once
// Owners of the C resources the host holds: each releases its resource when it goes out of
// scope, so an early return or a throw can never skip a free, an unref or a close.
#include <unistd.h>

#include <memory>
#include <utility>

#include <glib-object.h>

// Declared here so that this one header serves modules that do not include WebKit or SQLite.
typedef struct _WebKitUserScript WebKitUserScript;
typedef struct _WebKitScriptMessageReply WebKitScriptMessageReply;
typedef struct _WebKitApplicationInfo WebKitApplicationInfo;
struct sqlite3_stmt;
extern "C" {
void webkit_user_script_unref(WebKitUserScript*);
void webkit_script_message_reply_unref(WebKitScriptMessageReply*);
void webkit_application_info_unref(WebKitApplicationInfo*);
int sqlite3_finalize(sqlite3_stmt*);
}

namespace tallowind {

template <class T, auto Release>
struct ReleaseWith {
  void operator()(T* p) const {
    if (p) Release(p);
  }
};

template <class T, auto Release>
using Owned = std::unique_ptr<T, ReleaseWith<T, Release>>;

// Any GObject (a JSCValue, a GInputStream, a WebKitWebContext, ...).
struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};
template <class T>
using GObj = std::unique_ptr<T, GObjectUnref>;

using GBytesPtr = Owned<GBytes, g_bytes_unref>;
using GVariantPtr = Owned<GVariant, g_variant_unref>;
using GVariantIterPtr = Owned<GVariantIter, g_variant_iter_free>;
using GErr = Owned<GError, g_error_free>;
using GUriPtr = Owned<GUri, g_uri_unref>;
using UserScript = Owned<WebKitUserScript, webkit_user_script_unref>;
using MessageReply = Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref>;
using AppInfo = Owned<WebKitApplicationInfo, webkit_application_info_unref>;
using Statement = Owned<sqlite3_stmt, sqlite3_finalize>;

inline void free_gstring(char* p) { g_free(p); }
using GStr = Owned<char, free_gstring>;

// A GError filled by a GLib call: `GErrorOut e; call(..., e.out()); if (e) ...`.
class GErrorOut {
 public:
  GError** out() { return &raw_; }
  ~GErrorOut() {
    if (raw_) g_error_free(raw_);
  }
  GErrorOut() = default;
  GErrorOut(const GErrorOut&) = delete;
  GErrorOut& operator=(const GErrorOut&) = delete;
  explicit operator bool() const { return raw_ != nullptr; }
  const GError* get() const { return raw_; }
  const char* message() const { return raw_ ? raw_->message : ""; }

 private:
  GError* raw_ = nullptr;
};

// An open file descriptor; closed once, when the owner goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    if (this != &o) {
      reset();
      fd_ = std::exchange(o.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  // Closes now and answers close's own result (0, or -1 with errno set): a write may only
  // report its failure at close.
  int close() {
    int rc = fd_ >= 0 ? ::close(fd_) : 0;
    fd_ = -1;
    return rc;
  }

 private:
  int fd_ = -1;
};

}  // namespace tallowind
