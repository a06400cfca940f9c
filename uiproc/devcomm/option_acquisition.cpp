/*
 * Binds a device library at run time, builds one request row per option and tray, sends them by
 * USB or network, and translates the answer texts into the numbers of a device-option block. The
 * main routine works on a private copy of the block, which replaces the caller's at the very end,
 * so an early return changes nothing there. Request rows, model tables and block rows are matched
 * purely by index, so the order in which rows are built must survive until the answers are stored.
 * The name tables of the model drive the translation; a text they don't know leaves the earlier
 * value standing.
 */
#include "uiproc/devcomm/option_acquisition.h"

#include <strings.h>

#include <cstring>
#include <memory>
#include <vector>

#include "common/mib_records.h"
#include "common/tray_sections.h"
#include "common/usb_status_table.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "uiproc/framework/device_paper_block.h"

namespace {

// These signatures are applied by a cast to bare export addresses, so the compiler cannot check
// them against the library; a wrong parameter here shows up only when the call is made.
typedef UsbStatusTable* (*GetStatusUsbFn)(HANDLE printer);
typedef void (*DeleteStatusUsbFn)(UsbStatusTable* table);
typedef int (*IsSupportModelUsbFn)(HANDLE printer, const UsbStatusTable* table);
typedef int (*OptionRequestUsbFn)(HANDLE printer, const UsbStatusTable* table, int count,
                                  MibOptionAnswerRow* rows);
typedef int (*TrayStatusUsbFn)(HANDLE printer, const UsbStatusTable* table, int count,
                               Bdc_TrayAnswerRow* rows);
typedef int (*IsEnableBdcLibFn)(void);
typedef int (*PrinterInfoFn)(DWORD flags, int skipModelCheck, LPCSTR address, int* supported,
                             int optionCount, MibOptionAnswerRow* options, int trayCount,
                             Bdc_TrayAnswerRow* trays, LPCSTR community, Bdc_WaitRequest* wait);
typedef int (*IsAccessOkFn)(LPCSTR address, LPCSTR community);

// The entries of the device library the acquisition needs, all of them.
struct Entries {
  GetStatusUsbFn getStatusUsb;
  DeleteStatusUsbFn deleteStatusUsb;
  IsSupportModelUsbFn isSupportModelUsb;
  IsEnableBdcLibFn isEnableBdcLib;
  OptionRequestUsbFn optionRequestUsb;
  TrayStatusUsbFn trayStatusUsb;
  PrinterInfoFn printerInfo;
  IsAccessOkFn isAccessOk;
  FARPROC entryPaperNameStatus;
  FARPROC infinitePaperStatus;
  FARPROC postcardStatus;
};

template <typename Fn>
bool Bind(HMODULE module, const char* name, Fn& entry) {
  entry = reinterpret_cast<Fn>(GetProcAddress(module, name));
  return entry != nullptr;
}

// The chain stops at the first name not found and leaves the later entries as they were, so the
// table may be used only when this returns true.
bool BindAll(HMODULE module, Entries& e) {
  return Bind(module, "DDProc_GetPrinterStatus_USB", e.getStatusUsb) &&
         Bind(module, "DDProc_DeletePrinterStatus_USB", e.deleteStatusUsb) &&
         Bind(module, "DDProc_IsSupportModel_USB", e.isSupportModelUsb) &&
         Bind(module, "DDProc_IsEnableBdcLib", e.isEnableBdcLib) &&
         Bind(module, "DDProc_OptionRequest_USB", e.optionRequestUsb) &&
         Bind(module, "DDProc_InputTrayStatus_USB", e.trayStatusUsb) &&
         Bind(module, "DDProc_GetPrinterInfo_MIB2", e.printerInfo) &&
         Bind(module, "MIB_IsAccessOK", e.isAccessOk) &&
         Bind(module, "DDProc_EntryPaperNameStatus", e.entryPaperNameStatus) &&
         Bind(module, "DDProc_InfinitePaperStatus", e.infinitePaperStatus) &&
         Bind(module, "DDProc_FBPostCardStatus", e.postcardStatus);
}

// What is held while the device is asked, released on every path.
struct Held {
  HANDLE printer = nullptr;
  UsbStatusTable* status = nullptr;
  DeleteStatusUsbFn deleteStatus = nullptr;
  // The status table goes first, while the printer handle it was obtained with is still open. Both
  // tests allow for an early return before either was acquired.
  ~Held() {
    if (status && deleteStatus) deleteStatus(status);
    if (printer) ClosePrinter(printer);
  }
};

// Copies text into a fixed field, cut to leave room for its NUL (the field
// is zero-filled beforehand).
template <size_t N>
void CopyText(CHAR (&field)[N], const CHAR* text) {
  // At most N - 1 characters are copied and no NUL is written, so an 8-byte field takes up to 7
  // characters and relies on its last byte being zero already.
  std::memcpy(field, text, strnlen(text, N - 1));
}

// A fixed-width answer text as a terminated string.
template <size_t N>
std::string TextOf(const CHAR (&field)[N]) {
  // An answer may fill its field to the last byte without a NUL, so the length is bounded by the
  // field size.
  return std::string(field, strnlen(field, N));
}

// Looks text up in rows and stores the value found into field.
template <typename Field>
bool StoreNamed(const Cfg_TextRow* rows, const std::string& text, Field& field) {
  // True means the text was found, even if the field already held that value. An empty or unknown
  // text returns false and leaves the field alone.
  int32_t value = 0;
  if (!Bidi_FindNamedValue(rows, text.c_str(), &value)) return false;
  field = static_cast<Field>(value);
  return true;
}

const Cfg_TextRow* ListOf(const Cfg_MediaTypeList* media, int slot) {
  return media ? media->Lists[slot] : nullptr;
}

// Step 8: one tray's answers into its row of the working copy.
bool TakeTrayAnswer(const Bidi_AcquireRequest& r, const Bdc_TrayAnswerRow& answer,
                    DMode_TrayInfo& info) {
  // Becomes true when any field was stored. The |= operator evaluates its right side regardless,
  // so a match in one field does not keep the later ones from being stored.
  bool stored = false;
  const std::string size = TextOf(answer.PaperSize);
  // An empty size is recorded as -1, whereas a nonempty name missing from the table keeps the old
  // size. Colour works the same way; an empty orientation, type, weight or punching text just
  // keeps the old value.
  if (size.empty()) {
    info.nPaperSize = -1;
    stored = true;
  } else {
    stored |= StoreNamed(ListOf(r.Media, CFG_MTL_SIZES), size, info.nPaperSize);
  }
  stored |=
      StoreNamed(ListOf(r.Media, CFG_MTL_ORIENTATIONS), TextOf(answer.Orientation), info.nFeed);
  stored |= StoreNamed(ListOf(r.Media, CFG_MTL_TYPES), TextOf(answer.MediaType), info.nMediaType);
  stored |= StoreNamed(ListOf(r.Media, CFG_MTL_WEIGHTS), TextOf(answer.Weight), info.nWeight);
  const std::string colour = TextOf(answer.Colour);
  if (colour.empty()) {
    info.nColor = -1;
    stored = true;
  } else {
    stored |= StoreNamed(ListOf(r.Media, CFG_MTL_COLORS), colour, info.nColor);
  }
  stored |=
      StoreNamed(ListOf(r.Media, CFG_MTL_PREPUNCHED), TextOf(answer.PrePunched), info.byPunched);
  if (r.Config->MediaPaperProfile) {
    info.nPaperProfile = static_cast<SHORT>(answer.PaperProfileNumber);
    std::memcpy(info.szPaperProfileName, answer.PaperProfileName, sizeof info.szPaperProfileName);
    // The copy takes the full field width, so the last byte is forced to NUL in case the answer
    // filled it.
    info.szPaperProfileName[127] = 0;
    stored = true;
  }
  if (r.Config->Dlg_DefaultMediaType == 2)
    stored |= StoreNamed(r.Config->WeightUnitDoc, TextOf(answer.WeightUnit), info.byDefMediaType);
  return stored;
}

// Step 9: the device's custom papers become the printer's paper register,
// each requested tray (from 1) noted with its paper.
void TakeCustomPapers(const Bidi_AcquireRequest& r, HANDLE printer,
                      const std::vector<Bdc_TrayAnswerRow>& trays) {
  if (!r.UpdateCustomPaper || !r.Config->AutoAcquireCustomPaper || !r.Config->SetCustomPaper_Device)
    return;
  if (!Ui_AskDevicePapers(r.Address, r.Community ? r.Community : "")) return;
  for (size_t n = 0; n < trays.size(); ++n) {
    // One byte longer than the answer field and zeroed, so a name that fills the field still ends
    // in a NUL.
    CHAR name[sizeof trays[n].CustomPaperName + 1] = {};
    std::memcpy(name, trays[n].CustomPaperName, sizeof trays[n].CustomPaperName);
    // The number is the position among the requested trays, not the tray id: with configured ids
    // 1, 7 and 3, id 7 is skipped when the rows are built, and id 3 becomes number 2.
    Ui_CustomPaperAddId(static_cast<int>(n) + 1, name);
  }
  Ui_WriteCustomPaperData(printer);
}

}  // namespace

int Bidi_FindNamedValue(const Cfg_TextRow* rows, LPCSTR text, int32_t* value) {
  if (!rows || !text || !text[0]) return 0;
  for (; rows->Head.Keyword[0]; ++rows) {
    // The keyword is bounded by its field size before the comparison, since it may have no NUL.
    // When nothing matches, the value is left untouched.
    const std::string keyword(rows->Head.Keyword, strnlen(rows->Head.Keyword, CFG_KEYWORD_SIZE));
    if (strcasecmp(keyword.c_str(), text) == 0) {
      if (value) *value = rows->Head.Value;
      return 1;
    }
  }
  return 0;
}

int Bidi_AcquireDeviceOptions(const Bidi_AcquireRequest& r, DMode_DeviceOptionBlock* block,
                              int* optionsChanged, int* traysChanged) {
  // Step 1.
  if (!r.DeviceLib || !r.PrinterName || !r.Config || !block || (r.WantOptions && !r.Options) ||
      (r.WantTrays && !r.Media))
    return BIDI_ACQUIRE_BAD_ARGUMENTS;
  if (!r.Usb && (!r.Address || !r.Address[0])) return BIDI_ACQUIRE_BAD_ARGUMENTS;
  // Step 2: every entry, whether this path needs it or not.
  Entries e = {};
  if (!BindAll(r.DeviceLib, e)) return BIDI_ACQUIRE_NO_ENTRY;
  // Step 3.
  Held held;
  held.deleteStatus = e.deleteStatusUsb;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ALL_ACCESS};
  if (!OpenPrinterW(r.PrinterName, &held.printer, &access)) {
    // Reset so that the destructor does not close a handle that was never opened.
    held.printer = nullptr;
    return BIDI_ACQUIRE_NO_PRINTER;
  }
  auto copy = std::make_unique<DMode_DeviceOptionBlock>(*block);
  // Step 4.
  if (!r.Config->SNMP_MIBResend && !r.Usb && !e.isAccessOk(r.Address, r.Community))
    return BIDI_ACQUIRE_NOT_REACHED;
  // Step 5.
  std::vector<MibOptionAnswerRow> options;
  std::vector<Bdc_TrayAnswerRow> trays;
  try {
    if (r.WantOptions)
      for (int i = 0; i < DMODE_DEVICE_OPTIONS_MAX && r.Options[i].Keyword[0]; ++i) {
        MibOptionAnswerRow row = {};
        CopyText(row.OptionName, r.Options[i].Keyword);
        options.push_back(row);
      }
    if (r.WantTrays && r.Config->InTray)
      for (const Cfg_InTrayRow* tray = r.Config->InTray; tray->Head.Keyword[0]; ++tray) {
        if (tray->Head.Value == BIDI_AUTOMATIC_TRAY_ID) continue;
        Bdc_TrayAnswerRow row = {};
        CopyText(row.TrayName, tray->Head.Keyword);
        // Trays beyond the block's rows are still asked and still count for the custom papers;
        // they just have no row in the copy.
        if (trays.size() < DMODE_TRAY_ROWS) {
          DMode_TrayRow& kept = copy->TrayRows[trays.size()];
          // The copy still holds the previous key, and the text copy writes no NUL: without
          // clearing, "Tray1" over "Cassette" would read "Tray1tte".
          std::memset(kept.szTrayKey, 0, sizeof kept.szTrayKey);
          CopyText(kept.szTrayKey, tray->Head.Keyword);
          kept.nTrayId = tray->Head.Value;
        }
        trays.push_back(row);
      }
  } catch (const std::bad_alloc&) {
    return BIDI_ACQUIRE_NO_MEMORY;
  }
  // A kind that was not wanted has count 0, so the loops of steps 7 and 8 skip it and never touch
  // its model table.
  const int optionCount = static_cast<int>(options.size());
  const int trayCount = static_cast<int>(trays.size());
  // Step 6.
  if (r.Usb) {
    // Stored in the holder at once, so each later return releases it.
    held.status = e.getStatusUsb(held.printer);
    if (!held.status) return BIDI_ACQUIRE_NOT_REACHED;
    if (!e.isSupportModelUsb(held.printer, held.status)) return BIDI_ACQUIRE_NO_ANSWER;
    if (r.WantOptions &&
        !e.optionRequestUsb(held.printer, held.status, optionCount, options.data()))
      return BIDI_ACQUIRE_USB_OPTIONS;
    if (r.WantTrays && !e.trayStatusUsb(held.printer, held.status, trayCount, trays.data()))
      return BIDI_ACQUIRE_USB_TRAYS;
  } else {
    if (!e.isEnableBdcLib()) return BIDI_ACQUIRE_NO_STATUS_LIB;
    // Separate from the return value: a zero return means the device was not reached, while
    // success with this still 0 means it gave no answer.
    int answered = 0;
    if (!e.printerInfo(r.RequestBits, r.SkipModelCheck, r.Address, &answered, optionCount,
                       options.empty() ? nullptr : options.data(), trayCount,
                       trays.empty() ? nullptr : trays.data(), r.Community, r.Wait))
      return BIDI_ACQUIRE_NOT_REACHED;
    if (!answered) return BIDI_ACQUIRE_NO_ANSWER;
  }
  // Step 7.
  bool optionChange = false;
  for (int i = 0; i < optionCount; ++i) {
    int32_t index = 0;
    if (!Bidi_FindNamedValue(r.Options[i].Values, TextOf(options[i].Answer).c_str(), &index))
      continue;
    // Values are numbered by their position.
    if (copy->nOptionValue[i] != static_cast<DWORD>(index)) {
      copy->nOptionValue[i] = static_cast<DWORD>(index);
      optionChange = true;
    }
  }
  // Step 8.
  bool trayChange = false;
  // The second bound matches the one used when the tray keys were written, so each answer lands in
  // the row carrying its own key.
  for (int n = 0; n < trayCount && n < DMODE_TRAY_ROWS; ++n)
    trayChange |= TakeTrayAnswer(r, trays[n], copy->TrayRows[n].TrayInfo);
  // Step 9.
  if (r.WantTrays) TakeCustomPapers(r, held.printer, trays);
  // Step 10.
  if (optionsChanged) *optionsChanged = optionChange ? 1 : 0;
  if (traysChanged) *traysChanged = trayChange ? 1 : 0;
  *block = *copy;
  return BIDI_ACQUIRE_OK;
}
