// Whether the printer can be asked now, and where: its network address from
// the device-dependent library, or, for a printer without one, whether a
// local USB printer may be asked instead and why not.
#pragma once

#include "common/devmode_records.h"
#include "platform/win_types.h"

// The gate's answers.
enum Bidi_GateResult {
  BIDI_GATE_OK = 0,                // an address, or a USB printer that may be asked
  BIDI_GATE_BAD_ARGUMENTS = 1,     // no device library, printer name or option block
  BIDI_GATE_NO_ADDRESS_ENTRY = 2,  // the device library cannot give addresses
  BIDI_GATE_NO_PRINTER = 3,        // the printer cannot be opened or its state read
  BIDI_GATE_NO_ADDRESS = 4,        // no address and no USB printer that may be asked
  BIDI_GATE_USB_NO_BIDI = 5,       // USB printer without bidirectional support
  BIDI_GATE_USB_OFFLINE = 6,       // USB printer offline or set to work offline
  BIDI_GATE_USB_PAUSED = 7,        // USB printer paused
  BIDI_GATE_USB_BUSY = 8,          // USB printer with unfinished jobs in its queue
};

// The longest address the device library gives, without its NUL.
#define BIDI_ADDRESS_MOST_CHARS 63

// The gate. usbAllowed: a USB printer without an address may be asked.
// deviceLib: the device-dependent library (its DDProc_GetPrinterIPAddress
// gives the address). On BIDI_GATE_OK, *usb (when given) is 0 for an
// address and 1 for a USB printer, and address (when given) holds the
// address, cut to size - 1 characters (empty for USB).
int Bidi_GetDeviceAddress(int usbAllowed, HMODULE deviceLib, LPCWSTR printerName,
                          const DMode_DeviceOptionBlock* options, int* usb, LPSTR address,
                          DWORD size);

// 1 when a USB printing device of the system has portName as its port
// (case ignored), else 0.
int Bidi_FindUsbPrintPort(LPCWSTR portName);
int Bidi_IsUsbPrintPort(LPCWSTR portName);
// 1 when the printer's port is a USB printing port.
int Bidi_IsUsbPrinter(HANDLE printer);
// The printer's status and attribute bits and whether its queue holds a
// job still spooling, waiting or printing (a printed job the queue keeps
// does not count); 1 when they were read.
int Bidi_GetPrinterState(HANDLE printer, DWORD* status, DWORD* attributes, int* jobsQueued);

// The printer's stored SNMP read community (printer data
// "SNMPReadCommunityName", kept encoded by its writer; these move the
// stored bytes only). Write: 1 when written. Read: 1 when read, with the
// stored size in *read; 0 when there is none or it does not fit.
#define BIDI_COMMUNITY_VALUE u"SNMPReadCommunityName"
int Bidi_WriteSnmpCommunity(HANDLE printer, const BYTE* bytes, DWORD size);
int Bidi_ReadSnmpCommunity(HANDLE printer, BYTE* buffer, DWORD size, DWORD* read);
