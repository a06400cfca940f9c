// The copy-protect pattern: the settings' text rendered large into a 1-bit
// bitmap, screened with the model library's dot and background patterns,
// drawn into a recorded page and defined as the user-defined stream "CP0",
// which the page code then repeats over every sheet.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

#include "common/devmode_records.h"
#include "common/font_lookup.h"
#include "common/module_path.h"
#include "platform/win_base.h"
#include "platform/win_ddi.h"
#include "platform/win_gdi.h"
#include "platform/win_memory.h"
#include "platform/win_user_draw.h"
#include "render/device/gstate_cache.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/render_config.h"
#include "render/device/spool_store.h"
#include "render/draw/draw_entries.h"
#include "render/draw/pattern_bits.h"

namespace {

constexpr WCHAR kDefaultText[] = u"Copy Protect";
constexpr WCHAR kModelLibrary[] = u"QUARTEND.DLL";
constexpr char kStreamName[] = "CP0";
constexpr DWORD kStreamBufferSize = 65536;
// Pictures of the model library.
constexpr int kDotA = 1001;             // + 0 black, 1 magenta, 2 cyan
constexpr int kDotB = 1004;             // likewise
constexpr int kBackgroundFirst = 1011;  // patterns 1 to 8
// The built-in screens that stand in for a missing dot pattern.
constexpr int kScreenForA = 1;
constexpr int kScreenForB = 2;
constexpr ROP4 kPageAndSource = 0x8888;
// Colours 0x00BBGGRR.
constexpr ULONG kWhite = 0xFFFFFF;

OEMDEV* Settings(Rdr_Pdev* pdev) {
  return Rdr_GetPrivateSettings(Rdr_GetSettings(pdev));
}

// 1 black, 6 magenta, 7 cyan; anything else black.
ULONG ColourOf(SHORT colour) {
  switch (colour) {
    case 6:
      return 0xFF00FF;
    case 7:
      return 0xFFFF00;
    default:
      return 0x000000;
  }
}

// Points of the text: 0 small, 3 large, anything else normal.
int PointsOf(BYTE size) {
  return size == 0 ? 48 : size == 3 ? 78 : 63;
}

// Escapement in tenths of a degree: 0 rises, 2 falls, anything else level.
LONG EscapementOf(SHORT angle) {
  return angle == 0 ? 450 : angle == 2 ? -450 : 0;
}

// The text to render: the user's own for the custom choice, else the list
// text of the choice; the built-in text when that is missing or empty.
std::vector<WCHAR> TextOf(const OEMDEV& o) {
  const WCHAR* chosen = nullptr;
  size_t capacity = 0;
  if (o.nFixedStamp == RDR_COPY_PROTECT_CUSTOM_ID) {
    chosen = o.szCPText;
    capacity = sizeof o.szCPText / sizeof(WCHAR);
  } else {
    chosen = Rdr_FindCopyProtectText(o.nFixedStamp);
    capacity = RDR_COPY_PROTECT_TEXT_CHARS;
  }
  std::vector<WCHAR> text;
  for (size_t i = 0; chosen != nullptr && i < capacity && chosen[i] != 0; ++i)
    text.push_back(chosen[i]);
  if (text.empty())
    text.assign(kDefaultText, kDefaultText + sizeof kDefaultText / sizeof(WCHAR) - 1);
  return text;
}

// Chooses and selects the font of the text: the settings' face, then the
// model's watermark face; a face missing a glyph of the text is dropped.
// Answers the font selected (to delete afterwards) and the one it replaced,
// both null when the device context's own font stays.
struct ChosenFont {
  HFONT font = nullptr;
  HGDIOBJ previous = nullptr;
};

ChosenFont SelectTextFont(HDC dc, const OEMDEV& o, const std::vector<WCHAR>& text) {
  const WCHAR* faces[2] = {o.szCPFontName, Rdr_GetFallbackFont()};
  std::vector<WORD> glyphs(text.size());
  for (const WCHAR* face : faces) {
    WCHAR name[LF_FACESIZE] = {};
    for (size_t i = 0; face != nullptr && i < LF_FACESIZE - 1 && face[i] != 0; ++i)
      name[i] = face[i];
    LOGFONTW font{};
    if (!UiKit_FindFontByFace(dc, 0, name, FALSE, &font)) font = LOGFONTW{};
    font.lfHeight = -MulDiv(PointsOf(o.nPatternSize), o.nResoV, 72);
    font.lfEscapement = font.lfOrientation = EscapementOf(o.nAngle);
    HFONT made = CreateFontIndirectW(&font);
    if (made == nullptr) continue;
    HGDIOBJ previous = SelectObject(dc, made);
    const DWORD found = GetGlyphIndicesW(dc, text.data(), static_cast<int>(text.size()),
                                         glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    bool complete = found != GDI_ERROR;
    for (size_t i = 0; complete && i < glyphs.size(); ++i)
      if (glyphs[i] == 0xFFFF) complete = false;
    if (complete) return {made, previous};
    SelectObject(dc, previous);
    DeleteObject(made);
  }
  return {};
}

// The smallest multiple of step that is at least value (step > 0).
int64_t RoundUp(int64_t value, int64_t step) {
  if (value <= 0) return step;
  return (value + step - 1) / step * step;
}

// Frees a bitmap's GlobalAlloc bits.
void FreeBits(BITMAP* bitmap) {
  if (bitmap->bmBits != nullptr) GlobalFree(bitmap->bmBits);
  bitmap->bmBits = nullptr;
}

// A 1-bit top-down engine bitmap, locked; freed with the object.
class MonoSurface {
 public:
  MonoSurface(LONG width, LONG height) {
    bitmap_ = EngCreateBitmap({width, height}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr);
    if (bitmap_ != nullptr) surface_ = EngLockSurface(reinterpret_cast<HSURF>(bitmap_));
  }
  ~MonoSurface() {
    if (surface_ != nullptr) EngUnlockSurface(surface_);
    if (bitmap_ != nullptr) EngDeleteSurface(reinterpret_cast<HSURF>(bitmap_));
  }
  MonoSurface(const MonoSurface&) = delete;
  MonoSurface& operator=(const MonoSurface&) = delete;
  SURFOBJ* get() const { return surface_; }

 private:
  HBITMAP bitmap_ = nullptr;
  SURFOBJ* surface_ = nullptr;
};

// Loads the first of the ids that the model library has.
bool LoadFirst(HMODULE library, std::initializer_list<int> ids, BITMAP* out) {
  for (int id : ids)
    if (Rdr_LoadBitmapBits(library, id, out) != 0) return true;
  return false;
}

// The dot pattern of a colour: its own picture, for magenta or cyan then
// the other of the two, then black's.
bool LoadDotPattern(HMODULE library, int first, SHORT colour, BITMAP* out) {
  if (colour == 6) return LoadFirst(library, {first + 1, first + 2, first}, out);
  if (colour == 7) return LoadFirst(library, {first + 2, first + 1, first}, out);
  return LoadFirst(library, {first}, out);
}

// Records the surface drawn onto the page (page AND source, so white leaves
// the page as it is) and defines the recording as the pattern's stream.
// 1 when the stream was defined.
int RecordPattern(Rdr_Pdev* pdev, SURFOBJ* surface, ULONG (&palette)[2]) {
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  const DWORD savedHold = pdev->dwHold;
  Spl_Store* savedStore = static_cast<Spl_Store*>(live->pPageStore);
  Spl_Store* recording = Spl_CreateStore(Spl_GetTempNameId(pdev), SPL_KIND_MEMORY);
  if (recording == nullptr) return 0;
  // The stream runs in a graphics state of its own: nothing the cache
  // remembers of the page holds inside it, and what the recording sets is
  // not the page's state afterwards.
  Rdr_ResetGraphicsStateCache(pdev);
  Rdr_SetSlot(pdev->pPageStore, live->pPageStore, recording);
  pdev->dwHold = 1;
  Xl_SetPageScale(Rdr_OutputOf(pdev), 1000000, 1000000);
  XLATEOBJ xlate{};
  xlate.flXlate = XO_TABLE;
  xlate.iSrcType = PAL_INDEXED;
  xlate.iDstType = PAL_RGB;
  xlate.cEntries = 2;
  xlate.pulXlate = palette;
  RECTL dest = {0, 0, surface->sizlBitmap.cx, surface->sizlBitmap.cy};
  POINTL origin = {0, 0};
  Draw_BitBltCore(pdev, nullptr, surface, nullptr, nullptr, &xlate, &dest, &origin, nullptr,
                  nullptr, nullptr, kPageAndSource);
  // The page's own output comes back before the stream is defined, so that
  // the definition goes where the page goes: straight out, or into the held
  // page ahead of the tiles that run it.
  Rdr_SetSlot(pdev->pPageStore, live->pPageStore, savedStore);
  pdev->dwHold = savedHold;
  Rdr_ResetGraphicsStateCache(pdev);

  int defined = 0;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kStreamBufferSize]);
  if (buffer && (pdev->dwOutputState & RDR_STATE_STOPPED) == 0) {
    Spl_Part whole{};
    Spl_InitPartWhole(&whole, 0, recording, nullptr);
    defined =
        Xl_WriteStoreAsStream(pdev, &whole, kStreamName, buffer.get(), kStreamBufferSize) ? 1 : 0;
  }
  Spl_FreeStore(recording);
  return defined;
}

}  // namespace

int Draw_CopyProtectGlyphs(Rdr_Pdev* pdev, BITMAP* text, BITMAP* inverse) {
  if (pdev == nullptr || text == nullptr || inverse == nullptr) return 0;
  const LONG patternWidth = inverse->bmWidth, patternHeight = inverse->bmHeight;
  if (patternWidth <= 0 || patternHeight <= 0) return 0;
  HDC dc = GetDC(nullptr);
  if (dc == nullptr) return 0;
  const OEMDEV& o = *Settings(pdev);
  const std::vector<WCHAR> chars = TextOf(o);
  const ChosenFont chosen = SelectTextFont(dc, o, chars);
  auto release = [&]() {
    if (chosen.font != nullptr) {
      SelectObject(dc, chosen.previous);
      DeleteObject(chosen.font);
    }
    ReleaseDC(nullptr, dc);
  };

  SIZE extent{};
  TEXTMETRICW metrics{};
  GetTextExtentPoint32W(dc, chars.data(), static_cast<int>(chars.size()), &extent);
  GetTextMetricsW(dc, &metrics);

  // Pen positions: the text starts after its height of room, its glyphs'
  // rows hang from the ascent. The glyph metrics count y upwards (origin
  // and cell increment alike), the bitmap's rows downwards. Level text
  // fills its extent; the run of a turned font climbs or falls, so its box
  // is found from the glyphs, and the whole text is moved into the bitmap.
  static const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  LONG textWidth = extent.cx, textHeight = extent.cy;
  LONG shiftX = extent.cy, shiftY = 0;
  if (EscapementOf(o.nAngle) != 0) {
    LONG x = 0, y = 0;
    LONG left = 0, right = 0, top = 0, bottom = 0;
    bool any = false;
    for (WCHAR c : chars) {
      GLYPHMETRICS glyph{};
      if (GetGlyphOutlineW(dc, c, GGO_METRICS, &glyph, 0, nullptr, &kIdentity) != GDI_ERROR) {
        const LONG column = x + glyph.gmptGlyphOrigin.x;
        const LONG row = metrics.tmAscent + y - glyph.gmptGlyphOrigin.y;
        const LONG columnEnd = column + static_cast<LONG>(glyph.gmBlackBoxX);
        const LONG rowEnd = row + static_cast<LONG>(glyph.gmBlackBoxY);
        left = any ? std::min(left, column) : column;
        right = any ? std::max(right, columnEnd) : columnEnd;
        top = any ? std::min(top, row) : row;
        bottom = any ? std::max(bottom, rowEnd) : rowEnd;
        any = true;
      }
      x += glyph.gmCellIncX;
      y -= glyph.gmCellIncY;
    }
    if (any) {
      textWidth = right - left;
      textHeight = bottom - top;
      shiftX = extent.cy - left;
      shiftY = -top;
    }
  }

  // The text with its height of room on either side, in whole patterns.
  const int64_t width = RoundUp(static_cast<int64_t>(textWidth) + 2 * extent.cy, patternWidth);
  const int64_t height = RoundUp(textHeight, patternHeight);
  const int64_t rowBytes = (width + 7) / 8;
  const int64_t half = rowBytes * height;
  void* block = width <= 0x7FFF && height <= 0x7FFF
                    ? GlobalAlloc(GPTR, static_cast<SIZE_T>(2 * half))
                    : nullptr;
  if (block == nullptr) {
    release();
    return 0;
  }
  for (BITMAP* b : {text, inverse}) {
    *b = BITMAP{};
    b->bmWidth = static_cast<LONG>(width);
    b->bmHeight = static_cast<LONG>(height);
    b->bmWidthBytes = static_cast<LONG>(rowBytes);
    b->bmPlanes = 1;
    b->bmBitsPixel = 1;
  }
  auto* textBits = static_cast<BYTE*>(block);
  BYTE* scratch = textBits + half;
  text->bmBits = textBits;
  inverse->bmBits = scratch;

  // Each glyph's image goes through the inverse half as scratch.
  LONG x = shiftX, y = shiftY;
  for (WCHAR c : chars) {
    GLYPHMETRICS glyph{};
    const DWORD got =
        GetGlyphOutlineW(dc, c, GGO_BITMAP, &glyph, static_cast<DWORD>(half), scratch, &kIdentity);
    if (got == GDI_ERROR) {
      GetGlyphOutlineW(dc, c, GGO_METRICS, &glyph, 0, nullptr, &kIdentity);
    } else if (got > 0) {
      Rdr_PlaceGlyphBits(
          text, scratch, static_cast<LONG>(glyph.gmBlackBoxX), static_cast<LONG>(glyph.gmBlackBoxY),
          (x + glyph.gmptGlyphOrigin.x) / 8 * 8, metrics.tmAscent + y - glyph.gmptGlyphOrigin.y);
    }
    x += glyph.gmCellIncX;
    y -= glyph.gmCellIncY;
  }
  for (int64_t i = 0; i < half; ++i) scratch[i] = static_cast<BYTE>(~textBits[i]);
  release();
  return 1;
}

int Draw_ComposeOverlayPage(Rdr_Pdev* pdev, OEMDEV* privateSettings) {
  if (pdev == nullptr || privateSettings == nullptr) return 0;
  const OEMDEV& o = *privateSettings;
  WCHAR path[MAX_PATH];
  HMODULE library = Cfg_BuildSiblingPath(Rdr_GetModuleInstance(), kModelLibrary, path, MAX_PATH)
                        ? LoadLibraryW(path)
                        : nullptr;
  if (library == nullptr) return 0;
  BITMAP dotA{}, dotB{}, background{};
  bool haveA = false, haveB = false;
  const bool composite = o.bCompositeMethod != 0;
  if (composite) {
    haveA = LoadDotPattern(library, kDotA, o.nCPE_CP_Color, &dotA);
    haveB = LoadDotPattern(library, kDotB, o.nCPE_CP_Color, &dotB);
  }
  const int pattern = o.nBackPattern >= 2 && o.nBackPattern <= 8 ? o.nBackPattern : 1;
  const bool haveBackground =
      Rdr_LoadBitmapBits(library, kBackgroundFirst + pattern - 1, &background) != 0;
  FreeLibrary(library);

  BITMAP text{}, inverse{};
  auto freeAll = [&]() {
    FreeBits(&dotA);
    FreeBits(&dotB);
    FreeBits(&background);
    FreeBits(&text);  // the inverse shares its block
    inverse.bmBits = nullptr;
  };
  inverse.bmWidth = background.bmWidth;
  inverse.bmHeight = background.bmHeight;
  if (!haveBackground || !Draw_CopyProtectGlyphs(pdev, &text, &inverse)) {
    freeAll();
    return 0;
  }

  MonoSurface surface(text.bmWidth, text.bmHeight);
  SURFOBJ* so = surface.get();
  if (so == nullptr) {
    freeAll();
    return 0;
  }
  ULONG palette[2];
  if (composite) {
    // Text pixels show the background and one dot pattern, the rest the
    // background and the other.
    const bool backgroundGetsA = o.nPattern == 1;
    BITMAP* forText = backgroundGetsA ? &dotB : &dotA;
    BITMAP* forRest = backgroundGetsA ? &dotA : &dotB;
    const bool haveText = backgroundGetsA ? haveB : haveA;
    const bool haveRest = backgroundGetsA ? haveA : haveB;
    Rdr_OrBitmapScreen(&inverse, &background, 0);
    Rdr_OrBitmapScreen(&inverse, haveText ? forText : nullptr,
                       backgroundGetsA ? kScreenForB : kScreenForA);
    Rdr_OrBitmapScreen(&background, haveRest ? forRest : nullptr,
                       backgroundGetsA ? kScreenForA : kScreenForB);
    Rdr_CombineScreens(so, &background, &inverse, &text);
    palette[0] = ColourOf(o.nCPE_CP_Color);
    palette[1] = kWhite;
  } else {
    const auto* from = static_cast<const BYTE*>(text.bmBits);
    for (LONG row = 0; row < text.bmHeight; ++row)
      std::memcpy(static_cast<BYTE*>(so->pvScan0) + static_cast<ptrdiff_t>(row) * so->lDelta,
                  from + static_cast<size_t>(row) * text.bmWidthBytes,
                  static_cast<size_t>(text.bmWidthBytes));
    palette[0] = kWhite;
    palette[1] = ColourOf(o.nCPE_SS_Color);
  }

  const int defined = RecordPattern(pdev, so, palette);
  // Without a stream the size stays 0, so the next page tries again.
  if (defined) {
    pdev->dwTileWidth = static_cast<DWORD>(text.bmWidth);
    pdev->dwTileHeight = static_cast<DWORD>(text.bmHeight);
  }
  freeAll();
  return defined;
}
