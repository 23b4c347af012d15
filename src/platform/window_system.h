// The window system as the engine sees it: the main window and its events, the desktop and its
// monitors and modes, full screen, sub-windows 1-3, window shapes, the window drag, joysticks and
// text input. Sizes and positions are window points; texts are UTF-8. No system type here.
// A port without sub-windows, shapes or joysticks derives from SingleWindowSystem
// (platform/null/single_window_system.h), which says "absent" for each of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vt {

// What the window reported since the last poll, already translated from the backend's events.
struct HostEvent {
  enum class Type {
    Quit,            // the system asks the whole program to end
    CloseRequest,    // the user pressed the window's close button (or the system menu's Close)
    Activated,
    Deactivated,
    Minimised,
    Maximised,
    Restored,
    Resized,         // client area changed: width, height
    Exposed,         // the window must be presented again
    MouseMove,       // x, y in client coordinates
    MouseButton,     // button 1 left, 2 right, 3 middle; pressed
    MouseWheel,      // wheel: the delta in Windows units (120 per notch)
    Key,             // key: the Windows virtual-key code; pressed
    DropFiles,       // files: the dropped paths
    TextInput,       // text: UTF-8
    Screenshot,      // the user asked for a screenshot (a backend key binding)
    MouseLeave,      // the cursor left the window's client area
    JoystickAdded,   // joystick: the slot (0-15) a newly connected device took
    JoystickRemoved, // joystick: the slot whose device went away
    JoystickAxis,    // joystick, axis (0 X, 1 Y), value: 0 (left/up) .. 0x7FFF (centre) .. 0xFFFF
    JoystickButton,  // joystick, button (0-31), pressed
    Moved,           // the window moved: x, y of its client area on the desktop
    TrayClick,       // the tray icon was clicked: button 1 left, 2 right (its menu), 3 middle
  };
  Type type = Type::Quit;
  int x = 0, y = 0;
  int width = 0, height = 0;
  int button = 0;
  bool pressed = false;
  int wheel = 0;
  int key = 0;
  std::vector<std::string> files;
  std::string text;
  int side_key = 0;  // Key: the left/right code of shift, control or alt (0xA0-0xA5), else 0
  int window = 0;    // the engine window (0-3) a window, mouse or close event belongs to
  int joystick = 0;
  int axis = 0;
  int value = 0;
};

struct WindowSpec {
  std::string title;        // UTF-8
  int width = 640;          // client size in pixels
  int height = 480;
  bool caption = true;      // a decorated window (false: borderless)
  bool resizable = false;
  bool visible = false;     // created hidden unless asked
};

struct DesktopInfo {
  int width = 1920;
  int height = 1080;
  int bits_per_pixel = 32;
  int refresh_rate = 60;
  // The usable area (without panels); equal to the desktop when unknown.
  int work_x = 0, work_y = 0, work_width = 1920, work_height = 1080;
};

// ---- Displays and the engine's windows (indices 0-3, 0 the main window).
struct MonitorInfo {
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t bits_per_pixel = 32;
};
struct DisplayMode {
  int32_t width = 0, height = 0, bits_per_pixel = 32, refresh_rate = 0;
};
enum class FullScreenKind : uint8_t { Windowed, ChangeMode, Desktop };
// What a window is now, as the window system sees it.
struct WindowFacts {
  bool exists = false, visible = false, active = false, minimised = false, maximised = false;
  int32_t x = 0, y = 0;                        // client area's top-left on the desktop
  int32_t client_width = 0, client_height = 0;  // window points
};
enum class WindowOrder : uint8_t { Top, Topmost, Bottom, BehindMain };
enum class WindowShow : uint8_t { Minimise, Restore, Maximise };
// One rectangle of a window shape, in client pixels.
struct ShapeRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};
class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // ---- The main window.
  virtual bool CreateMainWindow(const WindowSpec& spec) = 0;
  virtual void DestroyMainWindow() = 0;
  virtual void SetWindowTitle(const std::string& utf8) = 0;
  virtual void ShowMainWindow(bool visible) = 0;
  virtual bool IsMainWindowVisible() const = 0;
  // Restores a minimised window and brings it to the front.
  virtual void RaiseMainWindow() = 0;
  virtual bool IsMainWindowActive() const = 0;
  // Fills `event` with the next pending event; false when none is left.
  virtual bool PollEvent(HostEvent& event) = 0;
  virtual DesktopInfo GetDesktopInfo() = 0;
  // Starts joystick support; the devices present now arrive as JoystickAdded events, and later
  // ones too (hot-plugging). Returns how many are present (at most 16); 0 without joysticks.
  virtual int OpenJoysticks() = 0;
  // Text entry through the system's input method: TextInput events come while it is on.
  virtual void SetTextInput(bool on) = 0;

  // ---- Displays and windows 0-3.
  virtual std::vector<MonitorInfo> ListMonitors() = 0;
  virtual std::vector<DisplayMode> ListDisplayModes(int monitor) = 0;
  // The monitor holding the centre of an engine window (an index of ListMonitors).
  virtual int MonitorOfWindow(int window) = 0;
  // The main window to full screen on its monitor (ChangeMode switches that monitor to `mode`,
  // Desktop keeps the desktop's mode) or back to a window. False when the switch failed; the
  // window then stays as it was.
  virtual bool SetMainFullScreen(FullScreenKind kind, const DisplayMode& mode) = 0;
  virtual WindowFacts GetWindowFacts(int window) = 0;
  // Sub-windows 1-3: made (shown unless spec.visible is false) and closed.
  virtual bool OpenSubWindow(int window, const WindowSpec& spec) = 0;
  virtual void CloseSubWindow(int window) = 0;
  virtual void SetTitleOf(int window, const std::string& utf8) = 0;
  virtual void ShowWindowOf(int window, bool visible) = 0;
  virtual void MoveWindowOf(int window, int32_t x, int32_t y) = 0;
  virtual void ResizeClientOf(int window, int32_t width, int32_t height) = 0;
  virtual void SetWindowOrder(int window, WindowOrder order) = 0;
  virtual void RaiseWindowOf(int window) = 0;
  virtual void SetWindowShow(int window, WindowShow show) = 0;
  virtual void SetWindowFrame(int window, bool resizable, bool maximise_box) = 0;
  // The client sizes the user may give the window; all zero: no limits (full screen, maximised).
  virtual void SetClientSizeLimits(int window, int32_t min_w, int32_t min_h, int32_t max_w, int32_t max_h) = 0;
  // The window-manager attention hint: count 0 stops it.
  virtual void FlashWindowOf(int window, int32_t count, int32_t interval_ms) = 0;
  // Only the rectangles stay visible (and clickable); empty: the full rectangle again. False
  // when the window system cannot shape windows.
  virtual bool SetWindowShape(int window, int32_t width, int32_t height, const std::vector<ShapeRect>& rects) = 0;
  // Moves the window with the mouse while the left button stays down (the drag layer).
  virtual void BeginWindowDrag(int window) = 0;
};

}  // namespace vt
