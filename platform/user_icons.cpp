// Icons, cursors and bitmaps of the window manager: loading them from a
// module's resources (RT_GROUP_ICON / RT_ICON / RT_BITMAP) or from .ico and
// .bmp files, the system's own pictures for the IDI_ and IDC_ names, icon
// records and drawing icons through their masks (alpha icons are blended).
#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "platform/engine_internal.h"
#include "platform/gdi_internal.h"
#include "platform/win_base.h"
#include "platform/win_user_control.h"
#include "platform/win_user_draw.h"

namespace {

// How many icons and cursors exist, shared ones included.
std::atomic<int> g_liveIcons{0};
// Counts by object lifetime: as a member of IconObj it adds one for each object constructed or
// copied and takes one off when the object dies, so no creation path has to remember to count.
struct IconCount {
  IconCount() { ++g_liveIcons; }
  // Copying makes another live icon, as CopyImage does with its copy of an IconObj, so it must
  // count too; a defaulted copy would let the destructor drive the total below the truth.
  IconCount(const IconCount&) { ++g_liveIcons; }
  // Assignment creates no object: both sides are counted already.
  IconCount& operator=(const IconCount&) = default;
  ~IconCount() { --g_liveIcons; }
};

// An icon or cursor: its colour image (32 bits, alpha in the top byte when
// `alpha`) and its monochrome mask (1 where the background shows).
struct IconObj : plat::HandleObject {
  // Held by shared_ptr because copies made by CopyImage share the same pixels. DrawIconEx and
  // GetIconInfo dereference both images without a test, so both must be set before an icon gets a
  // handle.
  std::shared_ptr<gdi::BitmapObj> color;
  std::shared_ptr<gdi::BitmapObj> mask;
  bool icon = true;
  bool alpha = false;
  // Set for system pictures and kept module icons; DestroyIcon then reports success but leaves the
  // handle alive for its other users.
  bool shared = false;
  POINT hotspot{0, 0};
  // May differ from the size of `color`: a requested size is only recorded here, and the pixels
  // are stretched when the icon is drawn.
  LONG width = 0;  // the size it draws at by default
  LONG height = 0;
  IconCount counted;
};

// Serves icons and cursors alike, so a bad icon handle also sets the cursor error. Callers just
// return on null, the error being set.
std::shared_ptr<IconObj> IconOf(HICON icon) {
  auto i = plat::LookupHandleAs<IconObj>(icon);
  if (!i) SetLastError(ERROR_INVALID_CURSOR_HANDLE);
  return i;
}

HICON AddIcon(std::shared_ptr<IconObj> icon) {
  return plat::NewHandle(std::move(icon));
}

// ---- icon images ----

// An icon image: BITMAPINFOHEADER with the doubled height, colours, the
// colour (XOR) pixels and the AND mask, both bottom-up.
std::shared_ptr<IconObj> IconFromImage(const BYTE* bits, size_t size, bool icon) {
  // Cursor data starts with two words of hot spot ahead of the header; from here on, `bits` and
  // `size` describe the same layout for both kinds.
  if (!icon) {
    if (size < 4) return nullptr;
    bits += 4;  // the hot spot, read by the caller
    size -= 4;
  }
  if (size < sizeof(BITMAPINFOHEADER)) return nullptr;
  BITMAPINFOHEADER h;
  // Copied out rather than read in place, since the bytes come from a resource or a file buffer
  // with no promise of alignment.
  std::memcpy(&h, bits, sizeof h);
  // Only uncompressed images up to 1024 x 1024 pass. The stored height covers image and mask
  // together, so it must be even and may reach 2048. These limits also keep the size sums below
  // small.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || h.biWidth <= 0 ||
      h.biWidth > 1024 || h.biHeight <= 0 || h.biHeight > 2048 || h.biHeight % 2 != 0 ||
      h.biPlanes != 1 || h.biCompression != BI_RGB)
    return nullptr;
  LONG width = h.biWidth, height = h.biHeight / 2;
  // The colour image is a DIB of half the height.
  std::vector<BYTE> dib(bits, bits + size);
  // The height is changed in a copy because the source may be a module's own resource bytes, which
  // later loads read again.
  reinterpret_cast<BITMAPINFOHEADER*>(dib.data())->biHeight = height;
  // Up to 8 bits per pixel there is a colour table, and a zero biClrUsed means a full one: 4 bits
  // gives 16 entries, so the pixels start at 40 + 16 * 4 = 104 with a plain header.
  size_t colors = h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (size_t)1 << h.biBitCount) : 0;
  size_t header = h.biSize + colors * 4;
  // Rows are padded to 32 bits. A 20 pixel row at 24 bits is 480 bits, so 60 bytes; its mask row
  // is 20 bits, padded to 4 bytes.
  size_t xorBytes = ((size_t)width * h.biBitCount + 31) / 32 * 4 * height;
  size_t andStride = ((size_t)width + 31) / 32 * 4;
  // The header is compared first so that the subtraction cannot wrap. After this check both the
  // pixels and the mask are known to lie inside the buffer.
  if (h.biBitCount == 0 || header > size || size - header < xorBytes + andStride * height)
    return nullptr;
  // The length stops at the end of the colour pixels, which keeps the mask rows out of the DIB.
  auto image = gdi::BitmapFromPackedDib(dib.data(), header + xorBytes, /*dibSection=*/true);
  if (!image) return nullptr;
  auto out = std::make_shared<IconObj>();
  out->icon = icon;
  out->width = width;
  out->height = height;
  out->color = gdi::ConvertBitmap(*image, RECT{0, 0, width, height}, gdi::DisplayFormat(), 0, 0, 0);
  out->mask = gdi::BitmapObj::Make(width, height, gdi::MonoFormat());
  if (!out->color || !out->mask) return nullptr;
  const BYTE* andBits = bits + header + xorBytes;
  // The stored mask is bottom-up and the mask bitmap is filled from the top, so for a height of 32
  // row 0 comes from stored row 31. The smaller of the two strides is copied because their padding
  // may differ.
  for (LONG y = 0; y < height; ++y)
    std::memcpy(out->mask->Row(y), andBits + andStride * (height - 1 - y),
                std::min<size_t>(andStride, (size_t)out->mask->stride));
  if (h.biBitCount == 32) {
    // The alpha bytes come along with the colour conversion only for the
    // same format: copy them across.
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) {
        ULONG v = eng::ReadPixel(&image->so, x, y);
        // One nonzero alpha byte makes this an alpha icon. Many 32 bit images leave the byte zero
        // throughout; those stay on the mask path, as blending would make them invisible.
        if (v >> 24) out->alpha = true;
        ULONG c = eng::ReadPixel(&out->color->so, x, y);
        eng::WritePixel(&out->color->so, x, y, (c & 0xFFFFFF) | (v & 0xFF000000));
      }
  }
  return out;
}

// ---- the system's pictures ----

// Draws a picture on a 32 x 32 canvas whose magenta background becomes the
// mask.
std::shared_ptr<IconObj> Painted(void (*paint)(HDC), bool icon) {
  // Magenta reads 0xFF00FF whether red or blue comes first, so the comparison below works on raw
  // pixels. No paint function may use this exact colour for something that should show.
  const COLORREF key = RGB(255, 0, 255);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 32;
  // Negative height makes the canvas top-down.
  info.bmiHeader.biHeight = -32;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, canvas);
  HBRUSH back = CreateSolidBrush(key);
  RECT all{0, 0, 32, 32};
  FillRect(dc, &all, back);
  DeleteObject(back);
  paint(dc);
  // The canvas is taken out of the DC before the DC goes; it is still needed for the pixel loop
  // and is deleted only after that.
  SelectObject(dc, old);
  DeleteDC(dc);
  auto out = std::make_shared<IconObj>();
  out->icon = icon;
  // These handles are handed to every caller of SystemPicture, so none of them may destroy one.
  out->shared = true;
  out->width = out->height = 32;
  out->color = gdi::BitmapObj::Make(32, 32, gdi::DisplayFormat());
  out->mask = gdi::BitmapObj::Make(32, 32, gdi::MonoFormat());
  auto source = plat::LookupHandleAs<gdi::BitmapObj>(canvas);
  for (LONG y = 0; y < 32; ++y)
    for (LONG x = 0; x < 32; ++x) {
      ULONG v = eng::ReadPixel(&source->so, x, y) & 0xFFFFFF;
      bool clear = v == 0xFF00FF;
      eng::WritePixel(&out->mask->so, x, y, clear ? 1 : 0);
      // Background pixels become black as well as masked. Drawing XORs the colour over the masked
      // destination, and only black leaves the destination unchanged there.
      eng::WritePixel(&out->color->so, x, y, clear ? 0 : v);
    }
  DeleteObject(canvas);
  return out;
}

// Shared backdrop of the error, information and question pictures. The one pixel margin leaves
// background at the edges, which Painted turns into mask.
void Disc(HDC dc, COLORREF fill) {
  HBRUSH brush = CreateSolidBrush(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(60, 60, 60));
  HGDIOBJ ob = SelectObject(dc, brush), op = SelectObject(dc, pen);
  Ellipse(dc, 1, 1, 31, 31);
  // The old objects go back first, since a brush or pen still selected into a DC must not be
  // deleted.
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(brush);
  DeleteObject(pen);
}

void Glyph(HDC dc, const char16_t* text, COLORREF color, RECT box) {
  // A negative height asks for a character height of 22 pixels rather than a cell height, which
  // would include the internal leading.
  HFONT font = CreateFontW(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
  HGDIOBJ old = SelectObject(dc, font);
  // Without this the text would fill its box with the background colour and cover the shape under
  // it.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  DrawTextW(dc, text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

// Draws the cross after the disc, as two thick white strokes running corner to corner between 10
// and 22.
void PaintError(HDC dc) {
  Disc(dc, RGB(220, 40, 40));
  HPEN pen = CreatePen(PS_SOLID, 4, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, 10, 10, nullptr);
  LineTo(dc, 22, 22);
  MoveToEx(dc, 22, 10, nullptr);
  LineTo(dc, 10, 22);
  SelectObject(dc, old);
  DeleteObject(pen);
}
void PaintWarning(HDC dc) {
  POINT triangle[3] = {{16, 1}, {31, 29}, {1, 29}};
  HBRUSH brush = CreateSolidBrush(RGB(255, 200, 0));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(90, 70, 0));
  HGDIOBJ ob = SelectObject(dc, brush), op = SelectObject(dc, pen);
  Polygon(dc, triangle, 3);
  SelectObject(dc, ob);
  SelectObject(dc, op);
  DeleteObject(brush);
  DeleteObject(pen);
  // The box runs from 6 to 30, centring the mark at y = 18 instead of 16, because the triangle is
  // widest towards its base.
  Glyph(dc, u"!", RGB(0, 0, 0), RECT{0, 6, 32, 30});
}
void PaintInformation(HDC dc) {
  Disc(dc, RGB(30, 100, 220));
  Glyph(dc, u"i", RGB(255, 255, 255), RECT{0, 0, 32, 32});
}
void PaintQuestion(HDC dc) {
  Disc(dc, RGB(30, 100, 220));
  Glyph(dc, u"?", RGB(255, 255, 255), RECT{0, 0, 32, 32});
}
// The title strip is filled last and covers the top of the frame. The brushes belong to the system
// and are not deleted. Since SystemPicture keeps the result, later changes of the system colours
// do not show in it.
void PaintApplication(HDC dc) {
  RECT frame{2, 4, 30, 28}, title{2, 4, 30, 9};
  FillRect(dc, &frame, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
  FillRect(dc, &title, GetSysColorBrush(COLOR_ACTIVECAPTION));
}
void PaintArrow(HDC dc) {
  // The tip is at (0, 0), which agrees with the hot spot that Painted leaves at its default. No
  // pen is selected, so the outline is the DC's default black one.
  POINT arrow[7] = {{0, 0}, {0, 17}, {4, 13}, {7, 20}, {9, 19}, {6, 12}, {12, 12}};
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  HGDIOBJ ob = SelectObject(dc, brush);
  Polygon(dc, arrow, 7);
  SelectObject(dc, ob);
  DeleteObject(brush);
}

// Paints a picture on first request and returns the same handle from then on; nothing ever removes
// an entry. The lock is held while painting, so two threads asking for the same id cannot both
// make one.
HICON SystemPicture(WORD id, bool icon) {
  static std::mutex mutex;
  static std::map<std::pair<WORD, bool>, HICON> made;
  std::lock_guard lock(mutex);
  // The kind is part of the key because icon and cursor ids overlap: 32512 is a valid id for both,
  // with different pictures.
  auto key = std::make_pair(id, icon);
  if (auto it = made.find(key); it != made.end()) return it->second;
  void (*paint)(HDC) = nullptr;
  // Three icon ids share the application picture, and all accepted cursor ids share the arrow.
  // Each id still gets a handle of its own, as the key differs.
  if (icon) {
    switch (id) {
      case 32512:
      case 32517:
      case 32518:
        paint = PaintApplication;
        break;
      case 32513:
        paint = PaintError;
        break;
      case 32514:
        paint = PaintQuestion;
        break;
      case 32515:
        paint = PaintWarning;
        break;
      case 32516:
        paint = PaintInformation;
        break;
    }
  } else if (id >= 32512 && id <= 32651) {
    paint = PaintArrow;
  }
  // An id without a picture is not remembered, so each request for it fails afresh and sets the
  // error again.
  if (!paint) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  HICON handle = AddIcon(Painted(paint, icon));
  made[key] = handle;
  return handle;
}

// ---- resources ----

bool ResourceBytes(HINSTANCE instance, LPCWSTR name, LPCWSTR type, const BYTE** bytes,
                   DWORD* size) {
  // The result points into the module's own resource data, nothing is copied, so it is usable only
  // while the module stays loaded. On failure the outputs may be unset and callers must not read
  // them.
  HRSRC found = FindResourceW(instance, name, type);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(instance, found);
  *bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  *size = SizeofResource(instance, found);
  return *bytes != nullptr;
}

// The entry of an icon or cursor directory closest to a size: the
// smallest difference, more colours first.
int PickEntry(const BYTE* dir, size_t size, bool icon, int width, int height, size_t entryBytes,
              size_t* offset) {
  // Six bytes of directory header come before the entries, with the count in the third word.
  if (size < 6) return -1;
  WORD count;
  std::memcpy(&count, dir + 4, 2);
  int best = -1;
  long bestScore = 0;
  // Entries that would run past the buffer are ignored, so a count larger than the data holds just
  // ends the search early. No usable entry gives -1.
  for (WORD i = 0; i < count && 6 + (size_t)(i + 1) * entryBytes <= size; ++i) {
    const BYTE* e = dir + 6 + (size_t)i * entryBytes;
    // A size byte cannot hold 256, so the format stores it as 0.
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    // Cursor entries in a resource directory hold words instead of bytes, and their height counts
    // image and mask together: 32 by 64 means a 32 x 32 cursor.
    if (!icon && entryBytes == 14) {
      WORD cw, ch;
      std::memcpy(&cw, e, 2);
      std::memcpy(&ch, e + 2, 2);
      w = cw;
      h = ch / 2;
    }
    WORD bits;
    std::memcpy(&bits, e + 6, 2);  // wBitCount: at 6 in every entry form
    long score = std::labs(w - width) + std::labs(h - height);
    // One pixel of difference weighs 64, more than the 32 bits that depth can differ by. Asking
    // for 32 x 32, an exact entry scores -8 at 8 bits and -32 at 32 bits, so the latter wins; a 48
    // x 48 one at 32 bits scores 2016.
    score = score * 64 - bits;
    // The strict comparison keeps the earlier of two equal entries.
    if (best < 0 || score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  if (best >= 0 && offset) *offset = 6 + (size_t)best * entryBytes;
  return best;
}

// Works in two steps: the named directory resource supplies the best entry, and the last word of
// that entry, at offset 12, is the id of a second resource holding the pixels. Each call makes a
// new icon; sharing is left to SharedFromModule.
HICON IconFromModule(HINSTANCE instance, LPCWSTR name, bool icon, int width, int height) {
  const BYTE* dir;
  DWORD size;
  if (!ResourceBytes(instance, name, icon ? MAKEINTRESOURCEW(14) : MAKEINTRESOURCEW(12), &dir,
                     &size))
    return nullptr;
  size_t at = 0;
  if (PickEntry(dir, size, icon, width, height, 14, &at) < 0 || at + 14 > size) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  WORD id;
  std::memcpy(&id, dir + at + 12, 2);
  const BYTE* image;
  DWORD imageSize;
  if (!ResourceBytes(instance, MAKEINTRESOURCEW(id), icon ? RT_ICON : RT_CURSOR, &image,
                     &imageSize))
    return nullptr;
  return CreateIconFromResourceEx(const_cast<BYTE*>(image), imageSize, icon, 0x00030000, width,
                                  height, 0);
}

// The icons and cursors loaded shared from modules (LoadIconW,
// LoadCursorW, LoadImageW with LR_SHARED): one handle per module, name,
// kind and size, handed to every caller, which DestroyIcon leaves alone;
// they go when their module is unloaded.
class SharedIcons {
 public:
  struct Key {
    HMODULE module;
    WORD id;              // a numbered resource
    std::u16string name;  // else its name, upper case
    bool icon;
    int width, height;
    // Every field has to take part in both lists. One left out would make two different icons
    // compare equal, and the second request would be given the first one's handle.
    bool operator<(const Key& o) const {
      return std::tie(module, id, name, icon, width, height) <
             std::tie(o.module, o.id, o.name, o.icon, o.width, o.height);
    }
  };
  static Key KeyOf(HMODULE module, LPCWSTR name, bool icon, int width, int height) {
    Key key{module, 0, {}, icon, width, height};
    if (IS_INTRESOURCE(name)) {
      key.id = (WORD) reinterpret_cast<ULONG_PTR>(name);
    } else {
      // Only a to z are folded, so "appIcon" and "APPICON" share one entry, while other letters
      // are kept as they are.
      for (char16_t c : plat::View(name))
        key.name += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    }
    return key;
  }
  // The kept one, else `load()` made and kept (the first one kept wins
  // when two threads load at once).
  template <typename Load>
  HICON Get(const Key& key, Load load) {
    {
      std::lock_guard hold(lock_);
      if (auto it = kept_.find(key); it != kept_.end()) return it->second;
    }
    // Loading reads the module's resources: not under the lock, which
    // unloading a module takes.
    HICON made = load();
    auto icon = plat::LookupHandleAs<IconObj>(made);
    // A failed load is passed on without being kept, so the next request tries again.
    if (!icon) return made;
    std::lock_guard hold(lock_);
    // Another thread may have kept the same key while the lock was free; emplace then leaves its
    // entry in place and this handle is released. The winner is marked shared under the lock,
    // before a later lookup can hand it out.
    auto [it, fresh] = kept_.emplace(key, made);
    if (fresh)
      icon->shared = true;
    else
      plat::ReleaseHandle(made);
    return it->second;
  }
  // Entries are taken out under the lock and released after it. Release goes straight to the
  // handle table, because DestroyIcon would skip these shared icons.
  void Forget(HMODULE module) {
    std::vector<HICON> gone;
    {
      std::lock_guard hold(lock_);
      for (auto it = kept_.begin(); it != kept_.end();)
        if (it->first.module == module) {
          gone.push_back(it->second);
          it = kept_.erase(it);
        } else {
          ++it;
        }
    }
    for (HICON icon : gone) plat::ReleaseHandle(icon);
  }

 private:
  std::mutex lock_;
  std::map<Key, HICON> kept_;
};

SharedIcons& Shared() {
  // Allocated and never deleted, so it stays usable for calls that arrive during static
  // destruction at exit.
  static auto* shared = new SharedIcons;
  return *shared;
}

HICON SharedFromModule(HINSTANCE instance, LPCWSTR name, bool icon, int width, int height) {
  return Shared().Get(SharedIcons::KeyOf(instance, name, icon, width, height),
                      [&] { return IconFromModule(instance, name, icon, width, height); });
}

// A file that cannot be opened and an empty file both give an empty vector; callers report either
// as not found.
std::vector<BYTE> ReadWholeFile(LPCWSTR path) {
  std::ifstream in(plat::MapPath(plat::View(path)), std::ios::binary);
  if (!in) return {};
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Finds the best entry in the file's directory, cuts out its image and passes it on in the form a
// resource would have, so both sources share one decoder. File entries take 16 bytes, ending in
// the image's length and its offset.
HICON IconFromFile(LPCWSTR path, bool icon, int width, int height) {
  std::vector<BYTE> file = ReadWholeFile(path);
  size_t at = 0;
  if (PickEntry(file.data(), file.size(), icon, width, height, 16, &at) < 0 ||
      at + 16 > file.size()) {
    SetLastError(file.empty() ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_DATA);
    return nullptr;
  }
  DWORD bytes, offset;
  std::memcpy(&bytes, file.data() + at + 8, 4);
  std::memcpy(&offset, file.data() + at + 12, 4);
  // The offset is tested first so the subtraction cannot wrap, and the two are never added as 32
  // bit values. In a 1000 byte file, offset 900 with length 200 fails, as only 100 bytes remain.
  if (offset > file.size() || bytes > file.size() - offset) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  std::vector<BYTE> image;
  if (!icon) {
    // A cursor file keeps the hot spot in its directory entry.
    image.insert(image.end(), file.data() + at + 4, file.data() + at + 8);
  }
  image.insert(image.end(), file.data() + offset, file.data() + offset + bytes);
  return CreateIconFromResourceEx(image.data(), (DWORD)image.size(), icon, 0x00030000, width,
                                  height, 0);
}

// Fills the table with pairs of old and new colour, such as 192 grey followed by the 3D face
// colour, ended by CLR_INVALID. Without the flag only the end mark is there. The result points
// into `table`, which must outlive its use.
const COLORREF* Map3DColors(std::vector<COLORREF>& table, UINT flags) {
  table.clear();
  if (flags & LR_LOADMAP3DCOLORS) {
    table.insert(table.end(),
                 {RGB(128, 128, 128), GetSysColor(COLOR_3DSHADOW), RGB(192, 192, 192),
                  GetSysColor(COLOR_3DFACE), RGB(223, 223, 223), GetSysColor(COLOR_3DLIGHT)});
  }
  table.push_back(CLR_INVALID);
  return table.data();
}

// The bitmaps made from resources without load flags, kept by the bytes
// of their resource: a module's pictures are loaded again and again (each
// paint of a preview loads its pieces, some only to measure them), and
// turning a DIB into the display's format pixel by pixel is the most of a
// load. Such a bitmap depends on those bytes alone, so a load whose
// resource holds the same bytes gets a copy of the kept one; the bytes are
// compared whole, so a module loaded where another one was is read anew.
class ResourceBitmaps {
 public:
  // The address only finds the candidate; size and content decide. The caller gets its own copy,
  // so drawing into it cannot change the kept bitmap.
  std::shared_ptr<gdi::BitmapObj> Copy(const BYTE* dib, size_t size) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = kept_.find(dib);
    if (it == kept_.end() || it->second.bytes.size() != size ||
        !std::equal(it->second.bytes.begin(), it->second.bytes.end(), dib))
      return nullptr;
    return CopyOf(*it->second.bitmap);
  }
  void Keep(const BYTE* dib, size_t size, const gdi::BitmapObj& bitmap) {
    // Only a bitmap whose pixels are its own (its copy then is whole).
    if (bitmap.bits != bitmap.own.data() || bitmap.selectedIn) return;
    // Both the resource bytes and the converted pixels count towards the budget. An item larger
    // than the whole budget is turned away here, before it could empty the cache for nothing.
    const size_t bytes = size + bitmap.own.size();
    if (bytes > kMostBytes) return;
    std::lock_guard<std::mutex> hold(lock_);
    // Past the budget all are let go, and kept again as they are loaded.
    if (keptBytes_ + bytes > kMostBytes) {
      kept_.clear();
      keptBytes_ = 0;
    }
    Entry& entry = kept_[dib];
    // When another resource was kept at this address, its share comes off before it is
    // overwritten; a fresh entry takes off zero. This keeps keptBytes_ equal to the sum over all
    // entries.
    keptBytes_ -= entry.bytes.size() + (entry.bitmap ? entry.bitmap->own.size() : 0);
    entry.bytes.assign(dib, dib + size);
    entry.bitmap = CopyOf(bitmap);
    keptBytes_ += bytes;
  }

 private:
  // The resources and pixels kept: the pictures of many dialogs.
  static constexpr size_t kMostBytes = size_t{16} << 20;
  // Guarded by lock_, like the map it measures.
  size_t keptBytes_ = 0;
  struct Entry {
    std::vector<BYTE> bytes;
    std::shared_ptr<const gdi::BitmapObj> bitmap;
  };
  // The plain copy duplicates the pixel storage, but its pointers still aim at the source's
  // pixels, so they are moved over. The first scan line keeps its offset from the start, since it
  // need not be the first row in memory.
  static std::shared_ptr<gdi::BitmapObj> CopyOf(const gdi::BitmapObj& from) {
    auto copy = std::make_shared<gdi::BitmapObj>(from);
    copy->bits = copy->own.data();
    copy->so.pvBits = copy->bits;
    copy->so.pvScan0 = copy->bits + (static_cast<const BYTE*>(from.so.pvScan0) - from.bits);
    return copy;
  }
  std::mutex lock_;
  std::map<const BYTE*, Entry> kept_;
};

ResourceBitmaps& KeptResourceBitmaps() {
  static auto* kept = new ResourceBitmaps;
  return *kept;
}

HBITMAP LoadBitmapImage(HINSTANCE instance, LPCWSTR name, int width, int height, UINT flags) {
  // Declared out here because `dib` points into it until the bitmap has been made.
  std::vector<BYTE> file;
  const BYTE* dib = nullptr;
  size_t size = 0;
  if (flags & LR_LOADFROMFILE) {
    file = ReadWholeFile(name);
    if (file.size() < sizeof(BITMAPFILEHEADER) || file[0] != 'B' || file[1] != 'M') {
      SetLastError(file.empty() ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_DATA);
      return nullptr;
    }
    dib = file.data() + sizeof(BITMAPFILEHEADER);
    size = file.size() - sizeof(BITMAPFILEHEADER);
  } else {
    DWORD bytes;
    if (!ResourceBytes(instance, name, RT_BITMAP, &dib, &bytes)) return nullptr;
    size = bytes;
  }
  // A resource loaded without flags may be one made before.
  const bool keep = flags == 0;
  std::shared_ptr<gdi::BitmapObj> bitmap;
  if (keep) bitmap = KeptResourceBitmaps().Copy(dib, size);
  if (!bitmap) {
    std::vector<COLORREF> recolor;
    bitmap = gdi::BitmapFromPackedDib(dib, size, (flags & LR_CREATEDIBSECTION) != 0,
                                      Map3DColors(recolor, flags));
    if (!bitmap) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    if (keep) KeptResourceBitmaps().Keep(dib, size, *bitmap);
  }
  if (flags & LR_CREATEDIBSECTION) bitmap->dibSection = true;
  HBITMAP handle = gdi::AddObject(bitmap);
  // Zero means the bitmap's own extent. Otherwise a stretched copy replaces the first bitmap,
  // whose handle is deleted here because the caller never sees it.
  if ((width && width != bitmap->width) || (height && height != bitmap->height)) {
    HBITMAP scaled = static_cast<HBITMAP>(CopyImage(handle, IMAGE_BITMAP, width, height, 0));
    DeleteObject(handle);
    return scaled;
  }
  return handle;
}

}  // namespace

PLATAPI HICON WINAPI CreateIconFromResourceEx(LPBYTE bits, DWORD size, BOOL icon, DWORD version,
                                              int width, int height, UINT) {
  (void)version;
  // Four bytes are the least that lets a cursor's hot spot be read below; IconFromImage checks the
  // rest.
  if (!bits || size < 4) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto made = IconFromImage(bits, size, icon != FALSE);
  if (!made) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  if (!icon) {
    WORD x, y;
    std::memcpy(&x, bits, 2);
    std::memcpy(&y, bits + 2, 2);
    made->hotspot = POINT{x, y};
  } else {
    // An icon's hot spot is its centre, (16, 16) for a 32 x 32 image. It is taken before the
    // requested size replaces the image's own, so it is in image pixels.
    made->hotspot = POINT{made->width / 2, made->height / 2};
  }
  // Only the default drawing size changes; zero or less keeps the image's own extent.
  if (width > 0) made->width = width;
  if (height > 0) made->height = height;
  return AddIcon(made);
}

PLATAPI int WINAPI LookupIconIdFromDirectoryEx(LPBYTE directory, BOOL icon, int width, int height,
                                               UINT) {
  if (!directory) return 0;
  size_t at = 0;
  WORD count;
  std::memcpy(&count, directory + 4, 2);
  // The directory's length is derived from its count, 3 entries giving 6 + 3 * 14 = 48 bytes. A
  // zero size is taken as 32.
  if (PickEntry(directory, 6 + (size_t)count * 14, icon != FALSE, width ? width : 32,
                height ? height : 32, 14, &at) < 0)
    return 0;
  WORD id;
  std::memcpy(&id, directory + at + 12, 2);
  return id;
}

// Without a module only numbered system pictures exist. With one, the icon is loaded at the system
// size and shared, so repeated calls return the same handle.
PLATAPI HICON WINAPI LoadIconW(HINSTANCE instance, LPCWSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!instance) {
    if (!IS_INTRESOURCE(name)) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    return SystemPicture((WORD) reinterpret_cast<ULONG_PTR>(name), true);
  }
  return SharedFromModule(instance, name, true, GetSystemMetrics(SM_CXICON),
                          GetSystemMetrics(SM_CYICON));
}

PLATAPI HCURSOR WINAPI LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!instance) {
    if (!IS_INTRESOURCE(name)) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    return SystemPicture((WORD) reinterpret_cast<ULONG_PTR>(name), false);
  }
  return SharedFromModule(instance, name, false, GetSystemMetrics(SM_CXCURSOR),
                          GetSystemMetrics(SM_CYCURSOR));
}

PLATAPI HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!instance) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return LoadBitmapImage(instance, name, 0, 0, 0);
}

PLATAPI HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height,
                                 UINT flags) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (type == IMAGE_BITMAP) return LoadBitmapImage(instance, name, width, height, flags);
  if (type != IMAGE_ICON && type != IMAGE_CURSOR) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool icon = type == IMAGE_ICON;
  int w = width, h = height;
  // When just one extent is zero and LR_DEFAULTSIZE is absent, it stays zero, and
  // CreateIconFromResourceEx later keeps the image's own extent on that axis.
  if ((flags & LR_DEFAULTSIZE) || (!w && !h)) {
    w = w ? w : GetSystemMetrics(icon ? SM_CXICON : SM_CXCURSOR);
    h = h ? h : GetSystemMetrics(icon ? SM_CYICON : SM_CYCURSOR);
  }
  HICON result;
  // The file case comes first because the name is then a path and the module plays no part.
  if (flags & LR_LOADFROMFILE)
    result = IconFromFile(name, icon, w, h);
  else if (!instance && IS_INTRESOURCE(name))
    result = SystemPicture((WORD) reinterpret_cast<ULONG_PTR>(name), icon);
  else if (flags & LR_SHARED)
    return SharedFromModule(instance, name, icon, w, h);
  else
    result = IconFromModule(instance, name, icon, w, h);
  // Reached by file icons and system pictures; those from SharedFromModule have returned already,
  // marked by the cache.
  if (auto i = plat::LookupHandleAs<IconObj>(result); i && (flags & LR_SHARED)) i->shared = true;
  return result;
}

PLATAPI HANDLE WINAPI CopyImage(HANDLE image, UINT type, int width, int height, UINT flags) {
  if (type == IMAGE_BITMAP) {
    auto b = gdi::ObjectOf<gdi::BitmapObj>(image);
    if (!b) return nullptr;
    // A zero extent keeps the original's, so zero for both makes a copy of the same size.
    LONG w = width ? width : b->width, h = height ? height : b->height;
    auto copy = gdi::BitmapObj::Make(w, h, b->format);
    if (!copy) return nullptr;
    copy->dibSection = b->dibSection || (flags & LR_CREATEDIBSECTION);
    copy->dibHeader = b->dibHeader;
    copy->dibHeader.biWidth = w;
    copy->dibHeader.biHeight = b->bottomUp ? h : -h;
    HBITMAP handle = gdi::AddObject(copy);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, handle);
    // The stretch goes through a DC of its own, with the new bitmap selected only for the blit, so
    // the caller gets it back free to select elsewhere.
    gdi::BlitBitmap(dc, 0, 0, w, h, *b, 0, 0, b->width, b->height, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    if (flags & LR_COPYDELETEORG) DeleteObject(image);
    return handle;
  }
  auto i = IconOf(image);
  if (!i) return nullptr;
  // The new icon shares the original's pixels and carries over its hot spot; only the default size
  // can differ. Deleting the original below therefore takes no pixels away from the copy.
  auto copy = std::make_shared<IconObj>(*i);
  // A copy belongs to its caller, even one made from a shared icon, and DestroyIcon must be able
  // to release it.
  copy->shared = false;
  if (width) copy->width = width;
  if (height) copy->height = height;
  if (flags & LR_COPYDELETEORG) DestroyIcon(image);
  return AddIcon(copy);
}

PLATAPI HICON WINAPI CopyIcon(HICON icon) {
  return CopyImage(icon, IMAGE_ICON, 0, 0, 0);
}

PLATAPI HICON WINAPI CreateIconIndirect(PICONINFO info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto mask = gdi::ObjectOf<gdi::BitmapObj>(info->hbmMask);
  if (!mask) return nullptr;
  auto out = std::make_shared<IconObj>();
  out->icon = info->fIcon != FALSE;
  out->hotspot = POINT{(LONG)info->xHotspot, (LONG)info->yHotspot};
  if (info->hbmColor) {
    auto color = gdi::ObjectOf<gdi::BitmapObj>(info->hbmColor);
    if (!color) return nullptr;
    // The colour bitmap sets the icon's size, and the mask is converted over that same rectangle.
    out->width = color->width;
    out->height = color->height;
    out->color = gdi::ConvertBitmap(*color, RECT{0, 0, color->width, color->height},
                                    gdi::DisplayFormat(), 0, 0, 0);
    out->mask =
        gdi::ConvertBitmap(*mask, RECT{0, 0, color->width, color->height}, gdi::MonoFormat(),
                           RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255));
  } else {
    // A monochrome icon: the mask's top half is the AND mask, the bottom
    // half the image.
    out->width = mask->width;
    // A 32 x 64 mask gives a 32 x 32 icon: rows 0 to 31 are the mask, rows 32 to 63 the image. A
    // height of 1 halves to 0 and is refused.
    out->height = mask->height / 2;
    if (out->height <= 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    out->mask = gdi::ConvertBitmap(*mask, RECT{0, 0, out->width, out->height}, gdi::MonoFormat(),
                                   RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255));
    out->color = gdi::ConvertBitmap(*mask, RECT{0, out->height, out->width, mask->height},
                                    gdi::DisplayFormat(), RGB(0, 0, 0), RGB(255, 255, 255), 0);
  }
  if (!out->color || !out->mask) return nullptr;
  return AddIcon(out);
}

PLATAPI BOOL WINAPI GetIconInfo(HICON icon, PICONINFO info) {
  auto i = IconOf(icon);
  if (!i || !info) return FALSE;
  // The caller gets bitmaps of its own to change and delete, so the icon, perhaps shared with
  // others, keeps its pixels. Width and format match the source, which lets the rows be copied in
  // one block.
  auto copy = [](const std::shared_ptr<gdi::BitmapObj>& b) -> HBITMAP {
    auto c = gdi::BitmapObj::Make(b->width, b->height, b->format);
    if (!c) return nullptr;
    std::memcpy(c->bits, b->bits, (size_t)b->stride * b->height);
    return gdi::AddObject(c);
  };
  info->fIcon = i->icon;
  info->xHotspot = (DWORD)i->hotspot.x;
  info->yHotspot = (DWORD)i->hotspot.y;
  info->hbmMask = copy(i->mask);
  info->hbmColor = copy(i->color);
  return TRUE;
}

PLATAPI BOOL WINAPI DestroyIcon(HICON icon) {
  auto i = IconOf(icon);
  if (!i) return FALSE;
  // Releasing a shared icon would invalidate the handle that SystemPicture or SharedIcons still
  // hands out.
  if (!i->shared) plat::ReleaseHandle(icon);
  return TRUE;
}

PLATAPI BOOL WINAPI DestroyCursor(HCURSOR cursor) {
  return DestroyIcon(cursor);
}

PLATAPI BOOL WINAPI DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT,
                               HBRUSH, UINT flags) {
  auto i = IconOf(icon);
  if (!i || !gdi::DcOf(dc)) return FALSE;
  // Flags naming neither mask nor image mean both.
  if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
  // A zero extent takes the system icon size with DI_DEFAULTSIZE, else the size recorded in the
  // icon.
  if (width == 0) width = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : i->width;
  if (height == 0) height = (flags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : i->height;
  const gdi::BitmapObj& color = *i->color;
  // Blending replaces mask and image together, so a request for just one of them takes the mask
  // path even for an alpha icon.
  if (i->alpha && (flags & DI_NORMAL) == DI_NORMAL) {
    // Alpha icons are blended: the colour premultiplied by its alpha.
    auto pre = gdi::BitmapObj::Make(color.width, color.height, gdi::DisplayFormat());
    if (!pre) return FALSE;
    for (LONG yy = 0; yy < color.height; ++yy)
      for (LONG xx = 0; xx < color.width; ++xx) {
        ULONG v = eng::ReadPixel(&color.so, xx, yy);
        ULONG a = v >> 24;
        // AlphaBlend expects colours already multiplied by their alpha. Adding 127 rounds to
        // nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        auto mul = [a](ULONG c) { return (c * a + 127) / 255; };
        eng::WritePixel(
            &pre->so, xx, yy,
            a << 24 | mul((v >> 16) & 0xFF) << 16 | mul((v >> 8) & 0xFF) << 8 | mul(v & 0xFF));
      }
    HDC source = CreateCompatibleDC(nullptr);
    HBITMAP handle = gdi::AddObject(pre);
    HGDIOBJ old = SelectObject(source, handle);
    BOOL ok = AlphaBlend(dc, x, y, width, height, source, 0, 0, color.width, color.height,
                         BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    SelectObject(source, old);
    DeleteObject(handle);
    DeleteDC(source);
    return ok;
  }
  // The mask and a monochrome image go through as black and white.
  COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
  BOOL ok = TRUE;
  if (flags & DI_MASK)
    ok &= gdi::BlitBitmap(dc, x, y, width, height, *i->mask, 0, 0, i->mask->width, i->mask->height,
                          SRCAND);
  // After the AND, the destination is black where the icon shows and untouched elsewhere, so XOR
  // puts the colours in and leaves the background. Without the mask step there is nothing to
  // combine with, and the image is copied plainly.
  if (flags & DI_IMAGE)
    ok &= gdi::BlitBitmap(dc, x, y, width, height, color, 0, 0, color.width, color.height,
                          (flags & DI_MASK) ? SRCINVERT : SRCCOPY);
  // The caller's text and background colours are put back whether or not the blits succeeded.
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  return ok;
}

PLATAPI BOOL WINAPI DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

// Meant for the unloading of a module: every handle kept for it is released, and callers still
// holding one can no longer use it.
void plat::ReleaseSharedIcons(HMODULE module) {
  Shared().Forget(module);
}

// Counts objects, not handles: kept system pictures and shared icons are included, and an icon
// whose handle is released counts until its last reference goes.
PLATAPI int Plat_GetIconCount(void) {
  return g_liveIcons.load();
}
