/*
 * Decides whether and how a printer's device can be reached before any communication starts.
 * Bidi_GetDeviceAddress asks the device library for a network address first; only without one does
 * it consider USB, where the port must belong to a present USB printing device and the queue must
 * be online, unpaused and idle. The port is matched through the device registry and the state
 * comes from the spooler. The community functions at the end separately keep a binary value in the
 * printer's data.
 */
#include "uiproc/devcomm/device_gate.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win_base.h"
#include "platform/win_setupapi.h"
#include "platform/win_spool.h"

namespace {

// GetProcAddress returns an untyped pointer, so the compiler cannot check this signature against
// the library's export; the two must be kept equal by hand.
typedef int (*PrinterAddressFn)(LPCWSTR printerName, const DMode_DeviceOptionBlock* options,
                                LPSTR buffer, DWORD size, DWORD* needed);

// Closes the printer on each of the many returns of Bidi_GetDeviceAddress.
struct PrinterHandle {
  HANDLE h = nullptr;
  ~PrinterHandle() {
    if (h) ClosePrinter(h);
  }
};

bool SystemHasUsbPrinting() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT &&
         version.dwMajorVersion >= 6;
}

bool SameText(LPCWSTR a, LPCWSTR b) {
  return lstrcmpiW(a, b) == 0;
}

// The device's enumerator name, read into a buffer grown to the size asked.
bool EnumeratorIs(HDEVINFO set, SP_DEVINFO_DATA* device, LPCWSTR name) {
  std::vector<BYTE> buffer(64);
  DWORD needed = 0;
  while (!SetupDiGetDeviceRegistryPropertyW(set, device, SPDRP_ENUMERATOR_NAME, nullptr,
                                            buffer.data(), static_cast<DWORD>(buffer.size()),
                                            &needed)) {
    // Going on only when more room is asked for than the buffer has guarantees that the loop ends.
    // If 80 bytes are needed, the 64-byte buffer grows to 80 and the call is repeated.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) return false;
    buffer.resize(needed);
  }
  buffer.resize(buffer.size() + sizeof(WCHAR), 0);  // terminated whatever came
  return SameText(reinterpret_cast<LPCWSTR>(buffer.data()), name);
}

bool PortNameIs(HKEY key, LPCWSTR portName) {
  WCHAR value[MAX_PATH + 1] = {};
  DWORD type = 0;
  // The size offered is one character less than the zeroed array, so a registry string stored
  // without a terminator still ends.
  DWORD size = MAX_PATH * sizeof(WCHAR);
  if (RegQueryValueExW(key, u"PortName", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ)
    return false;
  return SameText(value, portName);
}

// A job that has printed (or was deleted) and that the queue still lists,
// as it does for a printer set to keep printed documents, waits for
// nothing: only a job still spooling, waiting or printing stands between
// a status job and the device.
bool IsUnfinished(const JOB_INFO_1W& job) {
  // Only these three bits finish a job, so a paused job still counts as unfinished.
  return (job.Status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE | JOB_STATUS_DELETED)) == 0;
}

// Whether the printer's queue holds a job that is not finished. The list
// is read with the size asked first; when it grows between the question
// and the read, it is asked again a few times, then taken as busy.
bool HasUnfinishedJob(HANDLE printer) {
  constexpr DWORD kEveryJob = 0xFFFFFFFF;
  constexpr int kTries = 4;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    DWORD needed = 0;
    DWORD count = 0;
    // Success with no buffer at all means there was nothing to list.
    if (EnumJobsW(printer, 0, kEveryJob, 1, nullptr, 0, &needed, &count)) return false;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return false;
    std::vector<BYTE> buffer(needed);
    if (!EnumJobsW(printer, 0, kEveryJob, 1, buffer.data(), needed, &needed, &count)) {
      // Jobs were added after the size was asked, so the next attempt asks again.
      if (GetLastError() == ERROR_INSUFFICIENT_BUFFER) continue;
      return false;
    }
    const auto* jobs = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
    count = std::min<DWORD>(count, static_cast<DWORD>(buffer.size() / sizeof(JOB_INFO_1W)));
    for (DWORD i = 0; i < count; ++i)
      if (IsUnfinished(jobs[i])) return true;
    return false;
  }
  return true;
}

}  // namespace

// Walks all present devices, keeps those enumerated by USBPRINT and compares the PortName value in
// each one's hardware key with the given port, ignoring case. Failures answer 0, the same as no
// match.
int Bidi_FindUsbPrintPort(LPCWSTR portName) {
  if (!portName || !portName[0]) return 0;
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT ||
      version.dwMajorVersion < 5)
    return 0;
  HDEVINFO set = SetupDiGetClassDevsW(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES | DIGCF_PRESENT);
  if (set == INVALID_HANDLE_VALUE) return 0;
  int found = 0;
  SP_DEVINFO_DATA device = {};
  device.cbSize = sizeof device;
  for (DWORD i = 0; !found && SetupDiEnumDeviceInfo(set, i, &device); ++i) {
    if (!EnumeratorIs(set, &device, u"USBPRINT")) continue;
    HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    // SetupDiOpenDevRegKey reports failure with INVALID_HANDLE_VALUE, so a null test would miss
    // it.
    if (key == static_cast<HKEY>(INVALID_HANDLE_VALUE)) continue;
    found = PortNameIs(key, portName) ? 1 : 0;
    RegCloseKey(key);
  }
  SetupDiDestroyDeviceInfoList(set);
  return found;
}

int Bidi_IsUsbPrintPort(LPCWSTR portName) {
  return Bidi_FindUsbPrintPort(portName) ? 1 : 0;
}

int Bidi_IsUsbPrinter(HANDLE printer) {
  DWORD needed = 0;
  // This call is expected to fail; it only reports the size needed, which stays 0 if the printer
  // cannot be queried.
  GetPrinterW(printer, 5, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_5W)) return 0;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 5, buffer.data(), needed, &needed)) return 0;
  const auto* info = reinterpret_cast<const PRINTER_INFO_5W*>(buffer.data());
  // pPortName points into buffer, so the comparison must finish while the buffer still exists.
  return info->pPortName ? Bidi_IsUsbPrintPort(info->pPortName) : 0;
}

int Bidi_GetPrinterState(HANDLE printer, DWORD* status, DWORD* attributes, int* jobsQueued) {
  DWORD needed = 0;
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return 0;
  std::vector<BYTE> buffer(needed);
  if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed)) return 0;
  const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  if (status) *status = info->Status;
  if (attributes) *attributes = info->Attributes;
  // The queue is listed only for callers that ask, as this takes further spooler calls.
  if (jobsQueued) *jobsQueued = HasUnfinishedJob(printer) ? 1 : 0;
  return 1;
}

// Returns BIDI_GATE_OK with *usb 0 and an address, or with *usb 1 and an empty address. On any
// other code neither output has been written.
int Bidi_GetDeviceAddress(int usbAllowed, HMODULE deviceLib, LPCWSTR printerName,
                          const DMode_DeviceOptionBlock* options, int* usb, LPSTR address,
                          DWORD size) {
  if (!deviceLib || !printerName || !options) return BIDI_GATE_BAD_ARGUMENTS;
  const auto printerAddress =
      reinterpret_cast<PrinterAddressFn>(GetProcAddress(deviceLib, "DDProc_GetPrinterIPAddress"));
  if (!printerAddress) return BIDI_GATE_NO_ADDRESS_ENTRY;
  PrinterHandle printer;
  if (!OpenPrinterW(printerName, &printer.h, nullptr)) return BIDI_GATE_NO_PRINTER;

  CHAR found[BIDI_ADDRESS_MOST_CHARS + 1] = {};
  DWORD needed = 0;
  if (printerAddress(printerName, options, found, sizeof found, &needed)) {
    // Guarantees an end for the strlen below, whatever the library wrote.
    found[BIDI_ADDRESS_MOST_CHARS] = 0;
    if (address && size) {
      // A short buffer gets a cut but terminated address: with size 8, an 11-character address is
      // cut to 7.
      const size_t length = std::min<size_t>(std::strlen(found), size - 1);
      std::memcpy(address, found, length);
      address[length] = 0;
    }
    if (usb) *usb = 0;
    return BIDI_GATE_OK;
  }

  if (!usbAllowed || !SystemHasUsbPrinting() || !Bidi_IsUsbPrinter(printer.h))
    return BIDI_GATE_NO_ADDRESS;
  DWORD status = 0;
  DWORD attributes = 0;
  int queued = 0;
  // A printer whose state cannot be read is not known to be idle.
  if (!Bidi_GetPrinterState(printer.h, &status, &attributes, &queued)) return BIDI_GATE_NO_PRINTER;
  // The checks run in a fixed order, so a printer that is both offline and paused is reported as
  // offline.
  if (!(attributes & PRINTER_ATTRIBUTE_ENABLE_BIDI)) return BIDI_GATE_USB_NO_BIDI;
  if ((attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) || (status & PRINTER_STATUS_OFFLINE))
    return BIDI_GATE_USB_OFFLINE;
  if (status & PRINTER_STATUS_PAUSED) return BIDI_GATE_USB_PAUSED;
  if (queued) return BIDI_GATE_USB_BUSY;
  if (address && size) address[0] = 0;
  if (usb) *usb = 1;
  return BIDI_GATE_OK;
}

int Bidi_WriteSnmpCommunity(HANDLE printer, const BYTE* bytes, DWORD size) {
  // A null pointer is accepted only with size 0, which stores an empty value.
  if (!printer || (!bytes && size)) return 0;
  return SetPrinterDataW(printer, BIDI_COMMUNITY_VALUE, REG_BINARY, bytes, size) == ERROR_SUCCESS
             ? 1
             : 0;
}

int Bidi_ReadSnmpCommunity(HANDLE printer, BYTE* buffer, DWORD size, DWORD* read) {
  if (!printer || !buffer) return 0;
  DWORD type = 0;
  DWORD needed = 0;
  // A buffer that is too small also fails here, and then *read is left unchanged.
  if (GetPrinterDataW(printer, BIDI_COMMUNITY_VALUE, &type, buffer, size, &needed) != ERROR_SUCCESS)
    return 0;
  if (read) *read = needed;
  return 1;
}
