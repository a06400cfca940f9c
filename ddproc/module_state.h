// What QUARTEND keeps process-wide from attach to detach: its own module
// handle, the dialog-template library QUARTENS, and the model's
// configuration record and media-type list built from QUARTEND.KPD beside
// it. Written only while the library attaches or detaches.
#pragma once

#include "common/device_config.h"
#include "common/media_type_list.h"
#include "platform/win_types.h"

#define DDPROC_OWN_FILE_NAME u"QUARTEND.DLL"
#define DDPROC_DIALOG_LIB_FILE_NAME u"QUARTENS.DLL"
#define DDPROC_FONT_LIB_FILE_NAME u"QUARTENF.DLL"
#define DDPROC_UI_LIB_FILE_NAME u"QUARTENU.DLL"
#define DDPROC_MODEL_FILE_NAME u"QUARTEND.KPD"

struct DDProc_ModuleState {
  HINSTANCE Module;
  HINSTANCE DialogLib;       // null when QUARTENS did not load
  Cfg_DeviceConfig* Config;  // null without a readable model file
  Cfg_MediaTypeList* MediaTypes;
};

DDProc_ModuleState& DDProc_GetModuleState(void);
// The model's configuration record, null when the library has none: callers
// then treat the model as one without any feature.
const Cfg_DeviceConfig* DDProc_GetDeviceConfig(void);
