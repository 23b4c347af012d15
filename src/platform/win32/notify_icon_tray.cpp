// The tray icon in the Windows notification area with Shell_NotifyIconW. A message-only window
// receives the icon's mouse messages; SDL's event pump dispatches them with the rest of the
// thread's messages, and Poll pumps that window too, so clicks arrive either way. The icon is
// added again when the taskbar is recreated (Explorer restarted).
#include <windows.h>
#include <shellapi.h>

#include <cstring>

#include "platform/tray.h"
#include "platform/win32/wide_text.h"

namespace vt {
namespace {

constexpr UINT kIconMessage = WM_APP + 1;
constexpr wchar_t kClassName[] = L"VeltanNotifyIcon";

// Owns a hidden message-only window, the shell's icon and a queue of clicks: Show adds the icon or
// updates it, WindowProc turns the icon's mouse messages into queued clicks, and Poll hands them
// over. Poll has to run on the thread that made the window, since that thread's message queue
// holds the window's messages.
class NotifyIcon : public TrayIcon {
 public:
  NotifyIcon() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &NotifyIcon::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);  // fails harmlessly when a previous icon registered it
    taskbar_created_ = RegisterWindowMessageW(L"TaskbarCreated");
    // Passing `this` as the creation parameter lets WindowProc store the pointer at WM_NCCREATE.
    // If creation fails, window_ stays null and ok() reports false.
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, this);
  }
  // Hide runs before DestroyWindow because the shell identifies the icon to delete by this window
  // and uID 1.
  ~NotifyIcon() override {
    Hide();
    if (icon_) DestroyIcon(icon_);
    if (window_) DestroyWindow(window_);
  }
  bool ok() const { return window_ != nullptr; }

  // content_ is kept so that the icon can be added again later. If MakeIcon returns null, the
  // previous icon_ stays in use.
  bool Show(const TrayIconContent& content) override {
    content_ = content;
    HICON icon = MakeIcon(content);
    if (icon) {
      if (icon_) DestroyIcon(icon_);
      icon_ = icon;
    }
    NOTIFYICONDATAW d = Data();
    d.uFlags = NIF_MESSAGE | NIF_TIP | (icon_ ? NIF_ICON : 0);
    d.uCallbackMessage = kIconMessage;
    d.hIcon = icon_ ? icon_ : LoadIconW(nullptr, MAKEINTRESOURCEW(32512));  // the application icon
    d.uFlags |= NIF_ICON;
    std::wstring tip = Widen(content.tooltip);
    // Copies at most the array's length, terminator included, so a long tooltip is cut off rather
    // than overflowing.
    lstrcpynW(d.szTip, tip.c_str(), int(sizeof d.szTip / sizeof d.szTip[0]));
    // The first call adds the icon and later calls modify it. shown_ becomes true even when the
    // add fails, so re-adding on TaskbarCreated tries again.
    if (added_) return Shell_NotifyIconW(NIM_MODIFY, &d) != 0;
    added_ = Shell_NotifyIconW(NIM_ADD, &d) != 0;
    shown_ = true;
    return added_;
  }

  void Hide() override {
    if (added_) {
      NOTIFYICONDATAW d = Data();
      Shell_NotifyIconW(NIM_DELETE, &d);
    }
    added_ = false;
    // Clearing shown_ keeps WindowProc from adding the icon back.
    shown_ = false;
  }

  // Clicks are appended to the caller's vector, which is never cleared here.
  void Poll(std::vector<TrayClick>& clicks) override {
    MSG msg;
    while (window_ && PeekMessageW(&msg, window_, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    clicks.insert(clicks.end(), pending_.begin(), pending_.end());
    pending_.clear();
  }

  bool Registered() const override { return added_; }
  std::string BusName() const override { return window_ ? "notification-area" : ""; }

 private:
  // Every add, modify and delete must name the icon by the same window and uID pair.
  NOTIFYICONDATAW Data() const {
    NOTIFYICONDATAW d{};
    d.cbSize = sizeof d;
    d.hWnd = window_;
    d.uID = 1;
    return d;
  }

  // A 32-bit colour icon with its alpha from the BGRA pixels; null without pixels.
  static HICON MakeIcon(const TrayIconContent& c) {
    if (c.pixels.empty() || c.width <= 0 || c.height <= 0 ||
        c.pixels.size() < size_t(c.width) * size_t(c.height))
      return nullptr;
    BITMAPV5HEADER h{};
    h.bV5Size = sizeof h;
    h.bV5Width = c.width;
    h.bV5Height = -c.height;  // rows top-down, as the pixels are
    h.bV5Planes = 1;
    h.bV5BitCount = 32;
    // With these masks a little-endian pixel 0x80FF0000 is red at half opacity. CreateIconIndirect
    // copies both bitmaps, which is why they are deleted right after.
    h.bV5Compression = BI_BITFIELDS;
    h.bV5RedMask = 0x00FF0000;
    h.bV5GreenMask = 0x0000FF00;
    h.bV5BlueMask = 0x000000FF;
    h.bV5AlphaMask = 0xFF000000;
    void* bits = nullptr;
    HDC dc = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, dc);
    if (!colour) return nullptr;
    std::memcpy(bits, c.pixels.data(), size_t(c.width) * size_t(c.height) * 4);
    HBITMAP mask = CreateBitmap(c.width, c.height, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
  }

  // Messages that arrive before WM_NCCREATE find no stored pointer and go to DefWindowProcW. For
  // the icon message, the low word of lp is the mouse event: a left-button release queues click 1,
  // right queues 2 and middle queues 3.
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
      auto* self = static_cast<NotifyIcon*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<NotifyIcon*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && msg == kIconMessage) {
      switch (LOWORD(lp)) {
        case WM_LBUTTONUP: self->pending_.push_back({1}); break;
        case WM_RBUTTONUP: self->pending_.push_back({2}); break;
        case WM_MBUTTONUP: self->pending_.push_back({3}); break;
        default: break;
      }
      return 0;
    }
    if (self && msg == self->taskbar_created_ && self->shown_) {
      // Setting added_ to false makes Show send NIM_ADD again instead of NIM_MODIFY.
      self->added_ = false;
      self->Show(self->content_);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }

  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  UINT taskbar_created_ = 0;
  // added_ tracks whether the shell holds the icon, while shown_ tracks whether the caller wants
  // it shown.
  bool added_ = false;
  bool shown_ = false;
  TrayIconContent content_;
  std::vector<TrayClick> pending_;
};

class NotifyIconTray : public TrayService {
 public:
  // Each call makes a separate icon with its own window.
  std::unique_ptr<TrayIcon> OpenTrayIcon(std::string& why) override {
    auto icon = std::make_unique<NotifyIcon>();
    if (!icon->ok()) {
      why = "the notification area's window could not be made";
      return nullptr;
    }
    return icon;
  }
};

}  // namespace

std::unique_ptr<TrayService> CreateNotifyIconTray() { return std::make_unique<NotifyIconTray>(); }

}  // namespace vt
