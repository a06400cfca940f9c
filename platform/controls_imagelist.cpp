// Image lists: equal-sized images kept as icons (colour and mask), added
// from bitmap strips, masked by a colour or taken from icons, and drawn
// through their masks.
#include <mutex>
#include <set>

#include "platform/commctrl_internal.h"

// Holds sets of equal-sized images, each stored as an icon that carries its colour and mask
// bitmaps. A list's pointer serves as its handle: creation enters it in a global set, and the
// functions that take a list check it there through Valid before reading it. Bitmap strips are cut
// into cells by AddCells, where adding, masked adding and replacing meet; drawing goes through
// DrawIconEx. The mutex covers only that set, not the contents of a list, so a list must not be
// changed while another thread uses it.
struct IMAGELIST_ {
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  std::vector<HICON> images;
  COLORREF background = CLR_NONE;
  std::vector<HGDIOBJ> infoBitmaps;  // strips handed out by ImageList_GetImageInfo
};

namespace {

std::mutex& ListsMutex() {
  static std::mutex m;
  return m;
}
std::set<HIMAGELIST>& Lists() {
  static std::set<HIMAGELIST> lists;
  return lists;
}

HIMAGELIST Valid(HIMAGELIST list) {
  std::lock_guard lock(ListsMutex());
  // The pointer is only looked up, not followed, so a stale or null value can be tested without
  // touching its memory.
  if (Lists().count(list)) return list;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// A cx x cy cell of a bitmap at column `index`: colour and mask bitmaps.
HBITMAP Cell(HBITMAP source, int x, int cx, int cy, bool mono) {
  HBITMAP cell = mono ? CreateBitmap(cx, cy, 1, 1, nullptr) : nullptr;
  HDC screen = GetDC(nullptr);
  // The screen's DC is used because a new memory DC holds a monochrome bitmap, and a bitmap
  // compatible with it would lose the colours.
  if (!mono) cell = CreateCompatibleBitmap(screen, cx, cy);
  ReleaseDC(nullptr, screen);
  HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, cell);
  // Monochrome cells keep their bits: black 0, white 1.
  SetTextColor(to, RGB(0, 0, 0));
  SetBkColor(to, RGB(255, 255, 255));
  BitBlt(to, 0, 0, cx, cy, from, x, 0, SRCCOPY);
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  return cell;
}

int AddCells(HIMAGELIST list, HBITMAP image, HBITMAP mask, int at = -1) {
  BITMAP bm{};
  if (!GetObjectW(image, sizeof bm, &bm) || list->cx <= 0) return -1;
  // A strip 70 wide with cx 16 gives 4 cells and the last 6 pixels are not used; a strip narrower
  // than cx still gives one cell.
  int count = std::max(1, (int)bm.bmWidth / list->cx);
  int first = at >= 0 ? at : (int)list->images.size();
  for (int i = 0; i < count; ++i) {
    ICONINFO ii{TRUE, 0, 0, nullptr, nullptr};
    ii.hbmColor = Cell(image, i * list->cx, list->cx, list->cy, false);
    if (mask && (list->flags & ILC_MASK)) {
      ii.hbmMask = Cell(mask, i * list->cx, list->cx, list->cy, true);
    } else {
      ii.hbmMask = CreateBitmap(list->cx, list->cy, 1, 1, nullptr);  // all opaque
    }
    HICON icon = CreateIconIndirect(&ii);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    if (!icon) return -1;
    // For at = -1 this value wraps and is not used, as the test below checks at first. With at =
    // 2, two cells and 3 images, slot 2 is replaced and the second cell is appended.
    const size_t slot = static_cast<size_t>(at) + static_cast<size_t>(i);
    if (at >= 0 && slot < list->images.size()) {
      DestroyIcon(list->images[slot]);
      list->images[slot] = icon;
    } else {
      list->images.push_back(icon);
    }
  }
  return first;
}

}  // namespace

PLATAPI HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int, int) {
  if (cx <= 0 || cy <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* list = new IMAGELIST_;
  list->cx = cx;
  list->cy = cy;
  list->flags = flags;
  std::lock_guard lock(ListsMutex());
  Lists().insert(list);
  return list;
}

PLATAPI BOOL WINAPI ImageList_Destroy(HIMAGELIST list) {
  if (!Valid(list)) return FALSE;
  {
    // Valid has already let go of the mutex, which can't be locked twice by one thread. The list
    // leaves the set first, so later calls with it fail before anything is freed.
    std::lock_guard lock(ListsMutex());
    Lists().erase(list);
  }
  for (HICON icon : list->images) DestroyIcon(icon);
  // Bitmaps obtained through ImageList_GetImageInfo end here, with the list.
  for (HGDIOBJ b : list->infoBitmaps) DeleteObject(b);
  delete list;
  return TRUE;
}

PLATAPI int WINAPI ImageList_GetImageCount(HIMAGELIST list) {
  return Valid(list) ? (int)list->images.size() : 0;
}

PLATAPI BOOL WINAPI ImageList_SetImageCount(HIMAGELIST list, UINT count) {
  if (!Valid(list)) return FALSE;
  while (list->images.size() > count) {
    DestroyIcon(list->images.back());
    list->images.pop_back();
  }
  while (list->images.size() < count) {
    HBITMAP blank = CreateBitmap(list->cx, list->cy, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(list->cx, list->cy, 1, 1, nullptr);
    ICONINFO ii{TRUE, 0, 0, mask, blank};
    list->images.push_back(CreateIconIndirect(&ii));
    DeleteObject(blank);
    DeleteObject(mask);
  }
  return TRUE;
}

PLATAPI int WINAPI ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  if (!Valid(list)) return -1;
  return AddCells(list, image, mask);
}

PLATAPI int WINAPI ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF maskColor) {
  if (!Valid(list)) return -1;
  BITMAP bm{};
  if (!GetObjectW(image, sizeof bm, &bm)) return -1;
  // The mask: 1 where the image has the mask colour; there the image turns
  // black so that it leaves the background as it is.
  HBITMAP mask = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
  HDC source = CreateCompatibleDC(nullptr), target = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSource = SelectObject(source, image), oldTarget = SelectObject(target, mask);
  // Copying colour to monochrome turns pixels equal to the source's background colour into 1 and
  // the others into 0, which makes the mask.
  SetBkColor(source, maskColor);
  BitBlt(target, 0, 0, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, bm.bmWidth, bm.bmHeight);
  ReleaseDC(nullptr, screen);
  HDC copy = CreateCompatibleDC(nullptr);
  HGDIOBJ oldCopy = SelectObject(copy, colour);
  BitBlt(copy, 0, 0, bm.bmWidth, bm.bmHeight, source, 0, 0, SRCCOPY);
  // Copying monochrome to colour expands 0 bits to the text colour and 1 bits to the background
  // colour. White under SRCAND keeps a pixel and black clears it.
  SetTextColor(copy, RGB(255, 255, 255));
  SetBkColor(copy, RGB(0, 0, 0));
  BitBlt(copy, 0, 0, bm.bmWidth, bm.bmHeight, target, 0, 0, SRCAND);  // mask 1 -> black
  // The bitmaps must leave these DCs before AddCells, because Cell selects them into its own and a
  // bitmap can be in only one DC at a time.
  SelectObject(copy, oldCopy);
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(copy);
  DeleteDC(source);
  DeleteDC(target);
  UINT flags = list->flags;
  // AddCells ignores the mask unless this flag is set, so it is set for this one call and then put
  // back.
  list->flags |= ILC_MASK;
  int at = AddCells(list, colour, mask);
  list->flags = flags;
  DeleteObject(colour);
  DeleteObject(mask);
  return at;
}

PLATAPI int WINAPI ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  if (!Valid(list) || index < -1 || index >= (int)list->images.size()) return -1;
  // The list keeps its own copy, scaled to its image size; making it first leaves the old image in
  // place if copying fails. The caller still owns the icon passed in.
  HICON copy = CopyImage(icon, IMAGE_ICON, list->cx, list->cy, 0);
  if (!copy) return -1;
  if (index == -1) {
    list->images.push_back(copy);
    return (int)list->images.size() - 1;
  }
  DestroyIcon(list->images[(size_t)index]);
  list->images[(size_t)index] = copy;
  return index;
}

PLATAPI BOOL WINAPI ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) {
  if (!Valid(list) || index < 0 || index >= (int)list->images.size()) return FALSE;
  return AddCells(list, image, mask, index) >= 0;
}

PLATAPI BOOL WINAPI ImageList_Remove(HIMAGELIST list, int index) {
  if (!Valid(list) || index < -1 || index >= (int)list->images.size()) return FALSE;
  if (index == -1) {
    for (HICON icon : list->images) DestroyIcon(icon);
    list->images.clear();
    return TRUE;
  }
  DestroyIcon(list->images[(size_t)index]);
  // Later images move down by one, so indices above this one change.
  list->images.erase(list->images.begin() + index);
  return TRUE;
}

PLATAPI BOOL WINAPI ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx,
                                     int dy, COLORREF background, COLORREF, UINT style) {
  if (!Valid(list) || index < 0 || index >= (int)list->images.size()) return FALSE;
  // 0 means the list's own width or height, which is how ImageList_Draw calls it.
  int w = dx ? dx : list->cx, h = dy ? dy : list->cy;
  COLORREF bk = background == CLR_DEFAULT ? list->background : background;
  if (!(style & (ILD_TRANSPARENT | ILD_MASK)) && bk != CLR_NONE) {
    HBRUSH brush = CreateSolidBrush(bk);
    RECT r{x, y, x + w, y + h};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
  UINT flags = (style & ILD_MASK) ? DI_MASK : DI_NORMAL;
  return DrawIconEx(dc, x, y, list->images[(size_t)index], w, h, 0, nullptr, flags);
}

PLATAPI BOOL WINAPI ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

PLATAPI HICON WINAPI ImageList_GetIcon(HIMAGELIST list, int index, UINT) {
  if (!Valid(list) || index < 0 || index >= (int)list->images.size()) return nullptr;
  // A copy, which the caller has to destroy; the list's own icon stays.
  return CopyIcon(list->images[(size_t)index]);
}

PLATAPI BOOL WINAPI ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  if (!Valid(list) || !cx || !cy) return FALSE;
  *cx = list->cx;
  *cy = list->cy;
  return TRUE;
}

PLATAPI BOOL WINAPI ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) {
  if (!Valid(list) || cx <= 0 || cy <= 0) return FALSE;
  // Icons of the old size can't stay in a list where images share one size, so the list is
  // emptied, even when the size is unchanged.
  ImageList_Remove(list, -1);
  list->cx = cx;
  list->cy = cy;
  return TRUE;
}

PLATAPI COLORREF WINAPI ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  if (!Valid(list)) return CLR_NONE;
  COLORREF old = list->background;
  list->background = color;
  return old;
}

PLATAPI COLORREF WINAPI ImageList_GetBkColor(HIMAGELIST list) {
  return Valid(list) ? list->background : CLR_NONE;
}

PLATAPI BOOL WINAPI ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info) {
  if (!Valid(list) || !info || index < 0 || index >= (int)list->images.size()) return FALSE;
  ICONINFO ii{};
  if (!GetIconInfo(list->images[(size_t)index], &ii)) return FALSE;
  // The list keeps the bitmaps it hands out, as it keeps its own.
  list->infoBitmaps.push_back(ii.hbmColor);
  list->infoBitmaps.push_back(ii.hbmMask);
  info->hbmImage = ii.hbmColor;
  info->hbmMask = ii.hbmMask;
  info->rcImage = RECT{0, 0, list->cx, list->cy};
  return TRUE;
}

PLATAPI HIMAGELIST WINAPI ImageList_LoadImageW(HINSTANCE instance, LPCWSTR name, int cx, int grow,
                                               COLORREF mask, UINT type, UINT flags) {
  if (type != IMAGE_BITMAP) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  auto bitmap = static_cast<HBITMAP>(LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, flags));
  if (!bitmap) return nullptr;
  BITMAP bm{};
  GetObjectW(bitmap, sizeof bm, &bm);
  // Without a width the cells are square: a 64 by 16 bitmap gives 4 images of 16 by 16.
  HIMAGELIST list = ImageList_Create(cx > 0 ? cx : bm.bmHeight, bm.bmHeight,
                                     ILC_COLOR32 | (mask != CLR_NONE ? ILC_MASK : 0), 0, grow);
  if (list) {
    if (mask != CLR_NONE)
      ImageList_AddMasked(list, bitmap, mask);
    else
      ImageList_Add(list, bitmap, nullptr);
  }
  DeleteObject(bitmap);
  return list;
}
