// The rendering core's merge of an application's public DEVMODE fields into
// the job's settings copy, and the steps that finish it: the output paper
// that replaces an unusable one, the zoom that fits it, and the public
// fields written back. QUARTENX links nothing of the user-interface
// library, so the merge works on the rendering core's own configuration
// record; the duplex and binding rules are the shared ones.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "common/devmode_binding.h"
#include "common/devmode_reset.h"
#include "common/excel_job_ctrl.h"
#include "common/module_path.h"
#include "common/paper_lookup.h"
#include "platform/win_base.h"
#include "platform/win_devcaps.h"
#include "platform/win_spool.h"
#include "render/core/private_settings.h"
#include "render/device/host_copies.h"
#include "render/device/printer_info.h"
#include "render/device/render_config.h"

namespace {

// The export of QUARTENU that answers device capabilities.
typedef LONG(WINAPI* PFN_DeviceCapabilities)(DEVMODEW*, OEMDEV*, DMode_DeviceSettings*, LPVOID,
                                             WORD, LPVOID, HANDLE);

// A paper list that changes on every reading (forms added or removed all
// the time) is given up after this many readings.
constexpr int kFormListReadings = 3;

class ScopedLibrary {
 public:
  explicit ScopedLibrary(LPCWSTR path) : module_(LoadLibraryW(path)) {}
  ~ScopedLibrary() {
    if (module_) FreeLibrary(module_);
  }
  ScopedLibrary(const ScopedLibrary&) = delete;
  ScopedLibrary& operator=(const ScopedLibrary&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

class ScopedPrinter {
 public:
  explicit ScopedPrinter(LPCWSTR name) {
    if (!name || !OpenPrinterW(name, &handle_, nullptr)) handle_ = nullptr;
  }
  ~ScopedPrinter() {
    if (handle_) ClosePrinter(handle_);
  }
  ScopedPrinter(const ScopedPrinter&) = delete;
  ScopedPrinter& operator=(const ScopedPrinter&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// One reading of the paper list's ids and sizes.
struct FormListReading {
  std::unique_ptr<WORD[]> ids;
  std::unique_ptr<LONG[]> sizes;  // width, length per entry
  LONG count = 0;                 // entries present in both
};

enum class Reading { kStable, kChanged, kFailed };

// The export has no size argument: it writes at most the count it last told
// this thread, so each buffer holds exactly that count. The list is stable
// when each fill wrote the count told before it and the id count is the
// same after the sizes were read; otherwise a form came or went in between
// and the ids may not line up with the sizes.
Reading ReadFormList(PFN_DeviceCapabilities caps, Udc_WorkDevMode* settings, HANDLE printer,
                     FormListReading* out) {
  DEVMODEW* devmode = &settings->DevMode.dmPublic;
  OEMDEV* oemdev = &settings->DevMode.oemPrivate;
  DMode_DeviceSettings* device = &settings->DevSettings;
  auto ask = [&](WORD index, LPVOID buffer) {
    return caps(devmode, oemdev, device, nullptr, index, buffer, printer);
  };

  const LONG idCount = ask(DC_PAPERS, nullptr);
  if (idCount <= 0) return Reading::kFailed;
  out->ids.reset(new (std::nothrow) WORD[static_cast<size_t>(idCount)]);
  if (!out->ids) return Reading::kFailed;
  const LONG idsWritten = ask(DC_PAPERS, out->ids.get());

  const LONG sizeCount = ask(DC_PAPERSIZE, nullptr);
  if (sizeCount <= 0) return Reading::kFailed;
  out->sizes.reset(new (std::nothrow) LONG[static_cast<size_t>(sizeCount) * 2]);
  if (!out->sizes) return Reading::kFailed;
  const LONG sizesWritten = ask(DC_PAPERSIZE, out->sizes.get());

  if (idsWritten < 0 || sizesWritten < 0) return Reading::kFailed;
  out->count = std::min(idCount, sizeCount);
  if (idsWritten != idCount || sizesWritten != sizeCount || ask(DC_PAPERS, nullptr) != idCount)
    return Reading::kChanged;
  return Reading::kStable;
}

bool IsUserDefinedPaper(int paperId) {
  return Cfg_IsUserDefinedPaperId(paperId);
}

void SetMargins(OEMDEV* oem, const Cfg_PaperSizeRow* row) {
  WORD margins[4];
  Rdr_GetPaperRowMargins16(row, margins);
  oem->rcMargin.left = static_cast<SHORT>(margins[0]);
  oem->rcMargin.top = static_cast<SHORT>(margins[1]);
  oem->rcMargin.right = static_cast<SHORT>(margins[2]);
  oem->rcMargin.bottom = static_cast<SHORT>(margins[3]);
}

void MergePaper(Cfg_DeviceConfig* config, Udc_WorkDevMode* settings, const DEVMODEW* source,
                LPCWSTR printerName) {
  OEMDEV* oem = &settings->DevMode.oemPrivate;
  const int id = static_cast<WORD>(source->dmPaperSize);
  if (id == static_cast<WORD>(oem->nPaperSize) && id != CFG_PAPER_ID_USER) return;

  if (const Cfg_PaperSizeRow* row = Rdr_FindPaperRow(config, id)) {
    oem->nPaperSize = static_cast<SHORT>(id);
    if (id == CFG_PAPER_ID_USER) {
      Rdr_ApplyPrintableWidth(config, &settings->DevSettings.OptionBlock,
                              Rdr_GetDeviceOptionList());
      oem->sizPaper.cx = source->dmPaperWidth;
      oem->sizPaper.cy = source->dmPaperLength;
    } else {
      WORD width, length;
      Rdr_GetPaperRowSize16(row, &width, &length);
      oem->sizPaper.cx = static_cast<SHORT>(width);
      oem->sizPaper.cy = static_cast<SHORT>(length);
    }
    SetMargins(oem, row);
    return;
  }
  if (!Cfg_IsFormPaperId(id)) return;
  WORD size[2];
  if (!Rdr_QueryFormPaperSize(settings, id, size, printerName)) return;
  oem->nPaperSize = static_cast<SHORT>(id);
  oem->sizPaper.cx = static_cast<SHORT>(size[0]);
  oem->sizPaper.cy = static_cast<SHORT>(size[1]);
  if (const Cfg_PaperSizeRow* user = Rdr_FindPaperRow(config, CFG_PAPER_ID_USER))
    SetMargins(oem, user);
}

void MergeCopies(const Cfg_DeviceConfig* config, OEMDEV* oem, SHORT copies) {
  const int most = config ? config->CopiesMax : 0;
  if (oem->bCollate) {
    const int n = std::min<int>(copies, most);
    oem->nCopies = static_cast<WORD>(n <= 0 ? 1 : n);
  } else {
    oem->nCopies = copies <= 0 || static_cast<WORD>(copies) > static_cast<WORD>(most)
                       ? 1
                       : static_cast<WORD>(copies);
  }
}

// Every row of the pair is applied, so the last equal row gives the third
// value; byResolution is left to the resolution fit.
void MergeResolution(const Cfg_DeviceConfig* config, OEMDEV* oem, const DEVMODEW* source) {
  const int count = Rdr_GetResolutionCount(config);
  for (int i = 0; i < count; ++i) {
    if (Rdr_GetResolutionX(config, i) != static_cast<WORD>(source->dmPrintQuality) ||
        Rdr_GetResolutionY(config, i) != static_cast<WORD>(source->dmYResolution))
      continue;
    oem->nResoH = static_cast<SHORT>(Rdr_GetResolutionX(config, i));
    oem->nResoV = static_cast<SHORT>(Rdr_GetResolutionY(config, i));
    oem->nResoHV = static_cast<SHORT>(Rdr_GetResolutionCode(config, i));
  }
}

// The printable extent of a side: size less both margins, in 64 bits.
int64_t Printable(int64_t size, int64_t first, int64_t second) {
  return size - first - second;
}

}  // namespace

void Rdr_MergePublicFields(Udc_WorkDevMode* settings, const DEVMODEW* given, HANDLE printer,
                           LPCWSTR printerName) {
  if (!settings || !given) return;
  DEVMODEW fieldsGiven;
  DMode_ReadPublicFields(given, &fieldsGiven);
  const DEVMODEW* source = &fieldsGiven;
  Cfg_DeviceConfig* config = Rdr_GetConfig();
  OEMDEV* oem = &settings->DevMode.oemPrivate;
  const DWORD fields = source->dmFields;
  const bool excelJobCtrl = Ui_GetExcelJobCtrl(printer, Rdr_GetVendorName(), config) != 0;

  if ((fields & DM_ORIENTATION) &&
      (source->dmOrientation == DMORIENT_PORTRAIT || source->dmOrientation == DMORIENT_LANDSCAPE))
    oem->nOrientation = static_cast<BYTE>(source->dmOrientation);
  if ((fields & DM_PAPERSIZE) && config) MergePaper(config, settings, source, printerName);
  if ((fields & DM_MEDIATYPE) &&
      Rdr_FindMediaTypeIndex(config, static_cast<int>(source->dmMediaType)) >= 0)
    oem->nMediaType = static_cast<SHORT>(source->dmMediaType);
  if (fields & DM_COPIES) MergeCopies(config, oem, source->dmCopies);
  if ((fields & DM_DEFAULTSOURCE) && Rdr_FindInTrayIndex(config, source->dmDefaultSource) >= 0)
    oem->nDefaultSource = source->dmDefaultSource;

  const bool hostRule = excelJobCtrl && DMode_IsAppExcel(oem);
  if ((fields & DM_DUPLEX) || hostRule) DMode_MergeDuplex(config, oem, source, hostRule);
  if (fields & (DM_PRINTQUALITY | DM_YRESOLUTION)) MergeResolution(config, oem, source);
  if ((fields & DM_COLLATE) && source->dmCollate == DMCOLLATE_TRUE) oem->bCollate = 1;

  Rdr_FallbackOutputPaper(Rdr_GetMergeDefaultPaperId(), config, oem);
  Rdr_FitResolution(config, oem);
  Rdr_FillPublicFields(settings, printerName);
}

int Rdr_QueryFormPaperSize(Udc_WorkDevMode* settings, int paperId, WORD size[2],
                           LPCWSTR printerName) {
  if (!settings || !size) return 0;
  WCHAR path[MAX_PATH];
  if (!Cfg_BuildSiblingPath(Rdr_GetModuleInstance(), u"QUARTENU.DLL", path, MAX_PATH)) return 0;
  ScopedLibrary library(path);
  if (!library.get()) return 0;
  auto caps = reinterpret_cast<PFN_DeviceCapabilities>(
      GetProcAddress(library.get(), "Prc_DeviceCapabilities"));
  if (!caps) return 0;
  ScopedPrinter printer(printerName);
  if (!printer.get()) return 0;

  for (int attempt = 0; attempt < kFormListReadings; ++attempt) {
    FormListReading list;
    const Reading reading = ReadFormList(caps, settings, printer.get(), &list);
    if (reading == Reading::kFailed) return 0;
    if (reading == Reading::kChanged) continue;
    for (LONG i = 0; i < list.count; ++i) {
      if (list.ids[i] != static_cast<WORD>(paperId)) continue;
      size[0] = static_cast<WORD>(list.sizes[2 * i]);
      size[1] = static_cast<WORD>(list.sizes[2 * i + 1]);
      return 1;
    }
    return 0;
  }
  return 0;
}

int Rdr_IsOutputPaperUnusable(const Cfg_DeviceConfig* config, const OEMDEV* oemdev) {
  if (!config || !oemdev) return 0;
  const int id = oemdev->nPaperSize;
  if (IsUserDefinedPaper(id)) {
    if (!config->UseLargeCustomPaper) return 0;
    return Rdr_ClassifyUserPaperSize(config, oemdev->sizPaper.cx, oemdev->sizPaper.cy) ==
           RDR_USER_PAPER_LARGE;
  }
  return Rdr_FindOutPaperRow(config, id) ? 0 : 1;
}

void Rdr_FallbackOutputPaper(int defaultPaperId, const Cfg_DeviceConfig* config, OEMDEV* oemdev) {
  if (!config || !oemdev) return;
  if (oemdev->nOutPaperSize != CFG_OUT_PAPER_AS_DOCUMENT2 &&
      oemdev->nOutPaperSize != CFG_OUT_PAPER_ALIAS)
    return;
  if (!Rdr_IsOutputPaperUnusable(config, oemdev)) return;
  const Cfg_PaperSizeRow* row = Rdr_FindPaperRow(config, defaultPaperId);
  if (!row) return;
  const bool scaleAuto = oemdev->bScaleAuto != 0;
  WORD width, length;
  Rdr_GetPaperRowSize16(row, &width, &length);
  oemdev->nOutPaperSize = static_cast<SHORT>(defaultPaperId);
  oemdev->sizOutPaper.cx = static_cast<SHORT>(width);
  oemdev->sizOutPaper.cy = static_cast<SHORT>(length);
  int percent = 0;
  if (scaleAuto && Rdr_ComputeFitZoom(config, oemdev, &percent))
    oemdev->nScale = static_cast<SHORT>(percent);
}

int Rdr_GetPaperSizeAndMargins(int output, const Cfg_DeviceConfig* config, const OEMDEV* oemdev,
                               LONG size[2], LONG margins[4]) {
  if (!config || !oemdev || !size || !margins) return 0;
  const int id = output ? oemdev->nOutPaperSize : oemdev->nPaperSize;
  const OemDev_Size16& paper = output ? oemdev->sizOutPaper : oemdev->sizPaper;
  size[0] = paper.cx;
  size[1] = paper.cy;
  if (IsUserDefinedPaper(id)) {
    for (int i = 0; i < 4; ++i) margins[i] = config->UserPaperMargins[i];
    return 1;
  }
  const Cfg_PaperSizeRow* row = Rdr_FindPaperRow(config, id);
  if (!row) return 0;
  DWORD rowMargins[4];
  Rdr_GetPaperRowMargins(row, rowMargins);
  for (int i = 0; i < 4; ++i) margins[i] = static_cast<LONG>(rowMargins[i]);
  return 1;
}

int Rdr_ComputeFitZoom(const Cfg_DeviceConfig* config, const OEMDEV* oemdev, int* percent) {
  if (!percent) return 0;
  LONG size[2], margins[4];
  if (!Rdr_GetPaperSizeAndMargins(0, config, oemdev, size, margins)) return 0;

  int64_t outWidth, outLength, outMargins[4];
  Cfg_PaperDescriptor descriptor{};
  if (DMode_QueryOutPaperInfo(config, oemdev, nullptr, nullptr, &descriptor, nullptr)) {
    outWidth = descriptor.Width;
    outLength = descriptor.Length;
    for (int i = 0; i < 4; ++i) outMargins[i] = descriptor.Margins[i];
  } else {
    LONG outSize[2], out[4];
    if (!Rdr_GetPaperSizeAndMargins(1, config, oemdev, outSize, out)) return 0;
    outWidth = outSize[0];
    outLength = outSize[1];
    for (int i = 0; i < 4; ++i) outMargins[i] = out[i];
  }

  // Margins are left, top, right, bottom. An application may give a user
  // size no larger than its margins; such a page has no printable area to
  // fit, and a zoom of zero or less would reach the page code as a divisor.
  const int64_t across = Printable(size[0], margins[2], margins[0]);
  const int64_t along = Printable(size[1], margins[3], margins[1]);
  const int64_t outAcross = Printable(outWidth, outMargins[2], outMargins[0]);
  const int64_t outAlong = Printable(outLength, outMargins[3], outMargins[1]);
  if (across <= 0 || along <= 0 || outAcross <= 0 || outAlong <= 0) return 0;
  const int64_t zoomAcross = (outAcross * 100 + across / 2) / across;
  const int64_t zoomAlong = (outAlong * 100 + along / 2) / along;
  *percent = static_cast<int>(std::min(zoomAcross, zoomAlong));
  return 1;
}

void Rdr_FillPublicFields(Udc_WorkDevMode* settings, LPCWSTR printerName) {
  if (!settings) return;
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  DEVMODEW* dm = &settings->DevMode.dmPublic;
  const OEMDEV* oem = &settings->DevMode.oemPrivate;
  if (printerName) Rdr_CopyPrinterName(dm->dmDeviceName, printerName, CCHDEVICENAME);
  dm->dmOrientation = oem->nOrientation;
  dm->dmPaperSize = oem->nPaperSize;
  dm->dmPaperLength = oem->sizPaper.cy;
  dm->dmPaperWidth = oem->sizPaper.cx;
  dm->dmScale = 100;
  dm->dmCopies = static_cast<SHORT>(oem->nCopies);
  dm->dmDefaultSource = oem->nDefaultSource;
  dm->dmPrintQuality = oem->nResoH;
  dm->dmColor = config && config->DevColorMode == 2 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
  if (dm->dmFields & DM_DUPLEX) DMode_UpdateDuplexField(config, dm, oem, false, nullptr);
  dm->dmYResolution = oem->nResoV;
  dm->dmTTOption = DMTT_BITMAP;
  dm->dmMediaType = static_cast<DWORD>(static_cast<WORD>(oem->nMediaType));
  dm->dmICMMethod = DMICMMETHOD_NONE;
  dm->dmICMIntent = DMICM_CONTRAST;
  if (const Cfg_PaperSizeRow* row = Rdr_FindPaperRow(config, oem->nPaperSize))
    Rdr_GetPaperName(row, dm->dmFormName, CCHFORMNAME);
}
