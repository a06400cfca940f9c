/*
 * Keeps two device answers in one record so that later sessions can be filled without asking the
 * device again. A session is first configured by XAPI_CacheDeviceInfo, through XAPI_SessionOpen,
 * and can then take its capability from XAPI_CacheAuthCapability. Each answer has its own flag,
 * set after a successful request, so a failure is not kept and the next call asks again.
 */
#include "uiproc/devcomm/answer_cache.h"

#include <cstring>

#include "platform/win_base.h"

DLLEXPORT LPVOID WINAPI XAPICom_Create(void) {
  auto* cache = static_cast<XAPICom*>(GlobalAlloc(GPTR, sizeof(XAPICom)));
  if (!cache) return nullptr;
  cache->cbSize = sizeof(XAPICom);
  cache->nDeviceInfoSlot = offsetof(XAPICom, DeviceInfo);
  cache->nCapabilitySlot = offsetof(XAPICom, Capability);
  return cache;
}

DLLEXPORT int WINAPI XAPICom_Delete(LPVOID cache) {
  if (!cache) return 0;
  GlobalFree(cache);
  return 1;
}

void XAPICom_Clear(XAPICom* cache) {
  if (!cache) return;
  cache->bDeviceInfo = 0;
  cache->bCapability = 0;
  cache->bSilent = 0;
}

int XAPI_CacheDeviceInfo(XAPICom* cache, XapiSession* session, const CHAR* host) {
  if (!session) return 0;
  // The cache does not record which host answered, so one cache must serve one device; the session
  // still gets the caller's host.
  if (cache && cache->bDeviceInfo) {
    std::memset(session->szHost, 0, sizeof session->szHost);
    if (host) std::memcpy(session->szHost, host, strnlen(host, XAPI_HOST_CHARS));
    session->DeviceInfo = cache->DeviceInfo;
    session->nPort = session->DeviceInfo.nPort;
    session->byAccessFlag = session->DeviceInfo.byAccessFlag;
    return 1;
  }
  if (!XAPI_SessionConfigure(session, host, XAPI_DEFAULT_PORT, 0)) return 0;
  if (cache) {
    cache->DeviceInfo = session->DeviceInfo;
    cache->bDeviceInfo = 1;
  }
  return 1;
}

int XAPI_CacheAuthCapability(XAPICom* cache, XapiSession* session) {
  if (!session) return 0;
  // A hit returns without connecting the session, so success here does not mean that a connection
  // is open.
  if (cache && cache->bCapability) {
    session->Capability = cache->Capability;
    return 1;
  }
  if (!XAPI_SessionConnect(session)) return 0;
  if (!XAPI_SessionGetAuthCapability(session)) return 0;
  if (cache) {
    cache->Capability = session->Capability;
    cache->bCapability = 1;
  }
  return 1;
}

XapiSession* XAPI_SessionOpen(double deviceVersion, void* answerCache, const CHAR* host) {
  if (deviceVersion == 0) return nullptr;
  XapiSession* session = XAPI_SessionCreate();
  if (!session) return nullptr;
  session->dVersion = deviceVersion;
  if (!XAPI_CacheDeviceInfo(static_cast<XAPICom*>(answerCache), session, host)) {
    XAPI_Cleanup(session);
    return nullptr;
  }
  return session;
}
