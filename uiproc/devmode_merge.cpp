/*
 * Carries settings between the public DEVMODE fields and the driver's private record, with the
 * private record as the master. Prc_MergeDMode takes the fields flagged in a given DEVMODE, checks
 * them against the model's tables and limits, stores them privately and normalises the result. It
 * then calls Prc_UpdateCmnDModeArea, which rewrites the public fields from the private record, so
 * a refused request shows up as the old value. Prc_UpdateSheetCmnDModeArea runs that second half
 * alone on the work record of a context.
 */
#include "uiproc/devmode_merge.h"

#include <cstdlib>
#include <cstring>

#include "common/devinfo_sections.h"
#include "common/devmode_binding.h"
#include "common/devmode_reset.h"
#include "common/page_context.h"
#include "common/paper_lookup.h"
#include "common/paper_sections.h"
#include "common/printer_names.h"
#include "common/tray_sections.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "uiproc/framework/host_queries.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/paper_units.h"
#include "uiproc/framework/settings_normalizers.h"

namespace {

// Papers whose size lies this close (tenths of a millimetre) to a model row
// are taken for that row.
constexpr int kPaperMatchTolerance = 3;

// Owns a printer handle for one scope. Copying is disabled so that the handle is closed once;
// get() only lends it and gives null when the printer could not be opened.
class ScopedPrinter {
 public:
  explicit ScopedPrinter(LPCWSTR name) {
    // A null name is not passed on, because OpenPrinterW would then open the local print server
    // instead of failing.
    if (name && !OpenPrinterW(name, &handle_, nullptr)) handle_ = nullptr;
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

// Index of the first model row within the tolerance of the size, or -1.
int MatchPaperRow(const Cfg_DeviceConfig* config, int length, int width, int* paperId) {
  if (!config || !config->PaperSize) return -1;
  int index = 0;
  for (const Cfg_PaperSizeRow* row = config->PaperSize; row->Head.Keyword[0]; ++row, ++index) {
    // Both sides must fit in the same orientation: a row of 2970 by 2100 takes lengths 2967 to
    // 2973 and widths 2097 to 2103. The first fitting row wins, so table order matters.
    if (std::abs(static_cast<int>(row->Length) - length) <= kPaperMatchTolerance &&
        std::abs(static_cast<int>(row->Width) - width) <= kPaperMatchTolerance) {
      // Written only on a match, so callers preset it with their fallback.
      if (paperId) *paperId = row->Head.Value;
      return index;
    }
  }
  return -1;
}

template <typename Row>
bool TableHasValue(const Row* rows, int value) {
  if (!rows) return false;
  for (const Row* row = rows; row->Head.Keyword[0]; ++row)
    if (row->Head.Value == value) return true;
  return false;
}

LONG ClampToRange(LONG value, LONG minimum, LONG maximum) {
  if (value <= minimum) return minimum;
  if (value >= maximum) return maximum;
  return value;
}

LONG InchUnits(const Cfg_DeviceConfig* config, LONG tenthMm) {
  // There are 254 tenths of a millimetre to the inch, giving hundredths of an inch, or thousandths
  // with FigureTypeMFP; adding 127 rounds to nearest. For 2100 that is 210127 / 254 = 827, or
  // 2100127 / 254 = 8268. The 64-bit scale keeps the product from overflowing.
  const int64_t scale = config && config->FigureTypeMFP ? 1000 : 100;
  return static_cast<LONG>((tenthMm * scale + 127) / 254);
}

void MergePaper(const Cfg_DeviceConfig* config, DEVMODEW* destination, OEMDEV* oem, LPVOID context,
                const DEVMODEW* source, const DMode_DeviceSettings* settings) {
  int index;
  // A paper size of 0 means that only length and width count: a model row near that size is used,
  // else the user paper.
  if (source->dmPaperSize == 0) {
    index = MatchPaperRow(config, source->dmPaperLength, source->dmPaperWidth, nullptr);
    if (index < 0)
      index = DMode_FindPaperIndex(config, destination, oem, settings, context, nullptr,
                                   CFG_PAPER_ID_USER);
  } else {
    index = DMode_FindPaperIndex(config, destination, oem, settings, context, nullptr,
                                 source->dmPaperSize);
  }
  // A paper that cannot be found leaves the private record untouched.
  if (index == -1) return;
  // The same paper again needs no work, except the user paper, whose dimensions may differ under
  // the same id.
  if (source->dmPaperSize == oem->nPaperSize && oem->nPaperSize != CFG_PAPER_ID_USER) return;

  oem->nPaperSize = source->dmPaperSize;
  if (oem->nPaperSize == 0) {
    // Stays the user paper when no row fits, in line with the index chosen above.
    int matched = CFG_PAPER_ID_USER;
    MatchPaperRow(config, source->dmPaperLength, source->dmPaperWidth, &matched);
    oem->nPaperSize = static_cast<SHORT>(matched);
  }
  // Preset with the current size, so an output the lookup does not write keeps its value. The
  // margins below are preset likewise.
  LONG width = oem->sizPaper.cx;
  LONG length = oem->sizPaper.cy;
  DMode_GetPaperExtentAt(config, destination, oem, settings, context, nullptr, index, &width,
                         &length);

  if (oem->nPaperSize == CFG_PAPER_ID_USER) {
    SIZE minimum{}, maximum{};
    Ui_GetUserPaperRangeAll(config, &minimum, &maximum);
    // A model without a usable user-paper range cannot take the size asked
    // for; the user size then stays as it is.
    if (maximum.cx > 0 && maximum.cy > 0 && minimum.cx <= maximum.cx && minimum.cy <= maximum.cy) {
      width = ClampToRange(source->dmPaperWidth, minimum.cx, maximum.cx);
      length = ClampToRange(source->dmPaperLength, minimum.cy, maximum.cy);
      // The inch pair is recomputed only when the millimetres change, because rounding could alter
      // an inch figure already stored: in thousandths, 8501 beside 2159 tenths of a millimetre
      // would become 8500.
      if (width != oem->sizInUserDefPaperMM.cx || length != oem->sizInUserDefPaperMM.cy) {
        oem->sizInUserDefPaperMM.cx = static_cast<SHORT>(width);
        oem->sizInUserDefPaperMM.cy = static_cast<SHORT>(length);
        oem->sizInUserDefPaperIN.cx = InchUnits(config, width);
        oem->sizInUserDefPaperIN.cy = InchUnits(config, length);
      }
    } else {
      width = oem->sizInUserDefPaperMM.cx;
      length = oem->sizInUserDefPaperMM.cy;
    }
  }

  LONG margins[4] = {oem->rcMargin.left, oem->rcMargin.top, oem->rcMargin.right,
                     oem->rcMargin.bottom};
  DMode_GetPaperMargins(config, destination, oem, settings, context, nullptr, index, &margins[0],
                        &margins[1], &margins[2], &margins[3]);
  oem->rcMargin.left = static_cast<SHORT>(margins[0]);
  oem->rcMargin.top = static_cast<SHORT>(margins[1]);
  oem->rcMargin.right = static_cast<SHORT>(margins[2]);
  oem->rcMargin.bottom = static_cast<SHORT>(margins[3]);
  oem->sizPaper.cx = static_cast<SHORT>(width);
  oem->sizPaper.cy = static_cast<SHORT>(length);
  if (Cfg_IsFormPaperId(oem->nPaperSize)) oem->sizServerPaper = oem->sizPaper;

  // The new paper size is already in the record here; the output paper below copies it when it
  // follows the document.
  if (oem->bScaleAuto)
    oem->nScale = static_cast<SHORT>(Ui_GetFitZoomPercent(destination, oem, context));
  if (oem->nOutPaperSize == CFG_OUT_PAPER_AS_DOCUMENT ||
      oem->nOutPaperSize == CFG_OUT_PAPER_AS_DOCUMENT2)
    oem->sizOutPaper = oem->sizPaper;
}

void MergeResolution(const Cfg_DeviceConfig* config, OEMDEV* oem, const DEVMODEW* source) {
  if (!config || !config->Resolution) return;
  for (const Cfg_ResolutionRow* row = config->Resolution; row->Head.Keyword[0]; ++row) {
    // Both values must match one row, even if only one of the two flags was given; without such a
    // row the old resolution stays.
    if (row->Horizontal != source->dmPrintQuality || row->Vertical != source->dmYResolution)
      continue;
    // Skips a pair that is already set, which includes later rows repeating the pair just taken.
    if (row->Horizontal == oem->nResoH && row->Vertical == oem->nResoV) continue;
    oem->nResoH = static_cast<SHORT>(row->Horizontal);
    oem->nResoV = static_cast<SHORT>(row->Vertical);
    oem->nResoHV = static_cast<SHORT>(row->Combined);
    // The byte value of a pair is that of its last row.
    for (const Cfg_ResolutionRow* same = row; same->Head.Keyword[0]; ++same)
      if (same->Horizontal == row->Horizontal && same->Vertical == row->Vertical)
        oem->byResolution = static_cast<BYTE>(same->Head.Value);
  }
}

bool HostRuleApplies(const OEMDEV* oem, LPCWSTR printerName) {
  // Only settings made in that application can take the rule: the
  // printer's switch is read for them alone.
  if (!DMode_IsAppExcel(oem)) return false;
  // A printer that is not named or cannot be opened means no rule. The handle stays open until the
  // switch has been read.
  ScopedPrinter printer(printerName);
  if (!printer.get()) return false;
  return Ui_GetExcelJobCtrl(printer.get(), Cfg_GetMakerName(), Ui_GetDeviceConfig()) != 0;
}

}  // namespace

DLLEXPORT void WINAPI Prc_UpdateCmnDModeArea(DEVMODEW* devmode, const OEMDEV* oemdev,
                                             const DMode_DeviceSettings* settings, LPVOID context,
                                             LPCWSTR printerName) {
  if (!devmode || !oemdev) return;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // Cut to CCHDEVICENAME - 1 characters; a null name keeps the device name already in the record.
  if (printerName) lstrcpynW(devmode->dmDeviceName, printerName, CCHDEVICENAME);
  // Looked up before the public fields are rewritten and used at the end to settle the form name.
  const int index =
      DMode_FindPaperIndex(config, devmode, oemdev, settings, context, nullptr, oemdev->nPaperSize);

  devmode->dmOrientation = oemdev->nOrientation;
  devmode->dmPaperSize = oemdev->nPaperSize;
  devmode->dmPaperLength = oemdev->sizPaper.cy;
  devmode->dmPaperWidth = oemdev->sizPaper.cx;
  devmode->dmCopies = static_cast<SHORT>(oemdev->nCopies);
  devmode->dmDefaultSource = oemdev->nDefaultSource;
  devmode->dmPrintQuality = oemdev->nResoH;
  devmode->dmColor = config && config->DevColorMode == 2 ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;

  bool hostRule = false;
  // Here UiKit_IsHostExcel decides whether the switch is read, while the merge goes by the private
  // record through DMode_IsAppExcel.
  if (UiKit_IsHostExcel()) {
    ScopedPrinter printer(printerName);
    hostRule = Ui_GetExcelJobCtrl(printer.get(), Cfg_GetMakerName(), Ui_GetDeviceConfig()) != 0;
  }
  DMode_UpdateDuplexField(config, devmode, oemdev, hostRule, &DMode_DefaultOemDev);

  devmode->dmYResolution = oemdev->nResoV;
  // Any other font value leaves dmTTOption as it was.
  if (oemdev->nTTFont == 0) devmode->dmTTOption = DMTT_SUBDEV;
  if (oemdev->nTTFont == 1) devmode->dmTTOption = DMTT_DOWNLOAD;
  // Goes through WORD so that a value with the top bit set is not sign-extended: 0x8100 becomes
  // 33024, not 0xFFFF8100.
  devmode->dmMediaType = static_cast<DWORD>(static_cast<WORD>(oemdev->nMediaType));
  devmode->dmICMMethod = oemdev->ColorICM.nMethod;
  devmode->dmICMIntent = oemdev->ColorICM.nIntent;
  devmode->dmFields |= DM_COLLATE;

  if (index == -1) {
    // Flag and text go together, so no stale form name remains for a paper the model does not
    // have.
    devmode->dmFields &= ~static_cast<DWORD>(DM_FORMNAME);
    std::memset(devmode->dmFormName, 0, sizeof devmode->dmFormName);
  } else if (settings && context) {
    ScopedPrinter printer(printerName);
    // The name goes to a local buffer first, so a failed lookup keeps the old form name. The whole
    // zeroed buffer is copied, which leaves no tail of a longer name.
    WCHAR name[CCHFORMNAME] = {};
    if (DMode_GetPaperNameAt(config, devmode, oemdev, settings, context, printer.get(), index, name,
                             CCHFORMNAME))
      std::memcpy(devmode->dmFormName, name, sizeof name);
  }
}

DLLEXPORT void WINAPI Prc_MergeDMode(DEVMODEW* destination, OEMDEV* oem, LPVOID context,
                                     const DEVMODEW* given, LPCWSTR printerName,
                                     const DMode_DeviceOptionBlock* sourceBlock) {
  if (!destination || !oem || !given) return;
  DEVMODEW fieldsGiven;
  // Works on a separate copy, so writing to the destination cannot change the source values, even
  // if both pointers name the same record.
  DMode_ReadPublicFields(given, &fieldsGiven);
  const DEVMODEW* source = &fieldsGiven;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  DMode_DeviceSettings settings;
  // Starts from the default device settings; a given block replaces only the option part.
  DMode_ResetDeviceSettings(&settings);
  if (sourceBlock) settings.OptionBlock = *sourceBlock;
  const DWORD fields = source->dmFields;

  if ((fields & DM_ORIENTATION) &&
      (source->dmOrientation == DMORIENT_PORTRAIT || source->dmOrientation == DMORIENT_LANDSCAPE))
    oem->nOrientation = static_cast<BYTE>(source->dmOrientation);
  if (fields & DM_PAPERSIZE) MergePaper(config, destination, oem, context, source, &settings);
  // Media type and, further down, paper source are taken only if the model's table lists them;
  // other values are ignored without an error.
  if ((fields & DM_MEDIATYPE) && config &&
      TableHasValue(config->MediaType, static_cast<int>(source->dmMediaType)))
    oem->nMediaType = static_cast<SHORT>(source->dmMediaType);
  if (fields & DM_COPIES) {
    const int most = config ? config->CopiesMax : 0;
    int copies = source->dmCopies;
    // With a CopiesMax of 99, a request for 150 gives 99 and one for 0 gives 1. Without a
    // configuration or a usable maximum it is 1.
    if (most < 1 || copies < 1)
      copies = 1;
    else if (copies > most)
      copies = most;
    oem->nCopies = static_cast<WORD>(copies);
  }
  if ((fields & DM_DEFAULTSOURCE) && config &&
      TableHasValue(config->InTray, source->dmDefaultSource))
    oem->nDefaultSource = source->dmDefaultSource;
  if (fields & (DM_PRINTQUALITY | DM_YRESOLUTION)) MergeResolution(config, oem, source);

  const bool hostRule = HostRuleApplies(oem, printerName);
  // The host rule brings in the duplex merge even when the caller did not flag duplex.
  if ((fields & DM_DUPLEX) || hostRule) DMode_MergeDuplex(config, oem, source, hostRule);
  // Collation goes straight into the public record instead of through the private one.
  if ((fields & DM_COLLATE) &&
      (source->dmCollate == DMCOLLATE_FALSE || source->dmCollate == DMCOLLATE_TRUE))
    destination->dmCollate = source->dmCollate;

  // Runs after all fields are merged, since a new value may not suit the others, and before the
  // public fields are written, so that they show the corrected values.
  Ui_NormalizeFeedCode(oem);
  Ui_NormalizeNupOrder(oem);
  Ui_NormalizeBindingEdge(oem);
  Ui_NormalizeBindingPosition(oem);
  Prc_UpdateCmnDModeArea(destination, oem, &settings, context, printerName);
}

void Prc_UpdateSheetCmnDModeArea(const void* context) {
  Udc_WorkDevMode* work = Ui_GetDevModeRecord(context);
  if (!work) return;
  WCHAR printerName[MAX_PATH] = {};
  Ui_GetPrinterName(Ui_GetPrinterHandle(context), printerName, MAX_PATH);
  // An empty name is passed as null, which keeps dmDeviceName from being overwritten with an empty
  // text and no printer from being opened under it.
  Prc_UpdateCmnDModeArea(&work->DevMode.dmPublic, &work->DevMode.oemPrivate, &work->DevSettings,
                         const_cast<void*>(context), printerName[0] ? printerName : nullptr);
}
