// The paper picture of any private settings: the values a DEVMODE brings
// (orientation, N-up and poster codes, layouts, booklets, binding and feed
// codes, staple, punch, crease and watermark values, paper ids and sizes)
// choose bitmaps, tables and places, so each must stay inside its tables
// whatever it holds. The picture is drawn whole, with pins, and through the
// per-page entry, and the settings must come out as they went in.
//
// The input: a flags byte (bit 0 the preview snapshot, bit 1 pins from the
// next bytes, bit 2 the model's booklet, creasing and four-edge switches),
// then patches of the default settings: a 16-bit offset (taken modulo the
// record's size) and a byte, to the end.
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/devmode_reset.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "tools/sheet_session/sheet_session.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/paper_preview.h"

namespace {

constexpr int kWidth = 244;
constexpr int kHeight = 226;

struct Picture {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  Picture() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bitmap);
  }
};

void Setup() {
  static const bool done = [] {
    HMODULE images =
        LoadLibraryW(quarten_fuzz::Wide(quarten_fuzz::DriverDir() + "/QUARTENR.DLL").c_str());
    if (!images) __builtin_trap();
    Ui_SetImageLibInstance(images);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup();
  // One picture and one sheet for the process: a fresh sheet record is
  // 360 KB to zero-fill on every input. What an input sets in it (the
  // settings, the pins, the snapshot) is set again by the next one, so
  // nothing carries over from one input to the next.
  static Picture picture;
  static quarten_test::SheetSession sheet;
  quarten_fuzz::Input input(data, size);
  const uint8_t flags = input.Byte();

  // The shipped model, with the switches the input asks for.
  auto* config = static_cast<Cfg_DeviceConfig*>(Cfg_AllocBlock(sizeof(Cfg_DeviceConfig)));
  std::memcpy(static_cast<void*>(config), quarten_fuzz::ShippedConfig(), sizeof *config);
  if (flags & 4)
    config->BookletPrint = config->Crease = config->BindingEdge = 1;
  else
    config->BookletPrint = config->Crease = config->BindingEdge = 0;

  OEMDEV& settings = sheet.settings();
  DMode_CopyDefaultOemDev(&settings);
  Ui_PageState& state = sheet.state();
  for (Ui_PaperPin& pin : state.PaperPins) pin = Ui_PaperPin{};
  if (flags & 2) {
    for (Ui_PaperPin& pin : state.PaperPins) {
      pin.Set = input.Byte() & 1;
      for (BYTE& b : pin.Value) b = input.Byte();
    }
  }
  while (!input.Empty()) {
    const size_t at = input.Word() % sizeof(OEMDEV);
    reinterpret_cast<uint8_t*>(&settings)[at] = input.Byte();
  }
  const auto before = std::make_unique<OEMDEV>(settings);
  // The configuration's tables stay the shipped model's: the copy only
  // lends its pointers for this input.
  Ui_SetLoadedConfig(config, nullptr);

  const RECT pane{0, 0, kWidth, kHeight};
  if (flags & 1) Ui_TakePreviewSnapshot(sheet.context());
  Prv_DrawPaperPreview(picture.dc, &pane, sheet.context(), (flags & 1) != 0);
  Prv_DrawPaperImageAt(&settings, picture.dc, &pane, sheet.context(), TRUE, nullptr);
  const RECT page{20, 30, 120, 172};
  Prv_DrawPaperImageAt(&settings, picture.dc, &pane, sheet.context(), FALSE, &page);
  if (std::memcmp(before.get(), &settings, sizeof settings) != 0) __builtin_trap();

  // Hand back an empty record so the shipped tables are not freed.
  std::memset(static_cast<void*>(config), 0, sizeof *config);
  Ui_FreeLoadedConfig();
  return 0;
}
