// libdbus-1's functions as the tray icon uses them, loaded at run time when the first tray icon
// opens: a game without one never loads the bus library, and a desktop without it gets no tray
// icon (with the reason) instead of an engine that cannot start.
#pragma once
#include <dbus/dbus.h>

#include <string>

namespace vt {

#define VT_DBUS_FUNCTIONS(X)                                                                              \
  X(dbus_bus_add_match) X(dbus_bus_get_private) X(dbus_bus_name_has_owner) X(dbus_bus_register)           \
  X(dbus_bus_release_name) X(dbus_bus_request_name) X(dbus_connection_add_filter)                         \
  X(dbus_connection_close) X(dbus_connection_dispatch) X(dbus_connection_flush)                           \
  X(dbus_connection_open_private) X(dbus_connection_read_write) X(dbus_connection_register_object_path)   \
  X(dbus_connection_send) X(dbus_connection_send_with_reply) X(dbus_connection_set_exit_on_disconnect)    \
  X(dbus_connection_unref) X(dbus_error_free) X(dbus_error_init) X(dbus_message_append_args)              \
  X(dbus_message_get_args) X(dbus_message_get_no_reply) X(dbus_message_get_type)                          \
  X(dbus_message_is_method_call) X(dbus_message_is_signal) X(dbus_message_iter_append_basic)              \
  X(dbus_message_iter_append_fixed_array) X(dbus_message_iter_close_container)                            \
  X(dbus_message_iter_init_append) X(dbus_message_iter_open_container) X(dbus_message_new_error)          \
  X(dbus_message_new_method_call) X(dbus_message_new_method_return) X(dbus_message_new_signal)            \
  X(dbus_message_unref) X(dbus_pending_call_cancel) X(dbus_pending_call_get_completed)                    \
  X(dbus_pending_call_steal_reply) X(dbus_pending_call_unref) X(dbus_validate_utf8)

struct DbusLibrary {
#define VT_DBUS_POINTER(name) decltype(&::name) name = nullptr;
  VT_DBUS_FUNCTIONS(VT_DBUS_POINTER)
#undef VT_DBUS_POINTER
};

// The functions, loaded on the first call and kept for the process; null when the library or
// one of them is missing, with `error` saying which.
const DbusLibrary* LoadDbus(std::string& error);

}  // namespace vt
