// Asks the device which options and trays it has — over the device status
// library for a network printer, through a status job for a USB printer —
// and takes the answers into the printer's device-option block.
#pragma once

#include "common/bdc_records.h"
#include "common/device_config_record.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/media_type_list.h"
#include "platform/win_types.h"

enum Bidi_AcquireResult {
  BIDI_ACQUIRE_OK = 0,
  BIDI_ACQUIRE_BAD_ARGUMENTS = 1,
  BIDI_ACQUIRE_NO_ENTRY = 2,        // the device library lacks one of its entries
  BIDI_ACQUIRE_NO_PRINTER = 3,      // the printer cannot be opened with full access
  BIDI_ACQUIRE_NO_ANSWER = 9,       // model not supported, or no answer record
  BIDI_ACQUIRE_NO_STATUS_LIB = 10,  // the device status library is not usable
  BIDI_ACQUIRE_NOT_REACHED = 11,
  BIDI_ACQUIRE_NO_MEMORY = 12,
  BIDI_ACQUIRE_USB_OPTIONS = 13,  // the USB option request failed
  BIDI_ACQUIRE_USB_TRAYS = 14,    // the USB tray request failed
};

// The tray id that is never asked (the automatic source).
#define BIDI_AUTOMATIC_TRAY_ID 7

// What to ask and where the answers go.
struct Bidi_AcquireRequest {
  DWORD RequestBits;   // passed to the device information request unchanged
  int SkipModelCheck;  // nonzero: a device of another machine is asked as well
  int Usb;             // the gate found a USB printer
  LPCSTR Address;      // the device's address (network)
  HMODULE DeviceLib;   // the device-dependent library
  LPCWSTR PrinterName;
  int WantOptions;
  int WantTrays;
  const Cfg_DeviceConfig* Config;      // the model: switches and input trays
  const Cfg_DeviceOptionRow* Options;  // the model's device options
  const Cfg_MediaTypeList* Media;      // name tables of the tray answers
  int UpdateCustomPaper;               // take the device's custom papers too
  LPCSTR Community;                    // SNMP read community (may be null)
  Bdc_WaitRequest* Wait;               // may be null
};

// Asks and, only when everything succeeded, writes the answers into block
// and the changed flags (each may be null). A failure leaves block and the
// flags as they were. A Bidi_AcquireResult.
int Bidi_AcquireDeviceOptions(const Bidi_AcquireRequest& request, DMode_DeviceOptionBlock* block,
                              int* optionsChanged, int* traysChanged);

// The value of the first row of rows (ended by an empty keyword) whose
// keyword equals text, case ignored; an empty text never matches. 1 when
// found.
int Bidi_FindNamedValue(const Cfg_TextRow* rows, LPCSTR text, int32_t* value);
