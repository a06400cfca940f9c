// Fuzz target: the device description file QUARTEND.KPD, through the
// builders both sides share (configuration record, device options, media
// types, default paper, cipher keys and settings, version texts) reading it
// in memory, then as the file beside the program through the rendering
// core's configuration and colour-setting commands. The user-interface
// library's whole start-up load has a target of its own (ui_startup).
#include <cstddef>
#include <cstdint>

#include "common/crypt/cipher.h"
#include "common/crypt/library_cipher.h"
#include "common/device_config.h"
#include "common/device_options.h"
#include "common/devmode_records.h"
#include "common/media_type_list.h"
#include "common/model_defaults.h"
#include "common/version_strings.h"
#include "render/device/render_config.h"
#include "tests/fuzz/support/fuzz_support.h"

namespace {

void ReadInMemory(const uint8_t* data, size_t size) {
  Kpd_File* file = quarten_fuzz::OpenKpdImage(data, size);
  if (!file) return;
  if (Cfg_DeviceConfig* config = Kpd_BuildDeviceConfig(file)) {
    DMode_DeviceOptionBlock defaults = {};
    Cfg_FreeDeviceOptionList(Kpd_BuildDeviceOptionList(file, config, &defaults));
    Cfg_FreeMediaTypeList(Kpd_BuildMediaTypeList(file, config));
    DWORD paperId = 0;
    Kpd_GetPaperSizeRecord(file, config, nullptr, &paperId, nullptr);
    Cfg_FreeDeviceConfig(config);
  }
  Crypt_ResetKeyTables();
  Crypt_LoadKeyTables(file);
  Crypt_ResetEncryptionConfig();
  Crypt_LoadEncryptionConfig(file);
  Ver_ResetTexts();
  Ver_LoadVersionSection(file);
  Kpd_CloseFile(file);
}

void ReadAsInstalled(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    quarten_fuzz::PlaceProgramIn(quarten_fuzz::WorkDriverDir());
    return quarten_fuzz::WorkDriverDir() + "/QUARTEND.KPD";
  }();
  if (!quarten_fuzz::WriteFile(path, data, size)) return;
  if (Rdr_AcquireConfig()) {
    Rdr_ColorSettingCommand* commands = nullptr;
    Rdr_LoadColorSettingCommands(&commands);
    Rdr_FreeColorSettingCommands(&commands);
    Rdr_ReleaseConfig();
  }
  Rdr_ResetConfigDefaults();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quarten_fuzz::StateRoot();
  ReadInMemory(data, size);
  ReadAsInstalled(data, size);
  return 0;
}
