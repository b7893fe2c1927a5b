#pragma once
// Desktop notifications over the session bus (org.freedesktop.Notifications), so no
// registered GApplication is needed. A click on a notification or one of its actions emits
// "notification://action" with {actionId, notification: {id, title, body, extra}}.
//
// Permission on this desktop means a notification service is there to show them: "granted"
// when one owns (or can be started for) the service name, else "denied".
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/owners.hpp"
#include "shell/plugin.hpp"
#include "shell/plugins/notification_payload.hpp"

typedef struct _GDBusConnection GDBusConnection;

namespace tallowind::shell::plugins {

inline constexpr const char* kNotificationActionEvent = "notification://action";

class NotificationPlugin : public Plugin {
 public:
  ~NotificationPlugin() override;

  std::string_view name() const override { return "notification"; }
  void setup(PluginContext& ctx) override;
  void handle(Call call) override;

 private:
  struct Shown {
    std::int64_t id;
    NotificationRequest request;
  };

  bool service_available();
  void notify_all(std::vector<NotificationRequest> batch, Reply reply);
  void close(std::int64_t page_id);
  void on_signal(const char* signal, GVariant* params);

  EmitEvent emit_;
  std::string desktop_entry_;
  GObj<GDBusConnection> bus_;
  unsigned action_sub_ = 0, closed_sub_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::map<std::uint32_t, Shown> shown_;            // by the service's id
  std::map<std::int64_t, std::uint32_t> by_page_id_;
  std::map<std::string, std::vector<NotificationAction>> action_types_;
  std::int64_t next_id_ = 1;
};

}  // namespace tallowind::shell::plugins
