// Opening, fetching and closing of device status sessions.
#include "ddproc/bdc_session.h"

#include <algorithm>
#include <cstring>

#include "ddproc/module_state.h"
#include "platform/win_base.h"

namespace {

// lstrcpynA cuts the text to size - 1 characters and terminates it, so a field of 64 bytes keeps
// at most 63. A null text becomes an empty one, which is how a session without user or community
// gets valid fields.
void CopyText(CHAR* field, size_t size, LPCSTR text) {
  lstrcpynA(field, text ? text : "", static_cast<int>(size));
}

// How a fetch judges the entry's result.
enum class Success {
  // Each rule accepts 0 and refuses negative results; they differ on the positive ones. A result
  // of 1 passes only the first rule, 5 passes the first two, and kZero refuses both.
  kNotNegative,           // any result that is not negative
  kNotNegativeAndNotOne,  // neither negative nor 1
  kZero,                  // exactly 0
};

bool Succeeded(int result, Success rule) {
  switch (rule) {
    case Success::kNotNegative:
      return result >= 0;
    case Success::kNotNegativeAndNotOne:
      return result >= 0 && result != 1;
    case Success::kZero:
      return result == 0;
  }
  // Each enumerator returns inside the switch, so this is reached only for a value outside the
  // enumeration, which then counts as a failure.
  return false;
}

// The status word an entry is given: the session's status-in value.
struct StatusWord {
  // Every call starts from StatusIn, not from what the previous call left behind, so the two calls
  // of a list fetch get the same input status.
  explicit StatusWord(BdcSession* s) : session(s), word(s->StatusIn) {}
  // The write-back happens at the end of the scope, on failure paths too. LastStatus therefore
  // holds the word of the latest call, whether or not its answer was kept.
  ~StatusWord() { session->LastStatus = word; }
  BdcSession* session;
  DWORD word;
};

// Describes one list fetch. recordSize has to be the size of the record the entry writes, because
// the block is allocated from it; fill judges only the second call, the one that delivers the
// records.
struct ListRequest {
  BdcEntry entry;
  DWORD recordSize;
  DWORD cap;  // records kept at most
  Success fill;
};

// Two calls: the count, then the records into a zero-filled block of room
// for them. The library's counts are bounded by what was allocated.
int FetchList(BdcSession* session, const ListRequest& request, BdcList* list, DWORD version = 0) {
  const BdcFunctionTable* table = session->Functions;
  // The input tray entry also takes the record version, so it has its own call wrapper; for the
  // other entries the version argument stays 0 and is not passed on.
  const bool versioned = request.entry == BDC_GetDevInputTrayInfoEx2;
  auto call = [&](DWORD* count, DWORD* status, void* records) {
    return versioned
               ? Bdc_CallGetInputTrays(table, &session->Connection, count, version, status, records)
               : Bdc_CallGetList(table, request.entry, &session->Connection, count, status,
                                 records);
  };
  DWORD count = 0;
  {
    StatusWord status(session);
    // The counting call fails only on a negative result, not by the fill rule. An empty list also
    // answers 0, so callers cannot tell it from a failed call, and a list kept earlier stays as it
    // was.
    if (call(&count, &status.word, nullptr) < 0 || count == 0) return 0;
  }
  // Bounds the allocation whatever the library counts: an answer of 6000 gives room for 4096
  // records.
  const DWORD room = std::min<DWORD>(count, BDC_MAX_LIST_RECORDS);
  HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(room) * request.recordSize);
  if (!block) return 0;
  // The second call is told the allocated room, not the original count, and may replace it with
  // the number it wrote.
  DWORD written = room;
  int result;
  {
    StatusWord status(session);
    result = call(&written, &status.word, GlobalLock(block));
  }
  if (!Succeeded(result, request.fill)) {
    GlobalFree(block);
    return 0;
  }
  // The old block goes only after the new one has passed its check, so a failed repeat keeps the
  // earlier list. Record pointers taken from the old block are invalid from here on.
  if (list->Block) GlobalFree(list->Block);
  list->Block = block;
  // The smallest of the three wins. With room for 700 paper profiles and 900 reported as written,
  // the cap of 500 decides; with room for 30 tone curves and 45 reported, the room of 30 does.
  list->Count = std::min({written, room, request.cap});
  return 1;
}

// Fetches one answer of a fixed size into a block of its own, with no counting call first.
// withKind selects the entries that take an additional kind argument, for which 1 is passed. The
// slot changes only on success and then owns the block until it is replaced or the session closes.
int FetchAnswer(BdcSession* session, BdcEntry entry, DWORD size, Success rule, HGLOBAL* slot,
                bool withKind) {
  HGLOBAL block = GlobalAlloc(GHND, size);
  if (!block) return 0;
  int result;
  {
    StatusWord status(session);
    result = withKind ? Bdc_CallGetKindAnswer(session->Functions, entry, &session->Connection, 1,
                                              &status.word, GlobalLock(block))
                      : Bdc_CallGetAnswer(session->Functions, entry, &session->Connection,
                                          &status.word, GlobalLock(block));
  }
  if (!Succeeded(result, rule)) {
    GlobalFree(block);
    return 0;
  }
  // As with lists, the previous answer is released only once its successor is accepted.
  if (*slot) GlobalFree(*slot);
  *slot = block;
  return 1;
}

// A cap equal to BDC_MAX_LIST_RECORDS trims nothing further, since the room is already limited to
// that number.
const ListRequest kFirmware = {BDC_GetDevFirmwareVersion2, sizeof(BdcFirmwareRecord),
                               BDC_MAX_LIST_RECORDS, Success::kNotNegativeAndNotOne};
const ListRequest kMemory = {BDC_GetDevMemoryCapacity2, sizeof(BdcMemoryRecord),
                             BDC_MAX_LIST_RECORDS, Success::kNotNegativeAndNotOne};
const ListRequest kOptions = {BDC_GetDevOptionInfo2, sizeof(BdcOptionRecord), BDC_MAX_LIST_RECORDS,
                              Success::kNotNegativeAndNotOne};
const ListRequest kOutputTrays = {BDC_GetDevOutputTrayInfo2, sizeof(BdcOutputTrayRecord),
                                  BDC_MAX_LIST_RECORDS, Success::kNotNegativeAndNotOne};
const ListRequest kFinishers = {BDC_GetDevFinisherInfo2, sizeof(BdcFinisherRecord),
                                BDC_MAX_LIST_RECORDS, Success::kNotNegativeAndNotOne};
const ListRequest kCustomPapers = {BDC_GetDevEntryCustomPaper2, sizeof(BdcCustomPaperRecord),
                                   BDC_MAX_LIST_RECORDS, Success::kNotNegativeAndNotOne};
const ListRequest kEntryPaperNames = {BDC_GetDevEntryPaperName2, sizeof(BdcEntryPaperNameRecord),
                                      BDC_MAX_LIST_RECORDS, Success::kNotNegativeAndNotOne};
// The cap applies after the fetch: the block may hold up to 4096 records, but only the first 500
// are counted and so reach the readers.
const ListRequest kPaperProfiles = {BDC_GetDevPaperProfileInfo2, sizeof(BdcPaperProfileRecord),
                                    BDC_MAX_PAPER_PROFILES, Success::kZero};
const ListRequest kColorProfiles = {BDC_GetDevCMProfileInfo2, sizeof(BdcColorProfileRecord),
                                    BDC_MAX_LIST_RECORDS, Success::kZero};
// Tone curves and colour configurations share one record layout and differ in entry and cap.
const ListRequest kToneCurves = {BDC_GetDevToneCurveInfo2, sizeof(BdcNamedValueRecord),
                                 BDC_MAX_TONE_CURVES, Success::kZero};
const ListRequest kColorConfigs = {BDC_GetDevColorConfigInfo2, sizeof(BdcNamedValueRecord),
                                   BDC_MAX_COLOR_CONFIGS, Success::kZero};

// Resets the count together with the block, so that Bdc_ListRecords answers null afterwards.
void FreeList(BdcList* list) {
  if (list->Block) GlobalFree(list->Block);
  list->Block = nullptr;
  list->Count = 0;
}

void FreeAnswer(HGLOBAL* slot) {
  if (*slot) GlobalFree(*slot);
  *slot = nullptr;
}

}  // namespace

BdcSession* Bdc_OpenSession(LPCSTR address, LPCSTR user, LPCSTR community, LPCWSTR folder,
                            LPCWSTR fileName) {
  if (!address || !folder || !fileName) return nullptr;
  HGLOBAL self = GlobalAlloc(GHND, sizeof(BdcSession));
  // GHND fills the block with zeros, so every list and answer slot starts out null. Both the
  // replacing of answers and the closing of the session depend on that.
  if (!self) return nullptr;
  auto* session = static_cast<BdcSession*>(GlobalLock(self));
  // The block is movable, so its handle is not the pointer; it is kept inside the session because
  // Bdc_CloseSession receives only the pointer.
  session->Self = self;
  // Called with two nulls, Bdc_BindLibrary supplies the byte size for the table. GPTR memory is
  // fixed, so the returned handle serves directly as the pointer.
  session->Functions =
      static_cast<BdcFunctionTable*>(GlobalAlloc(GPTR, Bdc_BindLibrary(nullptr, nullptr)));
  if (!session->Functions || !Bdc_BindFromFolder(session->Functions, folder, fileName)) {
    if (session->Functions) GlobalFree(session->Functions);
    GlobalFree(self);
    return nullptr;
  }
  session->StatusIn = 1;
  session->ConnectionVersion = 1;
  session->ConnectionKind = 1;
  CopyText(session->Address, sizeof session->Address, address);
  CopyText(session->User, sizeof session->User, user);
  CopyText(session->Community, sizeof session->Community, community);

  // The descriptor gets its own copies of the texts, and the fetches pass it instead of the
  // session's fields. Changing Address or Community in the session later would not reach it.
  BdcConnection& c = session->Connection;
  c.Version = session->ConnectionVersion;
  c.Kind = session->ConnectionKind;
  std::memcpy(c.Address, session->Address, sizeof c.Address);
  // Stays 0 until Bdc_FetchCommInfo succeeds.
  c.CommValue = 0;
  c.Reserved76[0] = 0;
  std::memcpy(c.User, session->User, sizeof c.User);
  std::memcpy(c.Community, session->Community, sizeof c.Community);
  return session;
}

int Bdc_CloseSession(BdcSession* session) {
  // Accepting null lets an owner close without checking whether the opening worked.
  if (!session) return 0;
  // The library is released through its table, so this has to come before the table is freed.
  Bdc_FreeLibrary(session->Functions);
  GlobalFree(session->Functions);
  // A new list or answer field in BdcSession must be added to these loops, or its block outlives
  // the session.
  for (BdcList* list : {&session->Firmware, &session->Memory, &session->Options,
                        &session->InputTrays, &session->CustomPapers, &session->EntryPaperNames,
                        &session->PaperProfiles, &session->OutputTrays, &session->Finishers,
                        &session->ColorProfiles, &session->ToneCurves, &session->ColorConfigs})
    FreeList(list);
  for (HGLOBAL* answer :
       {&session->MediaPath, &session->FullBleed, &session->ToneCurveDefault,
        &session->ColorDefaults, &session->DeviceLink, &session->RgbDefault,
        &session->DestinationDefault, &session->ColorConfigDefault, &session->EngineScreen})
    FreeAnswer(answer);
  // Comes last, because the handles freed above are stored in this block.
  GlobalFree(session->Self);
  return 1;
}

// ---- preconditions ----

int Bdc_FetchLibVersion(BdcSession* session) {
  StatusWord status(session);
  // Any result that is not negative passes here, 1 included, unlike in the other two
  // preconditions. The call takes no connection descriptor.
  return Bdc_CallGetLibVersion(session->Functions, &status.word, &session->LibVersion) >= 0;
}

int Bdc_FetchCommInfo(BdcSession* session) {
  int result;
  {
    StatusWord status(session);
    result = Bdc_CallGetCommInfo(session->Functions, session->Address, session->Community,
                                 &status.word, &session->CommInfo);
  }
  if (!Succeeded(result, Success::kNotNegativeAndNotOne)) return 0;
  // Later fetches send this value within the descriptor, so the order matters: a fetch made before
  // this one goes out with 0. A failed call leaves the value unchanged.
  session->Connection.CommValue = session->CommInfo.Value72;
  return 1;
}

int Bdc_FetchDeviceName(BdcSession* session) {
  StatusWord status(session);
  // Uses kind 2, where FetchAnswer passes 1, and writes straight into the session, so there is no
  // block to free.
  const int result =
      Bdc_CallGetKindAnswer(session->Functions, BDC_GetDevNameEx2, &session->Connection, 2,
                            &status.word, &session->DeviceName);
  return Succeeded(result, Success::kNotNegativeAndNotOne);
}

// ---- lists ----

int Bdc_FetchFirmware(BdcSession* session) {
  return FetchList(session, kFirmware, &session->Firmware);
}
int Bdc_FetchMemory(BdcSession* session) {
  return FetchList(session, kMemory, &session->Memory);
}
int Bdc_FetchOptions(BdcSession* session) {
  return FetchList(session, kOptions, &session->Options);
}
int Bdc_FetchInputTrays(BdcSession* session) {
  const Cfg_DeviceConfig* config = DDProc_GetDeviceConfig();
  // Without a device configuration the version is 2. The version sent to the library and the
  // record size must be chosen together, as the block is sized for that layout.
  const DWORD version =
      config && config->MediaPaperProfile ? BDC_TRAY_RECORD_V3 : BDC_TRAY_RECORD_V2;
  const DWORD size =
      version == BDC_TRAY_RECORD_V3 ? sizeof(BdcInputTrayRecordV3) : sizeof(BdcInputTrayRecordV2);
  const ListRequest request = {BDC_GetDevInputTrayInfoEx2, size, BDC_MAX_LIST_RECORDS,
                               Success::kNotNegativeAndNotOne};
  if (!FetchList(session, request, &session->InputTrays, version)) return 0;
  // Set only after the list was replaced, so the version keeps describing the records actually
  // held even when a repeated fetch fails.
  session->InputTrayVersion = version;
  return 1;
}
int Bdc_FetchOutputTrays(BdcSession* session) {
  return FetchList(session, kOutputTrays, &session->OutputTrays);
}
int Bdc_FetchFinishers(BdcSession* session) {
  return FetchList(session, kFinishers, &session->Finishers);
}
int Bdc_FetchCustomPapers(BdcSession* session) {
  return FetchList(session, kCustomPapers, &session->CustomPapers);
}
int Bdc_FetchEntryPaperNames(BdcSession* session) {
  return FetchList(session, kEntryPaperNames, &session->EntryPaperNames);
}
int Bdc_FetchPaperProfiles(BdcSession* session) {
  return FetchList(session, kPaperProfiles, &session->PaperProfiles);
}
int Bdc_FetchColorProfiles(BdcSession* session) {
  return FetchList(session, kColorProfiles, &session->ColorProfiles);
}
int Bdc_FetchToneCurves(BdcSession* session) {
  return FetchList(session, kToneCurves, &session->ToneCurves);
}
int Bdc_FetchColorConfigs(BdcSession* session) {
  return FetchList(session, kColorConfigs, &session->ColorConfigs);
}

// ---- single answers ----

int Bdc_FetchMediaPath(BdcSession* session) {
  // Media path and full bleed share the BdcValueAnswer layout and accept any result that is not
  // negative except 1; the colour answers below must return exactly 0.
  return FetchAnswer(session, BDC_GetDevMediaPathInfo2, sizeof(BdcValueAnswer),
                     Success::kNotNegativeAndNotOne, &session->MediaPath, false);
}
int Bdc_FetchFullBleed(BdcSession* session) {
  return FetchAnswer(session, BDC_GetDevFullBleedInfo2, sizeof(BdcValueAnswer),
                     Success::kNotNegativeAndNotOne, &session->FullBleed, false);
}
int Bdc_FetchToneCurveDefault(BdcSession* session) {
  return FetchAnswer(session, BDC_GetDevToneCurveDefInfo2, sizeof(BdcToneCurveDefault),
                     Success::kZero, &session->ToneCurveDefault, true);
}
int Bdc_FetchColorDefaults(BdcSession* session) {
  return FetchAnswer(session, BDC_GetDevCCDefaultInfo2, sizeof(BdcColorDefaults), Success::kZero,
                     &session->ColorDefaults, true);
}
int Bdc_FetchDeviceLink(BdcSession* session) {
  return FetchAnswer(session, BDC_GetCPDevLinkInfo2, sizeof(BdcDeviceLink), Success::kZero,
                     &session->DeviceLink, true);
}
int Bdc_FetchRgbDefault(BdcSession* session) {
  return FetchAnswer(session, BDC_GetDevCPRGBDefProfileInfo2, sizeof(BdcRgbDefaultProfile),
                     Success::kZero, &session->RgbDefault, false);
}
int Bdc_FetchDestinationDefault(BdcSession* session) {
  return FetchAnswer(session, BDC_GetDevCPDestProfileInfo2, sizeof(BdcProfileText), Success::kZero,
                     &session->DestinationDefault, false);
}
int Bdc_FetchColorConfigDefault(BdcSession* session) {
  return FetchAnswer(session, BDC_GetDevColorConfigDefInfo2, sizeof(BdcProfileText), Success::kZero,
                     &session->ColorConfigDefault, false);
}
int Bdc_FetchEngineScreen(BdcSession* session) {
  return FetchAnswer(session, BDC_GetDevEngineScreenInfo2, sizeof(BdcEngineScreen), Success::kZero,
                     &session->EngineScreen, true);
}
