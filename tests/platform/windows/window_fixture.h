// Shared pieces of the window-manager tests: a fixture with a host window
// that records what its controls tell it, and a builder of dialog templates
// in either binary layout.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_user.h"
#include "platform/win_user_control.h"
#include "platform/win_user_draw.h"
#include "tests/support/state_root.h"

namespace wm_test {

// One WM_COMMAND a parent received: control id and notification code.
struct Note {
  // Low word of wParam.
  int id;
  // High word of wParam. It is 0 for a button's click, so a 0 here is a real notification.
  int code;
  bool operator==(const Note&) const = default;
};
// Lets gtest print a Note in a failed comparison. The code is shown in hex, and the stream is set
// back to decimal so that later numbers are not changed.
inline std::ostream& operator<<(std::ostream& os, const Note& n) {
  return os << "{" << n.id << ", 0x" << std::hex << n.code << std::dec << "}";
}

// Being inline, the function has one list for the whole program, even when several test files
// include this header. SetUp clears it for each test.
inline std::vector<Note>& Notes() {
  static std::vector<Note> notes;
  return notes;
}

// Records WM_COMMAND and still passes it on, so the default handling runs for each message.
inline LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) Notes().push_back(Note{LOWORD(wParam), HIWORD(wParam)});
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// A picture taken of a window, read pixel by pixel.
class Picture {
 public:
  // A failed capture leaves the handle null and the description zeroed, so width and height are
  // then 0. Otherwise GetObjectW supplies the size and the address of the pixels.
  explicit Picture(HWND hwnd) : bitmap_(Plat_CaptureWindow(hwnd)) {
    if (bitmap_) GetObjectW(bitmap_, sizeof ds_, &ds_);
  }
  ~Picture() {
    // The picture owns the bitmap from the capture and frees it here; the pixel address in ds_
    // dies with it.
    if (bitmap_) DeleteObject(bitmap_);
  }
  // A copy would delete the same bitmap a second time.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  // Ask this before At or Count, which read through the pixel address without a check.
  bool ok() const { return bitmap_ != nullptr; }
  LONG width() const { return ds_.dsBm.bmWidth; }
  LONG height() const { return ds_.dsBm.bmHeight; }
  COLORREF At(LONG x, LONG y) const {
    // Four bytes a pixel, with rows stored from the top without gaps. In a picture 400 wide, (55,
    // 15) is at 15 * 400 * 4 + 55 * 4 = 24220. The point must lie inside the picture.
    const BYTE* p = static_cast<const BYTE*>(ds_.dsBm.bmBits) + (size_t)y * width() * 4 + x * 4;
    // The bytes lie in the order blue, green, red, so they are swapped to form a COLORREF.
    return RGB(p[2], p[1], p[0]);
  }
  // Right and bottom are not included, as usual for a RECT: {0, 0, 10, 10} looks at 100 pixels.
  // The comparison adds 1 for each match.
  int Count(COLORREF color, RECT r) const {
    int n = 0;
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) n += At(x, y) == color;
    return n;
  }

 private:
  HBITMAP bitmap_;
  DIBSECTION ds_{};
};

// Gives each test a visible top-level host window whose notifications land in Notes. Derived
// fixtures call this SetUp before their own steps and this TearDown after them.
class WindowTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    Notes().clear();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = u"QtHost";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    // Tests compute screen positions from these numbers, so moving or resizing the host changes
    // their expected values.
    host_ = CreateWindowExW(0, u"QtHost", u"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 200, 400,
                            300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host_, nullptr);
  }
  void TearDown() override {
    // Windows must be gone before their class is unregistered, and both before the base fixture
    // cleans up.
    Plat_ResetWindows();
    UnregisterClassW(u"QtHost", nullptr);
    StateRootTest::TearDown();
  }

  // Makes a visible 80 x 20 child of the host. A child has no menu, so the menu argument carries
  // its id; the cast through UINT_PTR widens the int to pointer size first.
  HWND Control(const char16_t* cls, DWORD style, int id, const char16_t* text = u"") {
    HWND hwnd =
        CreateWindowExW(0, cls, text, style | WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, host_,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }
  // Reads the text with a buffer of 512, so longer texts come back cut to 511 characters and a
  // terminator.
  static std::u16string Text(HWND hwnd) {
    WCHAR buffer[512];
    GetWindowTextW(hwnd, buffer, 512);
    return buffer;
  }

  HWND host_ = nullptr;
};

// Builds DLGTEMPLATE or DLGTEMPLATEEX bytes, DWORD-aligned in memory as a
// resource would be.
class DialogBuilder {
 public:
  // A control's class, given as an atom or by name. An empty name means that the atom counts. The
  // constructors are implicit so that Item can be called with either.
  struct ClassRef {
    WORD atom = 0;
    std::u16string name;
    ClassRef(WORD a) : atom(a) {}
    ClassRef(const char16_t* n) : name(n) {}
  };

  DialogBuilder(bool extended, DWORD style, std::u16string title, short cx = 200, short cy = 120)
      : extended_(extended), style_(style), title_(std::move(title)), cx_(cx), cy_(cy) {}

  DialogBuilder& Font(WORD points, std::u16string face) {
    // The style bit announces the font block. Bytes writes the block just when the bit is set, so
    // a reader of the template stays in step.
    style_ |= DS_SETFONT;
    points_ = points;
    face_ = std::move(face);
    return *this;
  }
  // The dialog's own window class by name (empty: the dialog class).
  DialogBuilder& Class(std::u16string name) {
    cls_ = std::move(name);
    return *this;
  }
  DialogBuilder& Item(ClassRef cls, std::u16string text, DWORD id, DWORD style, short x, short y,
                      short cx, short cy) {
    // Items are written in the order they are added.
    items_.push_back(ItemSpec{cls, std::move(text), id, style, x, y, cx, cy});
    return *this;
  }

  std::vector<BYTE> Bytes() const {
    std::vector<BYTE> out;
    if (extended_) {
      // The words 1 and 0xFFFF mark the extended layout. A reader finds them where the plain
      // layout has its style, and so tells the two apart.
      Put<WORD>(out, 1);
      Put<WORD>(out, 0xFFFF);
      Put<DWORD>(out, 0);  // help id
      Put<DWORD>(out, 0);  // extended style
      Put<DWORD>(out, style_);
    } else {
      // The plain layout starts with the style and then the extended style, the reverse of the
      // order above.
      Put<DWORD>(out, style_);
      Put<DWORD>(out, 0);
    }
    Put<WORD>(out, static_cast<WORD>(items_.size()));
    // Position, fixed at (10, 10), and size, as four 16-bit numbers in dialog units.
    for (short v : {short(10), short(10), cx_, cy_}) Put<short>(out, v);
    Put<WORD>(out, 0);     // no menu
    PutString(out, cls_);  // empty: the dialog class
    PutString(out, title_);
    if (style_ & DS_SETFONT) {
      Put<WORD>(out, points_);
      if (extended_) {
        // The extended layout has weight, italic flag and character set between the size and the
        // face name; the plain one goes straight to the name.
        Put<WORD>(out, 400);
        Put<BYTE>(out, 0);
        Put<BYTE>(out, 1);
      }
      PutString(out, face_);
    }
    // Each item starts at a multiple of four, counted from the start of the template. After 46
    // bytes two zeros are added, and the item begins at 48.
    for (const ItemSpec& item : items_) {
      while (out.size() % 4) out.push_back(0);
      if (extended_) {
        // Help id, extended style and style. The plain layout has no help id and puts the style
        // first.
        Put<DWORD>(out, 0);
        Put<DWORD>(out, 0);
        Put<DWORD>(out, item.style);
      } else {
        Put<DWORD>(out, item.style);
        Put<DWORD>(out, 0);
      }
      for (short v : {item.x, item.y, item.cx, item.cy}) Put<short>(out, v);
      // The id takes 32 bits in the extended layout but 16 in the plain one, where a larger id
      // loses its upper half.
      if (extended_)
        Put<DWORD>(out, item.id);
      else
        Put<WORD>(out, static_cast<WORD>(item.id));
      if (item.cls.name.empty()) {
        // 0xFFFF says that an atom follows in place of a name.
        Put<WORD>(out, 0xFFFF);
        Put<WORD>(out, item.cls.atom);
      } else {
        PutString(out, item.cls.name);
      }
      PutString(out, item.text);
      Put<WORD>(out, 0);  // no creation data
    }
    return out;
  }

  // The template in aligned storage that lives as long as the builder.
  const DLGTEMPLATE* Template() {
    std::vector<BYTE> bytes = Bytes();
    // Rounds up to whole 32-bit words: 46 bytes need (46 + 3) / 4 = 12 words. A later call refills
    // the storage, so a pointer from an earlier call should no longer be used.
    storage_.assign((bytes.size() + 3) / 4, 0);
    std::memcpy(storage_.data(), bytes.data(), bytes.size());
    return reinterpret_cast<const DLGTEMPLATE*>(storage_.data());
  }

 private:
  struct ItemSpec {
    ClassRef cls;
    std::u16string text;
    DWORD id;
    DWORD style;
    short x, y, cx, cy;
  };
  // Appends the value's bytes in memory order. Copying them avoids a write through a misaligned
  // pointer, since fields may fall on any offset.
  template <typename T>
  static void Put(std::vector<BYTE>& out, T value) {
    BYTE raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    out.insert(out.end(), raw, raw + sizeof(T));
  }
  // Writes UTF-16 units and a terminating zero. An empty string is therefore a single zero word,
  // which the template format also uses for "none".
  static void PutString(std::vector<BYTE>& out, const std::u16string& text) {
    for (char16_t c : text) Put<WORD>(out, c);
    Put<WORD>(out, 0);
  }

  bool extended_;
  DWORD style_;
  std::u16string title_;
  short cx_, cy_;
  std::u16string cls_;
  WORD points_ = 0;
  std::u16string face_;
  std::vector<ItemSpec> items_;
  // Elements of 32 bits give the alignment that a vector of bytes does not promise.
  std::vector<uint32_t> storage_;
};

}  // namespace wm_test
