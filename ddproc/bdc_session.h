// A conversation with one device through QUARTENB: the session loads and
// binds the library, holds the connection descriptor, runs the fetches the
// request asks for and keeps each answer in a block of its own until it is
// closed, which frees everything and unloads the library. Sessions share
// nothing, so requests may run on several threads.
//
// Counts and blocks come from the library: a list keeps at most what was
// allocated for it (and at most its cap), so the readers of the lists never
// look past a block.
#pragma once

#include "ddproc/bdc_binding.h"
#include "platform/win_base.h"
#include "platform/win_bdc.h"
#include "platform/win_types.h"

// Caps of the kept lists.
#define BDC_MAX_PAPER_PROFILES 500
#define BDC_MAX_TONE_CURVES 50
#define BDC_MAX_COLOR_CONFIGS 8
// No list is asked for more records than this, whatever count the library
// answers.
#define BDC_MAX_LIST_RECORDS 4096

// One list answer: a movable block of Count records.
struct BdcList {
  HGLOBAL Block;
  DWORD Count;
};

struct BdcSession {
  BdcFunctionTable* Functions;
  DWORD StatusIn;  // 1
  DWORD ConnectionVersion;
  DWORD ConnectionKind;
  CHAR Address[BDC_ADDRESS_BYTES];
  CHAR User[BDC_USER_BYTES];  // always empty in this system
  CHAR Community[BDC_COMMUNITY_BYTES];
  BdcConnection Connection;
  BdcLibVersion LibVersion;
  BdcCommInfo CommInfo;
  BdcDeviceName DeviceName;
  BdcList Firmware;
  BdcList Memory;
  BdcList Options;
  BdcList InputTrays;
  BdcList CustomPapers;
  BdcList EntryPaperNames;
  BdcList PaperProfiles;
  BdcList OutputTrays;
  BdcList Finishers;
  BdcList ColorProfiles;
  BdcList ToneCurves;
  BdcList ColorConfigs;
  DWORD LastStatus;
  HGLOBAL MediaPath;
  HGLOBAL FullBleed;
  HGLOBAL ToneCurveDefault;
  HGLOBAL ColorDefaults;
  HGLOBAL DeviceLink;
  HGLOBAL RgbDefault;
  HGLOBAL DestinationDefault;
  HGLOBAL ColorConfigDefault;
  HGLOBAL EngineScreen;
  DWORD InputTrayVersion;  // the record version of InputTrays (2 or 3)
  HGLOBAL Self;            // the session's own block, locked while open
};

// A session for the device at address (at most 63 characters; user and
// community may be null: empty, at most 63 and 31 characters), with
// fileName bound from folder (Bdc_BindFromFolder). Null when an argument is
// missing, the library does not bind or memory runs out.
BdcSession* Bdc_OpenSession(LPCSTR address, LPCSTR user, LPCSTR community, LPCWSTR folder,
                            LPCWSTR fileName);
// Unloads the library and frees the table, every answer and the session:
// 1, or 0 for a null session.
int Bdc_CloseSession(BdcSession* session);

// ---- fetches: 1 when the answer is kept in the session, else 0 ----
// The preconditions, stored in the session itself.
int Bdc_FetchLibVersion(BdcSession* session);
int Bdc_FetchCommInfo(BdcSession* session);
int Bdc_FetchDeviceName(BdcSession* session);
// Lists.
int Bdc_FetchFirmware(BdcSession* session);
int Bdc_FetchMemory(BdcSession* session);
int Bdc_FetchOptions(BdcSession* session);
// Records of version 3 with the model's MediaPaperProfile, else version 2.
int Bdc_FetchInputTrays(BdcSession* session);
int Bdc_FetchOutputTrays(BdcSession* session);
int Bdc_FetchFinishers(BdcSession* session);
int Bdc_FetchCustomPapers(BdcSession* session);
int Bdc_FetchEntryPaperNames(BdcSession* session);
int Bdc_FetchPaperProfiles(BdcSession* session);
int Bdc_FetchColorProfiles(BdcSession* session);
int Bdc_FetchToneCurves(BdcSession* session);
int Bdc_FetchColorConfigs(BdcSession* session);
// Single answers.
int Bdc_FetchMediaPath(BdcSession* session);
int Bdc_FetchFullBleed(BdcSession* session);
int Bdc_FetchToneCurveDefault(BdcSession* session);
int Bdc_FetchColorDefaults(BdcSession* session);
int Bdc_FetchDeviceLink(BdcSession* session);
int Bdc_FetchRgbDefault(BdcSession* session);
int Bdc_FetchDestinationDefault(BdcSession* session);
int Bdc_FetchColorConfigDefault(BdcSession* session);
int Bdc_FetchEngineScreen(BdcSession* session);

// The records of a list while the session is open (null for an empty one),
// and a single answer (null when it was not fetched).
template <typename Record>
const Record* Bdc_ListRecords(const BdcList& list) {
  return list.Block && list.Count ? static_cast<const Record*>(GlobalLock(list.Block)) : nullptr;
}
template <typename Answer>
const Answer* Bdc_Answer(HGLOBAL block) {
  return block ? static_cast<const Answer*>(GlobalLock(block)) : nullptr;
}
