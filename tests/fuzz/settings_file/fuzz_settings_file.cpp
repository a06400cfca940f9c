// Fuzz target: a settings file as users trade them, through every reader of
// the settings text. The bytes are read as a file (UTF-8) and as a preset
// blob (UTF-16); each text that parses is read into a header and into the
// private settings in both forms, written back and serialised. The first
// byte also chooses the model switches and the restore flags; the length,
// whether the whole settings section is written back too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_reset.h"
#include "platform/win_base.h"
#include "tests/fuzz/support/fuzz_support.h"
#include "uiproc/easyset/oemdev_section.h"
#include "uiproc/easyset/settings_header.h"
#include "uiproc/easyset/settings_text.h"
#include "uiproc/framework/loaded_config.h"

namespace {

Cfg_DeviceConfig* Config() {
  static Cfg_DeviceConfig* config = [] {
    quarten_fuzz::StateRoot();
    Cfg_DeviceConfig* c = Kpd_BuildDeviceConfig(nullptr);
    Ui_SetLoadedConfig(c, nullptr);
    return c;
  }();
  return config;
}

void ReadEverything(SetFile_Text* text, uint8_t choice, bool writeBack) {
  SetFile_Header header = {};
  EasySet_NameRow entry = {};
  std::memcpy(entry.Name, u"Entry", sizeof(u"Entry"));
  int fromEntry = 0;
  SetFile_ReadHeader(text, (choice & 0x40) ? &entry : nullptr, &header, &fromEntry);

  auto oemdev = std::make_unique<OEMDEV>();
  DMode_CopyDefaultOemDev(oemdev.get());
  BYTE flags[SETFILE_RESTORE_FLAG_COUNT] = {};
  for (int i = 0; i < SETFILE_RESTORE_FLAG_COUNT; ++i) flags[i] = (choice >> (i % 3)) & 1;
  Cfg_FixSettingList fixed = {};
  fixed.Count = 1;
  std::strcpy(fixed.Names[0], "SelectColor");
  SetFile_OEMDevSection(text, oemdev.get(), SETFILE_READ, SETFILE_MODE_SETTINGS, nullptr, nullptr);
  SetFile_ReadOEMDev(text, oemdev.get(), flags, (choice & 0x80) ? &fixed : nullptr);

  // Writing back replaces lines of the fuzzed text in place; the whole
  // section only now and then, as it costs far more than reading it.
  SetFile_WriteHeader(text, &header);
  if (writeBack)
    SetFile_OEMDevSection(text, oemdev.get(), SETFILE_WRITE, choice >> 7, nullptr, nullptr);
  DWORD bytes = 0;
  if (void* block = SetFile_Serialize(text, &bytes)) LocalFree(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Cfg_DeviceConfig* config = Config();
  uint8_t choice = size ? data[0] : 0;
  bool writeBack = size % 16 == 0;
  config->ImageShiftType = (choice & 0x02) ? 2 : 1;
  config->Dlg_ColorAdjust = (choice & 0x04) ? 1 : 0;
  config->Dlg_ColorAdjust_Type = (choice & 0x04) ? 2 : 1;
  config->MediaTypeDetail = (choice & 0x08) ? 1 : 0;
  config->PaperSourceTraySetting = (choice & 0x10) ? 1 : 0;
  config->CopyProtect = (choice & 0x20) ? 2 : 0;

  if (SetFile_Text* text = SetFile_ParseFileBytes(data, size)) {
    ReadEverything(text, choice, writeBack);
    SetFile_Free(text);
  }
  if (SetFile_Text* blob = SetFile_ParseBuffer(data, size)) {
    ReadEverything(blob, choice, writeBack);
    SetFile_Free(blob);
  }
  return 0;
}
