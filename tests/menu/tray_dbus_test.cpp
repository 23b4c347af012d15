// The tray icon on a private session bus: a bus daemon of our own, and a small status-notifier
// watcher on it standing in for the desktop's tray. The icon waits for a watcher, registers with
// the one that appears, answers for its tooltip and picture, reports a right click, and leaves
// the bus when hidden.
#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/tray.h"
#include "support/test_folder.h"

namespace vt {
namespace {

constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";

// A bus daemon listening in a folder of its own, ended with the test.
struct PrivateBus {
  TestFolder dir;
  std::string address;
  std::string pid;

  bool Start() {
    dir.Write("bus.conf",
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig><type>session</type><listen>unix:dir=" + dir.path() + "</listen>\n"
              "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
              "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    const std::string cmd = "dbus-daemon --config-file='" + dir.path() + "bus.conf' --fork --print-address=1 --print-pid=1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char line[512];
    if (std::fgets(line, sizeof line, p)) address = line;
    if (std::fgets(line, sizeof line, p)) pid = line;
    pclose(p);
    while (!address.empty() && (address.back() == '\n')) address.pop_back();
    while (!pid.empty() && (pid.back() == '\n')) pid.pop_back();
    return !address.empty() && !pid.empty();
  }
  ~PrivateBus() {
    if (!pid.empty()) std::system(("kill " + pid).c_str());
  }
};

// The tray's side: owns the watcher name and keeps the items that register.
struct FakeWatcher {
  DBusConnection* conn = nullptr;
  std::vector<std::string> items;

  bool Connect(const std::string& address) {
    conn = dbus_connection_open_private(address.c_str(), nullptr);
    if (!conn || !dbus_bus_register(conn, nullptr)) return false;
    dbus_connection_set_exit_on_disconnect(conn, FALSE);
    static const DBusObjectPathVTable vtable = {nullptr, &FakeWatcher::OnMessage, nullptr, nullptr, nullptr, nullptr};
    dbus_connection_register_object_path(conn, "/StatusNotifierWatcher", &vtable, this);
    return dbus_bus_request_name(conn, kWatcherName, DBUS_NAME_FLAG_DO_NOT_QUEUE, nullptr) ==
           DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
  }
  ~FakeWatcher() {
    if (!conn) return;
    dbus_connection_close(conn);
    dbus_connection_unref(conn);
  }
  void Pump() {
    dbus_connection_read_write(conn, 0);
    while (dbus_connection_dispatch(conn) == DBUS_DISPATCH_DATA_REMAINS) {
    }
  }
  static DBusHandlerResult OnMessage(DBusConnection* c, DBusMessage* msg, void* data) {
    if (!dbus_message_is_method_call(msg, "org.kde.StatusNotifierWatcher", "RegisterStatusNotifierItem"))
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char* name = nullptr;
    dbus_message_get_args(msg, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    static_cast<FakeWatcher*>(data)->items.push_back(name ? name : "");
    DBusMessage* reply = dbus_message_new_method_return(msg);
    dbus_connection_send(c, reply, nullptr);
    dbus_message_unref(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
  }
};

// Runs both sides until `done` holds (at most five seconds).
template <class F>
bool PumpUntil(TrayIcon& icon, FakeWatcher* watcher, std::vector<TrayClick>& clicks, F done) {
  for (int i = 0; i < 500; ++i) {
    icon.Poll(clicks);
    if (watcher) watcher->Pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Sends `call` from the watcher's side and waits for the answer while the icon runs; the
// clicks the icon reports meanwhile go to `clicks`.
DBusMessage* Ask(TrayIcon& icon, FakeWatcher& w, DBusMessage* call, std::vector<TrayClick>& clicks) {
  DBusPendingCall* pending = nullptr;
  dbus_connection_send_with_reply(w.conn, call, &pending, 5000);
  dbus_message_unref(call);
  PumpUntil(icon, &w, clicks, [&] { return dbus_pending_call_get_completed(pending); });
  DBusMessage* reply = dbus_pending_call_steal_reply(pending);
  dbus_pending_call_unref(pending);
  return reply;
}

DBusMessage* GetProperty(TrayIcon& icon, FakeWatcher& w, const char* property) {
  DBusMessage* call = dbus_message_new_method_call(icon.BusName().c_str(), "/StatusNotifierItem",
                                                   "org.freedesktop.DBus.Properties", "Get");
  const char* iface = "org.kde.StatusNotifierItem";
  dbus_message_append_args(call, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
  std::vector<TrayClick> clicks;
  return Ask(icon, w, call, clicks);
}

// The tooltip's title out of a ToolTip reply: variant (s a(iiay) s s), the third field.
std::string ToolTipTitle(DBusMessage* reply) {
  DBusMessageIter it, v, s;
  if (!reply || !dbus_message_iter_init(reply, &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_VARIANT)
    return "<no reply>";
  dbus_message_iter_recurse(&it, &v);
  dbus_message_iter_recurse(&v, &s);
  dbus_message_iter_next(&s);
  dbus_message_iter_next(&s);
  const char* title = nullptr;
  dbus_message_iter_get_basic(&s, &title);
  return title ? title : "";
}

TEST(TrayOnTheSessionBus, RegistersWithTheWatcherAndAnswersForItself) {
  PrivateBus bus;
  if (!bus.Start()) GTEST_SKIP() << "dbus-daemon could not be started";
  std::string why;
  std::unique_ptr<TrayIcon> icon = CreateStatusNotifierIcon(bus.address, why);
  ASSERT_TRUE(icon) << why;
  TrayIconContent content;
  content.tooltip = "ゲーム";
  content.width = content.height = 16;
  content.pixels.assign(256, 0x80112233u);
  // No tray yet: the icon says so and waits.
  EXPECT_FALSE(icon->Show(content));
  EXPECT_FALSE(icon->Registered());

  // A tray appears: the icon registers with it by itself.
  FakeWatcher watcher;
  ASSERT_TRUE(watcher.Connect(bus.address));
  std::vector<TrayClick> clicks;
  ASSERT_TRUE(PumpUntil(*icon, &watcher, clicks, [&] { return icon->Registered(); }));
  ASSERT_EQ(watcher.items.size(), 1u);
  EXPECT_EQ(watcher.items[0], icon->BusName());

  DBusMessage* reply = GetProperty(*icon, watcher, "ToolTip");
  EXPECT_EQ(ToolTipTitle(reply), "ゲーム");
  if (reply) dbus_message_unref(reply);

  // The picture: one 16 x 16 ARGB pixmap in network byte order.
  reply = GetProperty(*icon, watcher, "IconPixmap");
  ASSERT_TRUE(reply);
  DBusMessageIter it, v, array, entry, bytes;
  ASSERT_TRUE(dbus_message_iter_init(reply, &it));
  dbus_message_iter_recurse(&it, &v);
  dbus_message_iter_recurse(&v, &array);
  dbus_message_iter_recurse(&array, &entry);
  dbus_int32_t w = 0, h = 0;
  dbus_message_iter_get_basic(&entry, &w);
  dbus_message_iter_next(&entry);
  dbus_message_iter_get_basic(&entry, &h);
  dbus_message_iter_next(&entry);
  dbus_message_iter_recurse(&entry, &bytes);
  const unsigned char* data = nullptr;
  int n = 0;
  dbus_message_iter_get_fixed_array(&bytes, &data, &n);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 16);
  ASSERT_EQ(n, 1024);
  EXPECT_EQ(data[0], 0x80);
  EXPECT_EQ(data[1], 0x11);
  EXPECT_EQ(data[3], 0x33);
  dbus_message_unref(reply);

  // A new tooltip is what the tray reads next.
  content.tooltip = "second";
  EXPECT_TRUE(icon->Show(content));
  reply = GetProperty(*icon, watcher, "ToolTip");
  EXPECT_EQ(ToolTipTitle(reply), "second");
  if (reply) dbus_message_unref(reply);

  // The tray asks for the context menu: a right click comes out of Poll.
  DBusMessage* call = dbus_message_new_method_call(icon->BusName().c_str(), "/StatusNotifierItem",
                                                   "org.kde.StatusNotifierItem", "ContextMenu");
  dbus_int32_t x = 10, y = 20;
  dbus_message_append_args(call, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_INVALID);
  clicks.clear();
  reply = Ask(*icon, watcher, call, clicks);
  if (reply) dbus_message_unref(reply);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].button, 2);

  // Hidden, the icon leaves the bus, which is how trays forget an item.
  const std::string name = icon->BusName();
  icon->Hide();
  EXPECT_FALSE(icon->Registered());
  EXPECT_FALSE(dbus_bus_name_has_owner(watcher.conn, name.c_str(), nullptr));
}

TEST(TrayOnTheSessionBus, NoBusIsAClearFailure) {
  std::string why;
  EXPECT_FALSE(CreateStatusNotifierIcon("unix:path=/nonexistent/veltan-bus", why));
  EXPECT_FALSE(why.empty());
}

}  // namespace
}  // namespace vt
