// PNG output of uishot: libpng writes the rows into memory, the file is
// written whole or not at all.
#include "tools/uishot/png_picture.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win_user_draw.h"
#include "tools/common/output_file.h"

namespace {

// Frame sizes in pixels. With a caption the client area starts 3 + 22 = 25 rows down, so a 400 x
// 300 client gives a picture of 406 x 328.
constexpr int kBorder = 3;
constexpr int kCaption = 22;

// A view of a bitmap's memory, which it does not own: bits is valid only as long as the bitmap
// exists.
struct Pixels {
  LONG width = 0;
  LONG height = 0;
  const BYTE* bits = nullptr;  // top-down, 4 bytes a pixel (blue first)
};

// Leaves out untouched when it fails. Callers step through rows of width * 4 bytes, which holds
// because 32-bit rows need no padding.
bool PixelsOf(HBITMAP picture, Pixels* out) {
  DIBSECTION ds{};
  // GetObjectW fills a whole DIBSECTION only for a DIB section; for an ordinary bitmap it returns
  // a smaller size, which is refused here.
  if (GetObjectW(picture, sizeof ds, &ds) != (int)sizeof ds || ds.dsBm.bmBitsPixel != 32 ||
      ds.dsBmih.biHeight > 0)
    return false;
  out->width = ds.dsBm.bmWidth;
  out->height = ds.dsBm.bmHeight;
  out->bits = static_cast<const BYTE*>(ds.dsBm.bmBits);
  return true;
}

// Creates a bitmap in the one layout PixelsOf accepts, so that a framed picture can go on to
// Uishot_WritePng.
HBITMAP Section(LONG width, LONG height, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// libpng calls this many times with pieces of the encoded stream; each is added to the vector
// registered with png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<BYTE>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

HBITMAP Uishot_Frame(HBITMAP client, const std::u16string& title, bool caption, bool closeEnabled,
                     const std::vector<Uishot_Piece>& above) {
  Pixels in;
  if (!PixelsOf(client, &in)) return nullptr;
  LONG top = kBorder + (caption ? kCaption : 0);
  LONG width = in.width + 2 * kBorder, height = in.height + top + kBorder;
  // A window above that reaches past the frame (a list dropping below the
  // window) widens the picture, the desktop around the frame.
  LONG framedWidth = width, framedHeight = height;
  for (const Uishot_Piece& piece : above) {
    // Piece rectangles count from the client origin, hence the added offsets. With a 400 pixel
    // wide client, a list whose right edge is at 500 widens the picture from 406 to 503.
    width = std::max(width, piece.frameRect.right + kBorder);
    height = std::max(height, piece.frameRect.bottom + top);
  }
  void* bits = nullptr;
  HBITMAP framed = Section(width, height, &bits);
  if (!framed) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, framed);
  RECT desktop{0, 0, width, height};
  // The whole picture gets the desktop colour first; the window face then covers only the framed
  // part, so any extra width or height stays desktop.
  FillRect(dc, &desktop, GetSysColorBrush(COLOR_BACKGROUND));
  RECT all{0, 0, framedWidth, framedHeight};
  FillRect(dc, &all, GetSysColorBrush(COLOR_3DFACE));
  DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
  if (caption) {
    RECT bar{kBorder, kBorder, framedWidth - kBorder, kBorder + kCaption - 1};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
    HFONT font =
        CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    // Stops 24 pixels short of the bar's right end, clear of the close box, which starts 20 pixels
    // from it.
    RECT text{bar.left + 6, bar.top, bar.right - 24, bar.bottom};
    DrawTextW(dc, title.c_str(), (int)title.size(), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    // A font must not be deleted while it is selected into a context.
    SelectObject(dc, oldFont);
    DeleteObject(font);
    RECT close{bar.right - 20, bar.top + 3, bar.right - 4, bar.bottom - 3};
    DrawFrameControl(dc, &close, DFC_CAPTION,
                     DFCS_CAPTIONCLOSE | (closeEnabled ? 0u : static_cast<UINT>(DFCS_INACTIVE)));
  }
  auto* out = static_cast<BYTE*>(bits);
  // A picture's pixels at (x0, y0) of the framed one, cut to it.
  const auto place = [&](const Pixels& from, LONG x0, LONG y0) {
    // Rows of the target are width pixels long, the widened value and not framedWidth. Pixels
    // outside the picture are skipped, which cuts a list that starts left of or above it.
    for (LONG y = 0; y < from.height; ++y)
      for (LONG x = 0; x < from.width; ++x)
        if (x0 + x >= 0 && x0 + x < width && y0 + y >= 0 && y0 + y < height)
          std::memcpy(out + ((size_t)(y0 + y) * width + (size_t)(x0 + x)) * 4,
                      from.bits + ((size_t)y * from.width + (size_t)x) * 4, 4);
  };
  // The client goes in first and the lists after it in order, so later ones cover earlier ones.
  place(in, kBorder, top);
  for (const Uishot_Piece& piece : above) {
    Pixels list;
    if (!PixelsOf(piece.client, &list)) continue;
    RECT frame = piece.frameRect;
    OffsetRect(&frame, kBorder, top);
    if (!EqualRect(&piece.frameRect, &piece.clientRect))
      FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
    // GDI may hold drawing back, so the border is forced out before place writes to the same
    // memory directly.
    GdiFlush();
    place(list, piece.clientRect.left + kBorder, piece.clientRect.top + top);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return framed;
}

bool Uishot_WritePng(HBITMAP picture, const std::string& path, std::string& error) {
  Pixels in;
  if (!PixelsOf(picture, &in)) {
    error = "not a 32-bit top-down picture";
    return false;
  }
  // The image is encoded in full here before any file is touched, so an encoding failure leaves an
  // existing file as it was.
  std::vector<BYTE> encoded;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    // Accepts null for either pointer, so one call covers both ways of failing.
    png_destroy_write_struct(&png, &info);
    error = "libpng could not start";
    return false;
  }
  std::vector<BYTE> row((size_t)in.width * 3);
  // Returns 0 at first; a libpng error in the calls below jumps back here with another value. The
  // vectors are created before this point so that they still exist after such a jump and are
  // released by the return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "libpng failed to encode the picture";
    return false;
  }
  png_set_write_fn(png, &encoded, AppendBytes, nullptr);
  png_set_IHDR(png, info, (png_uint_32)in.width, (png_uint_32)in.height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (LONG y = 0; y < in.height; ++y) {
    const BYTE* src = in.bits + (size_t)y * in.width * 4;
    for (LONG x = 0; x < in.width; ++x) {
      // Swaps the byte order and drops the fourth byte: 10, 20, 30, 0 in memory (blue first)
      // becomes 30, 20, 10.
      row[(size_t)x * 3] = src[x * 4 + 2];
      row[(size_t)x * 3 + 1] = src[x * 4 + 1];
      row[(size_t)x * 3 + 2] = src[x * 4];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return Tool_WriteOutputFile(path, encoded.data(), encoded.size(), Tool_Existing::kReplace, error);
}
