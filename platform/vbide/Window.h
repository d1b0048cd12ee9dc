// The IDE's windows: the main window with its MDI client, the code and designer windows inside it
// and the tool windows (Project Explorer, Properties, Immediate ...). Each is a real win32 window,
// so an add-in can subclass it (the mouse-wheel hook looks for the main window's "MDIClient").
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win32/Types.h"

namespace vbide {

class VBE;
class VBComponent;
class CodePane;

enum vbext_WindowType : int {
  vbext_wt_CodeWindow = 0,
  vbext_wt_Designer = 1,
  vbext_wt_Browser = 2,
  vbext_wt_Watch = 3,
  vbext_wt_Locals = 4,
  vbext_wt_Immediate = 5,
  vbext_wt_ProjectWindow = 6,
  vbext_wt_PropertyWindow = 7,
  vbext_wt_Find = 8,
  vbext_wt_FindReplace = 9,
  vbext_wt_Toolbox = 10,
  vbext_wt_LinkedWindowFrame = 11,
  vbext_wt_MainWindow = 12,
  vbext_wt_ToolWindow = 15,
};

enum vbext_WindowState : int { vbext_ws_Normal = 0, vbext_ws_Minimize = 1, vbext_ws_Maximize = 2 };

// Iterates a copy of a collection taken when the walk starts, so a walk may close the windows
// (or panes) it passes, as the add-in's Close Inactive Windows does.
template <class T>
class SnapshotIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = const T*;
  using reference = const T&;

  SnapshotIterator() = default;
  explicit SnapshotIterator(std::shared_ptr<const std::vector<T>> items) : items_(std::move(items)) {}
  reference operator*() const { return (*items_)[index_]; }
  pointer operator->() const { return &(*items_)[index_]; }
  SnapshotIterator& operator++() {
    ++index_;
    return *this;
  }
  SnapshotIterator operator++(int) {
    auto before = *this;
    ++index_;
    return before;
  }
  bool operator==(const SnapshotIterator& other) const {
    return AtEnd() == other.AtEnd() && (AtEnd() || (items_ == other.items_ && index_ == other.index_));
  }
  bool operator!=(const SnapshotIterator& other) const { return !(*this == other); }

  static SnapshotIterator Begin(const std::vector<T>& items) {
    return SnapshotIterator(std::make_shared<const std::vector<T>>(items));
  }

 private:
  bool AtEnd() const { return !items_ || index_ >= items_->size(); }
  std::shared_ptr<const std::vector<T>> items_;
  std::size_t index_ = 0;
};

class Window : public std::enable_shared_from_this<Window> {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // A code window reads "<component> (Code)", a designer "<component> (Form)" (or MDIForm,
  // UserControl, PropertyPage, UserDocument), following renames.
  std::string Caption() const;
  vbext_WindowType Type() const { return type_; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  vbext_WindowState WindowState() const { return state_; }
  // Shows the window, makes it the IDE's active window and gives it the keyboard focus.
  void SetFocus();
  // A code or designer window closes and leaves Windows (its code pane leaves CodePanes); a tool
  // window only hides, as the IDE keeps its tool windows.
  void Close();
  // 0 once the window was closed.
  long hWnd() const { return hwnd_; }

  // The component of a code or designer window (nothing for the others, or once it is gone).
  std::shared_ptr<VBComponent> Component() const { return component_.lock(); }
  bool IsOpen() const { return hwnd_ != 0; }

 private:
  friend class VBE;
  friend class CodePane;
  Window(VBE* vbe, vbext_WindowType type, std::string caption, win32::HWND parent, const char* className,
         std::weak_ptr<VBComponent> component, bool visible);
  void Destroy();
  void RefreshText();

  VBE* vbe_;
  vbext_WindowType type_;
  std::string caption_;  // fixed captions of the main and tool windows
  std::weak_ptr<VBComponent> component_;
  std::weak_ptr<vbide::CodePane> pane_;
  win32::HWND hwnd_ = 0;
  bool visible_ = false;
  vbext_WindowState state_ = vbext_ws_Normal;
};

using WindowRef = std::shared_ptr<Window>;

// VBE.Windows: the tool windows, then the code and designer windows in the order they opened.
class Windows {
 public:
  long Count() const { return static_cast<long>(items_.size()); }
  WindowRef Item(long index) const;  // 1-based; error 9 outside
  SnapshotIterator<WindowRef> begin() const { return SnapshotIterator<WindowRef>::Begin(items_); }
  SnapshotIterator<WindowRef> end() const { return {}; }

 private:
  friend class VBE;
  std::vector<WindowRef> items_;
};

// The Immediate window's text as an edit box holds it: CR LF between lines, a caret and a
// selection that keystrokes move and extend.
class ImmediatePane {
 public:
  const std::string& Text() const { return text_; }
  // Replaces the text; the caret goes to its end.
  void SetText(std::string text);
  // What Debug.Print writes: the text and a line break, at the end.
  void Print(std::string_view text);
  long SelStart() const;
  long SelLength() const;

  // One keystroke (VB's key code, shift mask 1 Shift / 2 Ctrl / 4 Alt, the character it types or
  // 0). Home/End (with Ctrl: of the text), Left/Right, Delete, Backspace, Enter and typed
  // characters; Shift extends the selection. Other keys do nothing.
  void Key(int keyCode, int shift, int ascii);

 private:
  void Replace(std::string_view with);
  std::size_t LineStart(std::size_t at) const;
  std::size_t LineEnd(std::size_t at) const;
  std::size_t Prev(std::size_t at) const;
  std::size_t Next(std::size_t at) const;

  std::string text_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
};

}  // namespace vbide
