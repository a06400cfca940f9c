// Stand-in for the middle-server login: nobody signs in.
#include "uiproc/devcomm/middle_server_entry_stand_in.h"

int Auth_MiddleServerEntry(const void*, HWND, OEMDEV*, DMode_DeviceOptionBlock*, HANDLE, void*,
                           Ui_PageState*) {
  return 2;
}
