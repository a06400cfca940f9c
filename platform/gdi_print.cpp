// Printing from an application (see win_gdi.h): the document calls on a
// printer DC report their events to the printer's user-interface driver and
// drive the print session behind the DC.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi_internal.h"
#include "platform/gdi_session.h"
#include "platform/win_base.h"
#include "platform/win_compstui.h"
#include "platform/win_ddiui.h"
#include "platform/win_gdi.h"
#include "platform/win_spool.h"

namespace {

// Runs a print job from an application's DC: the document and page calls find the print session
// behind the DC, tell the printer's driver library about the step through Report, and then carry
// the step out on the session. Report loads that library once per DC and keeps it in g_uiDrivers
// until ReleasePrintState drops it. DocumentEvent and DocumentPropertiesW work from a printer
// handle instead and load the library for the length of one call. A separate log records escapes
// while switched on. The one mutex guards the driver map and the log, and is not held while driver
// code runs.
std::mutex g_mutex;
// The user-interface driver each printer DC loaded, kept until the DC goes.
std::map<HDC, HMODULE> g_uiDrivers;
bool g_recording = false;
std::vector<Gdi_RecordedEscape> g_escapes;

// The printer's configuration library, as its driver information names it.
std::u16string ConfigFileOf(HANDLE printer) {
  // The first call passes no buffer and just learns the size; the second fills a buffer of that
  // size.
  DWORD needed = 0;
  GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterDriverW(printer, nullptr, 2, buffer.data(), needed, &needed)) return {};
  const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
  // The name in the record is a pointer, usually into the buffer itself, so it is copied into a
  // string before the buffer goes.
  return info->pConfigFile ? std::u16string(info->pConfigFile) : std::u16string();
}

// Null for a missing library or one without the export; callers answer DOCUMENTEVENT_UNSUPPORTED
// in both cases.
PFN_DrvDocumentEvent EventEntry(HMODULE module) {
  return module ? reinterpret_cast<PFN_DrvDocumentEvent>(GetProcAddress(module, "DrvDocumentEvent"))
                : nullptr;
}

// The DC's session and printer; false for a DC that is not a printer's.
bool SessionOf(HDC dc, HDC* session, HANDLE* printer) {
  *session = Gdi_GetPrintSession(dc);
  *printer = *session ? Gdi_GetPrinterHandle(*session) : nullptr;
  if (*session) return true;
  SetLastError(ERROR_INVALID_HANDLE);
  return false;
}

// The event, reported through the DC's own copy of the driver library.
int Report(HDC dc, HANDLE printer, int event, ULONG inSize, PVOID in) {
  if (!printer) return DOCUMENTEVENT_UNSUPPORTED;
  HMODULE module = nullptr;
  {
    // The lock covers the lookup alone. Loading a library and calling its entry run foreign code,
    // and if that code came back to a function here that takes this mutex, the thread would
    // deadlock, as std::mutex is not recursive.
    std::lock_guard lock(g_mutex);
    auto found = g_uiDrivers.find(dc);
    if (found != g_uiDrivers.end()) module = found->second;
  }
  if (!module) {
    const std::u16string path = ConfigFileOf(printer);
    module = path.empty() ? nullptr : LoadLibraryW(path.c_str());
    // A failed load is not remembered, so the next event tries again.
    if (!module) return DOCUMENTEVENT_UNSUPPORTED;
    std::lock_guard lock(g_mutex);
    // The load's reference stays with the map, so the library and its static data survive from one
    // event of the DC to the next.
    g_uiDrivers[dc] = module;
  }
  PFN_DrvDocumentEvent entry = EventEntry(module);
  return entry ? entry(printer, dc, event, inSize, in, 0, nullptr) : DOCUMENTEVENT_UNSUPPORTED;
}

}  // namespace

void gdi::ReleasePrintState(HDC dc) {
  HMODULE module = nullptr;
  {
    // The entry leaves the map under the lock and the library is freed after it, so a later Report
    // cannot find a module that is already gone, and the library's unload code runs without the
    // lock.
    std::lock_guard lock(g_mutex);
    auto found = g_uiDrivers.find(dc);
    if (found == g_uiDrivers.end()) return;
    module = found->second;
    g_uiDrivers.erase(found);
  }
  FreeLibrary(module);
}

void gdi::RecordEscape(HDC, ULONG code, ULONG inSize, const void* in, int answer) {
  std::lock_guard lock(g_mutex);
  if (!g_recording) return;
  // The record keeps the size the caller gave, even when the payload copied below is cut to the
  // capacity of escape.in; the unused rest is zero.
  Gdi_RecordedEscape escape{code, inSize, answer, {}};
  if (in) std::memcpy(escape.in, in, std::min<size_t>(inSize, sizeof escape.in));
  g_escapes.push_back(escape);
}

PLATAPI void Gdi_RecordEscapes(BOOL on) {
  std::lock_guard lock(g_mutex);
  g_recording = on != FALSE;
  // Starting clears the earlier log; stopping keeps it, so the escapes can be read afterwards.
  if (on) g_escapes.clear();
}

PLATAPI ULONG Gdi_GetRecordedEscapeCount(void) {
  std::lock_guard lock(g_mutex);
  return static_cast<ULONG>(g_escapes.size());
}

PLATAPI BOOL Gdi_GetRecordedEscape(ULONG index, Gdi_RecordedEscape* escape) {
  std::lock_guard lock(g_mutex);
  if (!escape || index >= g_escapes.size()) return FALSE;
  *escape = g_escapes[index];
  return TRUE;
}

// Null both for an unknown DC and for one without a session, which is how SessionOf tells a
// printer DC from others.
PLATAPI HDC Gdi_GetPrintSession(HDC applicationDc) {
  auto dc = gdi::DcOf(applicationDc);
  return dc ? dc->session : nullptr;
}

PLATAPI int WINAPI DocumentEvent(HANDLE hPrinter, HDC hdc, int iEsc, ULONG cbIn, PVOID pvIn,
                                 ULONG cbOut, PVOID pvOut) {
  // Works without a DC entry in g_uiDrivers. If Report already holds the library, this load and
  // the free below just raise and lower its reference count.
  const std::u16string path = ConfigFileOf(hPrinter);
  HMODULE module = path.empty() ? nullptr : LoadLibraryW(path.c_str());
  PFN_DrvDocumentEvent entry = EventEntry(module);
  const int answer =
      entry ? entry(hPrinter, hdc, iEsc, cbIn, pvIn, cbOut, pvOut) : DOCUMENTEVENT_UNSUPPORTED;
  if (module) FreeLibrary(module);
  return answer;
}

// Calls the driver's DrvDocumentPropertySheets without a dialog: once with mode 0 to learn the
// output size, then, if output is wanted, to fill it. A mode of 0 or a null output returns the
// first answer, the size; a filled output returns IDOK, or -1 on failure.
PLATAPI LONG WINAPI DocumentPropertiesW(HWND, HANDLE hPrinter, LPWSTR pDeviceName,
                                        PDEVMODEW pDevModeOutput, PDEVMODEW pDevModeInput,
                                        DWORD fMode) {
  if (fMode & DM_PROMPT) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return -1;
  }
  const std::u16string path = ConfigFileOf(hPrinter);
  HMODULE module = path.empty() ? nullptr : LoadLibraryW(path.c_str());
  auto entry = module ? reinterpret_cast<LONG(WINAPI*)(PROPSHEETUI_INFO*, LPARAM)>(
                            GetProcAddress(module, "DrvDocumentPropertySheets"))
                      : nullptr;
  if (!entry) {
    if (module) FreeLibrary(module);
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  DOCUMENTPROPERTYHEADER header = {sizeof header, 0, hPrinter, pDeviceName, nullptr, nullptr, 0, 0};
  // The size first: the driver is told how much the output holds.
  LONG answer = entry(nullptr, reinterpret_cast<LPARAM>(&header));
  if (answer > 0 && fMode != 0 && pDevModeOutput) {
    // Without an input the user's own default (level 9) is the input, as
    // the system's spooler hands it to the driver; the driver starts from
    // the printer's default when there is none.
    std::vector<BYTE> user;
    // The caller's input counts when DM_IN_BUFFER is set; without the flag the pointer is ignored.
    DEVMODEW* input = (fMode & DM_IN_BUFFER) ? pDevModeInput : nullptr;
    if (!input) {
      DWORD needed = 0;
      GetPrinterW(hPrinter, 9, nullptr, 0, &needed);
      if (needed) {
        user.resize(needed);
        // The devmode found here can lie inside the user buffer, which is why that buffer is
        // declared outside this block and outlives the second driver call.
        if (GetPrinterW(hPrinter, 9, user.data(), needed, &needed))
          input = reinterpret_cast<PRINTER_INFO_9W*>(user.data())->pDevMode;
      }
    }
    header.cbOut = static_cast<DWORD>(answer);
    header.pdmIn = input;
    // The flag must be set for the user's default as well, as it tells the driver that pdmIn is to
    // be read.
    if (input) fMode |= DM_IN_BUFFER;
    header.pdmOut = pDevModeOutput;
    header.fMode = fMode;
    answer = entry(nullptr, reinterpret_cast<LPARAM>(&header)) > 0 ? IDOK : -1;
  }
  FreeLibrary(module);
  return answer;
}

PLATAPI int WINAPI StartDocW(HDC dc, const DOCINFOW* info) {
  HDC session;
  HANDLE printer;
  if (!SessionOf(dc, &session, &printer)) return 0;
  // Works on a copy, so a null info still gives a valid record and the caller's record is not
  // altered. As the driver receives the address of the copy, a document name it replaces there is
  // the one Gdi_StartDoc uses.
  DOCINFOW doc{};
  if (info) doc = *info;
  doc.cbSize = sizeof doc;
  // The event's payload is the pointer to the document information itself,
  // so its size is the size of a pointer (not of the record).
  DOCINFOW* docPointer = &doc;
  // Just DOCUMENTEVENT_FAILURE cancels the job. A driver that does not support the event lets
  // printing go on.
  if (Report(dc, printer, DOCUMENTEVENT_STARTDOCPRE,
             sizeof docPointer,  // NOLINT(bugprone-sizeof-expression)
             &docPointer) == DOCUMENTEVENT_FAILURE) {
    SetLastError(ERROR_CANCELLED);
    return 0;
  }
  DWORD job = Gdi_StartDoc(session, doc.lpszDocName);
  // No job means no STARTDOCPOST event, whose payload is the job number.
  if (job == 0) return 0;
  Report(dc, printer, DOCUMENTEVENT_STARTDOCPOST, sizeof job, &job);
  return static_cast<int>(job);
}

PLATAPI HDC WINAPI ResetDCW(HDC dc, const void* devmode) {
  HDC session;
  HANDLE printer;
  if (!SessionOf(dc, &session, &printer)) return nullptr;
  if (devmode == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // As in StartDocW, the payload is the address of a pointer to the record, and its size is that
  // of a pointer.
  const void* pointer = devmode;
  Report(dc, printer, DOCUMENTEVENT_RESETDCPRE, sizeof pointer, &pointer);
  if (!Gdi_ResetDC(session, static_cast<const DEVMODEW*>(devmode))) return nullptr;
  GDIINFO caps{};
  // A new devmode can bring another resolution, so the DC takes its dpi from the session again; a
  // failed query or a zero value keeps the old one.
  if (auto app = gdi::DcOf(dc);
      app && Gdi_GetDeviceInfo(session, &caps, nullptr) && caps.ulLogPixelsX)
    app->dpi = caps.ulLogPixelsX;
  Report(dc, printer, DOCUMENTEVENT_RESETDCPOST, 0, nullptr);
  return dc;
}

PLATAPI int WINAPI StartPage(HDC dc) {
  HDC session;
  HANDLE printer;
  if (!SessionOf(dc, &session, &printer)) return 0;
  Report(dc, printer, DOCUMENTEVENT_STARTPAGE, 0, nullptr);
  return Gdi_StartPage(session) ? 1 : 0;
}

PLATAPI int WINAPI EndPage(HDC dc) {
  HDC session;
  HANDLE printer;
  if (!SessionOf(dc, &session, &printer)) return 0;
  // The driver hears of the end of the page before the session sends it.
  Report(dc, printer, DOCUMENTEVENT_ENDPAGE, 0, nullptr);
  return Gdi_SendPage(session) ? 1 : 0;
}

PLATAPI int WINAPI EndDoc(HDC dc) {
  HDC session;
  HANDLE printer;
  if (!SessionOf(dc, &session, &printer)) return 0;
  Report(dc, printer, DOCUMENTEVENT_ENDDOCPRE, 0, nullptr);
  const BOOL ended = Gdi_EndDoc(session);
  // The post event runs driver code that can overwrite the thread's last error, so the error left
  // by Gdi_EndDoc is saved and put back for the caller.
  const DWORD error = GetLastError();
  Report(dc, printer, DOCUMENTEVENT_ENDDOCPOST, 0, nullptr);
  SetLastError(error);
  return ended ? 1 : 0;
}

PLATAPI int WINAPI AbortDoc(HDC dc) {
  HDC session;
  HANDLE printer;
  if (!SessionOf(dc, &session, &printer)) return 0;
  Report(dc, printer, DOCUMENTEVENT_ABORTDOC, 0, nullptr);
  return Gdi_AbortDoc(session) ? 1 : 0;
}
