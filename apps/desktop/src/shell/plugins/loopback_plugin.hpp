#pragma once
// Sign-in redirects from the system browser: start opens a listener on 127.0.0.1 and answers
// its port; a browser that arrives with state and code gets a small page that reports its full
// address back, and that address is emitted on "loopback://url". cancel {port} closes it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "common/owners.hpp"
#include "shell/plugin.hpp"

typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _GHashTable GHashTable;

namespace tallowind::shell::plugins {

inline constexpr const char* kLoopbackUrlEvent = "loopback://url";
inline constexpr const char* kLoopbackReportPath = "/__tallowind/report";

class LoopbackPlugin : public Plugin {
 public:
  ~LoopbackPlugin() override;

  std::string_view name() const override { return "loopback"; }
  void setup(PluginContext& ctx) override { emit_ = ctx.emit; }
  void handle(Call call) override;

  static constexpr std::size_t kMaxListeners = 8;

 private:
  struct Listener {
    LoopbackPlugin* plugin = nullptr;
    GObj<SoupServer> server;
    // Stops listening before the server goes, so no request reaches a listener that is gone.
    ~Listener();
    std::uint16_t port = 0;
    std::map<std::string, std::string> served;  // report token -> path and query it was served for
  };

  Result<nlohmann::json> start();
  Result<nlohmann::json> cancel(const nlohmann::json& args);
  static void serve(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable* query, void* data);
  void answer_redirect(Listener& l, SoupServerMessage* msg, GHashTable* query);
  void answer_report(Listener& l, SoupServerMessage* msg);

  EmitEvent emit_;
  std::map<std::uint16_t, std::unique_ptr<Listener>> listeners_;
};

}  // namespace tallowind::shell::plugins
