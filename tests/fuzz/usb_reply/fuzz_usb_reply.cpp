// The USB printer's status reply on any bytes: the reader builds the table
// (or refuses the reply), then every option and tray of the maps is asked of
// it. Answers must stay inside their fields, terminated; a refused reply or
// an unsupported model must leave the rows as they were.
#include <cstdint>
#include <cstring>
#include <iterator>

#include "ddproc/usb_status.h"

namespace {

const char* const kOptions[] = {
    "OpMachine",     "OpInTrayUnit",     "OpPunchKit",   "OpSaddleKit", "OpStaplerUnit",
    "OpStreamPunch", "OpCoverSheetUnit", "OpRingBinder", "OpZFoldUnit", "OpNothing"};
const char* const kTrays[] = {"InTray1", "InTray2",   "InTray3",      "InTray4", "InTray5",
                              "InTray6", "InTrayLCT", "InTrayManual", "InTray7"};

template <size_t N>
void CheckTerminated(const CHAR (&field)[N]) {
  if (strnlen(field, N) == N) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  UsbStatusTable* table = DDProc_ParseUsbStatusReply(data, size);
  if (table) {
    for (uint32_t i = 0; i < table->Count; ++i) {
      CheckTerminated(table->Records[i].Key);
      CheckTerminated(table->Records[i].Value);
      if (!table->Records[i].Key[0]) __builtin_trap();
    }
  }
  MibOptionAnswerRow options[std::size(kOptions)] = {};
  for (size_t i = 0; i < std::size(kOptions); ++i) {
    std::strcpy(options[i].OptionName, kOptions[i]);
    std::memset(options[i].Answer, 0x7F, sizeof options[i].Answer);
  }
  Bdc_TrayAnswerRow trays[std::size(kTrays)];
  std::memset(trays, 0x7F, sizeof trays);
  for (size_t i = 0; i < std::size(kTrays); ++i) {
    std::memset(trays[i].TrayName, 0, sizeof trays[i].TrayName);
    std::strcpy(trays[i].TrayName, kTrays[i]);
  }
  const int supported = DDProc_UsbIsSupportModel(table);
  const int optionsDone = DDProc_UsbOptionRequest(table, std::size(kOptions), options);
  const int traysDone = DDProc_UsbInputTrayStatus(table, std::size(kTrays), trays);
  if (optionsDone != supported || traysDone != supported) __builtin_trap();
  for (const MibOptionAnswerRow& row : options) {
    if (!supported && static_cast<BYTE>(row.Answer[0]) != 0x7F) __builtin_trap();
    if (supported) CheckTerminated(row.Answer);
  }
  for (const Bdc_TrayAnswerRow& row : trays) {
    if (!supported && row.State != 0x7F7F7F7F) __builtin_trap();
    if (!supported) continue;
    for (const auto* field : {&row.PaperSize, &row.Orientation, &row.MediaType, &row.Weight,
                              &row.Colour, &row.PrePunched})
      CheckTerminated(*field);
    if (row.State != 0 && row.State != 1) __builtin_trap();
  }
  char value[8];
  DDProc_UsbGetStatusValue(table, "MODEL", value, sizeof value);
  if (strnlen(value, sizeof value) == sizeof value) __builtin_trap();
  DDProc_DeletePrinterStatus_USB(table);
  return 0;
}
