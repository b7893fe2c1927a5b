// The serving loop the local stand-ins share: listen on 127.0.0.1 (port 0 picks a free one), print
// "<VAR>=<url>" and "ready" for whoever started it, optionally write {"url": ...} to a file, and run
// until SIGINT or SIGTERM.
#pragma once

#include <glib-unix.h>
#include <libsoup/soup.h>

#include <csignal>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

namespace tallowind::standin {

inline gboolean quit_loop(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  return G_SOURCE_REMOVE;
}

/** Serves `handler` until a signal; returns the process's exit code. */
inline int serve_loopback(const char* name, const char* url_var, int port, const std::string& info_file,
                          SoupServerCallback handler, gpointer data) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  SoupServer* server = soup_server_new("server-header", name, nullptr);
  soup_server_add_handler(server, nullptr, handler, data, nullptr);
  GError* error = nullptr;
  GInetAddress* addr = g_inet_address_new_from_string("127.0.0.1");
  GSocketAddress* sa = g_inet_socket_address_new(addr, guint16(port));
  g_object_unref(addr);
  const bool listening = soup_server_listen(server, sa, SoupServerListenOptions(0), &error);
  g_object_unref(sa);
  if (!listening) {
    std::cerr << name << ": " << error->message << "\n";
    g_error_free(error);
    g_object_unref(server);
    g_main_loop_unref(loop);
    return 1;
  }
  GSList* uris = soup_server_get_uris(server);
  int bound = g_uri_get_port(static_cast<GUri*>(uris->data));
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  std::string url = "http://127.0.0.1:" + std::to_string(bound);
  if (!info_file.empty()) std::ofstream(info_file, std::ios::trunc) << nlohmann::json{{"url", url}}.dump() << "\n";
  std::cout << url_var << "=" << url << "\n" << "ready" << std::endl;
  g_unix_signal_add(SIGINT, quit_loop, loop);
  g_unix_signal_add(SIGTERM, quit_loop, loop);
  g_main_loop_run(loop);
  g_object_unref(server);
  g_main_loop_unref(loop);
  return 0;
}

}  // namespace tallowind::standin
