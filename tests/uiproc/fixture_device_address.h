// The printer address a test device library gives: the one typed into the
// settings when they say so, else what the monitor of the printer's port
// answers for "IPAddress". Spooler calls only, so that a test library needs
// nothing but the platform layer.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "common/devmode_records.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"

inline int FixtureDevice_PrinterAddress(LPCWSTR printerName,
                                        const DMode_DeviceOptionBlock* settings, LPSTR buffer,
                                        DWORD size) {
  if (!settings || !buffer || !size) return 0;
  WCHAR address[65] = {};
  if (settings->byFixedAddress) {
    std::memcpy(address, settings->szFixedAddress, sizeof settings->szFixedAddress);
  } else {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(printerName, &printer, nullptr)) return 0;
    DWORD needed = 0;
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed ? needed : 1);
    const BOOL read = GetPrinterW(printer, 2, info.data(), needed, &needed);
    ClosePrinter(printer);
    if (!read) return 0;
    std::u16string xcv = u",XcvPort ";
    xcv += reinterpret_cast<PRINTER_INFO_2W*>(info.data())->pPortName;
    HANDLE port = nullptr;
    if (!OpenPrinterW(xcv.c_str(), &port, nullptr)) return 0;
    DWORD status = 0;
    XcvDataW(port, u"IPAddress", nullptr, 0, reinterpret_cast<LPBYTE>(address),
             sizeof address - sizeof(WCHAR), &needed, &status);
    ClosePrinter(port);
    if (status != ERROR_SUCCESS) return 0;
  }
  return address[0] && WideCharToMultiByte(CP_ACP, 0, address, -1, buffer, static_cast<int>(size),
                                           nullptr, nullptr) > 0
             ? 1
             : 0;
}
