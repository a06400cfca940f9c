// The graphics library's print session (see gdi_session.h): a printer DC
// bound to a driver's DDI table, the engine objects built for each drawing
// call, and the choice between the driver's hooked entry and the engine's
// own drawing.
#include "platform/gdi_session.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/engine_control.h"
#include "platform/engine_internal.h"
#include "platform/spool_internal.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"

namespace {

// State behind one HDC handle. The surface, pdev and hdev go in DisableSurfaceAndPdev, the other
// resources in FreeDc. That order matters, because disabling still calls driver entries through
// table and those point into module.
struct PrinterDC : plat::HandleObject {
  HMODULE module = nullptr;
  std::vector<DRVFN> table;
  HANDLE printer = nullptr;
  std::u16string printerName;
  std::u16string port;
  HDEV hdev = nullptr;
  DHPDEV pdev = nullptr;
  HSURF hsurf = nullptr;
  std::shared_ptr<eng::Surface> surface;
  GDIINFO caps{};
  DEVINFO info{};
  // inPage is set only while inDoc is, and EndDocument clears both.
  bool inDoc = false;
  bool inPage = false;
  // True from a successful StartDocPrinterW until the document ends. It gates the later spooler
  // calls, so a session without a printer skips them.
  bool spoolJob = false;
  // Job numbers for sessions that have no printer to supply one.
  DWORD nextJobId = 1;
  // Created by the first Clip call, then refilled from clipRects and the surface size before each
  // drawing call.
  CLIPOBJ* clip = nullptr;
  std::vector<RECTL> clipRects;
  Gdi_Brush brush{GDI_BRUSH_SOLID, RGB(0, 0, 0), 0, RGB(255, 255, 255), nullptr};
  // Backs patternImage.bits, while brush.pattern points at patternImage. A pattern brush therefore
  // refers back into this same object.
  std::vector<BYTE> patternBits;
  Gdi_Image patternImage{};
  Gdi_Pen pen{GDI_PEN_SOLID, RGB(0, 0, 0), 1, ENDCAP_ROUND, JOIN_ROUND};
  COLORREF textColor = RGB(0, 0, 0);
  FLONG fillMode = FP_ALTERNATEMODE;
  FONTOBJ* font = nullptr;
  // Exists from Gdi_BeginPath until DrawPath takes it. It can be drawn only once recordingPath is
  // false again.
  PATHOBJ* path = nullptr;
  bool recordingPath = false;
  // Start of the next line. It follows MoveTo, LineTo and PolyBezierTo, even while a path is being
  // recorded.
  POINTL current{0, 0};
  // A session without a driver owns its surface.
  bool ownSurface = false;

  // Linear search in which the first match wins. A bitmap session has an empty table, so each
  // lookup gives null and its callers skip the driver.
  PFN Fn(ULONG index) const {
    for (const DRVFN& f : table)
      if (f.iFunc == index) return f.pfn;
    return nullptr;
  }
  template <typename T>
  T Entry(ULONG index) const {
    // The cast is unchecked: T must be the signature that belongs to index.
    return reinterpret_cast<T>(Fn(index));
  }
  // The driver draws a call itself when its surface hooks it and its
  // table has the entry.
  template <typename T>
  T Hooked(FLONG hook, ULONG index) const {
    // Null means that the caller uses the engine's function instead, whether the surface, the hook
    // bit or the table entry is lacking.
    return surface && (surface->hooks & hook) ? Entry<T>(index) : nullptr;
  }
  SURFOBJ* so() const { return surface ? &surface->so : nullptr; }
};

std::shared_ptr<PrinterDC> DcOf(HDC dc) {
  // The returned shared_ptr keeps the DC alive for the length of the caller's work.
  auto p = plat::LookupHandleAs<PrinterDC>(dc);
  if (!p) SetLastError(ERROR_INVALID_HANDLE);
  return p;
}

// ---- colours ----

ULONG PaletteMode(const PrinterDC& dc) {
  // A missing palette, or one in another mode such as an indexed one, counts as PAL_BGR.
  HPALETTE pal = dc.info.hpalDefault;
  auto palette = plat::LookupHandleAs<eng::Palette>(pal);
  return palette && (palette->mode == PAL_RGB || palette->mode == PAL_BGR) ? palette->mode
                                                                           : PAL_BGR;
}

// A colour as a pixel value of the device's surface.
ULONG DeviceColor(const PrinterDC& dc, COLORREF rgb) {
  SURFOBJ* so = dc.so();
  // Without a surface 24 bits are assumed. Formats below 24 bits need the engine's conversion to a
  // pixel value, while deeper ones only need the right byte order.
  ULONG bits = so ? eng::FormatBits(so->iBitmapFormat) : 24;
  if (so && bits != 0 && bits < 24) return eng::PixelFromRgb(so, rgb);
  if (PaletteMode(dc) == PAL_RGB) return rgb & 0xFFFFFF;
  // A COLORREF has red in its low byte, so red and blue change places: RGB(0x11, 0x22, 0x33) is
  // 0x332211 and becomes 0x112233. In PAL_RGB mode it stays 0x332211.
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// ---- engine objects of one call ----

struct Objects {
  std::vector<HSURF> surfaces;
  std::vector<XLATEOBJ*> xlates;
  std::vector<BRUSHOBJ*> brushes;
  // Runs when the drawing call returns, after the driver or engine has finished with the objects.
  // Brushes go first because they were built from the translations and pattern surfaces released
  // after them.
  ~Objects() {
    for (BRUSHOBJ* b : brushes) Eng_DeleteBrush(b);
    for (XLATEOBJ* x : xlates) Eng_DeleteXlate(x);
    for (HSURF s : surfaces) plat::ReleaseHandle(s);
  }
  // An engine bitmap of the image; NULL for a bad image. Rows of whole
  // double words, as a DIB has them, are used where they are (the call
  // only reads them); other images are copied into a bitmap of such rows.
  SURFOBJ* Image(const Gdi_Image* image) {
    if (!image || !image->bits || image->width <= 0 || image->height <= 0) return nullptr;
    ULONG bpp = eng::FormatBits(image->format);
    if (bpp == 0) return nullptr;
    // Rounded up to whole bytes in 64 bits, so that a large width cannot overflow. A row of 5
    // pixels at 24 bits takes 15 bytes, and one of 10 pixels at 1 bit takes 2.
    uint64_t rowBytes = ((uint64_t)image->width * bpp + 7) / 8;
    const uint64_t stride = (uint64_t)std::llabs((long long)image->stride);
    // Also turns away a stride of 0. Rows that overlap would make the accesses below run past the
    // image.
    if (stride < rowBytes) return nullptr;
    // For that 15-byte row, a stride of 16 is used in place and a stride of 15 is copied.
    if (stride % 4 == 0) {
      // The lowest row in memory: the last one of a bottom-up image.
      const BYTE* base = static_cast<const BYTE*>(image->bits);
      // With a negative stride, bits addresses the top row and the following rows lie below it in
      // memory. For 3 rows and a stride of -16, base is bits - 32.
      if (image->stride < 0) base -= stride * (uint64_t)(image->height - 1);
      // The bitmap refers to the caller's memory, so the image must stay valid until the drawing
      // call is over.
      HBITMAP bitmap =
          eng::CreateBitmap(SIZEL{image->width, image->height}, (LONG)stride, image->format,
                            image->stride < 0 ? 0 : BMF_TOPDOWN, const_cast<BYTE*>(base));
      auto s = eng::SurfaceOf(bitmap);
      if (!s) return nullptr;
      surfaces.push_back(bitmap);
      return &s->so;
    }
    // A bottom-up DIB reaches the driver as a bottom-up surface.
    HBITMAP bitmap = eng::CreateBitmap(SIZEL{image->width, image->height}, 0, image->format,
                                       image->stride < 0 ? 0 : BMF_TOPDOWN, nullptr);
    auto s = eng::SurfaceOf(bitmap);
    if (!s) return nullptr;
    surfaces.push_back(bitmap);
    // Both strides are signed, so each side may run upwards or downwards in memory. Only rowBytes
    // are copied per row, which leaves the source's padding unread.
    for (LONG y = 0; y < image->height; ++y)
      memcpy(static_cast<BYTE*>(s->so.pvScan0) + (ptrdiff_t)y * s->so.lDelta,
             static_cast<const BYTE*>(image->bits) + (ptrdiff_t)y * image->stride, rowBytes);
    return &s->so;
  }
  // Builds the translation from the image's colours to the device's palette mode. The image must
  // not be null, so callers run Image first. A format outside the three branches gives a null
  // translation.
  XLATEOBJ* ImageXlate(const PrinterDC& dc, const Gdi_Image* image) {
    ULONG target = PaletteMode(dc);
    XLATEOBJ* x = nullptr;
    if (image->format <= BMF_8BPP) {
      std::vector<ULONG> colors;
      // An indexed image without a palette gets an empty colour table.
      for (ULONG i = 0; image->palette && i < image->paletteCount; ++i)
        colors.push_back(image->palette[i]);
      x = Eng_CreateXlate(PAL_INDEXED, (ULONG)colors.size(), colors.data(), target);
    } else if (image->format == BMF_16BPP) {
      x = Eng_CreateXlate(PAL_BITFIELDS, 0, nullptr, target);
    } else if (image->format == BMF_24BPP || image->format == BMF_32BPP) {
      x = Eng_CreateXlate(PAL_BGR, 0, nullptr, target);
    }
    if (x) xlates.push_back(x);
    return x;
  }
  // The colour must already be a device pixel value, as DeviceColor returns it.
  BRUSHOBJ* Solid(ULONG color) {
    BRUSHOBJ* b = Eng_CreateBrush(color, nullptr, nullptr, nullptr, nullptr, 0);
    brushes.push_back(b);
    return b;
  }
  // The DC's brush as an engine brush; NULL for the null brush.
  BRUSHOBJ* Brush(const PrinterDC& dc, const Gdi_Brush& form) {
    switch (form.style) {
      case GDI_BRUSH_SOLID:
        return Solid(DeviceColor(dc, form.color));
      case GDI_BRUSH_HATCHED: {
        // Index 0 is the background and index 1 the hatch lines, matching the 0 and 1 bits of a
        // hatch pattern.
        ULONG colors[2] = {form.background, form.color};
        XLATEOBJ* x = Eng_CreateXlate(PAL_INDEXED, 2, colors, PaletteMode(dc));
        xlates.push_back(x);
        // The colour 0xFFFFFFFF marks a brush that is not solid, so its pixels come from the
        // pattern. A hatch number of 6 or more falls back to hatch 0.
        BRUSHOBJ* b = Eng_CreateBrush(0xFFFFFFFF, dc.hdev, dc.so(), nullptr, x,
                                      form.hatch < 6 ? form.hatch : 0);
        brushes.push_back(b);
        return b;
      }
      case GDI_BRUSH_PATTERN: {
        // A pattern that Image rejects gives NULL, which callers cannot tell from the null brush.
        SURFOBJ* pattern = Image(form.pattern);
        if (!pattern) return nullptr;
        XLATEOBJ* x = ImageXlate(dc, form.pattern);
        BRUSHOBJ* b = Eng_CreateBrush(0xFFFFFFFF, dc.hdev, dc.so(), pattern->hsurf, x, 6);
        brushes.push_back(b);
        return b;
      }
      default:
        return nullptr;
    }
  }
};

// Right and bottom are exclusive. Without a surface the rectangle is empty.
RECTL SurfaceRect(const PrinterDC& dc) {
  SURFOBJ* so = dc.so();
  return so ? RECTL{0, 0, so->sizlBitmap.cx, so->sizlBitmap.cy} : RECTL{0, 0, 0, 0};
}

// The clip object of the DC: a rectangle or region when clip rectangles are
// set, else trivial with the surface as bounds.
CLIPOBJ* Clip(PrinterDC& dc) {
  // The one clip object is reused for the DC's whole life and refilled each time, since the
  // rectangles or, after Gdi_ResetDC, the surface size may have changed. The DC keeps ownership,
  // so callers do not delete it.
  if (!dc.clip) dc.clip = eng::CreateClip();
  RECTL whole = SurfaceRect(dc);
  if (dc.clipRects.empty())
    Eng_SetClipRects(dc.clip, &whole, nullptr, 0);
  else
    Eng_SetClipRects(dc.clip, &whole, dc.clipRects.data(), (ULONG)dc.clipRects.size());
  return dc.clip;
}

// The style array of a styled pen, kept by the caller while the attributes
// are in use.
struct PenStyle {
  // The pen kind decides the member in use: e for geometric pens, l for cosmetic ones.
  FLOAT_LONG entries[2];
};

// Turns the DC's pen into line attributes. For a dashed or dotted pen the result points into
// style, which must therefore outlive every use of the returned value.
LINEATTRS PenAttrs(const PrinterDC& dc, PenStyle* style) {
  LINEATTRS la{};
  // Widths of 0 and 1 both give a cosmetic line one pixel wide. Only wider pens use the join and
  // end cap.
  const bool geometric = dc.pen.width > 1;
  if (geometric) {
    la.fl = LA_GEOMETRIC;
    la.elWidth.e = (FLOATL)dc.pen.width;
    // Values beyond the last known join or cap fall back to round.
    la.iJoin = dc.pen.join <= JOIN_MITER ? dc.pen.join : JOIN_ROUND;
    la.iEndCap = dc.pen.endCap <= ENDCAP_BUTT ? dc.pen.endCap : ENDCAP_ROUND;
  } else {
    la.elWidth.l = 1;
  }
  la.eMiterLimit = 10;
  if (dc.pen.style == GDI_PEN_DASH || dc.pen.style == GDI_PEN_DOT) {
    // Lengths of one dash and one gap, in pen widths. A dashed pen of width 4 gets 24 on and 12
    // off, a dotted one 4 on and 8 off, and a cosmetic dash 6 on and 3 off.
    const LONG on = dc.pen.style == GDI_PEN_DASH ? 6 : 1;
    const LONG off = dc.pen.style == GDI_PEN_DASH ? 3 : 2;
    for (int i = 0; i < 2; ++i) {
      const LONG units = i == 0 ? on : off;
      if (geometric)
        style->entries[i].e = (FLOATL)(units * dc.pen.width);
      else
        style->entries[i].l = units;
    }
    la.fl |= LA_STYLED;
    la.cstyle = 2;
    la.pstyle = style->entries;
  }
  return la;
}

// The low byte is the foreground mix and the next byte the background mix. Both are R2_COPYPEN,
// which makes 0x0D0D.
const MIX kCopyMix = R2_COPYPEN | (R2_COPYPEN << 8);

// A DC can outlive its surface when Gdi_ResetDC fails late. Calls that need a surface stop here.
bool Ready(const PrinterDC& dc) {
  if (!dc.surface) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  return true;
}

// ---- PDEV lifecycle ----

bool EnablePdev(PrinterDC& dc, const DEVMODEW* devmode, HDEV* hdev, DHPDEV* pdev, GDIINFO* caps,
                DEVINFO* info) {
  // Creates the engine device and the driver's PDEV. The results go to the caller's variables and
  // not into dc, so that Gdi_ResetDC can hold the old and the new PDEV side by side.
  auto enable = dc.Entry<PFN_DrvEnablePDEV>(INDEX_DrvEnablePDEV);
  if (!enable) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return false;
  }
  *hdev = Eng_CreateDevice(nullptr, dc.table.data(), (ULONG)dc.table.size());
  // The driver receives a writable DEVMODE, so it gets a copy and the caller's const data stays
  // unchanged. The copy includes the private part: a dmSize of 220 with a dmDriverExtra of 80
  // makes 300 bytes.
  std::vector<BYTE> dm;
  if (devmode) {
    size_t size = (size_t)devmode->dmSize + devmode->dmDriverExtra;
    dm.assign(reinterpret_cast<const BYTE*>(devmode),
              reinterpret_cast<const BYTE*>(devmode) + size);
  }
  HSURF patterns[6] = {};
  // Copies again, because the driver takes these strings through pointers to non-const characters.
  std::u16string port = dc.port, name = dc.printerName;
  *caps = GDIINFO{};
  *info = DEVINFO{};
  *pdev = enable(dm.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(dm.data()), port.data(), 6,
                 patterns, sizeof(GDIINFO), reinterpret_cast<ULONG*>(caps), sizeof(DEVINFO), info,
                 *hdev, name.data(), dc.printer);
  if (!*pdev) {
    // Read before Eng_DeleteDevice, which may change the last error.
    DWORD err = GetLastError();
    Eng_DeleteDevice(*hdev);
    *hdev = nullptr;
    SetLastError(err ? err : ERROR_INVALID_PARAMETER);
    return false;
  }
  // The engine device had to exist before the PDEV, as the driver is handed its handle. The link
  // back can only be made now.
  Eng_SetDevicePdev(*hdev, *pdev);
  return true;
}

// Asks the driver for its surface and stores it only if the engine knows the handle. A missing
// entry and a failed call thus end the same way, with dc.surface still empty.
bool EnableSurface(PrinterDC& dc) {
  auto enable = dc.Entry<PFN_DrvEnableSurface>(INDEX_DrvEnableSurface);
  HSURF hsurf = enable ? enable(dc.pdev) : nullptr;
  auto surface = eng::SurfaceOf(hsurf);
  if (!surface) {
    // Keeps an error that is already set and supplies one only if there is none.
    if (GetLastError() == 0) SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  dc.hsurf = hsurf;
  dc.surface = surface;
  return true;
}

// The driver's data of the selected font's realisation goes with it
// (DrvDestroyFont), as when the engine deletes a realised font; the font
// itself stays selected.
void DestroyFontRealisation(PrinterDC& dc) {
  // Needs a live PDEV, so it has to run before DrvDisablePDEV.
  if (dc.font == nullptr || dc.pdev == nullptr) return;
  if (auto destroy = dc.Entry<PFN_DrvDestroyFont>(INDEX_DrvDestroyFont)) destroy(dc.font);
}

// Takes things down in the reverse order of their creation: font data, surface, PDEV, engine
// device. Each field is cleared as it goes, so a second call or one after a partial setup skips
// what is not there.
void DisableSurfaceAndPdev(PrinterDC& dc) {
  DestroyFontRealisation(dc);
  // A bitmap session's surface belongs to the DC and is released through its handle. With surface
  // empty afterwards, the driver's branch below is skipped.
  if (dc.ownSurface) {
    dc.surface.reset();
    plat::ReleaseHandle(dc.hsurf);
    dc.hsurf = nullptr;
    dc.ownSurface = false;
  }
  if (dc.surface) {
    // The driver is given its PDEV here, so the surface must go before the PDEV does.
    if (auto disable = dc.Entry<PFN_DrvDisableSurface>(INDEX_DrvDisableSurface)) disable(dc.pdev);
    dc.surface.reset();
    dc.hsurf = nullptr;
  }
  if (dc.pdev) {
    if (auto disable = dc.Entry<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)) disable(dc.pdev);
    dc.pdev = nullptr;
  }
  if (dc.hdev) {
    Eng_DeleteDevice(dc.hdev);
    dc.hdev = nullptr;
  }
}

// Frees what does not depend on the PDEV. After FreeLibrary the pointers in table are dead, so
// driver entries must not be called again. Callers that report an error save it first, as the
// calls here may replace it.
void FreeDc(PrinterDC& dc) {
  if (dc.path) eng::DeletePath(dc.path);
  dc.path = nullptr;
  if (dc.font) Fnt_DeleteFont(dc.font);
  dc.font = nullptr;
  if (dc.clip) eng::DeleteClip(dc.clip);
  dc.clip = nullptr;
  if (dc.printer) ClosePrinter(dc.printer);
  dc.printer = nullptr;
  if (dc.module) FreeLibrary(dc.module);
  dc.module = nullptr;
}

// Fills the DC's function table from whichever of two exports the module has, trying
// QueryFunctionTblPtr first. If that export exists but fails, the other one is not tried.
bool BindTable(PrinterDC& dc) {
  if (auto query = reinterpret_cast<PFN_QueryFunctionTblPtr>(
          GetProcAddress(dc.module, "QueryFunctionTblPtr"))) {
    // The first call only asks for the count and the second fills the table.
    ULONG count = query(nullptr, 0);
    if (count == 0 || count > 1024) {
      SetLastError(ERROR_BAD_DRIVER_LEVEL);
      return false;
    }
    dc.table.assign(count, DRVFN{});
    ULONG got = query(dc.table.data(), count);
    if (got == 0 || got > count) {
      SetLastError(ERROR_BAD_DRIVER_LEVEL);
      return false;
    }
    // The driver may fill fewer entries than it announced. The blank rest is cut off so that Fn
    // cannot match it.
    dc.table.resize(got);
    return true;
  }
  if (auto enable =
          reinterpret_cast<PFN_DrvEnableDriver>(GetProcAddress(dc.module, "DrvEnableDriver"))) {
    DRVENABLEDATA data{};
    if (!enable(DDI_DRIVER_VERSION_NT5, sizeof(data), &data) || !data.pdrvfn || data.c > 1024) {
      SetLastError(ERROR_BAD_DRIVER_LEVEL);
      return false;
    }
    // The entries are copied, so the DC does not depend on the driver's own array.
    dc.table.assign(data.pdrvfn, data.pdrvfn + data.c);
    return true;
  }
  SetLastError(ERROR_PROC_NOT_FOUND);
  return false;
}

// The printer's port and, when asked, its driver file and DEVMODE.
bool ReadPrinter(PrinterDC& dc, std::u16string* driverPath, std::vector<BYTE>* devmode) {
  DWORD needed = 0;
  // The first call fails by design and only reports the size needed. The second must succeed.
  GetPrinterW(dc.printer, 2, nullptr, 0, &needed);
  std::vector<BYTE> buffer(needed ? needed : 1);
  if (!GetPrinterW(dc.printer, 2, buffer.data(), (DWORD)buffer.size(), &needed)) return false;
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
  // The strings and the DEVMODE lie in buffer, which ends with this function, so they are copied
  // out.
  if (info->pPortName) dc.port = info->pPortName;
  if (devmode && info->pDevMode) {
    const BYTE* dm = reinterpret_cast<const BYTE*>(info->pDevMode);
    // dmDriverExtra bytes of private driver data follow the public part and must travel with it.
    devmode->assign(dm, dm + info->pDevMode->dmSize + info->pDevMode->dmDriverExtra);
  }
  if (driverPath) {
    // The same two-step query, made only if the caller did not name a driver file.
    needed = 0;
    GetPrinterDriverW(dc.printer, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> drv(needed ? needed : 1);
    if (!GetPrinterDriverW(dc.printer, nullptr, 2, drv.data(), (DWORD)drv.size(), &needed))
      return false;
    auto* di = reinterpret_cast<DRIVER_INFO_2W*>(drv.data());
    if (!di->pDriverPath) return false;
    *driverPath = di->pDriverPath;
  }
  return true;
}

}  // namespace

// Opens a session in fixed steps: printer, module, function table, PDEV, surface. Either name may
// be null but not both. A driver path or DEVMODE from the caller takes precedence over the
// printer's own. Without a printer name there is no spooler handle, and Gdi_StartDoc numbers the
// jobs itself.
PLATAPI HDC Gdi_OpenPrinterDC(LPCWSTR driverPath, LPCWSTR printerName, const DEVMODEW* devmode) {
  if (!driverPath && !printerName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_shared<PrinterDC>();
  std::u16string driver = driverPath ? driverPath : u"";
  std::vector<BYTE> printerDevmode;
  if (printerName) {
    dc->printerName = printerName;
    if (!OpenPrinterW(printerName, &dc->printer, nullptr)) return nullptr;
    // A null argument tells ReadPrinter to leave out what the caller already supplied.
    if (!ReadPrinter(*dc, driverPath ? nullptr : &driver, devmode ? nullptr : &printerDevmode)) {
      DWORD err = GetLastError();
      FreeDc(*dc);
      // ReadPrinter can fail without setting an error, for instance when the driver path is null.
      SetLastError(err ? err : ERROR_UNKNOWN_PRINTER_DRIVER);
      return nullptr;
    }
  }
  dc->module = LoadLibraryW(driver.c_str());
  if (!dc->module || !BindTable(*dc)) {
    // Saved across the cleanup, whose own calls may change the last error.
    DWORD err = GetLastError();
    FreeDc(*dc);
    SetLastError(err);
    return nullptr;
  }
  // May point into printerDevmode, which therefore has to live until EnablePdev has made its copy.
  const DEVMODEW* dm =
      devmode ? devmode
              : (printerDevmode.empty() ? nullptr
                                        : reinterpret_cast<const DEVMODEW*>(printerDevmode.data()));
  if (!EnablePdev(*dc, dm, &dc->hdev, &dc->pdev, &dc->caps, &dc->info)) {
    DWORD err = GetLastError();
    FreeDc(*dc);
    SetLastError(err);
    return nullptr;
  }
  // Gives the driver the engine's handle for its PDEV. This comes after the PDEV exists and before
  // the surface is created.
  if (auto complete = dc->Entry<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV))
    complete(dc->pdev, dc->hdev);
  // An error left over from earlier calls would otherwise be reported as the surface's failure.
  SetLastError(0);
  if (!EnableSurface(*dc)) {
    DWORD err = GetLastError();
    DisableSurfaceAndPdev(*dc);
    FreeDc(*dc);
    SetLastError(err);
    return nullptr;
  }
  // The handle is made last, so a session that failed part way is not visible to the caller.
  return plat::NewHandle(dc);
}

namespace {

// Every pixel of the surface white.
void ClearToWhite(PrinterDC& dc) {
  SURFOBJ* so = dc.so();
  // A surface whose pixels the engine cannot reach has no pvBits and is left alone.
  if (!so || !so->pvBits) return;
  std::memset(so->pvBits, 0xFF, so->cjBits);
}

}  // namespace

// Opens a session that draws into its own 24-bit bitmap. Its table stays empty, so the engine does
// all the drawing and page calls find no driver entry.
PLATAPI HDC Gdi_OpenBitmapSession(const GDIINFO* caps) {
  // The sizes become signed LONGs below, and anything above 0x7FFFFFFF would turn negative.
  if (!caps || caps->ulHorzRes == 0 || caps->ulVertRes == 0 || caps->ulLogPixelsX == 0 ||
      caps->ulLogPixelsY == 0 || caps->ulHorzRes > 0x7FFFFFFF || caps->ulVertRes > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto dc = std::make_shared<PrinterDC>();
  dc->caps = *caps;
  const SIZEL size{static_cast<LONG>(caps->ulHorzRes), static_cast<LONG>(caps->ulVertRes)};
  HBITMAP bitmap = eng::CreateBitmap(size, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
  auto surface = eng::SurfaceOf(bitmap);
  if (!surface) return nullptr;  // the last error says why
  dc->hsurf = bitmap;
  dc->surface = surface;
  dc->ownSurface = true;
  ClearToWhite(*dc);
  return plat::NewHandle(dc);
}

// Replaces the PDEV and surface for a new DEVMODE. It is allowed between the pages of a document
// but not within a page. Font, pen, brush and clip rectangles stay selected.
PLATAPI BOOL Gdi_ResetDC(HDC handle, const DEVMODEW* devmode) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  if (dc->ownSurface) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  if (dc->inPage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The new PDEV is built in locals, so the DC keeps working with the old one if a step up to
  // DrvResetPDEV fails.
  HDEV hdev = nullptr;
  DHPDEV pdev = nullptr;
  GDIINFO caps;
  DEVINFO info;
  if (!EnablePdev(*dc, devmode, &hdev, &pdev, &caps, &info)) return FALSE;
  auto reset = dc->Entry<PFN_DrvResetPDEV>(INDEX_DrvResetPDEV);
  // Gets the old and the new PDEV while both are alive, so the driver can carry state over. It
  // must run before the old one is disabled.
  if (reset && !reset(dc->pdev, pdev)) {
    DWORD err = GetLastError();
    // Undoes only the new PDEV. The old one was not touched.
    if (auto disable = dc->Entry<PFN_DrvDisablePDEV>(INDEX_DrvDisablePDEV)) disable(pdev);
    Eng_DeleteDevice(hdev);
    SetLastError(err);
    return FALSE;
  }
  // Works on the fields in dc, so it has to come before they are overwritten with the new values.
  DisableSurfaceAndPdev(*dc);
  dc->hdev = hdev;
  dc->pdev = pdev;
  dc->caps = caps;
  dc->info = info;
  if (auto complete = dc->Entry<PFN_DrvCompletePDEV>(INDEX_DrvCompletePDEV)) complete(pdev, hdev);
  // Without a surface the DC can only be closed.
  return EnableSurface(*dc) ? TRUE : FALSE;
}

// Returns the job number, or 0 on failure. The spooler's job is opened first because the driver's
// entry is given its number.
PLATAPI DWORD Gdi_StartDoc(HDC handle, LPCWSTR docName) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return 0;
  if (dc->inDoc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string name = docName ? docName : u"";
  DWORD jobId;
  if (dc->printer) {
    std::u16string datatype = u"RAW";
    DOC_INFO_1W doc{name.data(), nullptr, datatype.data()};
    jobId = StartDocPrinterW(dc->printer, 1, reinterpret_cast<LPBYTE>(&doc));
    if (jobId == 0) return 0;
    dc->spoolJob = true;
  } else {
    // The first document gets 1, which keeps the number distinct from the failure value 0.
    jobId = dc->nextJobId++;
  }
  auto start = dc->Entry<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
  if (start && !start(dc->so(), name.data(), jobId)) {
    DWORD err = GetLastError();
    // The spooler's job is already open at this point and has to be cancelled when the driver
    // refuses the document.
    if (dc->spoolJob) AbortPrinter(dc->printer);
    dc->spoolJob = false;
    SetLastError(err);
    return 0;
  }
  dc->inDoc = true;
  return jobId;
}

PLATAPI BOOL Gdi_StartPage(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  if (!dc->inDoc || dc->inPage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dc->spoolJob) StartPagePrinter(dc->printer);
  // The pages of a bitmap session share one surface, so the previous page's pixels are wiped here.
  if (dc->ownSurface) ClearToWhite(*dc);
  auto start = dc->Entry<PFN_DrvStartPage>(INDEX_DrvStartPage);
  if (start && !start(dc->so())) return FALSE;
  dc->inPage = true;
  return TRUE;
}

PLATAPI BOOL Gdi_SendPage(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  if (!dc->inPage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Cleared before the driver runs, so the page counts as closed even if sending it fails.
  dc->inPage = false;
  auto send = dc->Entry<PFN_DrvSendPage>(INDEX_DrvSendPage);
  BOOL ok = send ? send(dc->so()) : TRUE;
  if (dc->spoolJob) EndPagePrinter(dc->printer);
  return ok;
}

namespace {

// Common end for finishing and aborting. The document is closed in the DC whatever the driver or
// spooler answers, and the result reports whether both succeeded.
BOOL EndDocument(PrinterDC& dc, bool abort) {
  if (!dc.inDoc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (dc.inPage && !abort) {
    // A page left open is sent before the document ends.
    dc.inPage = false;
    if (auto send = dc.Entry<PFN_DrvSendPage>(INDEX_DrvSendPage)) send(dc.so());
    if (dc.spoolJob) EndPagePrinter(dc.printer);
  }
  // On an abort a page still open is dropped without being sent.
  dc.inPage = false;
  dc.inDoc = false;
  auto end = dc.Entry<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
  // Makes sure that an error read after DrvEndDoc was not left by an earlier call.
  SetLastError(NO_ERROR);
  BOOL ok = end ? end(dc.so(), abort ? ED_ABORTDOC : 0) : TRUE;
  DWORD error = ok ? NO_ERROR : GetLastError();
  if (dc.spoolJob) {
    // A driver that lost output fails the job: it is never taken for printed.
    BOOL spooled = abort ? AbortPrinter(dc.printer)
                   : ok  ? EndDocPrinter(dc.printer)
                         : plat::spool::FailDocument(dc.printer, error);
    // A spooler failure also fails the call, but does not replace an error the driver gave. If
    // DrvEndDoc fails with error 112, FailDocument receives 112 and the caller reads 112.
    if (!spooled) {
      ok = FALSE;
      if (!error) error = GetLastError();
    }
  }
  dc.spoolJob = false;
  if (!ok) SetLastError(error ? error : ERROR_WRITE_FAULT);
  return ok;
}

}  // namespace

PLATAPI BOOL Gdi_EndDoc(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  return EndDocument(*dc, false);
}

PLATAPI BOOL Gdi_AbortDoc(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  return EndDocument(*dc, true);
}

// Needs no surface, so a DC whose reset failed can still be closed. An open document is aborted,
// not finished.
PLATAPI BOOL Gdi_Close(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (dc->inDoc && dc->surface) EndDocument(*dc, true);
  DisableSurfaceAndPdev(*dc);
  // Comes after the PDEV is gone and before FreeDc unloads the module that holds the entry.
  if (auto disable = dc->Entry<PFN_DrvDisableDriver>(INDEX_DrvDisableDriver)) disable();
  FreeDc(*dc);
  plat::ReleaseHandle(handle);
  return TRUE;
}

// A result of 0 may come from the driver itself or from a failure here, in which case the last
// error is set.
PLATAPI ULONG Gdi_Escape(HDC handle, ULONG escape, ULONG inSize, PVOID in, ULONG outSize,
                         PVOID out) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return 0;
  auto fn = dc->Entry<PFN_DrvEscape>(INDEX_DrvEscape);
  if (!fn) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
  }
  return fn(dc->so(), escape, inSize, in, outSize, out);
}

// The handle still belongs to the DC, and Gdi_Close closes it. It is null when the session was
// opened without a printer name.
PLATAPI HANDLE Gdi_GetPrinterHandle(HDC handle) {
  auto dc = DcOf(handle);
  return dc ? dc->printer : nullptr;
}

PLATAPI DHPDEV Gdi_GetPdev(HDC handle) {
  auto dc = DcOf(handle);
  return dc ? dc->pdev : nullptr;
}

PLATAPI HDEV Gdi_GetEngineDevice(HDC handle) {
  auto dc = DcOf(handle);
  return dc ? dc->hdev : nullptr;
}

PLATAPI SURFOBJ* Gdi_GetSurface(HDC handle) {
  auto dc = DcOf(handle);
  return dc ? dc->so() : nullptr;
}

// Either output may be null if the caller does not want it.
PLATAPI BOOL Gdi_GetDeviceInfo(HDC handle, GDIINFO* caps, DEVINFO* info) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (caps) *caps = dc->caps;
  if (info) *info = dc->info;
  return TRUE;
}

// ---- state ----

PLATAPI BOOL Gdi_SetClipRects(HDC handle, const RECTL* rects, ULONG count) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // Null rects empty the list whatever count says, which returns clipping to the whole surface.
  // The copy takes effect with the next drawing call.
  dc->clipRects.assign(rects, rects ? rects + count : rects);
  return TRUE;
}

PLATAPI BOOL Gdi_SetBrush(HDC handle, const Gdi_Brush* brush) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // A null argument selects the null brush.
  dc->brush = brush ? *brush : Gdi_Brush{GDI_BRUSH_NULL, 0, 0, 0, nullptr};
  if (dc->brush.style == GDI_BRUSH_PATTERN) {
    const Gdi_Image* p = dc->brush.pattern;
    // Only positive strides are accepted, since the copy below starts at bits and runs forward.
    if (!p || !p->bits || p->height <= 0 || p->stride <= 0) {
      SetLastError(ERROR_INVALID_PARAMETER);
      // A refused pattern leaves the null brush selected, not the previous brush.
      dc->brush.style = GDI_BRUSH_NULL;
      return FALSE;
    }
    // The DC keeps its own copy of the pattern's pixels.
    const BYTE* bits = static_cast<const BYTE*>(p->bits);
    // Copies whole rows with their padding: a stride of 16 and a height of 8 make 128 bytes.
    dc->patternBits.assign(bits, bits + (size_t)p->stride * p->height);
    dc->patternImage = *p;
    dc->patternImage.bits = dc->patternBits.data();
    // From here on the brush no longer refers to the caller's image structure.
    dc->brush.pattern = &dc->patternImage;
  }
  return TRUE;
}

PLATAPI BOOL Gdi_SetPen(HDC handle, const Gdi_Pen* pen) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // A null argument selects the null pen, with which lines and strokes succeed but draw nothing.
  dc->pen = pen ? *pen : Gdi_Pen{GDI_PEN_NULL, 0, 0, ENDCAP_ROUND, JOIN_ROUND};
  return TRUE;
}

PLATAPI BOOL Gdi_SetTextColor(HDC handle, COLORREF color) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  dc->textColor = color;
  return TRUE;
}

PLATAPI BOOL Gdi_SetPolyFillMode(HDC handle, INT mode) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (mode != ALTERNATE && mode != WINDING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  dc->fillMode = mode == WINDING ? FP_WINDINGMODE : FP_ALTERNATEMODE;
  return TRUE;
}

PLATAPI BOOL Gdi_SelectFont(HDC handle, const LOGFONTW* lf) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // The new font is created before the old one is touched, so a failure leaves the old font
  // selected.
  FONTOBJ* font = Fnt_CreateFont(lf, dc->caps.ulLogPixelsY ? dc->caps.ulLogPixelsY : 600);
  if (!font) return FALSE;
  // The driver drops its data while the old FONTOBJ still exists, as it receives that object.
  DestroyFontRealisation(*dc);
  if (dc->font) Fnt_DeleteFont(dc->font);
  dc->font = font;
  return TRUE;
}

PLATAPI FONTOBJ* Gdi_GetFont(HDC handle) {
  auto dc = DcOf(handle);
  return dc ? dc->font : nullptr;
}

// ---- drawing ----

PLATAPI BOOL Gdi_TextOut(HDC handle, LONG x, LONG y, LPCWSTR text, ULONG count) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  if (!dc->font) {
    LOGFONTW lf{};
    // Twelve points in device pixels: at 600 dpi, 600 * 12 / 72 = 100 gives a height of -100. A
    // negative lfHeight asks for the character height without internal leading.
    lf.lfHeight = -(LONG)((dc->caps.ulLogPixelsY ? dc->caps.ulLogPixelsY : 600) * 12 / 72);
    memcpy(lf.lfFaceName, u"Arial", sizeof(u"Arial"));
    if (!Gdi_SelectFont(handle, &lf)) return FALSE;
  }
  // Japanese code page for double-byte fonts, Western European for the rest.
  DWORD codePage = (dc->font->flFontType & FO_DBCS_FONT) ? 932 : 1252;
  STROBJ* so = Fnt_CreateString(dc->font, text, count, x, y, codePage, 0);
  if (!so) return FALSE;
  Objects objs;
  BRUSHOBJ* fore = objs.Solid(DeviceColor(*dc, dc->textColor));
  CLIPOBJ* clip = Clip(*dc);
  POINTL origin{0, 0};
  BOOL ok;
  // With no opaque rectangle passed, only the glyphs are painted and the background stays.
  if (auto fn = dc->Hooked<PFN_DrvTextOut>(HOOK_TEXTOUT, INDEX_DrvTextOut))
    ok = fn(dc->so(), so, dc->font, clip, nullptr, nullptr, fore, nullptr, &origin, kCopyMix);
  else
    ok = EngTextOut(dc->so(), so, dc->font, clip, nullptr, nullptr, fore, nullptr, &origin,
                    kCopyMix);
  // The string is not held by objs, so paths added after its creation must delete it too.
  Fnt_DeleteString(so);
  return ok;
}

// Draws an image, the current brush or both, as rop4 asks. Without an image, source, translation
// and source point are all null, so rop4 must then be one that reads no source.
PLATAPI BOOL Gdi_BitBlt(HDC handle, const RECTL* target, const Gdi_Image* image, LONG srcX,
                        LONG srcY, ROP4 rop4) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  if (!target) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Objects objs;
  SURFOBJ* source = nullptr;
  XLATEOBJ* xlate = nullptr;
  if (image) {
    source = objs.Image(image);
    if (!source) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    xlate = objs.ImageXlate(*dc, image);
  }
  BRUSHOBJ* brush = objs.Brush(*dc, dc->brush);
  // The drawing functions take pointers to non-const rectangles, so they get a local copy.
  RECTL rect = *target;
  POINTL src{srcX, srcY}, brushOrigin{0, 0};
  CLIPOBJ* clip = Clip(*dc);
  if (auto fn = dc->Hooked<PFN_DrvBitBlt>(HOOK_BITBLT, INDEX_DrvBitBlt))
    return fn(dc->so(), source, nullptr, clip, xlate, &rect, source ? &src : nullptr, nullptr,
              brush, &brushOrigin, rop4);
  return EngBitBlt(dc->so(), source, nullptr, clip, xlate, &rect, source ? &src : nullptr, nullptr,
                   brush, &brushOrigin, rop4);
}

PLATAPI BOOL Gdi_FillRect(HDC handle, const RECTL* rect) {
  // 0xF0 is the raster operation that copies the pattern alone. It stands in both the foreground
  // and the background byte, so no source is needed.
  return Gdi_BitBlt(handle, rect, nullptr, 0, 0, 0xF0F0);
}

PLATAPI BOOL Gdi_CopyBits(HDC handle, LONG x, LONG y, const Gdi_Image* image) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  Objects objs;
  SURFOBJ* source = objs.Image(image);
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  XLATEOBJ* xlate = objs.ImageXlate(*dc, image);
  // Right and bottom are exclusive: an image 20 wide placed at x = 10 ends at 30.
  RECTL rect{x, y, x + image->width, y + image->height};
  POINTL src{0, 0};
  CLIPOBJ* clip = Clip(*dc);
  if (auto fn = dc->Hooked<PFN_DrvCopyBits>(HOOK_COPYBITS, INDEX_DrvCopyBits))
    return fn(dc->so(), source, clip, xlate, &rect, &src);
  return EngCopyBits(dc->so(), source, clip, xlate, &rect, &src);
}

namespace {

COLORADJUSTMENT DefaultColorAdjustment() {
  COLORADJUSTMENT ca{};
  ca.caSize = sizeof(COLORADJUSTMENT);
  // Gamma values are in units of 1/10000, so 10000 is 1.0 and changes nothing. Black reference,
  // contrast and the other settings stay at 0.
  ca.caRedGamma = ca.caGreenGamma = ca.caBlueGamma = 10000;
  ca.caReferenceWhite = 10000;
  return ca;
}

}  // namespace

PLATAPI BOOL Gdi_StretchBlt(HDC handle, const RECTL* target, const Gdi_Image* image,
                            const RECTL* source, ULONG mode) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  Objects objs;
  SURFOBJ* src = objs.Image(image);
  // Image already answers null for a null image, so the lines below may dereference image.
  if (!src || !target) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  XLATEOBJ* xlate = objs.ImageXlate(*dc, image);
  // Without a source rectangle the whole image is stretched.
  RECTL dst = *target, from = source ? *source : RECTL{0, 0, image->width, image->height};
  COLORADJUSTMENT ca = DefaultColorAdjustment();
  POINTL htOrigin{0, 0};
  CLIPOBJ* clip = Clip(*dc);
  if (auto fn = dc->Hooked<PFN_DrvStretchBlt>(HOOK_STRETCHBLT, INDEX_DrvStretchBlt))
    return fn(dc->so(), src, nullptr, clip, xlate, &ca, &htOrigin, &dst, &from, nullptr, mode);
  return EngStretchBlt(dc->so(), src, nullptr, clip, xlate, &ca, &htOrigin, &dst, &from, nullptr,
                       mode);
}

PLATAPI BOOL Gdi_StretchBltROP(HDC handle, const RECTL* target, const Gdi_Image* image,
                               const RECTL* source, const Gdi_Image* mask, ROP4 rop4) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  Objects objs;
  SURFOBJ* src = objs.Image(image);
  SURFOBJ* msk = mask ? objs.Image(mask) : nullptr;
  // A mask that cannot be used fails the call, so nothing is drawn unmasked. It must have one bit
  // per pixel.
  if (!src || !target || (mask && (!msk || mask->format != BMF_1BPP))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  XLATEOBJ* xlate = objs.ImageXlate(*dc, image);
  BRUSHOBJ* brush = objs.Brush(*dc, dc->brush);
  RECTL dst = *target, from = source ? *source : RECTL{0, 0, image->width, image->height};
  COLORADJUSTMENT ca = DefaultColorAdjustment();
  // The mask is read from the same corner as the source: a source rectangle starting at (8, 4)
  // uses the mask from (8, 4).
  POINTL htOrigin{0, 0}, maskPoint{from.left, from.top};
  CLIPOBJ* clip = Clip(*dc);
  if (auto fn = dc->Hooked<PFN_DrvStretchBltROP>(HOOK_STRETCHBLTROP, INDEX_DrvStretchBltROP))
    return fn(dc->so(), src, msk, clip, xlate, &ca, &htOrigin, &dst, &from,
              msk ? &maskPoint : nullptr, HALFTONE, brush, rop4);
  return EngStretchBltROP(dc->so(), src, msk, clip, xlate, &ca, &htOrigin, &dst, &from,
                          msk ? &maskPoint : nullptr, HALFTONE, brush, rop4);
}

PLATAPI BOOL Gdi_GradientFill(HDC handle, const TRIVERTEX* vertices, ULONG vertexCount,
                              const void* mesh, ULONG meshCount, ULONG mode) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  // The extents below start from v[0], so at least one vertex is required.
  if (!vertices || vertexCount == 0 || !mesh || meshCount == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<TRIVERTEX> v(vertices, vertices + vertexCount);
  // Smallest rectangle around all vertices. Vertices at (0, 0) and (100, 50) give 0, 0, 100, 50.
  RECTL extents{v[0].x, v[0].y, v[0].x, v[0].y};
  for (const TRIVERTEX& t : v) {
    extents.left = std::min(extents.left, t.x);
    extents.top = std::min(extents.top, t.y);
    extents.right = std::max(extents.right, t.x);
    extents.bottom = std::max(extents.bottom, t.y);
  }
  // A triangle has three vertex indices and a rectangle two, at 4 bytes each. Two triangles take
  // 24 bytes and two rectangles 16. Modes other than GRADIENT_FILL_TRIANGLE are measured as
  // rectangles.
  size_t meshBytes =
      (mode == GRADIENT_FILL_TRIANGLE ? sizeof(GRADIENT_TRIANGLE) : sizeof(GRADIENT_RECT)) *
      meshCount;
  std::vector<BYTE> m(static_cast<const BYTE*>(mesh), static_cast<const BYTE*>(mesh) + meshBytes);
  Objects objs;
  XLATEOBJ* xlate = Eng_CreateXlate(PAL_RGB, 0, nullptr, PaletteMode(*dc));
  objs.xlates.push_back(xlate);
  POINTL dither{0, 0};
  CLIPOBJ* clip = Clip(*dc);
  if (auto fn = dc->Hooked<PFN_DrvGradientFill>(HOOK_GRADIENTFILL, INDEX_DrvGradientFill))
    return fn(dc->so(), clip, xlate, v.data(), vertexCount, m.data(), meshCount, &extents, &dither,
              mode);
  return EngGradientFill(dc->so(), clip, xlate, v.data(), vertexCount, m.data(), meshCount,
                         &extents, &dither, mode);
}

// Fills the current clip area with the brush, or the whole surface if no clip rectangles are set.
PLATAPI BOOL Gdi_Paint(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  Objects objs;
  BRUSHOBJ* brush = objs.Brush(*dc, dc->brush);
  if (!brush) return TRUE;  // the null brush paints nothing
  POINTL origin{0, 0};
  CLIPOBJ* clip = Clip(*dc);
  if (auto fn = dc->Hooked<PFN_DrvPaint>(HOOK_PAINT, INDEX_DrvPaint))
    return fn(dc->so(), clip, brush, &origin, kCopyMix);
  return EngPaint(dc->so(), clip, brush, &origin, kCopyMix);
}

PLATAPI BOOL Gdi_MoveTo(HDC handle, LONG x, LONG y) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  dc->current = POINTL{x, y};
  // Paths hold 28.4 fixed-point coordinates, in which LTOFX turns 5 into 80.
  if (dc->recordingPath)
    return eng::PathMoveTo(dc->path, POINTFIX{LTOFX(x), LTOFX(y)}) ? TRUE : FALSE;
  return TRUE;
}

PLATAPI BOOL Gdi_LineTo(HDC handle, LONG x, LONG y) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  // Taken before current moves, because the line starts at the old position. The position advances
  // even when the null pen draws nothing.
  POINTL from = dc->current;
  dc->current = POINTL{x, y};
  if (dc->recordingPath) {
    POINTFIX to{LTOFX(x), LTOFX(y)};
    return eng::PathLinesTo(dc->path, &to, 1) ? TRUE : FALSE;
  }
  if (dc->pen.style == GDI_PEN_NULL) return TRUE;
  Objects objs;
  BRUSHOBJ* brush = objs.Solid(DeviceColor(*dc, dc->pen.color));
  // One is added because right and bottom are exclusive. A line from (10, 5) to (3, 5) has the
  // bounds 3, 5, 11, 6.
  RECTL bounds = RECTL{std::min(from.x, x), std::min(from.y, y), std::max(from.x, x) + 1,
                       std::max(from.y, y) + 1};
  CLIPOBJ* clip = Clip(*dc);
  if (auto fn = dc->Hooked<PFN_DrvLineTo>(HOOK_LINETO, INDEX_DrvLineTo))
    return fn(dc->so(), clip, brush, from.x, from.y, x, y, &bounds, kCopyMix);
  return EngLineTo(dc->so(), clip, brush, from.x, from.y, x, y, &bounds, kCopyMix);
}

PLATAPI BOOL Gdi_BeginPath(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // A path that was recorded but not drawn is thrown away.
  if (dc->path) eng::DeletePath(dc->path);
  dc->path = eng::NewPath();
  dc->recordingPath = true;
  return TRUE;
}

PLATAPI BOOL Gdi_PolyBezierTo(HDC handle, const POINTL* points, ULONG count) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  // Each curve takes two control points and an end point and starts where the previous one ended,
  // so 6 points make two curves. A count of 0 passes.
  if (!dc->recordingPath || !points || count % 3 != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<POINTFIX> fx;
  for (ULONG i = 0; i < count; ++i) fx.push_back(POINTFIX{LTOFX(points[i].x), LTOFX(points[i].y)});
  if (count) dc->current = points[count - 1];
  return eng::PathBeziersTo(dc->path, fx.data(), count) ? TRUE : FALSE;
}

PLATAPI BOOL Gdi_CloseFigure(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (!dc->recordingPath || !eng::PathClose(dc->path)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

PLATAPI BOOL Gdi_EndPath(HDC handle) {
  auto dc = DcOf(handle);
  if (!dc) return FALSE;
  if (!dc->recordingPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The path stays in the DC, ready for one stroke or fill call.
  dc->recordingPath = false;
  return TRUE;
}

namespace {

enum class PathOp { Stroke, Fill, StrokeAndFill };

// Draws and consumes the finished path. The path is deleted whether the drawing succeeds or not,
// so a second call needs a new one.
BOOL DrawPath(HDC handle, PathOp op) {
  auto dc = DcOf(handle);
  if (!dc || !Ready(*dc)) return FALSE;
  if (!dc->path || dc->recordingPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  PATHOBJ* path = dc->path;
  // Detached from the DC at once, which leaves this function alone responsible for deleting it.
  dc->path = nullptr;
  Objects objs;
  bool stroke = op != PathOp::Fill && dc->pen.style != GDI_PEN_NULL;
  BRUSHOBJ* penBrush = stroke ? objs.Solid(DeviceColor(*dc, dc->pen.color)) : nullptr;
  BRUSHOBJ* fillBrush = op != PathOp::Stroke ? objs.Brush(*dc, dc->brush) : nullptr;
  // la points into style for dashed pens, so both must live until the drawing call below returns.
  PenStyle style{};
  LINEATTRS la = PenAttrs(*dc, &style);
  XFORMOBJ* xform = Eng_CreateXform(nullptr);
  POINTL origin{0, 0};
  CLIPOBJ* clip = Clip(*dc);
  SURFOBJ* so = dc->so();
  BOOL ok = TRUE;
  switch (op) {
    case PathOp::Stroke:
      // Without a brush there is nothing to draw, and ok stays TRUE. The break still leads to the
      // cleanup after the switch.
      if (!penBrush) break;
      if (auto fn = dc->Hooked<PFN_DrvStrokePath>(HOOK_STROKEPATH, INDEX_DrvStrokePath))
        ok = fn(so, path, clip, xform, penBrush, &origin, &la, kCopyMix);
      else
        ok = EngStrokePath(so, path, clip, xform, penBrush, &origin, &la, kCopyMix);
      break;
    case PathOp::Fill:
      if (!fillBrush) break;
      if (auto fn = dc->Hooked<PFN_DrvFillPath>(HOOK_FILLPATH, INDEX_DrvFillPath))
        ok = fn(so, path, clip, fillBrush, &origin, kCopyMix, dc->fillMode);
      else
        ok = EngFillPath(so, path, clip, fillBrush, &origin, kCopyMix, dc->fillMode);
      break;
    case PathOp::StrokeAndFill:
      // If only one brush is missing, the call goes ahead with a null for that half.
      if (!penBrush && !fillBrush) break;
      if (auto fn = dc->Hooked<PFN_DrvStrokeAndFillPath>(HOOK_STROKEANDFILLPATH,
                                                         INDEX_DrvStrokeAndFillPath))
        ok = fn(so, path, clip, xform, penBrush, &la, fillBrush, &origin, kCopyMix, dc->fillMode);
      else
        ok = EngStrokeAndFillPath(so, path, clip, xform, penBrush, &la, fillBrush, &origin,
                                  kCopyMix, dc->fillMode);
      break;
  }
  // Neither object is held by objs, so the cases must reach this point and not return on their
  // own.
  Eng_DeleteXform(xform);
  eng::DeletePath(path);
  return ok;
}

}  // namespace

PLATAPI BOOL Gdi_StrokePath(HDC handle) {
  return DrawPath(handle, PathOp::Stroke);
}
PLATAPI BOOL Gdi_FillPath(HDC handle) {
  return DrawPath(handle, PathOp::Fill);
}
PLATAPI BOOL Gdi_StrokeAndFillPath(HDC handle) {
  return DrawPath(handle, PathOp::StrokeAndFill);
}
