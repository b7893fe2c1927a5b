#pragma once
// What one notification is, read from the page's options, and its message to the desktop's
// notification service (org.freedesktop.Notifications.Notify).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glib.h>
#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace tallowind::shell::plugins {

struct NotificationAction {
  std::string id;
  std::string title;
};

struct NotificationRequest {
  std::optional<std::int64_t> id;  // the page's own id; one is assigned when absent
  std::string title;
  std::optional<std::string> body;
  std::optional<std::string> icon;  // icon name or file path
  nlohmann::json extra = nullptr;   // handed back with an action event
  std::optional<std::string> action_type;
  bool silent = false;
};

// {id?, title, body?, icon?, extra?, actionTypeId?, silent?}
Result<NotificationRequest> read_notification(std::string_view command, const nlohmann::json& options);

// {types: [{id, actions: [{id, title}]}]}
Result<std::vector<std::pair<std::string, std::vector<NotificationAction>>>> read_action_types(
    const nlohmann::json& args);

struct NotifyTarget {
  std::string app_name;       // "tallowind"
  std::string desktop_entry;  // the application identifier, for the service's grouping
  std::uint32_t replaces = 0; // the service's id of a shown notification with the same page id
};

// The (susssasa{sv}i) arguments of Notify, a floating reference. Always carries the "default"
// action, which the service invokes when the notification itself is clicked.
GVariant* notify_arguments(const NotificationRequest& n, const std::vector<NotificationAction>& actions,
                           const NotifyTarget& target);

// What the page gets for a shown notification, in action events and get_active.
nlohmann::json notification_record(std::int64_t id, const NotificationRequest& n);

}  // namespace tallowind::shell::plugins
