/*
 * Draws the paper preview for default settings plus named changes into a bitmap in memory and
 * saves it as a PNG, without opening a property sheet. The model file becomes the loaded
 * configuration, and a hand-made session record, reached through a page's lParam, stands in for
 * the one a real sheet would supply. Apply writes each "name=value" into that session's working
 * settings by way of the kSettings table. The configuration, the image library and the settings
 * must all be in place before the preview is drawn.
 */
#include "tools/uishot/paper_shot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/device_config.h"
#include "common/devmode_reset.h"
#include "common/kpd_reader.h"
#include "common/sheet_record.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "tools/uishot/png_picture.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/paper_preview.h"

namespace {

// The settings a picture can be asked for, by name.
struct Setting {
  // The word used on the left of the equals sign; also printed in the list of known names.
  const char* name;
  size_t offset;
  // Width of the field in bytes. Apply handles 1 and treats anything else as 2.
  size_t size;
};
// Apply writes raw bytes at these offsets, so a size must match the width of its field: too large
// a size would overwrite the neighbouring field. A new setting needs only a row here, unless it
// has a switch of its own as "nup" has.
constexpr Setting kSettings[] = {
    {"orientation", offsetof(OEMDEV, nOrientation), 1},
    {"paper", offsetof(OEMDEV, nPaperSize), 2},
    {"outpaper", offsetof(OEMDEV, nOutPaperSize), 2},
    {"nup", offsetof(OEMDEV, nNup), 1},
    {"order", offsetof(OEMDEV, nPageLayout), 1},
    {"nupborder", offsetof(OEMDEV, bNupBorder_ui), 1},
    {"pageborder", offsetof(OEMDEV, bPageBorder), 1},
    {"duplex", offsetof(OEMDEV, nDuplex), 1},
    {"bookletorder", offsetof(OEMDEV, nBookletOrder), 1},
    {"binding", offsetof(OEMDEV, nBinding), 1},
    {"bound", offsetof(OEMDEV, bBinding), 1},
    {"perfect", offsetof(OEMDEV, bMusenToji), 1},
    {"staple", offsetof(OEMDEV, bStaple), 1},
    {"staplemode", offsetof(OEMDEV, nStapleMode), 1},
    {"punch", offsetof(OEMDEV, bPunch), 1},
    {"punchnum", offsetof(OEMDEV, nPunchNum), 1},
    {"folding", offsetof(OEMDEV, bFolding), 1},
    {"ring", offsetof(OEMDEV, bRingBinding), 1},
    {"layout", offsetof(OEMDEV, bLayout), 1},
    {"layoutmode", offsetof(OEMDEV, nLayoutMode), 1},
    {"colormode", offsetof(OEMDEV, nColorMode), 1},
    {"twocolors", offsetof(OEMDEV, nSelectTwoColors), 1},
    {"scaleauto", offsetof(OEMDEV, bScaleAuto), 1},
    {"scale", offsetof(OEMDEV, nScale), 2},
    {"copies", offsetof(OEMDEV, nCopies), 2},
    {"watermark", offsetof(OEMDEV, bWmk), 1},
    {"postermargins", offsetof(OEMDEV, nPosterMarginLine), 1},
};

// Returns false for a missing equals sign, trailing characters after the number or an unknown
// name, in each case before anything is changed.
bool Apply(OEMDEV* settings, const std::string& assignment) {
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos) return false;
  const std::string name = assignment.substr(0, equals);
  char* end = nullptr;
  // Base 0 accepts hexadecimal and octal too: "0x10" is 16 and "010" is 8.
  const long value = std::strtol(assignment.c_str() + equals + 1, &end, 0);
  if (*end) return false;
  for (const Setting& s : kSettings) {
    if (name != s.name) continue;
    auto* bytes = reinterpret_cast<uint8_t*>(settings) + s.offset;
    if (s.size == 1) {
      *bytes = static_cast<uint8_t>(value);
    } else {
      // Copied as exactly two bytes, so "scale=100" leaves the bytes after the field alone and the
      // address needs no particular alignment.
      const auto v = static_cast<int16_t>(value);
      std::memcpy(bytes, &v, sizeof v);
    }
    // N-up codes mean nothing without the switch.
    if (name == "nup") settings->bNup = value != 0;
    return true;
  }
  return false;
}

}  // namespace

int Uishot_PaperPicture(HMODULE images, const std::u16string& modelFile,
                        const std::vector<std::string>& settings, int width, int height,
                        const std::string& out) {
  Kpd_File* file = Kpd_OpenFileW(modelFile.c_str());
  Cfg_DeviceConfig* config = file ? Kpd_BuildDeviceConfig(file) : nullptr;
  // The file is needed only while the configuration is built, so it is closed on success and
  // failure alike.
  if (file) Kpd_CloseFile(file);
  if (!config) {
    std::fprintf(stderr, "uishot: cannot read the model file\n");
    return 1;
  }
  Ui_SetLoadedConfig(config, nullptr);
  Ui_SetImageLibInstance(images);

  // A document sheet of its own, as the property sheet hands it to a page.
  auto session = std::make_unique<Udc_Session>();
  // Must come before the fields are filled in, since it clears the whole record.
  std::memset(static_cast<void*>(session.get()), 0, sizeof(Udc_Session));
  session->LayoutWord = UDC_LAYOUT_DOCUMENT;
  // The record holds its own address here and in SelfEnd, and Work and Initial point inside it, so
  // it must stay where it is and not be copied from now on.
  session->Self = session.get();
  session->Size = sizeof(Udc_Session);
  session->SelfEnd = session.get();
  session->SheetMode = UDC_MODE_DOCUMENT;
  session->MayChange = 1;
  session->Work = &session->WorkCopy;
  session->Initial = &session->InitialCopy;
  PROPSHEETPAGEW page{};
  page.dwSize = sizeof page;
  page.lParam = reinterpret_cast<LPARAM>(session.get());
  OEMDEV& oem = session->WorkCopy.DevMode.oemPrivate;
  // Defaults first, then the changes in the order given, so the last one wins: "nup=2" followed by
  // "nup=4" leaves 4.
  DMode_CopyDefaultOemDev(&oem);
  for (const std::string& s : settings) {
    if (!Apply(&oem, s)) {
      std::fprintf(stderr, "uishot: unknown setting %s; known:", s.c_str());
      for (const Setting& k : kSettings) std::fprintf(stderr, " %s", k.name);
      std::fprintf(stderr, "\n");
      Ui_FreeLoadedConfig();
      return 2;
    }
  }

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run from the top down, the only order Uishot_WritePng
  // accepts.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP picture = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(dc, picture);
  const RECT pane{0, 0, width, height};
  Prv_DrawPaperPreview(dc, &pane, &page, FALSE);
  // The bitmap has to leave the context before the context is deleted and before its pixels are
  // read for the file.
  SelectObject(dc, previous);
  DeleteDC(dc);
  std::string error;
  const bool ok = picture && Uishot_WritePng(picture, out, error);
  if (picture) DeleteObject(picture);
  // The image library belongs to the caller: it is only unregistered here, not freed.
  Ui_SetImageLibInstance(nullptr);
  Ui_FreeLoadedConfig();
  if (!ok) {
    std::fprintf(stderr, "uishot: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s (%d x %d)\n", out.c_str(), width, height);
  return 0;
}
