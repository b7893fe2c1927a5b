/*
 * Fills one Config from literals and build-time TALLOWIND_ macros, with no input and no failure
 * result. The policy, the link opener and the shell inputs are later derived from these values, so
 * an address changed here changes what the page may reach.
 */
#include "app/config.hpp"

namespace tallowind::app {

Config make_config() {
  Config c;
  c.identity = {"tallowind", TALLOWIND_VERSION, "com.holbrecken.tallowind"};
  c.window = {.label = "main",
              .start_page = "index.html",
              .title = "tallowind",
              .width = 1440,
              .height = 900,
              .min_width = 1100,
              .min_height = 720,
              .background = {7, 10, 18, 255}};
  // Keep at least one endpoint: shell_inputs takes front() of this list, which is undefined on an
  // empty vector.
  c.updater.endpoints = {std::string(TALLOWIND_UPDATE_HOST) + "/desktop/latest.json"};
  c.updater.pubkey = TALLOWIND_UPDATER_PUBKEY;
  c.services = {
      .web_host = "https://tallowind.app",
      .font_styles = "https://fonts.googleapis.com",
      .font_files = "https://fonts.gstatic.com",
      .backend = TALLOWIND_BACKEND_ORIGIN,
      .chat = "https://openrouter.ai",
      .doh = "https://cloudflare-dns.com",
      .calendar_token = "https://oauth2.googleapis.com",
      .calendar_api = "https://www.googleapis.com",
      .crash_ingest = {"https://*.ingest.sentry.io", "https://*.ingest.us.sentry.io",
                       "https://*.ingest.de.sentry.io"},
      .dev_server = "http://localhost:8081",
  };
  c.opener_allow = {
      "https://accounts.google.com/*",
      "https://openrouter.ai/keys",
      "mailto:support@tallowind.app*",
      "https://tallowind.app/privacy",
      "https://tallowind.app/terms",
      "https://tallowind.app/refund",
      "https://www.linkedin.com/in/holbrecken-a",
      "https://www.linkedin.com/in/holbrecken-b",
  };
  c.scheme = "tallowind";
  // This repeats the scheme set above, so the two have to change together.
  c.app_origin = "tallowind://localhost";
  // make_csp copies both into connect-src of the built and the development policy.
  c.bridge_origins = {"ipc:", "http://ipc.localhost"};
  return c;
}

}  // namespace tallowind::app
