/*
 * Makes a job's host identifier and sends it to the rendering core. Udc_SendHostId runs
 * Udc_GetHostId, which joins a hardware part, from NetBIOS or a time-seeded generator, to a UTC
 * time part; it then stores the result under a mutex for Udc_GetLastHostId and sends it as an
 * escape. System entries are bound by name into a short-lived record that each user frees before
 * returning.
 */
#include "uicore/host_id.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/win_netbios.h"
#include "uicore/job_record.h"
#include "uicore/process_config.h"

namespace {

typedef UCHAR(WINAPI* PFN_Netbios)(NCB*);
typedef void(WINAPI* PFN_GetTime)(SYSTEMTIME*);

// The C library's linear congruential generator, as the identifier's
// random part was always made.
struct CRand {
  DWORD state;
  explicit CRand(DWORD start) : state(start) {}
  int Next() {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. From state 1 the new
    // state is 2745024, and its bits 16 to 30 give 41.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
};

// The current time in seconds since 1970, from the system clock.
DWORD SecondsNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const unsigned long long ticks =
      (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // FILETIME counts 100-nanosecond ticks from 1601; 11644473600 is the number of seconds from then
  // to 1970.
  return static_cast<DWORD>(ticks / 10000000ull - 11644473600ull);
}

void Widen(const char* text, WCHAR* out) {
  size_t i = 0;
  for (; text[i]; ++i) out[i] = static_cast<WCHAR>(static_cast<unsigned char>(text[i]));
  out[i] = 0;
}

}  // namespace

// A library or entry that isn't found leaves its field untouched, so only a zero-filled record
// shows it as null.
size_t Udc_BindNetLibs(Udc_NetLibBinding* binding, LPCWSTR notifyPath) {
  if (!binding) return sizeof(Udc_NetLibBinding);
  if (notifyPath) {
    binding->NotifyModule = LoadLibraryW(notifyPath);
    if (binding->NotifyModule)
      binding->BdcSetNotifyPrint = GetProcAddress(binding->NotifyModule, "BdcSetNotifyPrint");
  }
  binding->Kernel32 = LoadLibraryW(u"Kernel32.dll");
  if (binding->Kernel32) {
    binding->GetLocalTime = GetProcAddress(binding->Kernel32, "GetLocalTime");
    binding->GetSystemTime = GetProcAddress(binding->Kernel32, "GetSystemTime");
  }
  binding->NetApi32 = LoadLibraryW(u"netapi32.dll");
  if (binding->NetApi32) binding->Netbios = GetProcAddress(binding->NetApi32, "Netbios");
  return sizeof(Udc_NetLibBinding);
}

void Udc_FreeNetLibs(Udc_NetLibBinding* binding) {
  if (!binding) return;
  if (binding->NotifyModule) FreeLibrary(binding->NotifyModule);
  if (binding->Kernel32) FreeLibrary(binding->Kernel32);
  if (binding->NetApi32) FreeLibrary(binding->NetApi32);
  // Clearing drops entry pointers into released modules and makes a second call harmless.
  std::memset(binding, 0, sizeof *binding);
}

bool Udc_NetLibsReady(const Udc_NetLibBinding* binding) {
  return binding && binding->Netbios && binding->GetLocalTime;
}

UCHAR Udc_CallNetbios(const Udc_NetLibBinding* binding, NCB* ncb) {
  // 0 equals NRC_GOODRET, so a caller must check Udc_NetLibsReady first to tell an absent entry
  // from success.
  if (!binding || !binding->Netbios) return 0;
  return reinterpret_cast<PFN_Netbios>(binding->Netbios)(ncb);
}

void Udc_CallGetSystemTime(const Udc_NetLibBinding* binding, SYSTEMTIME* time) {
  if (binding && binding->GetSystemTime)
    reinterpret_cast<PFN_GetTime>(binding->GetSystemTime)(time);
}

// The buffer needs room for 13 characters; it is written only when 1 is returned.
int Udc_GetNetbiosAddress(WCHAR* buffer) {
  Udc_NetLibBinding binding{};
  Udc_BindNetLibs(&binding, nullptr);
  int found = 0;
  if (Udc_NetLibsReady(&binding)) {
    LANA_ENUM lanas{};
    NCB ncb{};
    ncb.ncb_command = NCBENUM;
    ncb.ncb_buffer = reinterpret_cast<UCHAR*>(&lanas);
    ncb.ncb_length = sizeof lanas;
    if (Udc_CallNetbios(&binding, &ncb) == NRC_GOODRET) {
      const int count = lanas.length;
      // Ascending adapter numbers.
      for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && lanas.lana[j - 1] > lanas.lana[j]; --j) {
          // Insertion sort by swaps: 3, 0, 1 becomes 0, 3, 1 and then 0, 1, 3.
          const UCHAR t = lanas.lana[j];
          lanas.lana[j] = lanas.lana[j - 1];
          lanas.lana[j - 1] = t;
        }
      for (int i = 0; i < count && !found; ++i) {
        // The block is reused for every command, so it is cleared to keep old fields out of the
        // next one. An adapter must be reset before it takes other commands.
        std::memset(&ncb, 0, sizeof ncb);
        ncb.ncb_command = NCBRESET;
        ncb.ncb_lana_num = lanas.lana[i];
        if (Udc_CallNetbios(&binding, &ncb) != NRC_GOODRET) break;
        UCHAR status[600] = {};
        std::memset(&ncb, 0, sizeof ncb);
        ncb.ncb_command = NCBASTAT;
        ncb.ncb_lana_num = lanas.lana[i];
        // The name field is 16 characters, padded with blanks and without a NUL; "*" asks for the
        // local adapter's own status.
        std::memcpy(ncb.ncb_callname, "*               ", NCBNAMSZ);
        ncb.ncb_buffer = status;
        ncb.ncb_length = sizeof status;
        // Unlike a failed reset, a failed status request only moves on to the next adapter.
        if (Udc_CallNetbios(&binding, &ncb) != NRC_GOODRET) continue;
        char text[32];
        // The status data begins with the six address bytes: 00 1A 2B 3C 4D 5E gives
        // "001A2B3C4D5E".
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", status[0], status[1],
                      status[2], status[3], status[4], status[5]);
        Widen(text, buffer);
        found = 1;
      }
    }
  }
  Udc_FreeNetLibs(&binding);
  return found;
}

void Udc_MakeRandomHostPart(WCHAR* buffer) {
  CRand generator(SecondsNow());
  char text[32];
  // Next() gives at most 0x7FFF, so the first two of the six digits are 00; 41 gives
  // "ACDE48000029". Calls within the same second give the same text.
  std::snprintf(text, sizeof text, "ACDE48%06X", generator.Next());
  Widen(text, buffer);
}

// The time part needs only a clock: made whether NetBIOS is there or not.
int Udc_FormatUtcTimePart(WCHAR* buffer) {
  Udc_NetLibBinding binding{};
  Udc_BindNetLibs(&binding, nullptr);
  SYSTEMTIME now{};
  if (binding.GetSystemTime)
    Udc_CallGetSystemTime(&binding, &now);
  else
    GetSystemTime(&now);
  Udc_FreeNetLibs(&binding);
  // A real month is 1 to 12, so 0 means the clock left the record unfilled.
  if (now.wMonth == 0) return 0;
  char text[32];
  // 12 March, 14:05:09.250 gives "030C0E050900FA"; the year is not included.
  std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%04X", now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond, now.wMilliseconds);
  text[UDC_HOST_TIME_CHARS] = 0;
  Widen(text, buffer);
  return 1;
}

int Udc_GetHostId(WCHAR* buffer, size_t length) {
  if (!buffer) return 0;
  WCHAR id[UDC_HOST_ID_CHARS + 1] = {};
  // NetBIOS is asked only when netapi32.dll is not yet loaded in this process.
  if (GetModuleHandleW(u"netapi32.dll") || !Udc_GetNetbiosAddress(id)) Udc_MakeRandomHostPart(id);
  // Must follow the hardware part, whose closing NUL at index 12 is overwritten here.
  if (!Udc_FormatUtcTimePart(id + UDC_HOST_HARDWARE_CHARS)) return 0;
  // The length excludes the NUL: 12 yields just the hardware part and writes 13 characters.
  const size_t n = length < UDC_HOST_ID_CHARS ? length : UDC_HOST_ID_CHARS;
  std::memcpy(buffer, id, n * sizeof(WCHAR));
  buffer[n] = 0;
  return 1;
}

namespace {

// The host identifier of the last document start, ANSI.
std::mutex g_hostIdMutex;
char g_hostId[RDR_ESC_HOST_ID_SIZE] = {};

}  // namespace

void Udc_SendHostId(HDC dc) {
  WCHAR wide[UDC_HOST_ID_CHARS + 1] = {};
  Udc_ProcessConfig* process = Udc_GetProcessConfig();
  int made;
  // The critical section may be entered only once it has been set up.
  if (process->DeviceQueryLockReady) {
    EnterCriticalSection(&process->DeviceQueryLock);
    made = Udc_GetHostId(wide, UDC_HOST_ID_CHARS);
    LeaveCriticalSection(&process->DeviceQueryLock);
  } else {
    made = Udc_GetHostId(wide, UDC_HOST_ID_CHARS);
  }
  // On failure the previously stored identifier stays in place.
  if (!made) return;
  char ansi[RDR_ESC_HOST_ID_SIZE] = {};
  if (WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, RDR_ESC_HOST_ID_SIZE, nullptr, nullptr) <= 0)
    return;
  ansi[RDR_ESC_HOST_ID_SIZE - 1] = 0;
  {
    // The mutex covers only the copy and is released before the escape is sent.
    std::lock_guard lock(g_hostIdMutex);
    std::memcpy(g_hostId, ansi, sizeof g_hostId);
  }
  Udc_Escape(dc, RDR_ESC_HOST_ID, ansi, RDR_ESC_HOST_ID_SIZE);
}

void Udc_GetLastHostId(char (&hostId)[27]) {
  std::lock_guard lock(g_hostIdMutex);
  std::memcpy(hostId, g_hostId, sizeof hostId);
}
