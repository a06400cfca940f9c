// The device's answers for one print job: the configuration answer and the
// authentication capability, asked of the device once however many
// print-start calls the job makes. The user-interface core makes one cache
// per job (and one per property sheet) and hands it to every device call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"
#include "uiproc/devcomm/web_service_client.h"

#pragma pack(push, 1)
struct XAPICom {
  DWORD cbSize;                   // 0: sizeof(XAPICom)
  int32_t bDeviceInfo;            // 4: DeviceInfo holds the device's answer
  uint32_t nDeviceInfoSlot;       // 8: where DeviceInfo lies, from the record's start
  int32_t bCapability;            // 12: Capability holds the device's answer
  uint32_t nCapabilitySlot;       // 16: where Capability lies, from the record's start
  int32_t bSilent;                // 20: a print start of this job found the device silent
  XapiDeviceInfo DeviceInfo;      // 24
  XapiAuthCapability Capability;  // 368
};
#pragma pack(pop)
static_assert(sizeof(XAPICom) == 1176 && offsetof(XAPICom, bDeviceInfo) == 4 &&
              offsetof(XAPICom, nDeviceInfoSlot) == 8 && offsetof(XAPICom, bCapability) == 12 &&
              offsetof(XAPICom, nCapabilitySlot) == 16 && offsetof(XAPICom, bSilent) == 20 &&
              offsetof(XAPICom, DeviceInfo) == 24 && offsetof(XAPICom, Capability) == 368);

// A zero-filled cache with its size and the two area slots, or null when
// memory fails. The record crosses libraries, so its slots hold the areas'
// offsets rather than live pointers.
DLLEXPORT LPVOID WINAPI XAPICom_Create(void);
// Frees it: 1, or 0 for null.
DLLEXPORT int WINAPI XAPICom_Delete(LPVOID cache);
// Forgets both answers and the silence, so that the device is asked afresh.
void XAPICom_Clear(XAPICom* cache);

// The session's device information from the cache (host, port and flag
// taken over), or asked now with the default port and flag and kept. 1 when
// the session has it.
int XAPI_CacheDeviceInfo(XAPICom* cache, XapiSession* session, const CHAR* host);
// The session's capability from the cache, or asked now (the session
// connects first) and kept. 1 when the session has it.
int XAPI_CacheAuthCapability(XAPICom* cache, XapiSession* session);

// A configured session for a device of that interface version (0: none),
// or null; a session that fails is cleaned up. The device information
// comes through the answer cache (an XAPICom, or null to ask the device).
XapiSession* XAPI_SessionOpen(double deviceVersion, void* answerCache, const CHAR* host);
