// The wall between the engine and the machine it runs on. The engine only talks to `Host`;
// src/platform/sdl implements it with SDL2 and OpenGL, src/platform/headless with a virtual
// clock and no devices for tests and batch runs. No SDL or OpenGL type appears here.
// Texts crossing this interface are UTF-8 (the engine converts from CP932 at the call).
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_device.h"
#include "platform/environment.h"

namespace vt {

class TrayIcon;  // platform/tray.h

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

// ---- Presentation.
// The GPU path keeps the screen image in a texture of texture_width × texture_height (the part
// outside the image stays black) and draws one quad covering the whole texture at quad_x,
// quad_y with size quad_w × quad_h output pixels, through the chosen filter shader.
enum class GpuFilter : uint8_t { Bicubic, SharpBilinear };

struct GpuFrame {
  const uint32_t* pixels = nullptr;  // BGRA, rows top-down, width × height
  int32_t width = 0, height = 0;
  int32_t texture_width = 256, texture_height = 256;
  float quad_x = 0, quad_y = 0, quad_w = 0, quad_h = 0;
  bool draw = true;  // false while a movie owns the window: upload only
  // The rows that changed since the last frame; a new texture always receives every row.
  int32_t first_row = 0, end_row = 0x7FFFFFFF;
};

enum class GpuResult : uint8_t {
  Ok,
  NoContext,       // no GPU context can be made
  NoDisplayMode,   // the current display mode cannot be read
  NoShaderModel,   // the GPU cannot run the filter shaders
  NoVertexSetup,   // the quad's vertex objects cannot be made
  NoShader,        // the filter shader does not compile or link
  NoTexture,       // the frame texture cannot be made
  UploadFailed,    // the image could not be put into the texture
  DrawFailed,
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
enum class CursorResult : uint8_t { Ok, NoBitmap, NoCursor };

enum class MessageBoxIcon { None, Information, Warning, Error, Question };

struct MessageBoxButton {
  int id = 0;               // returned when chosen
  std::string label;        // UTF-8; "&" marks the access key as on Windows and is dropped
  bool is_default = false;  // chosen by Enter (and by a headless host)
  bool is_cancel = false;   // chosen by Escape
  bool enabled = true;
};

// Physical memory as scripts read it.
struct MemoryStatus {
  uint64_t total_bytes = 0;
  uint64_t available_bytes = 0;
  int load_percent = 0;  // memory in use, 0-100
};

// The XDG folders the engine keeps its data in.
struct UserFolders {
  std::string home;
  std::string data;        // application data (XDG_DATA_HOME)
  std::string config;      // XDG_CONFIG_HOME
  std::string documents;   // XDG_DOCUMENTS_DIR, else home
  std::string pictures;    // XDG_PICTURES_DIR, else home
  std::string runtime;     // XDG_RUNTIME_DIR, else a private folder in /tmp
};

class Host {
 public:
  virtual ~Host() = default;

  // True for the deterministic host used in tests and batch runs.
  virtual bool IsHeadless() const = 0;

  // ---- Clock: milliseconds that wrap like a 32-bit counter, and sleeping.
  virtual uint32_t NowMs() = 0;
  virtual uint64_t NowMicros() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
  // Real elapsed time from the machine's monotonic clock, also in headless runs (whose NowMs is
  // virtual): the script watchdog measures with it.
  virtual uint64_t RealMicros() {
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
  }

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
  // Mouse position in desktop coordinates (the four-corner exit of developer mode reads it).
  virtual void GetGlobalCursor(int& x, int& y) = 0;
  virtual void ShowCursor(bool visible) = 0;
  // Starts joystick support; the devices present now arrive as JoystickAdded events, and later
  // ones too (hot-plugging). Returns how many are present (at most 16); 0 without joysticks.
  virtual int OpenJoysticks() { return 0; }
  // Text entry through the system's input method: TextInput events come while it is on.
  virtual void SetTextInput(bool on) {}

  // Shows a modal message box; returns the id of the chosen button. A headless host prints the
  // text to stderr and returns the default button's id.
  virtual int ShowMessageBox(const std::string& caption, const std::string& text,
                             const std::vector<MessageBoxButton>& buttons,
                             MessageBoxIcon icon = MessageBoxIcon::None) = 0;

  // The one-line text input dialog: caption, prompt, an edit field holding `answer` (the default
  // on entry, the typed text on return, at most max_length bytes when max_length > 0) and an OK
  // button only. False when the dialog cannot be shown. The base keeps the default answer.
  // A windowed run draws this dialog itself; the host answers in headless runs and when there
  // is no window to draw in.
  virtual bool ShowInputDialog(const std::string& caption, const std::string& prompt,
                               std::string& answer, int max_length);

  // ---- The clipboard's text (UTF-8). Get is false when the clipboard holds no text; the base
  // has no clipboard.
  virtual bool GetClipboardText(std::string& utf8);
  virtual bool SetClipboardText(const std::string& utf8);

  // ---- Presentation (see GpuFrame). GpuInit makes the context and the filter's objects;
  // GpuRelease drops them all (a rebuild is Release then Init). The processor path copies a
  // BGRA image into the window at (x, y); FillBlack paints the whole window black.
  virtual GpuResult GpuInit(GpuFilter filter) = 0;
  virtual void GpuRelease() = 0;
  virtual GpuResult GpuPresent(const GpuFrame& frame) = 0;
  // A movie picture drawn 1:1 at (x, y) output pixels as a second quad over the last frame, and
  // shown at once; null pixels take it away again (shown with the next frame). The base has no
  // GPU path.
  virtual GpuResult GpuPresentMovie(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) {
    return GpuResult::DrawFailed;
  }
  virtual void BlitToWindow(const uint32_t* pixels, int32_t width, int32_t height, int32_t x, int32_t y) = 0;
  virtual void FillBlack() = 0;
  // The window's drawable size in pixels.
  virtual void GetOutputSize(int32_t& width, int32_t& height) = 0;
  // What the window shows now, BGRA rows top-down (tests and diagnostics). False when nothing
  // can be read back.
  virtual bool ReadBackWindow(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) = 0;

  // ---- Displays and windows (defaults in host_defaults.cpp: one monitor from GetDesktopInfo, no
  // sub-windows, nothing else changes). Sizes and positions are window points.
  virtual std::vector<MonitorInfo> ListMonitors();
  virtual std::vector<DisplayMode> ListDisplayModes(int monitor);
  // The monitor holding the centre of an engine window (an index of ListMonitors).
  virtual int MonitorOfWindow(int window) { return 0; }
  // The main window to full screen on its monitor (ChangeMode switches that monitor to `mode`,
  // Desktop keeps the desktop's mode) or back to a window. False when the switch failed; the
  // window then stays as it was.
  virtual bool SetMainFullScreen(FullScreenKind kind, const DisplayMode& mode) { return false; }
  virtual WindowFacts GetWindowFacts(int window);
  // Sub-windows 1-3: made (shown unless spec.visible is false) and closed.
  virtual bool OpenSubWindow(int window, const WindowSpec& spec) { return false; }
  virtual void CloseSubWindow(int window) {}
  virtual void SetTitleOf(int window, const std::string& utf8);
  virtual void ShowWindowOf(int window, bool visible);
  virtual void MoveWindowOf(int window, int32_t x, int32_t y) {}
  virtual void ResizeClientOf(int window, int32_t width, int32_t height) {}
  virtual void SetWindowOrder(int window, WindowOrder order) {}
  virtual void RaiseWindowOf(int window);
  virtual void SetWindowShow(int window, WindowShow show) {}
  virtual void SetWindowFrame(int window, bool resizable, bool maximise_box) {}
  virtual void SetClientSizeLimits(int window, int32_t min_w, int32_t min_h, int32_t max_w, int32_t max_h) {}
  // The window-manager attention hint: count 0 stops it.
  virtual void FlashWindowOf(int window, int32_t count, int32_t interval_ms) {}
  // Only the rectangles stay visible (and clickable); empty: the full rectangle again. False
  // when the window system cannot shape windows.
  virtual bool SetWindowShape(int window, int32_t width, int32_t height, const std::vector<ShapeRect>& rects) {
    return false;
  }
  // Moves the window with the mouse while the left button stays down (the drag layer).
  virtual void BeginWindowDrag(int window) {}
  // A sub-window's picture, BGRA rows top-down, drawn 1:1 at its top-left; and read back.
  virtual void PresentSubWindow(int window, const uint32_t* pixels, int32_t width, int32_t height) {}
  virtual bool ReadBackSubWindow(int window, std::vector<uint32_t>& pixels, int32_t& width, int32_t& height) {
    return false;
  }
  // ---- Cursors. Shapes: 0 arrow, 1 I-beam, 2 wait, 3 cross, 4 up arrow, 5 size NW-SE,
  // 6 size NE-SW, 7 size W-E, 8 size N-S, 9 size all, 10 no, 11 hand, 12 arrow and wait, 13 help.
  virtual void SetSystemCursor(int shape) {}
  // A colour cursor from BGRA pixels with straight alpha.
  virtual CursorResult SetColourCursor(const uint32_t* pixels, int32_t width, int32_t height, int32_t hot_x,
                                       int32_t hot_y) {
    return CursorResult::Ok;
  }
  // The size a colour cursor must have.
  virtual void CursorSize(int32_t& width, int32_t& height) { width = height = 32; }
  // Puts the cursor at client point (x, y) of a window.
  virtual void WarpCursor(int window, int32_t x, int32_t y) {}

  // ---- Processes and folders (POSIX implementations shared by both hosts).
  // Starts a program without a shell; false when it could not be started.
  virtual bool StartProcess(const std::vector<std::string>& argv);
  // Opens a file or folder with the desktop's default program (xdg-open).
  virtual bool OpenWithDefaultProgram(const std::string& path);
  // The program the desktop associates with a file ("" when none).
  virtual std::string FindAssociatedProgram(const std::string& path);
  virtual UserFolders GetUserFolders();
  virtual int ProcessorCount();

  // ---- Screen-saver builds and the environment report (defaults in
  // src/platform/posix/saver_defaults.cpp; the SDL host overrides them).
  // Shows a BGRA picture stretched over a child of the window `parent` (an id of the desktop's
  // window system) until that window goes away. A host without windows says so on stderr.
  virtual bool RunSaverPreview(uint64_t parent, const uint32_t* pixels, int32_t width, int32_t height);
  // The next main window belongs to a screen saver: kept above other windows, the desktop's
  // screen saver stays allowed, and with a non-zero `foreign_window` the engine draws into that
  // existing window instead of making one.
  virtual void PrepareScreenSaverWindow(uint64_t foreign_window);
  // The machine's facts for the environment report.
  virtual EnvironmentFacts QueryEnvironment();
  // Total and available physical memory.
  virtual MemoryStatus GetMemoryStatus();
  // ---- Audio output (see platform/audio_device.h). Null when there is no device: the engine
  // then runs silent. The headless host's device follows its virtual clock.
  virtual std::unique_ptr<AudioDevice> OpenAudioDevice(const AudioDeviceOptions& options) {
    return nullptr;
  }
  // ---- The notification-area icon (platform/tray.h): the desktop's status-notifier tray on
  // the session bus. Null when there is none to reach (`why` says why); headless hosts have none.
  virtual std::unique_ptr<TrayIcon> OpenTrayIcon(std::string& why);
};

std::unique_ptr<Host> CreateHeadlessHost();
// Defined by the SDL backend (linked only into the real engine and window tests).
std::unique_ptr<Host> CreateSdlHost();

}  // namespace vt
