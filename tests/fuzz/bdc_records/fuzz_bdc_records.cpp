// The converters of the device status library's records on any bytes. The
// input is a run of sections, each a kind byte, a count byte and that many
// records of the kind's size (the last one cut short by the end of the
// input is zero-padded); the records go into a session as a fetch would
// leave them, and every converter and copy runs over them into rows of the
// callers' sizes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "ddproc/bdc_conversion.h"
#include "ddproc/bdc_session.h"
#include "ddproc/bdc_status.h"
#include "platform/win_base.h"

namespace {

struct Kind {
  BdcList BdcSession::*list;  // null: a single answer
  HGLOBAL BdcSession::*answer;
  size_t size;
};

const Kind kKinds[] = {
    {&BdcSession::Options, nullptr, sizeof(BdcOptionRecord)},
    {&BdcSession::Finishers, nullptr, sizeof(BdcFinisherRecord)},
    {&BdcSession::Memory, nullptr, sizeof(BdcMemoryRecord)},
    {&BdcSession::InputTrays, nullptr, sizeof(BdcInputTrayRecordV2)},
    {&BdcSession::InputTrays, nullptr, sizeof(BdcInputTrayRecordV3)},
    {&BdcSession::EntryPaperNames, nullptr, sizeof(BdcEntryPaperNameRecord)},
    {&BdcSession::PaperProfiles, nullptr, sizeof(BdcPaperProfileRecord)},
    {&BdcSession::CustomPapers, nullptr, sizeof(BdcCustomPaperRecord)},
    {&BdcSession::ColorProfiles, nullptr, sizeof(BdcColorProfileRecord)},
    {&BdcSession::ToneCurves, nullptr, sizeof(BdcNamedValueRecord)},
    {&BdcSession::ColorConfigs, nullptr, sizeof(BdcNamedValueRecord)},
    {nullptr, &BdcSession::MediaPath, sizeof(BdcValueAnswer)},
};
constexpr int kDeviceNameKind = 12;

void FreeAll(BdcSession* s) {
  for (BdcList* list :
       {&s->Options, &s->Finishers, &s->Memory, &s->InputTrays, &s->EntryPaperNames,
        &s->PaperProfiles, &s->CustomPapers, &s->ColorProfiles, &s->ToneCurves, &s->ColorConfigs})
    if (list->Block) GlobalFree(list->Block);
  if (s->MediaPath) GlobalFree(s->MediaPath);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto session = std::make_unique<BdcSession>();
  std::memset(session.get(), 0, sizeof *session);
  size_t at = 0;
  while (at + 2 <= size) {
    const int kind = data[at] % (std::size(kKinds) + 1);
    const size_t count = data[at + 1];
    at += 2;
    if (kind == kDeviceNameKind) {
      const size_t n = std::min(size - at, sizeof session->DeviceName);
      std::memcpy(&session->DeviceName, data + at, n);
      at += n;
      continue;
    }
    const Kind& k = kKinds[kind];
    const size_t records = k.list ? count : 1;
    HGLOBAL block = GlobalAlloc(GHND, records * k.size);
    if (!block) break;
    const size_t n = std::min(size - at, records * k.size);
    std::memcpy(GlobalLock(block), data + at, n);
    at += n;
    if (k.list) {
      BdcList& list = session.get()->*k.list;
      if (list.Block) GlobalFree(list.Block);
      list = {block, static_cast<DWORD>(records)};
      if (k.list == &BdcSession::InputTrays)
        session->InputTrayVersion =
            k.size == sizeof(BdcInputTrayRecordV3) ? BDC_TRAY_RECORD_V3 : BDC_TRAY_RECORD_V2;
    } else {
      HGLOBAL& slot = session.get()->*k.answer;
      if (slot) GlobalFree(slot);
      slot = block;
    }
  }

  static const char* const kOptions[] = {"OpMachine",     "OpInTrayUnit", "OpPunchKit",
                                         "OpStaplerUnit", "OpZFoldUnit",  "OpRingBinder",
                                         "OpUnknown"};
  MibOptionAnswerRow options[std::size(kOptions)] = {};
  for (size_t i = 0; i < std::size(kOptions); ++i)
    std::strncpy(options[i].OptionName, kOptions[i], sizeof options[i].OptionName);
  Bdc_ConvertOptions(session.get(), static_cast<int>(std::size(options)), options);
  for (const MibOptionAnswerRow& row : options)
    if (std::memchr(row.Answer, 0, sizeof row.Answer) == nullptr) __builtin_trap();

  Bdc_TrayAnswerRow trays[6] = {};
  for (int i = 0; i < 6; ++i)
    std::memcpy(trays[i].TrayName, "InTray", 6), trays[i].TrayName[6] = char('1' + i);
  Bdc_ConvertTraysV2(6, trays, session.get());
  Bdc_ConvertTraysV3(6, trays, session.get());

  // The callers' tables are made once and cleared for each input: fresh
  // ones cost a mapping, page faults and their zero-filling every time,
  // most of what an input took. Each is a block of its own, so a write
  // past one is still caught.
  static Bdc_EntryPaperNameRow* const entries = new Bdc_EntryPaperNameRow[BDC_ENTRY_PAPER_ROOM];
  static Bdc_PaperProfileRow* const profiles = new Bdc_PaperProfileRow[BDC_PAPER_PROFILE_ROOM];
  static Bdc_ColorConfigRecord* const colour = new Bdc_ColorConfigRecord;
  std::memset(entries, 0, sizeof *entries * BDC_ENTRY_PAPER_ROOM);
  std::memset(profiles, 0, sizeof *profiles * BDC_PAPER_PROFILE_ROOM);
  std::memset(colour, 0, sizeof *colour);
  Bdc_CopyEntryPaperNames(session.get(), entries, BDC_ENTRY_PAPER_ROOM);
  Bdc_CopyPaperProfiles(session.get(), profiles, BDC_PAPER_PROFILE_ROOM);
  Bdc_CustomPaperRow custom[20] = {};
  Bdc_CopyCustomPapers(session.get(), custom, 20);
  Bdc_CopyColorProfiles(session.get(), colour);
  Bdc_CopyToneCurves(session.get(), colour);
  Bdc_CopyColorConfigs(session.get(), colour);
  if (colour->RgbSourceCount > BDC_PROFILE_NAME_ROOM ||
      colour->ToneCurveCount > BDC_TONE_CURVE_ROOM ||
      colour->ColorConfigCount > BDC_COLOR_CONFIG_ROOM)
    __builtin_trap();
  FreeAll(session.get());
  return 0;
}
