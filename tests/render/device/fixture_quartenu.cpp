// Stand-in for the user-interface library's exports that the rendering core
// binds by name: the default input paper keyword, and a device capability
// answer with a paper list that holds two spooler forms.
#include <cstring>

#include "common/devmode_records.h"
#include "common/kpd_reader.h"
#include "platform/win_base.h"
#include "platform/win_devmode.h"

extern "C" {

DLLEXPORT int WINAPI Prc_GetDefaultInPaperKey(LPSTR key, int length, Kpd_File* file) {
  (void)file;
  static const char kKey[] = "A3";
  if (key && length > 0) lstrcpynA(key, kKey, length);
  return static_cast<int>(sizeof kKey);
}

// DC_PAPERS (2): 16-bit ids; DC_PAPERSIZE (3): pairs of 32-bit values in
// tenths of a millimetre. Form 0x1002 is listed by id but has no size
// entry, so only the first two entries pair up.
DLLEXPORT LONG WINAPI Prc_DeviceCapabilities(DEVMODEW* devmode, OEMDEV* oemdev,
                                             DMode_DeviceSettings* settings, LPVOID context,
                                             WORD index, LPVOID output, HANDLE printer) {
  (void)devmode;
  (void)oemdev;
  (void)settings;
  (void)context;
  (void)printer;
  static const WORD kIds[] = {9, 0x1001, 0x1002};
  static const LONG kSizes[] = {2100, 2970, 1200, 1800};
  if (index == 2) {
    if (output) std::memcpy(output, kIds, sizeof kIds);
    return 3;
  }
  if (index == 3) {
    if (output) std::memcpy(output, kSizes, sizeof kSizes);
    return 2;
  }
  return -1;
}

}  // extern "C"
