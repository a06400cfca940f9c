// GDI objects: the handle table entries, stock objects, pens, brushes,
// fonts and palettes, and selecting objects into DCs.
#include <algorithm>
#include <cstring>

#include "platform/engine_control.h"
#include "platform/gdi_internal.h"
#include "platform/win_base.h"

namespace gdi {

// Builds pens, brushes, fonts and palettes as shared records with a type tag, files them in the
// handle table through AddObject and returns handles. Calls that take a handle look the record up
// again and branch on its tag or its C++ class. SelectObject puts a handle and its record into a
// slot of the DC and returns the handle that was there, so the caller can restore it later. Stock
// objects are built together on the first request and shared afterwards. Bitmaps also carry
// selectedIn, the DC holding them, which SelectObject maintains and DeleteObject checks.
void SetLastErrorInvalidHandle() {
  SetLastError(ERROR_INVALID_HANDLE);
}

HGDIOBJ AddObject(std::shared_ptr<Object> object) {
  return plat::NewHandle(std::move(object));
}

// The realised fonts belong to this record, so they go when its last shared owner lets go.
FontObj::~FontObj() {
  for (auto& [key, font] : realised) Fnt_DeleteFont(font);
}

namespace {

// The face must not be null. The copy stops after LF_FACESIZE - 1 characters, and the zeroed
// record supplies the terminator.
LOGFONTW MakeFont(LONG height, LONG weight, const char16_t* face, BYTE pitch) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfPitchAndFamily = pitch;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return lf;
}

// Indexed directly by the stock object constants; a slot that Stocks() does not fill stays null.
struct Stock {
  HGDIOBJ objects[20] = {};
};

// Built once, on first use, by the initialiser of a function-local static, which C++ runs a single
// time even when threads race. The table is allocated and not freed, so its handles remain usable
// while other statics are being destroyed at exit.
Stock& Stocks() {
  static Stock* stock = [] {
    auto* s = new Stock;
    auto brush = [](COLORREF color, UINT style) {
      auto b = std::make_shared<BrushObj>();
      b->type = OBJ_BRUSH;
      // The stock flag is what makes DeleteObject leave the shared object in place.
      b->stock = true;
      b->style = style;
      b->color = color;
      return AddObject(b);
    };
    auto pen = [](COLORREF color, DWORD style) {
      auto p = std::make_shared<PenObj>();
      p->type = OBJ_PEN;
      p->stock = true;
      p->style = style;
      p->color = color;
      return AddObject(p);
    };
    auto font = [](const LOGFONTW& lf) {
      auto f = std::make_shared<FontObj>();
      f->type = OBJ_FONT;
      f->stock = true;
      f->lf = lf;
      return AddObject(f);
    };
    s->objects[WHITE_BRUSH] = brush(RGB(255, 255, 255), BS_SOLID);
    s->objects[LTGRAY_BRUSH] = brush(RGB(192, 192, 192), BS_SOLID);
    s->objects[GRAY_BRUSH] = brush(RGB(128, 128, 128), BS_SOLID);
    s->objects[DKGRAY_BRUSH] = brush(RGB(64, 64, 64), BS_SOLID);
    s->objects[BLACK_BRUSH] = brush(RGB(0, 0, 0), BS_SOLID);
    s->objects[NULL_BRUSH] = brush(0, BS_NULL);
    s->objects[WHITE_PEN] = pen(RGB(255, 255, 255), PS_SOLID);
    s->objects[BLACK_PEN] = pen(RGB(0, 0, 0), PS_SOLID);
    s->objects[NULL_PEN] = pen(0, PS_NULL);
    s->objects[OEM_FIXED_FONT] =
        font(MakeFont(12, FW_NORMAL, u"Terminal", FIXED_PITCH | FF_MODERN));
    s->objects[ANSI_FIXED_FONT] =
        font(MakeFont(13, FW_NORMAL, u"Courier", FIXED_PITCH | FF_MODERN));
    s->objects[ANSI_VAR_FONT] =
        font(MakeFont(13, FW_NORMAL, u"MS Sans Serif", VARIABLE_PITCH | FF_SWISS));
    s->objects[SYSTEM_FONT] = font(MakeFont(16, FW_BOLD, u"System", VARIABLE_PITCH | FF_SWISS));
    s->objects[DEVICE_DEFAULT_FONT] =
        font(MakeFont(16, FW_BOLD, u"System", VARIABLE_PITCH | FF_SWISS));
    s->objects[SYSTEM_FIXED_FONT] =
        font(MakeFont(15, FW_NORMAL, u"Fixedsys", FIXED_PITCH | FF_MODERN));
    // A negative height asks for a character height, while the positive heights above ask for a
    // cell height, which includes the internal leading.
    s->objects[DEFAULT_GUI_FONT] =
        font(MakeFont(-11, FW_NORMAL, u"MS Shell Dlg", VARIABLE_PITCH | FF_SWISS));
    auto palette = std::make_shared<PaletteObj>();
    palette->type = OBJ_PAL;
    palette->stock = true;
    std::vector<COLORREF> colors = DefaultColors(8);
    // Takes the first ten and the last ten of the 256 default colours, so the stock palette has 20
    // entries: entry 9 is colour 9 and entry 10 is colour 246.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255})
      palette->entries.push_back(
          PALETTEENTRY{GetRValue(colors[i]), GetGValue(colors[i]), GetBValue(colors[i]), 0});
    s->objects[DEFAULT_PALETTE] = AddObject(palette);
    auto dcBrush = std::make_shared<BrushObj>();
    dcBrush->type = OBJ_BRUSH;
    dcBrush->stock = true;
    // Marks the brush whose colour comes from the DC (dcBrushColor) at drawing time, so one shared
    // object can paint differently in each DC. The DC pen below works the same way with
    // dcPenColor.
    dcBrush->dcBrush = true;
    s->objects[DC_BRUSH] = AddObject(dcBrush);
    auto dcPen = std::make_shared<PenObj>();
    dcPen->type = OBJ_PEN;
    dcPen->stock = true;
    dcPen->dcPen = true;
    s->objects[DC_PEN] = AddObject(dcPen);
    return s;
  }();
  return *stock;
}

}  // namespace

// One monochrome 1 by 1 bitmap shared by its users. SelectObject does not record a DC in a stock
// bitmap, so this one may sit in several memory DCs at once.
HBITMAP DefaultBitmap() {
  static HBITMAP bitmap = [] {
    auto b = BitmapObj::Make(1, 1, MonoFormat());
    b->stock = true;
    return AddObject(b);
  }();
  return bitmap;
}

}  // namespace gdi

using namespace gdi;

PLATAPI HGDIOBJ WINAPI GetStockObject(int object) {
  // Index 9 lies inside the table but names no stock object. The range check has to come before
  // the array access, as the index is the caller's.
  if (object < 0 || object >= 20 || object == 9) return nullptr;
  return Stocks().objects[object];
}

PLATAPI DWORD WINAPI GetObjectType(HGDIOBJ handle) {
  // DCs share the handle table but are looked up as a separate class, so a handle that is no GDI
  // object gets a second try as a DC before it is rejected.
  if (auto o = plat::LookupHandleAs<Object>(handle)) return o->type;
  if (auto dc = plat::LookupHandleAs<Dc>(handle))
    return dc->kind == Dc::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

PLATAPI BOOL WINAPI DeleteObject(HGDIOBJ handle) {
  auto o = plat::LookupHandleAs<Object>(handle);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Reports success without releasing anything, so code that deletes whatever it selected does no
  // harm to the shared stock objects.
  if (o->stock) return TRUE;
  // A bitmap stays undeletable while the DC it is selected into still exists. The DcOf check
  // matters because selectedIn may name a DC that has since gone, which must not block the
  // deletion.
  if (auto b = std::dynamic_pointer_cast<BitmapObj>(o); b && b->selectedIn && DcOf(b->selectedIn))
    return FALSE;
  plat::ReleaseHandle(handle);
  return TRUE;
}

// Tries the concrete classes in turn and fills the matching Windows record. With a null buffer the
// answer is the size needed; otherwise it is the number of bytes written.
PLATAPI int WINAPI GetObjectW(HGDIOBJ handle, int size, LPVOID buffer) {
  auto o = plat::LookupHandleAs<Object>(handle);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  auto copy = [&](const void* record, int bytes) {
    if (!buffer) return bytes;
    if (size <= 0) return 0;
    // A short buffer gets the leading part of the record: with size 4, a LOGFONTW yields its first
    // 4 bytes, the height, and the answer is 4. Bitmaps check the size themselves before they come
    // here.
    int n = std::min(size, bytes);
    std::memcpy(buffer, record, (size_t)n);
    return n;
  };
  if (auto p = std::dynamic_pointer_cast<PenObj>(o)) {
    if (p->extended) {
      EXTLOGPEN e{};
      e.elpPenStyle = p->style;
      e.elpWidth = (DWORD)p->width;
      e.elpBrushStyle = p->brushStyle;
      e.elpColor = p->color;
      e.elpHatch = p->hatch;
      // Stops before the style entries, as the record built here holds none; elpNumEntries stays
      // zero from the initialiser.
      return copy(&e, (int)offsetof(EXTLOGPEN, elpStyleEntry));
    }
    LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
    return copy(&lp, sizeof lp);
  }
  if (auto b = std::dynamic_pointer_cast<BrushObj>(o)) {
    LOGBRUSH lb{b->style, b->color, b->hatch};
    return copy(&lb, sizeof lb);
  }
  if (auto f = std::dynamic_pointer_cast<FontObj>(o)) return copy(&f->lf, sizeof f->lf);
  if (auto p = std::dynamic_pointer_cast<PaletteObj>(o)) {
    // A palette answers with its entry count as a WORD; the colours themselves come from
    // GetPaletteEntries.
    WORD count = (WORD)p->entries.size();
    return copy(&count, sizeof count);
  }
  if (auto b = std::dynamic_pointer_cast<BitmapObj>(o)) {
    DIBSECTION ds{};
    ds.dsBm.bmType = 0;
    ds.dsBm.bmWidth = b->width;
    ds.dsBm.bmHeight = b->height;
    ds.dsBm.bmPlanes = 1;
    ds.dsBm.bmBitsPixel = b->format.bpp;
    if (b->dibSection) {
      ds.dsBm.bmWidthBytes = b->stride;
      ds.dsBm.bmBits = b->bits;
      ds.dsBmih = b->dibHeader;
      for (int i = 0; i < 3; ++i) ds.dsBitfields[i] = b->format.masks[i];
    } else {
      // Rows of a plain bitmap are reported as padded to 16 bits: 17 pixels at 1 bit give (17 +
      // 15) / 16 * 2 = 4 bytes. A DIB section reports its real stride instead.
      ds.dsBm.bmWidthBytes = (LONG)(((size_t)b->width * b->format.bpp + 15) / 16 * 2);
    }
    if (!buffer) return b->dibSection ? (int)sizeof(DIBSECTION) : (int)sizeof(BITMAP);
    // Bitmaps answer whole records only.
    if (b->dibSection && size >= (int)sizeof(DIBSECTION)) return copy(&ds, sizeof ds);
    // A DIB section asked with room for a BITMAP but not for a DIBSECTION also ends up here and
    // answers with its BITMAP part.
    if (size < (int)sizeof(BITMAP)) return 0;
    return copy(&ds.dsBm, sizeof ds.dsBm);
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

// Dispatches on the type tag of the object. Pens, brushes, fonts and bitmaps return the handle
// they replace; a region returns a status number in the handle's place. A palette falls to the
// default case and is refused, because SelectPalette handles it.
PLATAPI HGDIOBJ WINAPI SelectObject(HDC handle, HGDIOBJ object) {
  auto dc = DcOf(handle);
  if (!dc) return nullptr;
  auto o = plat::LookupHandleAs<Object>(object);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The slot receives the handle together with its record: the handle is what later calls return,
  // the record is what drawing reads.
  Selected next{object, o};
  auto swap = [&](Selected& slot) {
    HGDIOBJ old = slot.handle;
    slot = next;
    return old;
  };
  switch (o->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
      return swap(dc->s.pen);
    case OBJ_BRUSH:
      return swap(dc->s.brush);
    case OBJ_FONT:
      return swap(dc->s.font);
    case OBJ_REGION: {
      int result = ExtSelectClipRgn(handle, object, RGN_COPY);
      // The clip region is not kept in a slot, so there is no old handle to return. The integer
      // result of ExtSelectClipRgn is widened through intptr_t to the size of a handle.
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(result));
    }
    case OBJ_BITMAP: {
      if (dc->kind != Dc::Kind::Memory) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      auto b = std::static_pointer_cast<BitmapObj>(o);
      // A bitmap may be selected into one live DC at a time. Selecting it again into the same DC
      // is allowed, and so is taking it over from a DC that no longer exists.
      if (b->selectedIn && b->selectedIn != handle && DcOf(b->selectedIn) &&
          !(b->stock && object == DefaultBitmap())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      // Release the old bitmap before claiming the new one. If both are the same bitmap, the
      // opposite order would clear the claim just made, and DeleteObject would then let a selected
      // bitmap go. This must also precede swap, which overwrites the slot read here.
      if (auto old = dc->s.bitmap.As<BitmapObj>(); old && old->selectedIn == handle)
        old->selectedIn = nullptr;
      if (!b->stock) b->selectedIn = handle;
      dc->surface = b;
      // The drawable area becomes the whole of the new bitmap; keeping the old one would clip to,
      // or reach past, a bitmap of another size.
      dc->visible = Region(RECT{0, 0, b->width, b->height});
      dc->hasVisible = true;
      return swap(dc->s.bitmap);
    }
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

// Reads the slots that SelectObject and SelectPalette fill, without changing them. Both pen types
// share one slot, so either constant returns the current pen.
PLATAPI HGDIOBJ WINAPI GetCurrentObject(HDC handle, UINT type) {
  auto dc = DcOf(handle);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
      return dc->s.pen.handle;
    case OBJ_BRUSH:
      return dc->s.brush.handle;
    case OBJ_FONT:
      return dc->s.font.handle;
    case OBJ_PAL:
      return dc->s.palette.handle;
    case OBJ_BITMAP:
      return dc->s.bitmap.handle;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// ---- pens ----

PLATAPI HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
  // Styles beyond PS_INSIDEFRAME, such as PS_USERSTYLE, need data this call cannot carry, so they
  // turn into a solid pen instead of failing.
  if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) style = PS_SOLID;
  auto p = std::make_shared<PenObj>();
  p->type = OBJ_PEN;
  p->style = (DWORD)(style & PS_STYLE_MASK);
  // The sign of the width is dropped: -3 gives a pen 3 units wide.
  p->width = std::abs(width);
  p->color = color;
  return AddObject(p);
}

PLATAPI HPEN WINAPI CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreatePen((int)pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor);
}

PLATAPI HPEN WINAPI ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                                 const DWORD* styles) {
  (void)styles;
  bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  // The null test must come first, since later terms read the brush. PS_USERSTYLE requires a style
  // count and other styles require none; a pen that is not geometric must have width 0 or 1.
  if (!brush || (style & PS_STYLE_MASK) > PS_ALTERNATE ||
      ((style & PS_STYLE_MASK) == PS_USERSTYLE) != (styleCount > 0) ||
      (!geometric && (LONG)width != 1 && width != 0) ||
      (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_HATCHED && brush->lbStyle != BS_NULL)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_shared<PenObj>();
  p->type = OBJ_EXTPEN;
  p->extended = true;
  // A null brush makes a null pen: the style bits become PS_NULL while the type, cap and join bits
  // stay as given.
  p->style = brush->lbStyle == BS_NULL ? (style & ~PS_STYLE_MASK) | PS_NULL : style;
  // A pen that is not geometric is stored with width 1, even if the caller passed 0.
  p->width = geometric ? std::abs((LONG)width) : 1;
  p->color = brush->lbColor;
  p->brushStyle = brush->lbStyle;
  p->hatch = brush->lbHatch;
  return AddObject(p);
}

// ---- brushes ----

PLATAPI HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<BrushObj>();
  b->type = OBJ_BRUSH;
  b->style = BS_SOLID;
  b->color = color;
  return AddObject(b);
}

PLATAPI HBRUSH WINAPI CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = std::make_shared<BrushObj>();
  b->type = OBJ_BRUSH;
  b->style = BS_HATCHED;
  b->color = color;
  b->hatch = (ULONG)hatch;
  return AddObject(b);
}

PLATAPI HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap) {
  auto source = ObjectOf<BitmapObj>(bitmap);
  if (!source) return nullptr;
  auto b = std::make_shared<BrushObj>();
  b->type = OBJ_BRUSH;
  b->style = BS_PATTERN;
  // Keeps the handle of the source so that GetObjectW can report it; the pixels to paint with are
  // in pattern.
  b->hatch = reinterpret_cast<ULONG_PTR>(bitmap);
  b->pattern = BitmapObj::Make(source->width, source->height, source->format);
  if (!b->pattern) return nullptr;
  // Copies the pixels, so the caller may change or delete the bitmap while the brush lives on. The
  // copy has the source's size and format, which the row copy depends on, as it writes the
  // source's stride into each new row.
  for (LONG y = 0; y < source->height; ++y)
    std::memcpy(b->pattern->Row(y), source->Row(y), (size_t)source->stride);
  return AddObject(b);
}

PLATAPI HBRUSH WINAPI CreateDIBPatternBrushPt(const void* packedDib, UINT usage) {
  if (!packedDib || usage != DIB_RGB_COLORS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // A packed DIB handed by address: trusted to be whole, like the system.
  auto pattern =
      BitmapFromPackedDib(static_cast<const BYTE*>(packedDib), SIZE_MAX / 4, /*dibSection=*/true);
  if (!pattern) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto b = std::make_shared<BrushObj>();
  b->type = OBJ_BRUSH;
  b->style = BS_DIBPATTERNPT;
  b->pattern = pattern;
  return AddObject(b);
}

// The meaning of lbHatch depends on the style: a hatch index, a bitmap handle or the address of a
// packed DIB. In the last case lbColor carries the colour usage instead of a colour.
PLATAPI HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (brush->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(brush->lbColor);
    case BS_NULL:
      // Hands out the shared stock brush; the caller can still pass it to DeleteObject, which
      // ignores stock objects.
      return GetStockObject(NULL_BRUSH);
    case BS_HATCHED:
      return CreateHatchBrush((int)brush->lbHatch, brush->lbColor);
    case BS_PATTERN:
    case BS_PATTERN8X8:
      return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    case BS_DIBPATTERNPT:
      return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(brush->lbHatch), brush->lbColor);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

// ---- fonts ----

PLATAPI HFONT WINAPI CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto f = std::make_shared<FontObj>();
  f->type = OBJ_FONT;
  f->lf = *font;
  // Forces a terminator into the last slot, so a name that fills the whole array is cut to
  // LF_FACESIZE - 1 characters and can be read as a string.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return AddObject(f);
}

PLATAPI HFONT WINAPI CreateFontW(int height, int width, int escapement, int orientation, int weight,
                                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                                 DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                                 DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = (BYTE)italic;
  lf.lfUnderline = (BYTE)underline;
  lf.lfStrikeOut = (BYTE)strikeOut;
  lf.lfCharSet = (BYTE)charSet;
  lf.lfOutPrecision = (BYTE)outPrecision;
  lf.lfClipPrecision = (BYTE)clipPrecision;
  lf.lfQuality = (BYTE)quality;
  lf.lfPitchAndFamily = (BYTE)pitchAndFamily;
  // A null face leaves the name empty. The last slot stays zero from the initialiser, as the loop
  // stops before it.
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

// ---- palettes ----

PLATAPI HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
  // Accepts 1 to 1024 entries. The count is checked before assign below reads that many entries
  // from behind the header.
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0 ||
      palette->palNumEntries > 1024) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto p = std::make_shared<PaletteObj>();
  p->type = OBJ_PAL;
  p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return AddObject(p);
}

// Counterpart of SelectObject for palettes: stores the new handle and record and returns the old
// handle. A failed lookup leaves the DC's palette as it was.
PLATAPI HPALETTE WINAPI SelectPalette(HDC handle, HPALETTE palette, BOOL) {
  auto dc = DcOf(handle);
  if (!dc) return nullptr;
  auto p = ObjectOf<PaletteObj>(palette);
  if (!p) return nullptr;
  HGDIOBJ old = dc->s.palette.handle;
  dc->s.palette = Selected{palette, p};
  return old;
}

// Changes no state: the answer is the size of the selected palette, or 0 when the DC has none.
PLATAPI UINT WINAPI RealizePalette(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return GDI_ERROR;
  auto* p = dc->s.palette.As<PaletteObj>();
  return p ? (UINT)p->entries.size() : 0;
}

PLATAPI UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                                      PALETTEENTRY* entries) {
  auto p = ObjectOf<PaletteObj>(palette);
  if (!p) return 0;
  if (!entries) return (UINT)p->entries.size();
  UINT n = 0;
  // Clips at the end of the palette: start 18 and count 5 on the 20-entry stock palette copy
  // entries 18 and 19 and return 2.
  for (; n < count && start + n < p->entries.size(); ++n) entries[n] = p->entries[start + n];
  return n;
}

PLATAPI UINT WINAPI SetPaletteEntries(HPALETTE palette, UINT start, UINT count,
                                      const PALETTEENTRY* entries) {
  auto p = ObjectOf<PaletteObj>(palette);
  // Stock palettes are shared, so a change through one user would show up in the others.
  if (!p || !entries || p->stock) return 0;
  UINT n = 0;
  for (; n < count && start + n < p->entries.size(); ++n) p->entries[start + n] = entries[n];
  return n;
}

PLATAPI UINT WINAPI GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  auto p = ObjectOf<PaletteObj>(palette);
  if (!p) return CLR_INVALID;
  // Wraps the palette as the colour table of an 8-bit format and lets PixelOf pick the index, the
  // same matching that a surface of that format gets. The mask drops the top byte of the COLORREF,
  // which can hold flags instead of colour.
  Format f;
  f.bpp = 8;
  for (const PALETTEENTRY& e : p->entries) f.colors.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
  return PixelOf(f, color & 0xFFFFFF);
}

PLATAPI UINT WINAPI GetSystemPaletteEntries(HDC handle, UINT start, UINT count,
                                            PALETTEENTRY* entries) {
  if (!DcOf(handle)) return 0;
  if (DisplayBitsPixel() > 8) return 0;  // not a palette display
  std::vector<COLORREF> colors = DefaultColors(8);
  // A null buffer asks for the size of the system palette. The copy below clips at 256: start 250
  // and count 10 give 6 entries.
  if (!entries) return 256;
  UINT n = 0;
  for (; n < count && start + n < 256; ++n) {
    COLORREF c = colors[start + n];
    entries[n] = PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0};
  }
  return n;
}
