// The device's web-service interface version, from the machine options of
// the model: the installed machine ("OpMachine") and its phase
// ("OpMachinePhase") pick a version from the machine's "XAPIVersion" list
// in the model's MachineInfo table. Version 0 means the device has no
// web-service interface, and no session is opened with it.
#pragma once

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "platform/win_types.h"

// A parsed "XAPIVersion" list: one version per token, in the list's order.
// A value text of the MachineInfo table (127 characters) never holds more
// tokens than this; further tokens of a longer text are not kept.
#define XAPI_VERSION_LIST_MAX 128
struct XAPI_VersionList {
  int Count;
  double Versions[XAPI_VERSION_LIST_MAX];
};

// 0 when text and name are equal without regard to case over the longer of
// the two; non-zero otherwise, and for a missing text or name.
int XAPI_MatchName(LPCSTR text, LPCSTR name);

// The values of the options "OpMachine" and "OpMachinePhase" of the
// model's option rows: their count (0 when the model has no such option),
// the keyword of value index and the address of its display text (null
// for an index outside the values).
int XAPI_GetMachineValueCount(const Cfg_DeviceOptionRow* rows);
LPCSTR XAPI_GetMachineValueName(const Cfg_DeviceOptionRow* rows, int index);
const WCHAR* XAPI_GetMachineValueText(const Cfg_DeviceOptionRow* rows, int index);
int XAPI_GetPhaseValueCount(const Cfg_DeviceOptionRow* rows);
LPCSTR XAPI_GetPhaseValueName(const Cfg_DeviceOptionRow* rows, int index);
const WCHAR* XAPI_GetPhaseValueText(const Cfg_DeviceOptionRow* rows, int index);

// The keyword of the value a device option block has chosen for
// "OpMachine" or "OpMachinePhase"; null when the model has no such option
// or the block's choice is not one of its values.
LPCSTR XAPI_GetCurrentMachine(const DMode_DeviceOptionBlock* block,
                              const Cfg_DeviceOptionRow* rows);
LPCSTR XAPI_GetCurrentPhase(const DMode_DeviceOptionBlock* block, const Cfg_DeviceOptionRow* rows);
// The position of a phase among the "OpMachinePhase" values; -1 without a
// phase name or when it is not one of them.
int XAPI_FindPhaseIndex(const Cfg_DeviceOptionRow* rows, LPCSTR phase);

// The "XAPIVersion" text of a machine of the MachineInfo table; null when
// the machine or its list is missing.
LPCSTR XAPI_FindVersionList(const Cfg_DeviceConfig* config, LPCSTR machine);
// Splits a list at its commas; each token, trimmed of blanks, is looked up
// among the interface version names (case ignored; an unknown name is 0).
// A missing or blank text is an empty list.
XAPI_VersionList XAPI_ParseVersionList(LPCSTR text);
// The version of a phase index: the first one when the list has one
// version or the index is below 0, else the one at the index; 0 when the
// list is empty or shorter.
double XAPI_PickVersion(const XAPI_VersionList& list, int index);
// 1 for versions newer than the first generations of the interface (all
// but 0, 3, 3.1, 3.3, 4 and 51.1): only these take the driver's own
// web-service account.
int XAPI_IsNewerApiVersion(double version);

// The version of a machine (value keyword of "OpMachine") in the phase
// given (value keyword of "OpMachinePhase", or null); 0 when the record or
// the machine name is missing, the machine has no list, or it is empty.
double XAPI_LookupApiVersion(const Cfg_DeviceConfig* config, const Cfg_DeviceOptionRow* rows,
                             LPCSTR machine, LPCSTR phase);
// The version of the machine and phase a device option block has chosen;
// 0 when the device has no web-service interface.
double XAPI_GetDeviceApiVersion(const Cfg_DeviceConfig* config,
                                const DMode_DeviceOptionBlock* block,
                                const Cfg_DeviceOptionRow* rows);
// 1 when a machine's "XAPIVersion" list has a version per phase (at least
// two entries); 0 for a shorter or missing list.
int XAPI_HasPhaseVersions(LPCSTR text);
