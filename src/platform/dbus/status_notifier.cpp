// The tray icon as a status-notifier item on the session bus (libdbus-1): the item object with
// its properties (title, tooltip, pixmap), the registration with the desktop's watcher (again
// whenever a watcher appears), the signals that tell the tray about changes, and the clicks the
// tray reports. Everything runs on the caller's thread: Poll reads and dispatches without
// waiting, and no call blocks on anything but the bus daemon itself.
#include <cstring>
#include <string>
#include <vector>

#include "platform/dbus/dbus_library.h"
#include "platform/process.h"
#include "platform/tray.h"

namespace vt {
namespace {

// The bus library's functions: loaded before the first icon is made (CreateStatusNotifierIcon),
// so every use below finds them.
const DbusLibrary& Bus() {
  std::string unused;
  return *LoadDbus(unused);
}

constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
// The watcher's name on most desktops, and the freedesktop spelling some use.
constexpr const char* kWatcherNames[] = {"org.kde.StatusNotifierWatcher", "org.freedesktop.StatusNotifierWatcher"};
constexpr int kRegisterTimeoutMs = 3000;

constexpr const char* kIntrospection =
    "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
    " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n"
    "<node>\n"
    " <interface name=\"org.kde.StatusNotifierItem\">\n"
    "  <property name=\"Category\" type=\"s\" access=\"read\"/>\n"
    "  <property name=\"Id\" type=\"s\" access=\"read\"/>\n"
    "  <property name=\"Title\" type=\"s\" access=\"read\"/>\n"
    "  <property name=\"Status\" type=\"s\" access=\"read\"/>\n"
    "  <property name=\"WindowId\" type=\"i\" access=\"read\"/>\n"
    "  <property name=\"IconName\" type=\"s\" access=\"read\"/>\n"
    "  <property name=\"IconPixmap\" type=\"a(iiay)\" access=\"read\"/>\n"
    "  <property name=\"OverlayIconName\" type=\"s\" access=\"read\"/>\n"
    "  <property name=\"OverlayIconPixmap\" type=\"a(iiay)\" access=\"read\"/>\n"
    "  <property name=\"AttentionIconName\" type=\"s\" access=\"read\"/>\n"
    "  <property name=\"AttentionIconPixmap\" type=\"a(iiay)\" access=\"read\"/>\n"
    "  <property name=\"AttentionMovieName\" type=\"s\" access=\"read\"/>\n"
    "  <property name=\"ToolTip\" type=\"(sa(iiay)ss)\" access=\"read\"/>\n"
    "  <property name=\"ItemIsMenu\" type=\"b\" access=\"read\"/>\n"
    "  <method name=\"ContextMenu\"><arg name=\"x\" type=\"i\" direction=\"in\"/><arg name=\"y\" type=\"i\" direction=\"in\"/></method>\n"
    "  <method name=\"Activate\"><arg name=\"x\" type=\"i\" direction=\"in\"/><arg name=\"y\" type=\"i\" direction=\"in\"/></method>\n"
    "  <method name=\"SecondaryActivate\"><arg name=\"x\" type=\"i\" direction=\"in\"/><arg name=\"y\" type=\"i\" direction=\"in\"/></method>\n"
    "  <method name=\"Scroll\"><arg name=\"delta\" type=\"i\" direction=\"in\"/><arg name=\"orientation\" type=\"s\" direction=\"in\"/></method>\n"
    "  <signal name=\"NewTitle\"/><signal name=\"NewIcon\"/><signal name=\"NewToolTip\"/><signal name=\"NewStatus\"><arg type=\"s\"/></signal>\n"
    " </interface>\n"
    " <interface name=\"org.freedesktop.DBus.Properties\">\n"
    "  <method name=\"Get\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>\n"
    "  <method name=\"GetAll\"><arg type=\"s\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"out\"/></method>\n"
    " </interface>\n"
    " <interface name=\"org.freedesktop.DBus.Introspectable\">\n"
    "  <method name=\"Introspect\"><arg type=\"s\" direction=\"out\"/></method>\n"
    " </interface>\n"
    "</node>\n";

constexpr const char* kPropertyNames[] = {
    "Category", "Id", "Title", "Status", "WindowId", "IconName", "IconPixmap", "OverlayIconName",
    "OverlayIconPixmap", "AttentionIconName", "AttentionIconPixmap", "AttentionMovieName", "ToolTip",
    "ItemIsMenu"};

// libdbus refuses strings that are not UTF-8 (and may abort on them): keep only valid text.
std::string ValidUtf8(const std::string& s) {
  // The error argument is null, so no detail is kept. One bad byte empties the whole string, e.g.
  // a tooltip with a stray Latin-1 byte is sent as "".
  return Bus().dbus_validate_utf8(s.c_str(), nullptr) ? s : std::string();
}

// A string is appended by the address of its char pointer. `v` must outlive the call, which it
// does as a local.
void AppendString(DBusMessageIter* it, const std::string& s) {
  const std::string v = ValidUtf8(s);
  const char* p = v.c_str();
  Bus().dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &p);
}

// a(iiay): one ARGB32 picture in network byte order, or none.
void AppendPixmaps(DBusMessageIter* it, const TrayIconContent* c) {
  // The array is opened and closed in every case. A missing or mismatched picture still yields a
  // well-formed empty a(iiay).
  DBusMessageIter array, entry, bytes;
  Bus().dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "(iiay)", &array);
  // A picture is sent only when the pixel count equals width times height, e.g. 484 pixels for 22
  // by 22. The product is taken in size_t so large sizes do not overflow int.
  if (c && !c->pixels.empty() && size_t(c->width) * size_t(c->height) == c->pixels.size()) {
    Bus().dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &entry);
    dbus_int32_t w = c->width, h = c->height;
    Bus().dbus_message_iter_append_basic(&entry, DBUS_TYPE_INT32, &w);
    Bus().dbus_message_iter_append_basic(&entry, DBUS_TYPE_INT32, &h);
    std::vector<unsigned char> argb;
    argb.reserve(c->pixels.size() * 4);
    // Bytes are taken from most to least significant, giving network order whatever the host:
    // 0xFF102030 becomes FF 10 20 30.
    for (uint32_t px : c->pixels) {
      argb.push_back(uint8_t(px >> 24));
      argb.push_back(uint8_t(px >> 16));
      argb.push_back(uint8_t(px >> 8));
      argb.push_back(uint8_t(px));
    }
    const unsigned char* data = argb.data();
    Bus().dbus_message_iter_open_container(&entry, DBUS_TYPE_ARRAY, "y", &bytes);
    // The fixed array is appended by the address of its data pointer, so `argb` must stay alive
    // until this call.
    Bus().dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data, int(argb.size()));
    Bus().dbus_message_iter_close_container(&entry, &bytes);
    Bus().dbus_message_iter_close_container(&array, &entry);
  }
  Bus().dbus_message_iter_close_container(it, &array);
}

// Connect must succeed before any other call, because the other methods use conn_ unchecked.
// want_shown_ is what the caller asked for, owns_name_ whether name_ is held, registered_ whether
// a watcher accepted the item, and pending_ the registration still unanswered.
class StatusNotifierIcon final : public TrayIcon {
 public:
  // The pending call is cancelled before its connection goes. A private connection is closed
  // before its last reference is dropped.
  ~StatusNotifierIcon() override {
    DropPending();
    if (conn_) {
      Bus().dbus_connection_close(conn_);
      Bus().dbus_connection_unref(conn_);
    }
  }

  // An empty address selects the session bus. Any other address opens a private connection that
  // must be registered with the bus before it can own names. A registration failure closes it
  // again, so conn_ is null.
  bool Connect(const std::string& address, std::string& why) {
    DBusError err;
    Bus().dbus_error_init(&err);
    if (address.empty()) {
      conn_ = Bus().dbus_bus_get_private(DBUS_BUS_SESSION, &err);
    } else {
      conn_ = Bus().dbus_connection_open_private(address.c_str(), &err);
      if (conn_ && !Bus().dbus_bus_register(conn_, &err)) {
        Bus().dbus_connection_close(conn_);
        Bus().dbus_connection_unref(conn_);
        conn_ = nullptr;
      }
    }
    if (!conn_) {
      // Without a message from libdbus the reason falls back to a fixed text.
      why = err.message ? err.message : "no session bus";
      Bus().dbus_error_free(&err);
      return false;
    }
    // A bus that goes away must end the tray, never the program.
    Bus().dbus_connection_set_exit_on_disconnect(conn_, FALSE);
    // The counter is shared by every icon in the process, so each gets its own name, e.g. process
    // 4242 yields names ending -4242-1, then -4242-2.
    static int serial = 0;
    name_ = "org.kde.StatusNotifierItem-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(++serial);
    // Only the message function is set. `this` is the user data through which OnMessage and
    // OnSignal reach the icon.
    static const DBusObjectPathVTable vtable = {nullptr, &StatusNotifierIcon::OnMessage, nullptr, nullptr, nullptr, nullptr};
    if (!Bus().dbus_connection_register_object_path(conn_, kItemPath, &vtable, this) ||
        !Bus().dbus_connection_add_filter(conn_, &StatusNotifierIcon::OnSignal, this, nullptr)) {
      why = "out of memory";
      return false;
    }
    // One match rule per watcher name routes its NameOwnerChanged signals to OnSignal.
    for (const char* watcher : kWatcherNames) {
      const std::string rule = std::string("type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                                           "member='NameOwnerChanged',arg0='") + watcher + "'";
      Bus().dbus_bus_add_match(conn_, rule.c_str(), nullptr);  // without the rule a later tray is missed, nothing worse
    }
    // The flush sends the queued match rules now rather than at the next Poll.
    Bus().dbus_connection_flush(conn_);
    return true;
  }

  bool Show(const TrayIconContent& content) override {
    // The tooltip is compared before content_ is replaced.
    const bool changed_tip = content.tooltip != content_.tooltip;
    content_ = content;
    want_shown_ = true;
    if (!OwnName()) return false;
    // While registered, signals make the tray reread the properties. The title and icon signals go
    // out on every Show; the tooltip signal goes out only when its text changed.
    if (registered_) {
      Emit(changed_tip ? "NewToolTip" : nullptr);
      Emit("NewTitle");
      Emit("NewIcon");
      Bus().dbus_connection_flush(conn_);
      return true;
    }
    // A registration already in flight counts as success. Otherwise Register is false when no
    // watcher is on the bus.
    return pending_ || Register();
  }

  // want_shown_ is cleared first, so a registration answered later cannot mark the item
  // registered.
  void Hide() override {
    want_shown_ = false;
    registered_ = false;
    DropPending();
    if (owns_name_) {
      // Trays forget an item whose name goes away.
      Bus().dbus_bus_release_name(conn_, name_.c_str(), nullptr);
      owns_name_ = false;
    }
    Bus().dbus_connection_flush(conn_);
  }

  // read_write with a zero timeout does the pending I/O without waiting. When it fails, nothing is
  // dispatched and queued clicks stay for a later call.
  void Poll(std::vector<TrayClick>& clicks) override {
    if (!conn_) return;
    if (!Bus().dbus_connection_read_write(conn_, 0)) return;  // the bus went away
    // Dispatching runs OnMessage and OnSignal, which may queue clicks or start a new registration.
    while (Bus().dbus_connection_dispatch(conn_) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    if (pending_ && Bus().dbus_pending_call_get_completed(pending_)) {
      DBusMessage* reply = Bus().dbus_pending_call_steal_reply(pending_);
      // Only a method return counts, and only while the item should still be shown. An error
      // reply, such as the one for kRegisterTimeoutMs running out, leaves it false.
      registered_ = reply && Bus().dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN && want_shown_;
      if (reply) Bus().dbus_message_unref(reply);
      DropPending();
    }
    // Clicks are appended to the caller's vector, not written over it.
    clicks.insert(clicks.end(), clicks_.begin(), clicks_.end());
    clicks_.clear();
  }

  bool Registered() const override { return registered_; }
  std::string BusName() const override { return name_; }

 private:
  // DO_NOT_QUEUE makes the request fail at once when another connection owns the name, instead of
  // waiting in line. Already owning it counts as success, and an error reply fails.
  bool OwnName() {
    if (owns_name_) return true;
    const int r = Bus().dbus_bus_request_name(conn_, name_.c_str(), DBUS_NAME_FLAG_DO_NOT_QUEUE, nullptr);
    owns_name_ = r == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER || r == DBUS_REQUEST_NAME_REPLY_ALREADY_OWNER;
    return owns_name_;
  }

  // Asks the watcher to show the item; false when there is no watcher on the bus.
  bool Register() {
    const char* watcher = nullptr;
    for (const char* w : kWatcherNames)
      if (Bus().dbus_bus_name_has_owner(conn_, w, nullptr)) {
        watcher = w;
        break;
      }
    if (!watcher) return false;
    // No watcher owning its name means no call is made.
    DBusMessage* call = Bus().dbus_message_new_method_call(watcher, kWatcherPath, "org.kde.StatusNotifierWatcher",
                                                     "RegisterStatusNotifierItem");
    if (!call) return false;
    const char* n = name_.c_str();
    Bus().dbus_message_append_args(call, DBUS_TYPE_STRING, &n, DBUS_TYPE_INVALID);
    // Not waited for: the watcher usually reads our properties before it answers.
    const bool sent = Bus().dbus_connection_send_with_reply(conn_, call, &pending_, kRegisterTimeoutMs) && pending_;
    Bus().dbus_message_unref(call);
    Bus().dbus_connection_flush(conn_);
    return sent;
  }

  // Does nothing when no registration is pending.
  void DropPending() {
    if (!pending_) return;
    Bus().dbus_pending_call_cancel(pending_);
    Bus().dbus_pending_call_unref(pending_);
    pending_ = nullptr;
  }

  // A null signal sends nothing, so Show can pass a conditional name. Nothing is flushed here;
  // callers flush.
  void Emit(const char* signal) {
    if (!signal) return;
    if (DBusMessage* m = Bus().dbus_message_new_signal(kItemPath, kItemInterface, signal)) {
      Bus().dbus_connection_send(conn_, m, nullptr);
      Bus().dbus_message_unref(m);
    }
  }

  // Appends one property as a variant; false for a name the item does not have.
  bool AppendProperty(DBusMessageIter* it, const std::string& name) {
    DBusMessageIter v;
    auto text = [&](const std::string& s) {
      Bus().dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "s", &v);
      AppendString(&v, s);
      Bus().dbus_message_iter_close_container(it, &v);
    };
    auto pixmaps = [&](const TrayIconContent* c) {
      Bus().dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "a(iiay)", &v);
      AppendPixmaps(&v, c);
      Bus().dbus_message_iter_close_container(it, &v);
    };
    if (name == "Category") text("ApplicationStatus");
    else if (name == "Id") text("veltan");
    else if (name == "Title") text(content_.tooltip);
    else if (name == "Status") text("Active");
    else if (name == "IconName") text(content_.pixels.empty() ? content_.icon_name : std::string());
    else if (name == "OverlayIconName" || name == "AttentionIconName" || name == "AttentionMovieName") text("");
    else if (name == "IconPixmap") pixmaps(&content_);
    else if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") pixmaps(nullptr);
    else if (name == "WindowId") {
      dbus_int32_t zero = 0;
      Bus().dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "i", &v);
      Bus().dbus_message_iter_append_basic(&v, DBUS_TYPE_INT32, &zero);
      Bus().dbus_message_iter_close_container(it, &v);
    } else if (name == "ItemIsMenu") {
      dbus_bool_t no = FALSE;
      Bus().dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "b", &v);
      Bus().dbus_message_iter_append_basic(&v, DBUS_TYPE_BOOLEAN, &no);
      Bus().dbus_message_iter_close_container(it, &v);
    } else if (name == "ToolTip") {
      DBusMessageIter s;
      Bus().dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "(sa(iiay)ss)", &v);
      Bus().dbus_message_iter_open_container(&v, DBUS_TYPE_STRUCT, nullptr, &s);
      // The tooltip struct holds the icon name, the pixmaps, the tooltip text as its title and an
      // empty description.
      AppendString(&s, content_.pixels.empty() ? content_.icon_name : std::string());
      AppendPixmaps(&s, &content_);
      AppendString(&s, content_.tooltip);
      AppendString(&s, "");
      Bus().dbus_message_iter_close_container(&v, &s);
      Bus().dbus_message_iter_close_container(it, &v);
    } else {
      return false;
    }
    return true;
  }

  // Builds the reply for Get or GetAll; OnMessage calls it only for those two.
  DBusMessage* PropertyReply(DBusMessage* msg) {
    const char* iface = nullptr;
    const char* prop = nullptr;
    if (Bus().dbus_message_is_method_call(msg, DBUS_INTERFACE_PROPERTIES, "Get")) {
      // The error argument is null, so malformed arguments leave no detail beyond this error
      // reply.
      if (!Bus().dbus_message_get_args(msg, nullptr, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &prop, DBUS_TYPE_INVALID))
        return Bus().dbus_message_new_error(msg, DBUS_ERROR_INVALID_ARGS, "Get takes an interface and a property");
      DBusMessage* reply = Bus().dbus_message_new_method_return(msg);
      DBusMessageIter it;
      Bus().dbus_message_iter_init_append(reply, &it);
      // The reply is built before the property is known. For a foreign interface or an unknown
      // name it is discarded and an UnknownProperty error is returned instead.
      if (std::strcmp(iface, kItemInterface) != 0 || !AppendProperty(&it, prop)) {
        Bus().dbus_message_unref(reply);
        return Bus().dbus_message_new_error(msg, DBUS_ERROR_UNKNOWN_PROPERTY, "no such property");
      }
      return reply;
    }
    // GetAll
    DBusMessage* reply = Bus().dbus_message_new_method_return(msg);
    DBusMessageIter it, dict, entry;
    Bus().dbus_message_iter_init_append(reply, &it);
    Bus().dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
    // Bad arguments or another interface give an empty dictionary, not an error.
    if (Bus().dbus_message_get_args(msg, nullptr, DBUS_TYPE_STRING, &iface, DBUS_TYPE_INVALID) &&
        std::strcmp(iface, kItemInterface) == 0) {
      for (const char* name : kPropertyNames) {
        Bus().dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        Bus().dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
        AppendProperty(&entry, name);
        Bus().dbus_message_iter_close_container(&dict, &entry);
      }
    }
    Bus().dbus_message_iter_close_container(&it, &dict);
    return reply;
  }

  // Activate queues click 1, ContextMenu 2 and SecondaryActivate 3; their coordinates are ignored.
  // Scroll is answered but does nothing. Any other message is left unhandled for libdbus to
  // answer.
  static DBusHandlerResult OnMessage(DBusConnection* conn, DBusMessage* msg, void* data) {
    auto* self = static_cast<StatusNotifierIcon*>(data);
    DBusMessage* reply = nullptr;
    if (Bus().dbus_message_is_method_call(msg, DBUS_INTERFACE_INTROSPECTABLE, "Introspect")) {
      reply = Bus().dbus_message_new_method_return(msg);
      const char* xml = kIntrospection;
      Bus().dbus_message_append_args(reply, DBUS_TYPE_STRING, &xml, DBUS_TYPE_INVALID);
    } else if (Bus().dbus_message_is_method_call(msg, DBUS_INTERFACE_PROPERTIES, "Get") ||
               Bus().dbus_message_is_method_call(msg, DBUS_INTERFACE_PROPERTIES, "GetAll")) {
      reply = self->PropertyReply(msg);
    } else if (Bus().dbus_message_is_method_call(msg, kItemInterface, "Activate")) {
      self->clicks_.push_back({1});
    } else if (Bus().dbus_message_is_method_call(msg, kItemInterface, "ContextMenu")) {
      self->clicks_.push_back({2});
    } else if (Bus().dbus_message_is_method_call(msg, kItemInterface, "SecondaryActivate")) {
      self->clicks_.push_back({3});
    } else if (!Bus().dbus_message_is_method_call(msg, kItemInterface, "Scroll")) {
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    // Clicks and Scroll get an empty method return unless the caller asked for no reply.
    if (!reply && !Bus().dbus_message_get_no_reply(msg)) reply = Bus().dbus_message_new_method_return(msg);
    if (reply) {
      Bus().dbus_connection_send(conn, reply, nullptr);
      Bus().dbus_message_unref(reply);
    }
    return DBUS_HANDLER_RESULT_HANDLED;
  }

  // A watcher that appears registers the item again; one that goes away forgets it.
  static DBusHandlerResult OnSignal(DBusConnection*, DBusMessage* msg, void* data) {
    auto* self = static_cast<StatusNotifierIcon*>(data);
    if (!Bus().dbus_message_is_signal(msg, DBUS_INTERFACE_DBUS, "NameOwnerChanged"))
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
    if (!Bus().dbus_message_get_args(msg, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &old_owner,
                               DBUS_TYPE_STRING, &new_owner, DBUS_TYPE_INVALID))
      return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    bool watcher = false;
    for (const char* w : kWatcherNames) watcher = watcher || std::strcmp(name, w) == 0;
    if (!watcher) return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    // An empty new owner means the watcher left the bus.
    if (!*new_owner) {
      self->registered_ = false;
    } else if (self->want_shown_ && self->owns_name_ && !self->pending_) {
      self->registered_ = false;
      self->Register();
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  }

  DBusConnection* conn_ = nullptr;
  std::string name_;
  TrayIconContent content_;
  bool want_shown_ = false;
  bool owns_name_ = false;
  bool registered_ = false;
  // The outstanding RegisterStatusNotifierItem call, owned until DropPending. It is null when none
  // is in flight.
  DBusPendingCall* pending_ = nullptr;
  // Clicks gathered during dispatch, handed over and emptied by Poll.
  std::vector<TrayClick> clicks_;
};

}  // namespace

// The library is loaded first, so Bus() finds it. `why` receives the reason from whichever step
// fails, and the result is then null.
std::unique_ptr<TrayIcon> CreateStatusNotifierIcon(const std::string& bus_address, std::string& why) {
  if (!LoadDbus(why)) return nullptr;
  auto icon = std::make_unique<StatusNotifierIcon>();
  if (!icon->Connect(bus_address, why)) return nullptr;
  return icon;
}

}  // namespace vt
