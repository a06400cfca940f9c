// Device status exports over QUARTENB sessions.
#include "ddproc/bdc_status.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "ddproc/bdc_conversion.h"
#include "ddproc/module_state.h"
#include "platform/win_base.h"

namespace {

// Profile kinds of the colour profile records, and the list of the record
// each goes into.
struct ProfileListRow {
  // A record belongs to a list only when both type and colour space match.
  int32_t type;
  int32_t colorSpace;
  // Pointers to members let one loop fill three different lists; count and names in a row must
  // belong to the same list.
  int32_t Bdc_ColorConfigRecord::*count;
  Bdc_ProfileName (Bdc_ColorConfigRecord::*names)[BDC_PROFILE_NAME_ROOM];
};
// No two rows share a pair, so their order does not matter. A record of type 4 and space 6 goes to
// the device links, while type 3 with space 6 matches no row and is left out.
const ProfileListRow kProfileLists[] = {
    {1, 6, &Bdc_ColorConfigRecord::RgbSourceCount, &Bdc_ColorConfigRecord::RgbSources},
    {4, 6, &Bdc_ColorConfigRecord::DeviceLinkCount, &Bdc_ColorConfigRecord::DeviceLinks},
    {3, 0, &Bdc_ColorConfigRecord::OutputCount, &Bdc_ColorConfigRecord::Outputs},
};

// A session closed when the export returns.
class DeviceSession {
 public:
  // A failed opening leaves a null session instead of throwing, so each user tests get() before
  // fetching.
  DeviceSession(LPCSTR address, LPCSTR community)
      : session_(Bdc_OpenDeviceSession(address, community)) {}
  ~DeviceSession() { Bdc_CloseSession(session_); }
  // A copy would hold the same pointer, and the session would be closed twice.
  DeviceSession(const DeviceSession&) = delete;
  DeviceSession& operator=(const DeviceSession&) = delete;
  BdcSession* get() const { return session_; }

 private:
  BdcSession* session_;
};

// Reads one integer switch of the current model. Without a configuration the switch counts as off,
// so steps that depend on it are skipped.
bool ModelSwitch(int32_t Cfg_DeviceConfig::*field) {
  const Cfg_DeviceConfig* config = DDProc_GetDeviceConfig();
  return config && config->*field;
}

// ---- the steps of the colour configuration ----
void CopyToneCurveDefault(const BdcSession* s, Bdc_ColorConfigRecord* r) {
  // This and the following copies use the answer without a null check. They may run only after the
  // matching fetch returned 1 on the same session, as kColorSteps pairs them.
  Bdc_CopyField(r->ToneCurveDefault, Bdc_Answer<BdcToneCurveDefault>(s->ToneCurveDefault)->Text);
}
void CopyColorDefaults(const BdcSession* s, Bdc_ColorConfigRecord* r) {
  const BdcColorDefaults* answer = Bdc_Answer<BdcColorDefaults>(s->ColorDefaults);
  std::copy(std::begin(answer->Values), std::end(answer->Values), r->ColorDefaults);
}
void CopyDeviceLink(const BdcSession* s, Bdc_ColorConfigRecord* r) {
  const BdcDeviceLink* answer = Bdc_Answer<BdcDeviceLink>(s->DeviceLink);
  // The loop runs over the texts of the answer, so the record needs at least as many
  // DeviceLinkTexts.
  for (size_t i = 0; i < std::size(answer->Texts); ++i)
    Bdc_CopyField(r->DeviceLinkTexts[i], answer->Texts[i]);
}
void CopyRgbDefault(const BdcSession* s, Bdc_ColorConfigRecord* r) {
  const BdcRgbDefaultProfile* answer = Bdc_Answer<BdcRgbDefaultProfile>(s->RgbDefault);
  Bdc_CopyField(r->RgbDefaultName, answer->Name);
  std::copy(std::begin(answer->Values), std::end(answer->Values), r->RgbDefaultValues);
}
void CopyDestinationDefault(const BdcSession* s, Bdc_ColorConfigRecord* r) {
  Bdc_CopyField(r->DestinationDefault, Bdc_Answer<BdcProfileText>(s->DestinationDefault)->Text);
}
void CopyColorConfigDefault(const BdcSession* s, Bdc_ColorConfigRecord* r) {
  Bdc_CopyField(r->ColorConfigDefault, Bdc_Answer<BdcProfileText>(s->ColorConfigDefault)->Text);
}
void CopyEngineScreen(const BdcSession* s, Bdc_ColorConfigRecord* r) {
  const BdcEngineScreen* answer = Bdc_Answer<BdcEngineScreen>(s->EngineScreen);
  std::copy(std::begin(answer->Values), std::end(answer->Values), r->EngineScreen);
}

// One part of the colour configuration. The fetch must fill the session field that the copy reads;
// a mismatched pair would make the single-answer copies read a null answer.
struct ColorStep {
  int32_t Cfg_DeviceConfig::*modelSwitch;  // null: always
  int (*fetch)(BdcSession*);
  void (*copy)(const BdcSession*, Bdc_ColorConfigRecord*);
};
// Steps run in table order and the first failure stops the rest, so the order decides which parts
// of the record are filled by then.
const ColorStep kColorSteps[] = {
    {nullptr, Bdc_FetchToneCurveDefault, CopyToneCurveDefault},
    {nullptr, Bdc_FetchColorDefaults, CopyColorDefaults},
    {&Cfg_DeviceConfig::CCD_RGBDevLink, Bdc_FetchDeviceLink, CopyDeviceLink},
    {nullptr, Bdc_FetchRgbDefault, CopyRgbDefault},
    {nullptr, Bdc_FetchDestinationDefault, CopyDestinationDefault},
    {&Cfg_DeviceConfig::EntryColorConf, Bdc_FetchColorConfigDefault, CopyColorConfigDefault},
    {nullptr, Bdc_FetchColorProfiles, Bdc_CopyColorProfiles},
    {nullptr, Bdc_FetchToneCurves, Bdc_CopyToneCurves},
    {&Cfg_DeviceConfig::EntryColorConf, Bdc_FetchColorConfigs, Bdc_CopyColorConfigs},
    {nullptr, Bdc_FetchEngineScreen, CopyEngineScreen},
};

// One export that fills rows from one list: the session, the fetch and the
// copy; a failed fetch answers no rows.
template <typename Row>
int ListStatus(LPCSTR address, int* count, Row* rows, int room, LPCSTR community,
               int (*fetch)(BdcSession*), int (*copy)(const BdcSession*, Row*, int)) {
  // Only a missing address sets the last error; a null count or rows answers 0 without touching
  // it.
  if (!address) SetLastError(ERROR_INVALID_PARAMETER);
  if (!address || !count || !rows) return 0;
  DeviceSession session(address, community);
  if (!session.get()) return 0;
  *count = fetch(session.get()) ? copy(session.get(), rows, room) : 0;
  // The result says that the session opened, not that rows came: a failed fetch and an empty list
  // both give 1 with a count of 0.
  return 1;
}

}  // namespace

// ---- copies ----

int Bdc_CopyEntryPaperNames(const BdcSession* session, Bdc_EntryPaperNameRow* rows, int room) {
  const BdcEntryPaperNameRecord* records =
      Bdc_ListRecords<BdcEntryPaperNameRecord>(session->EntryPaperNames);
  const Bdc_CodeTables& t = Bdc_GetCodeTables();
  int written = 0;
  // An empty list has null records, which ends the loop before the first access.
  for (DWORD i = 0; records && i < session->EntryPaperNames.Count && written < room; ++i) {
    const BdcEntryPaperNameRecord& record = records[i];
    // The name is cut to the row's field before it is compared, so names that differ only beyond
    // that length count as the same.
    Bdc_EntryPaperNameRow candidate = {};
    Bdc_CopyField(candidate.Name, record.Name);
    // Only rows already written are searched, so the first record of a name wins: names A, B, A
    // give two rows, and the third record's codes are dropped.
    const bool seen = std::any_of(rows, rows + written, [&](const Bdc_EntryPaperNameRow& row) {
      return lstrcmpW(row.Name, candidate.Name) == 0;
    });
    if (seen) continue;
    // The row is taken only after the duplicate check, so repeated names use up no room.
    Bdc_EntryPaperNameRow& row = rows[written++];
    std::snprintf(row.Number, sizeof row.Number, "%d", record.Number);
    std::memcpy(row.Name, candidate.Name, sizeof row.Name);
    Bdc_PutKeyword(row.MediaType, Bdc_FindKeyword(t.EntryMediaTypes, record.MediaType));
    Bdc_PutKeyword(row.Weight, Bdc_FindKeyword(t.Weights, record.Weight));
    Bdc_PutKeyword(row.Colour, Bdc_FindKeyword(t.Colours, record.Colour));
    Bdc_PutKeyword(row.PrePunched, Bdc_FindKeyword(t.PrePunched, record.PrePunched));
  }
  return written;
}

int Bdc_CopyPaperProfiles(const BdcSession* session, Bdc_PaperProfileRow* rows, int room) {
  const BdcPaperProfileRecord* records =
      Bdc_ListRecords<BdcPaperProfileRecord>(session->PaperProfiles);
  const Bdc_CodeTables& t = Bdc_GetCodeTables();
  int written = 0;
  for (DWORD i = 0; records && i < session->PaperProfiles.Count && written < room; ++i) {
    const BdcPaperProfileRecord& record = records[i];
    Bdc_PaperProfileRow& row = rows[written++];
    // Bdc_PutKeyword writes nothing for a null keyword. Clearing the row first is what makes an
    // unknown code an empty text instead of leftover caller data.
    std::memset(&row, 0, sizeof row);
    row.Number = record.Number;
    Bdc_CopyField(row.Name, record.Name);
    // The codes at 148 and 140 name nothing in this model: both stay empty.
    Bdc_PutKeyword(row.Weight, Bdc_FindKeyword(t.Weights, record.Weight));
    Bdc_PutKeyword(row.Colour, Bdc_FindKeyword(t.Colours, record.Colour));
    Bdc_PutKeyword(row.PrePunched, Bdc_FindKeyword(t.PrePunched, record.PrePunched));
    Bdc_PutKeyword(row.PaperSize, Bdc_FindKeyword(t.PaperSizes, record.PaperSize));
    row.Value164 = record.Value164;
    row.Value160 = record.Value160;
  }
  return written;
}

int Bdc_CopyCustomPapers(const BdcSession* session, Bdc_CustomPaperRow* rows, int room) {
  const BdcCustomPaperRecord* records =
      Bdc_ListRecords<BdcCustomPaperRecord>(session->CustomPapers);
  int written = 0;
  for (DWORD i = 0; records && i < session->CustomPapers.Count && written < room; ++i) {
    const BdcCustomPaperRecord& record = records[i];
    Bdc_CustomPaperRow& row = rows[written++];
    // Clears whatever the caller's row held, including fields that are not assigned below.
    std::memset(&row, 0, sizeof row);
    Bdc_CopyField(row.Name, record.Name);
    row.Value136 = record.Value136;
    row.Value140 = record.Value140;
    row.Value4 = record.Value4;
  }
  return written;
}

void Bdc_CopyColorProfiles(const BdcSession* session, Bdc_ColorConfigRecord* record) {
  const BdcColorProfileRecord* records =
      Bdc_ListRecords<BdcColorProfileRecord>(session->ColorProfiles);
  // The counts are reset before the records are looked at, so a session without profiles gives
  // three empty lists rather than old counts.
  for (const ProfileListRow& list : kProfileLists) record->*list.count = 0;
  for (DWORD i = 0; records && i < session->ColorProfiles.Count; ++i) {
    for (const ProfileListRow& list : kProfileLists) {
      if (records[i].Type != list.type || records[i].ColorSpace != list.colorSpace) continue;
      int32_t& count = record->*list.count;
      // A full list drops further names while the scan goes on, since later records may belong to
      // another list. The count never passes BDC_PROFILE_NAME_ROOM.
      if (count < BDC_PROFILE_NAME_ROOM)
        Bdc_CopyField((record->*list.names)[count++], records[i].Name);
      break;
    }
  }
}

void Bdc_CopyToneCurves(const BdcSession* session, Bdc_ColorConfigRecord* record) {
  const BdcNamedValueRecord* records = Bdc_ListRecords<BdcNamedValueRecord>(session->ToneCurves);
  // The session's cap limits the list, but the record has its own room, so both are applied.
  // Entries of the record past the count keep their old content.
  const DWORD count = records ? std::min<DWORD>(session->ToneCurves.Count, BDC_TONE_CURVE_ROOM) : 0;
  record->ToneCurveCount = static_cast<int32_t>(count);
  for (DWORD i = 0; i < count; ++i) {
    record->ToneCurves[i].Value = records[i].Value;
    Bdc_CopyField(record->ToneCurves[i].Text, records[i].Text);
  }
}

void Bdc_CopyColorConfigs(const BdcSession* session, Bdc_ColorConfigRecord* record) {
  const BdcNamedValueRecord* records = Bdc_ListRecords<BdcNamedValueRecord>(session->ColorConfigs);
  // Bounded in the same way by the record's own room, independent of the cap used when fetching.
  const DWORD count =
      records ? std::min<DWORD>(session->ColorConfigs.Count, BDC_COLOR_CONFIG_ROOM) : 0;
  record->ColorConfigCount = static_cast<int32_t>(count);
  for (DWORD i = 0; i < count; ++i) {
    record->ColorConfigs[i].Value = records[i].Value;
    Bdc_CopyField(record->ColorConfigs[i].Text, records[i].Text);
  }
}

// ---- exports ----

DLLEXPORT int DDProc_EntryPaperNameStatus(LPCSTR address, int* count, Bdc_EntryPaperNameRow* rows,
                                          LPCSTR community) {
  // The room is fixed and *count is output only, so the caller must supply at least
  // BDC_ENTRY_PAPER_ROOM rows.
  return ListStatus(address, count, rows, BDC_ENTRY_PAPER_ROOM, community, Bdc_FetchEntryPaperNames,
                    Bdc_CopyEntryPaperNames);
}

DLLEXPORT int DDProc_PaperProFileStatus(LPCSTR address, int* count, Bdc_PaperProfileRow* rows,
                                        LPCSTR community) {
  return ListStatus(address, count, rows, BDC_PAPER_PROFILE_ROOM, community, Bdc_FetchPaperProfiles,
                    Bdc_CopyPaperProfiles);
}

DLLEXPORT int DDProc_InfinitePaperStatus(LPCSTR address, int* count, Bdc_CustomPaperRow* rows,
                                         LPCSTR community) {
  // Here *count is also an input: it gives the number of rows the caller has and is replaced by
  // the number written. A value of -3 becomes a room of 0; a null pointer is refused in
  // ListStatus.
  const int room = count ? std::max(*count, 0) : 0;
  return ListStatus(address, count, rows, room, community, Bdc_FetchCustomPapers,
                    Bdc_CopyCustomPapers);
}

DLLEXPORT int DDProc_FBPostCardStatus(LPCSTR address, LPCSTR community) {
  if (!address) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DeviceSession session(address, community);
  // A device that cannot be reached or does not answer gives the same 0 as one whose value is not
  // 2.
  if (!session.get() || !Bdc_FetchFullBleed(session.get())) return 0;
  return Bdc_Answer<BdcValueAnswer>(session.get()->FullBleed)->Value == 2 ? 1 : 0;
}

DLLEXPORT int DDProc_ColorConfigStatus(LPCSTR address, Bdc_ColorConfigRecord* record,
                                       LPCSTR community) {
  if (!address || !record) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  for (const ColorStep& step : kColorSteps) {
    // A skipped step is no failure, and its fields in the record keep what the caller put there.
    if (step.modelSwitch && !ModelSwitch(step.modelSwitch)) continue;
    // Each step opens a session of its own, which closes at the end of the iteration. With all
    // three model switches on that makes ten sessions, one after another.
    DeviceSession session(address, community);
    // Parts copied by earlier steps stay in the record when a later one fails, so its content is
    // complete only when 1 is returned. The list fetches also return 0 for an empty list, which
    // ends the export here.
    if (!session.get() || !step.fetch(session.get())) return 0;
    step.copy(session.get(), record);
  }
  return 1;
}
