/*
 * Lets pages and popups reach their sheet's state through one opaque pointer: the window slot
 * gives the property page, its lParam the sheet record, and that record the settings, page state,
 * trays and snapshots. The accessors hand out pointers into the record, not copies, so callers see
 * each other's writes. Messages that arrive before the slot is set are served from a per-thread
 * stand-by record. Other functions fill parts of the record or a caller's buffer from the printer,
 * and the host-item calls return fixed answers.
 */
#include "common/page_context.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/device_address.h"
#include "common/devmode_reset.h"
#include "common/printer_names.h"
#include "common/sheet_record.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "platform/win_user.h"

namespace {

constexpr DWORD kDriverAccountBytes = 73;

// The stand-by context of this thread and the record it leads to: zero-filled
// when first handed out, never cleared again.
struct StandBy {
  PROPSHEETPAGEW Page = {};
  std::unique_ptr<Udc_Session> Session;
};
thread_local StandBy t_standBy;

// The page is rebuilt on every call, which restores its lParam, while the record keeps whatever
// callers wrote into it earlier on this thread. If the record cannot be allocated the result is
// null, which the accessors accept, and the next call tries again.
const Ui_PageContext* StandByContext() {
  if (!t_standBy.Session) {
    t_standBy.Session.reset(new (std::nothrow) Udc_Session);
    if (!t_standBy.Session) return nullptr;
    std::memset(static_cast<void*>(t_standBy.Session.get()), 0, sizeof(Udc_Session));
  }
  std::memset(&t_standBy.Page, 0, sizeof t_standBy.Page);
  t_standBy.Page.lParam = reinterpret_cast<LPARAM>(t_standBy.Session.get());
  return &t_standBy.Page;
}

const Udc_Session* Record(const void* context) {
  return Ui_GetSession(context);
}

// Printer data of exactly size bytes.
bool ReadExactPrinterData(HANDLE printer, LPCWSTR name, void* destination, DWORD size) {
  if (!printer || printer == INVALID_HANDLE_VALUE) return false;
  std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[size + 1]);
  if (!buffer) return false;
  DWORD type = 0, needed = 0;
  const DWORD status =
      GetPrinterDataW(printer, const_cast<LPWSTR>(name), &type, buffer.get(), size + 1, &needed);
  if (status != ERROR_SUCCESS || needed != size) return false;
  if (destination) std::memcpy(destination, buffer.get(), size);
  return true;
}

}  // namespace

const Ui_PageContext* Ui_GetPageContext(HWND window) {
  if (!window) return nullptr;
  LONG_PTR value = GetWindowLongPtrW(window, DWLP_USER);
  if (value) return reinterpret_cast<const Ui_PageContext*>(value);
  return StandByContext();
}

// The context is taken for a PROPSHEETPAGEW without any check, so pass only what Ui_GetPageContext
// returned or the page itself.
Udc_Session* Ui_GetSession(const void* context) {
  if (!context) return nullptr;
  return reinterpret_cast<Udc_Session*>(static_cast<const PROPSHEETPAGEW*>(context)->lParam);
}

// The low byte of LayoutWord decides this and the high byte is the host kind: 0x0100 is native
// with kind 1.
int Ui_IsNativeSession(const void* context) {
  const Udc_Session* s = Record(context);
  return s && (s->LayoutWord & 0xFF) == 0 ? 1 : 0;
}
int Ui_GetPluginHostKind(const void* context) {
  const Udc_Session* s = Record(context);
  return s ? s->LayoutWord >> 8 : 0;
}
int Ui_GetSessionModeByte(const void* context) {
  return Ui_GetPluginHostKind(context);
}
// Null also when the record has no work record, as with the stand-by one, so callers must test the
// result even for a valid context.
OEMDEV* Ui_GetPrivateDevMode(const void* context) {
  Udc_Session* s = Ui_GetSession(context);
  return s && s->Work ? &s->Work->DevMode.oemPrivate : nullptr;
}
// A null context gives INVALID_HANDLE_VALUE, but the zero-filled stand-by record gives a null
// handle. Code that uses the handle has to test for both.
HANDLE Ui_GetPrinterHandle(const void* context) {
  const Udc_Session* s = Record(context);
  return s ? s->hPrinter : INVALID_HANDLE_VALUE;
}
// A null context answers 1, whereas the stand-by record answers 0 because its fields are zero.
int Ui_CanChangeSettings(const void* context) {
  const Udc_Session* s = Record(context);
  return s ? static_cast<int>(s->MayChange) : 1;
}
int Ui_CanChangeDeviceSettings(const void* context) {
  return Ui_CanChangeSettings(context);
}
Udc_WorkDevMode* Ui_GetDevModeRecord(const void* context) {
  Udc_Session* s = Ui_GetSession(context);
  return s ? s->Work : nullptr;
}
int Ui_GetSessionReadyFlag(const void* context) {
  const Udc_Session* s = Record(context);
  return s ? static_cast<int>(s->HostNotify) : 0;
}
int Ui_GetHostItem419State(const void* context) {
  return context ? 1 : 0;
}
Ui_PageState* Ui_GetPageState(const void* context) {
  Udc_Session* s = Ui_GetSession(context);
  return s ? &s->PageState : nullptr;
}
OEMDEV* Ui_GetPopupBackupDevMode(const void* context) {
  Udc_Session* s = Ui_GetSession(context);
  return s ? &s->PopupBackup : nullptr;
}
DMode_DeviceOptionBlock* Ui_GetDeviceSettings(const void* context) {
  Udc_Session* s = Ui_GetSession(context);
  return s && s->Work ? &s->Work->DevSettings.OptionBlock : nullptr;
}
Udc_SessionTrayBlock* Ui_GetSessionTrayTable(const void* context) {
  Udc_Session* s = Ui_GetSession(context);
  return s ? &s->Trays : nullptr;
}
OEMDEV* Ui_GetPreviewSnapshot(const void* context) {
  Udc_Session* s = Ui_GetSession(context);
  return s ? &s->PreviewSnapshot : nullptr;
}
int Ui_IsPopupOpen(const void* context) {
  const Udc_Session* s = Record(context);
  return s ? static_cast<int>(s->PopupOpen) : 0;
}
int Ui_IsJobSettingsSheet(const void* context) {
  const Udc_Session* s = Record(context);
  return !s || s->SheetMode == UDC_MODE_DOCUMENT || s->SheetMode == UDC_MODE_ADVANCED_DOCUMENT;
}
void* Ui_NullResult(const void*) {
  return nullptr;
}

// Closing with 0 leaves the last snapshot in place.
void Ui_SetPopupOpen(const void* context, DWORD value) {
  Udc_Session* s = Ui_GetSession(context);
  if (!s) return;
  s->PopupOpen = value;
  if (value) Ui_TakePreviewSnapshot(context);
}

void Ui_TakePreviewSnapshot(const void* context) {
  OEMDEV* settings = Ui_GetPrivateDevMode(context);
  OEMDEV* snapshot = Ui_GetPreviewSnapshot(context);
  if (settings && snapshot) std::memcpy(snapshot, settings, sizeof(OEMDEV));
}

// Returns the block inside the record, so the next call overwrites it and the caller must not free
// it. The built-in defaults are used when the value is absent or has another size.
DMode_DeviceOptionBlock* Ui_LoadDefaultDevOptions(const void* context) {
  Udc_Session* s = Ui_GetSession(context);
  if (!s) return nullptr;
  if (!ReadExactPrinterData(s->hPrinter, u"DefaultDevOption", &s->DefaultDeviceOptions,
                            sizeof(DMode_DeviceOptionBlock)))
    DMode_ResetDeviceOptionBlock(&s->DefaultDeviceOptions);
  return &s->DefaultDeviceOptions;
}

int Ui_ReadDefaultOemDevMode(HANDLE printer, OEMDEV* destination) {
  if (!printer) return 0;
  return ReadExactPrinterData(printer, u"DefaultOEMDEV", destination, sizeof(OEMDEV)) ? 1 : 0;
}

// Works on a local buffer and touches the page state only at the end, or to clear it when the port
// lookup of kind 0 fails. That way an old address is not shown for a printer whose port gives
// none, while an unhandled kind keeps the address already there.
void Prv_LoadPrinterAddress(HWND, const void* context) {
  Ui_PageState* state = Ui_GetPageState(context);
  const DMode_DeviceOptionBlock* options = Ui_GetDeviceSettings(context);
  if (!state || !options) return;
  CHAR address[UI_PRINTER_ADDRESS_BYTES] = {};
  switch (options->byFixedAddress) {
    case 0: {
      WCHAR name[MAX_PATH] = {};
      DWORD length = 0;
      if (!Ui_GetPrinterName(Ui_GetPrinterHandle(context), name, MAX_PATH) ||
          !Bidi_GetPrinterPortAddress(name, address, sizeof address, &length) ||
          length > sizeof address) {
        std::memset(state->szPrinterAddress, 0, sizeof state->szPrinterAddress);
        return;
      }
      break;
    }
    case 2: {
      // The extra zero element ends the text even when the stored address fills all 64 characters.
      WCHAR stored[64 + 1] = {};
      std::memcpy(stored, options->szFixedAddress, sizeof options->szFixedAddress);
      WideCharToMultiByte(CP_ACP, 0, stored, -1, address, sizeof address - 1, nullptr, nullptr);
      break;
    }
    default:
      return;
  }
  // Both sources pass here, so the copy below finds a terminator whatever the lookup or the
  // conversion left in the last byte.
  address[sizeof address - 1] = 0;
  lstrcpynA(state->szPrinterAddress, address, sizeof state->szPrinterAddress);
}

DWORD Ui_ReadDriverAccount(const void* context, BYTE* buffer, DWORD capacity) {
  HANDLE printer = Ui_GetPrinterHandle(context);
  if (!buffer || capacity == 0 || !printer || printer == INVALID_HANDLE_VALUE) return 0;
  BYTE stored[256] = {};
  DWORD type = 0, needed = 0;
  if (GetPrinterDataW(printer, const_cast<LPWSTR>(u"CrossAPIDrvUserPass"), &type, stored,
                      sizeof stored, &needed) != ERROR_SUCCESS ||
      needed == 0 || needed > sizeof stored)
    return 0;
  // The decoded account must fit both the caller's buffer and the fixed limit. With capacity 100
  // the room is 73, and a decoded length of 80 is refused with 0 instead of being cut.
  const DWORD room = capacity < kDriverAccountBytes ? capacity : kDriverAccountBytes;
  // Decodes in place: stored holds the encrypted bytes before the call and the decoded ones after
  // it.
  const DWORD length = Crypt_DecryptSecret(printer, stored, needed, sizeof stored);
  DWORD copied = 0;
  if (length > 0 && length <= room) {
    std::memcpy(buffer, stored, length);
    // A length equal to the capacity leaves no space for a terminator, so callers must go by the
    // returned length.
    if (length < capacity) buffer[length] = 0;
    copied = length;
  }
  // Runs for refused lengths too, since the decoded account is in stored by then.
  Crypt_Wipe(stored, sizeof stored);
  return copied;
}

int Ui_PushOptionsToHost(const void*) {
  return 0;
}
int Ui_StoreFreeMemory(const void*) {
  return 0;
}
int Ui_NotifyHostItemChanged(const void*, int) {
  return 0;
}
int Ui_SetHostItemValue(const void*, int, int) {
  return 0;
}
int Ui_SetHostItemValueEx(const void*, int, int, int) {
  return 0;
}
int Ui_SetHostItemValueById(const void*, int, int) {
  return 0;
}
int Ui_SetHostItemToLast(const void*, int) {
  return 0;
}
int Ui_SetHostItemChecked(const void*, int, int) {
  return 0;
}
void Ui_MarkSessionChanged(const void*) {}
int Ui_ValidatePosterForHost(const void*) {
  return 0;
}
int Ui_ValidateBookletForHost(const void*) {
  return 0;
}

// Offset and size let a caller copy any pin into the settings without knowing its type. The row
// order must stay that of PaperPins, and a change of UI_PAPER_PINS needs a matching row: a missing
// one would compile as offset 0, size 0.
const Ui_PaperPinField* Ui_GetPaperPinFields(void) {
  static constexpr Ui_PaperPinField kFields[UI_PAPER_PINS] = {
      {offsetof(OEMDEV, nOrientation), sizeof(OEMDEV::nOrientation)},
      {offsetof(OEMDEV, nPaperSize), sizeof(OEMDEV::nPaperSize)},
      {offsetof(OEMDEV, nOutPaperSize), sizeof(OEMDEV::nOutPaperSize)},
      {offsetof(OEMDEV, bNup), sizeof(OEMDEV::bNup)},
      {offsetof(OEMDEV, nNup), sizeof(OEMDEV::nNup)},
      {offsetof(OEMDEV, bLayout), sizeof(OEMDEV::bLayout)},
      {offsetof(OEMDEV, nLayoutMode), sizeof(OEMDEV::nLayoutMode)},
      {offsetof(OEMDEV, nDuplex), sizeof(OEMDEV::nDuplex)},
      {offsetof(OEMDEV, nBinding), sizeof(OEMDEV::nBinding)},
      {offsetof(OEMDEV, bStaple), sizeof(OEMDEV::bStaple)},
      {offsetof(OEMDEV, nStapleMode), sizeof(OEMDEV::nStapleMode)},
      {offsetof(OEMDEV, bPunch), sizeof(OEMDEV::bPunch)},
      {offsetof(OEMDEV, nPunchNum), sizeof(OEMDEV::nPunchNum)},
      {offsetof(OEMDEV, sizInUserDefPaperMM), sizeof(OEMDEV::sizInUserDefPaperMM)},
      {offsetof(OEMDEV, sizInUserDefPaperIN), sizeof(OEMDEV::sizInUserDefPaperIN)},
      {offsetof(OEMDEV, sizOutUserDefPaperMM), sizeof(OEMDEV::sizOutUserDefPaperMM)},
      {offsetof(OEMDEV, sizOutUserDefPaperIN), sizeof(OEMDEV::sizOutUserDefPaperIN)},
      {offsetof(OEMDEV, nPageLayout), sizeof(OEMDEV::nPageLayout)},
  };
  // A pin's value must have room for a paper size pair; a wider field added to the table would
  // need its own check.
  static_assert(sizeof(Ui_PaperPin::Value) >= sizeof(OemDev_Size32));
  return kFields;
}
