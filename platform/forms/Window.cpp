#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "forms/Control.h"
#include "forms/DisplayWatcher.h"
#include "win32/Window.h"

namespace vb {

namespace {

std::unordered_map<long, Window*>& Handles() {
  // Never destroyed: windows may outlive any other static at exit.
  static auto* handles = new std::unordered_map<long, Window*>;
  return *handles;
}

bool gProcessEnding = false;

// Every form and control window runs this procedure until the add-in subclasses it; what the
// controls do lives in their objects, so the windows need only the messages the add-in sends.
win32::LRESULT FormsWindowProc(win32::HWND hwnd, win32::UINT msg, win32::WPARAM wParam, win32::LPARAM lParam) {
  if (msg == win32::WM_SETREDRAW)
    if (Window* w = WindowFromHandle(hwnd)) {
      w->SetRedraw(wParam != 0);
      return 0;
    }
  return win32::DefWindowProc(hwnd, msg, wParam, lParam);
}

// Forms and controls take the class names the IDE gives VB's own windows ("ThunderFormDC",
// "Thunder" + the type name: "ThunderTextBox"), so GetClassName and FindWindowEx tell them
// apart as they would there; each name is registered once, on first use.
void RegisterOnce(const std::string& className) {
  static auto* registered = new std::set<std::string>;
  if (!registered->insert(className).second) return;
  win32::WNDCLASS wc;
  wc.lpfnWndProc = &FormsWindowProc;
  wc.lpszClassName = className.c_str();
  win32::RegisterClass(wc);
}

}  // namespace

Window::~Window() { CloseWindow(); }

long Window::hWnd() const {
  // VB makes a window when code asks for it; a control made after its form loaded gets it here.
  if (!hWnd_) const_cast<Window*>(this)->OpenWindow();
  return hWnd_;
}

void Window::Open(const std::string& className, const std::string& text, long parent, bool visible, bool enabled) {
  if (hWnd_ || gProcessEnding) return;
  RegisterOnce(className);
  win32::DWORD style = (parent ? win32::WS_CHILD : 0) | (visible ? win32::WS_VISIBLE : 0) |
                       (enabled ? 0 : win32::WS_DISABLED);
  win32::DWORD exStyle = topMost_ && !parent ? win32::WS_EX_TOPMOST : 0;
  win32::HWND h = win32::CreateWindowEx(exStyle, className.c_str(), text.c_str(), style, 0, 0, 0, 0,
                                        static_cast<win32::HWND>(parent), 0, 0, nullptr);
  if (!h) return;
  hWnd_ = h;
  Handles()[h] = this;
}

// Destroying a window destroys its children with it; a child closed after its parent finds
// its window gone already.
void Window::CloseWindow() {
  if (!hWnd_) return;
  Handles().erase(hWnd_);
  win32::HWND h = static_cast<win32::HWND>(std::exchange(hWnd_, 0));
  if (!gProcessEnding && win32::IsWindow(h)) win32::DestroyWindow(h);
}

namespace {

std::function<void(const Control&)>& DisplayWatcher() {
  static std::function<void(const Control&)> watcher;
  return watcher;
}

}  // namespace

void SetDisplayWatcher(std::function<void(const Control&)> watcher) { DisplayWatcher() = std::move(watcher); }

void NoteDisplayed(const Control& control) {
  if (DisplayWatcher()) DisplayWatcher()(control);
}

// A control's caption or text changed: the window follows, and so does the display's watcher.
void Window::SyncText(const std::string& text) const {
  if (hWnd_) win32::SetWindowText(hWnd_, text.c_str());
  if (const auto* control = dynamic_cast<const Control*>(this)) NoteDisplayed(*control);
}

void Window::SyncVisible(bool visible) const {
  if (hWnd_) win32::ShowWindow(hWnd_, visible ? win32::SW_SHOW : win32::SW_HIDE);
}

void Window::SyncEnabled(bool enabled) const {
  if (!hWnd_) return;
  auto style = static_cast<win32::DWORD>(win32::GetWindowLong(hWnd_, win32::GWL_STYLE));
  style = enabled ? style & ~win32::WS_DISABLED : style | win32::WS_DISABLED;
  win32::SetWindowLong(hWnd_, win32::GWL_STYLE, static_cast<win32::LONG>(style));
}

void Window::SetRedraw(bool on) {
  redraw_ = on;
  ++redrawSwitches_;
}

void Window::SetTopMost(bool on) {
  topMost_ = on;
  if (hWnd_)
    win32::SetWindowPos(hWnd_, on ? win32::HWND_TOPMOST : win32::HWND_NOTOPMOST, 0, 0, 0, 0,
                        win32::SWP_NOMOVE | win32::SWP_NOSIZE | win32::SWP_NOACTIVATE);
}

bool Window::TopMost() const {
  if (hWnd_ && win32::IsWindow(hWnd_))
    return (static_cast<win32::DWORD>(win32::GetWindowLong(hWnd_, win32::GWL_EXSTYLE)) & win32::WS_EX_TOPMOST) != 0;
  return topMost_;
}

void Window::ProcessEnding() { gProcessEnding = true; }

Window* WindowFromHandle(long hWnd) {
  auto it = Handles().find(hWnd);
  if (it == Handles().end() || !win32::IsWindow(static_cast<win32::HWND>(hWnd))) return nullptr;
  return it->second;
}

}  // namespace vb
