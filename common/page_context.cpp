#include "common/page_context.h"

#include "platform/win_user.h"

namespace {
const Ui_PageContext* Context(const void* context) {
  return static_cast<const Ui_PageContext*>(context);
}
}  // namespace

Ui_PageState* Ui_GetPageState(const void* context) {
  return context ? Context(context)->PageState : nullptr;
}
DMode_DeviceOptionBlock* Ui_GetDeviceSettings(const void* context) {
  return context ? Context(context)->DeviceOptions : nullptr;
}
int Ui_GetSessionReadyFlag(const void* context) {
  return context ? Context(context)->SessionReady : 0;
}
int Ui_IsNativeSession(const void* context) {
  return context ? Context(context)->NativeSession : 0;
}
HANDLE Ui_GetPrinterHandle(const void* context) {
  return context ? Context(context)->hPrinter : nullptr;
}
const Cfg_DeviceConfig* Ui_GetPageConfig(const void* context) {
  return context ? Context(context)->Config : nullptr;
}
OEMDEV* Ui_GetPrivateDevMode(const void* context) {
  return context ? Context(context)->PrivateDevMode : nullptr;
}

const Ui_PageContext* Ui_GetPageContext(HWND window) {
  return window ? reinterpret_cast<const Ui_PageContext*>(GetWindowLongPtrW(window, DWLP_USER))
                : nullptr;
}
