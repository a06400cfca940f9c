// The sections of the lists a preset keeps: per-page setting lists, the
// overlay form list, the watermark lists and the watermark order.
#include "uiproc/easyset/list_sections.h"

#include <cstring>
#include <iterator>

#include "common/inter_sheet_list.h"
#include "common/watermark_store.h"
#include "platform/win_base.h"
#include "uiproc/easyset/section_fields.h"
#include "uiproc/framework/loaded_config.h"

namespace {

// ---- key tables ----

#define ROW(suffix, kind, size, member, offset) \
  SETFILE_FIELD(u"ISPerPage", u"." suffix, kind, size, Pop_PerPageRow, member, offset)
// The keys of a per-page row, in the order written.
constexpr SetFile_Field kPerPageRow[] = {
    ROW("szPageNumber", W, 33, szPageNumber, 0),
    ROW("nPrintType", S4, 0, nPrintType, 66),
    ROW("nPaperSource", S4, 0, nPaperSource, 70),
    ROW("nFeedDirection", S4, 0, nFeedDirection, 74),
    ROW("nStaple", S2, 0, nStaple, 78),
    ROW("nStapleWidth", S4, 0, nStapleWidth, 80),
    ROW("nHolePunch", S2, 0, nHolePunch, 84),
    ROW("fgStapleEnd", S4, 0, fgStapleEnd, 86),
    ROW("fgUseTabPaper", S4, 0, fgUseTabPaper, 90),
    ROW("nOutPaperSize", S2, 0, nOutPaperSize, 1056),
    ROW("byPPS_UserPaperUnit", U1, 0, byPPS_UserPaperUnit, 1058),
    ROW("sizPPS_UserPaperMM.cx", S4, 0, sizPPS_UserPaperMM.cx, 1059),
    ROW("sizPPS_UserPaperMM.cy", S4, 0, sizPPS_UserPaperMM.cy, 1063),
    ROW("sizPPS_UserPaperIN.cx", S4, 0, sizPPS_UserPaperIN.cx, 1067),
    ROW("sizPPS_UserPaperIN.cy", S4, 0, sizPPS_UserPaperIN.cy, 1071),
    ROW("nPaperProFileInfoIndex", S2, 0, nPaperProFileInfoIndex, 1075),
    ROW("nPPSPPFValue.szPPFName", W, 64, nPPSPPFValue.szPPFName, 1077),
    ROW("nPPSPPFValue.nPPFIndex", S2, 0, nPPSPPFValue.nPPFIndex, 1205),
    ROW("nPPSPPFValue.nPPFPaper", S2, 0, nPPSPPFValue.nPPFPaper, 1207),
    ROW("nPPSPPFValue.szPPFPaperSize.cx", S4, 0, nPPSPPFValue.szPPFPaperSize.cx, 1209),
    ROW("nPPSPPFValue.szPPFPaperSize.cy", S4, 0, nPPSPPFValue.szPPFPaperSize.cy, 1213),
    ROW("nPPSPPFValue.nPPFFeedDirection", S2, 0, nPPSPPFValue.nPPFFeedDirection, 1217),
    ROW("nPPSPPFValue.nPPFType", S2, 0, nPPSPPFValue.nPPFType, 1219),
    ROW("nPPSPPFValue.nPPFWeightUnit", S2, 0, nPPSPPFValue.nPPFWeightUnit, 1221),
    ROW("nPPSPPFValue.nPPFWeight", S2, 0, nPPSPPFValue.nPPFWeight, 1223),
    ROW("nPPSPPFValue.nPPFColor", S2, 0, nPPSPPFValue.nPPFColor, 1225),
    ROW("nPPSPPFValue.nPPFHole", U1, 0, nPPSPPFValue.nPPFHole, 1227),
    ROW("nPPSGlossyMode", S4, 0, nPPSGlossyMode, 1228),
    ROW("TabText.szText", W, 301, TabText.szText, 94),
    ROW("TabText.nTabPos", S4, 0, TabText.nTabPos, 696),
    ROW("TabText.nOrient", S4, 0, TabText.nOrient, 700),
    ROW("TabText.nPositionV", S4, 0, TabText.nPositionV, 704),
    ROW("TabText.nPositionH", S4, 0, TabText.nPositionH, 708),
    ROW("TabText.szFontName", W, 32, TabText.szFontName, 712),
    ROW("TabText.nStyle", S4, 0, TabText.nStyle, 776),
    ROW("TabText.dwSize", S4, 0, TabText.dwSize, 780),
    ROW("TabText.nRealTabPos", S4, 0, TabText.nRealTabPos, 784),
    ROW("TabText.TextColor", S4, 0, TabText.TextColor, 788),
    ROW("nIndex", S4, 0, nIndex, 792),
};
#undef ROW
// Stops the build when a row is added or dropped without the count being changed here.
static_assert(std::size(kPerPageRow) == 39);

// The list's own keys (offsets in the 114-byte head).
constexpr SetFile_Field kPerPageName =
    SETFILE_FIELD(u"InterSheetListName", u"", W, 17, Pop_PerPageHead, szName, 0);

// A tab-paper setting: the field names after "TabPaper[j]." and their
// offsets in the 36-byte record.
#define TAB(suffix, member, offset) \
  SETFILE_FIELD(u"", suffix, S4, 0, Pop_TabSetting, member, offset)
// Nine 4-byte fields at offsets 0 to 32 fill the record. Several key names differ from the member
// they fill, such as ofsHorzTab for nBodyWidth, so neither can be derived from the other. The
// prefix is empty because TabPaperKey builds the whole key from the suffix.
constexpr SetFile_Field kTabPaper[] = {
    TAB(u"nPaperSize", nPaperCode, 0),      TAB(u"sizPaper.cx", nSheetWidth, 4),
    TAB(u"sizPaper.cy", nSheetLength, 8),   TAB(u"ofsHorzTab", nBodyWidth, 12),
    TAB(u"nNumberOfTab", nTabsPerSet, 16),  TAB(u"nSpaceAbove", nTopMargin, 20),
    TAB(u"nSpaceBelow", nBottomMargin, 24), TAB(u"nGap", nGap, 28),
    TAB(u"nTextPosition", nTextMargin, 32),
};
#undef TAB

#define FORM_PATH(member, offset) \
  SETFILE_FIELD(u"Form", u".szPath", W, 520, EasySet_FormRow, member, offset)
// A single field, not an array: MoveList gets its address with a field count of 1.
constexpr SetFile_Field kFormPath = FORM_PATH(szPath, 0);
#undef FORM_PATH
#define FORM(suffix, kind, size, member, offset) \
  SETFILE_FIELD(u"Form", u"." suffix, kind, size, EasySet_PrinterFormRow, member, offset)
// The form name spans bytes 41 to 107, so dwSrcType starts at 108 although fewer bytes of the name
// are moved.
constexpr SetFile_Field kPrinterForm[] = {
    FORM("szFname", A, 41, szFname, 0),
    // The settings text carries the first 64 bytes of the 67-byte name.
    SetFile_Field{u"Form", u".szFormName", SetFile_FieldKind::A, 64,
                  SetFile_At<41, offsetof(EasySet_PrinterFormRow, szFormName)>()},
    FORM("dwSrcType", S4, 0, dwSrcType, 108),
};
#undef FORM

#define WMK(suffix, kind, size, member, offset) \
  SETFILE_FIELD(u"WMInfo", u"." suffix, kind, size, Tab_WatermarkRecord, member, offset)
// Sizes of W fields count two-byte characters and those of A fields count bytes: szWmkStr starts
// at 96 and takes 129 characters, or 258 bytes, so szFontName starts at 354. The record has no
// padding, which is why the 4-byte crColor sits at 422.
constexpr SetFile_Field kWatermark[] = {
    WMK("szKey", A, 32, szKey, 0),
    WMK("szWmkTitle", W, 32, szWmkTitle, 32),
    WMK("szWmkStr", W, 129, szWmkStr, 96),
    WMK("szFontName", W, 32, szFontName, 354),
    WMK("nStyle", S2, 0, nStyle, 418),
    WMK("wSize", U2, 0, wSize, 420),
    WMK("crColor", S4, 0, crColor, 422),
    WMK("nAngle", S2, 0, nAngle, 426),
    WMK("ptWmkPos.x", S4, 0, ptWmkPos.x, 428),
    WMK("ptWmkPos.y", S4, 0, ptWmkPos.y, 432),
    WMK("ptStrPOS.x", S4, 0, ptStrPOS.x, 436),
    WMK("ptStrPOS.y", S4, 0, ptStrPOS.y, 440),
    WMK("wFrame", U2, 0, wFrame, 444),
    WMK("bBkGrnd", U1, 0, bBkGrnd, 446),
    WMK("bFstPg", U1, 0, bFstPg, 447),
    WMK("bMultiStamp", U1, 0, bMultiStamp, 448),
};
#undef WMK

#define ORDER(suffix, kind, size, member, offset) \
  SETFILE_FIELD(u"WMOrder", u"." suffix, kind, size, Tab_WatermarkOrder, member, offset)
// The 32 bytes of szKey and the 4 bytes of bPublic put szName at 36.
constexpr SetFile_Field kWatermarkOrder[] = {
    ORDER("szKey", A, 32, szKey, 0),
    ORDER("bPublic", S4, 0, bPublic, 32),
    ORDER("szName", W, 32, szName, 36),
};
#undef ORDER

// ---- helpers ----

bool Flag(const BYTE* restoreFlags, int index) {
  // A null flag array counts as every flag off, so a read without flags succeeds and leaves the
  // record as it was.
  return restoreFlags && restoreFlags[index] != 0;
}

BOOL Failed(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// The number of rows a count read from a text moves: none for zero or
// less, at most the room.
DWORD RowsOf(int32_t count, DWORD room) {
  // The sign is tested before the cast, since -1 would turn into a huge unsigned count and be cut
  // to the full room instead of giving no rows.
  if (count <= 0) return 0;
  return static_cast<DWORD>(count) < room ? static_cast<DWORD>(count) : room;
}

// A zero-filled block of rows for a read, or null (last error set) when
// memory runs out; null without an error for no rows.
template <typename Row>
Row* NewRows(DWORD rows) {
  // Null has two meanings, so callers test "rows && !block" to tell a lack of memory from an empty
  // list.
  if (rows == 0) return nullptr;
  auto* block = static_cast<Row*>(GlobalAlloc(GPTR, SIZE_T{rows} * sizeof(Row)));
  if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return block;
}

// The record owns its rows as a global block, and pointer and count are set together. With no rows
// the slot becomes null and the count 0, which is how reading a count of 0 empties a list.
template <typename Row>
void ReplaceRows(Row** slot, DWORD* count, Row* block, DWORD rows) {
  if (*slot && *slot != block) GlobalFree(*slot);
  *slot = block;
  *count = rows;
}

// Writes a list's count and rows, or reads them into a new block which
// then replaces the record's. room: the most rows the list holds.
template <typename Row>
BOOL MoveList(SetFile_Text* text, LPCWSTR section, LPCWSTR countKey, const SetFile_Field* fields,
              size_t fieldCount, Row** slot, DWORD* count, DWORD room, int direction) {
  SetFile_Outcome outcome;
  if (direction == SETFILE_WRITE) {
    // The count is cut to the room before it is written, and the same number drives the row loop:
    // 60 rows with room for 50 write a count of 50 and rows 1 to 50. Row numbers in the keys start
    // at 1, so row r is element r - 1.
    int32_t n = static_cast<int32_t>(*count < room ? *count : room);
    SetFile_MoveCount(text, section, countKey, &n, direction, &outcome);
    if (*slot)
      for (int32_t r = 1; r <= n; ++r)
        SetFile_MoveFields(text, section, fields, fieldCount, r,
                           reinterpret_cast<BYTE*>(&(*slot)[r - 1]), direction, &outcome);
    return outcome.Finish();
  }
  // Without its count the list stays as it was.
  int32_t n = 0;
  if (!SetFile_HasValue(text, section, countKey)) return TRUE;
  SetFile_MoveCount(text, section, countKey, &n, direction, &outcome);
  // The new block is filled while the record still holds the old one, so running out of memory
  // here leaves the list and its count as they were.
  const DWORD rows = RowsOf(n, room);
  Row* block = NewRows<Row>(rows);
  if (rows && !block) return FALSE;
  for (DWORD r = 1; r <= rows; ++r)
    SetFile_MoveFields(text, section, fields, fieldCount, static_cast<int>(r),
                       reinterpret_cast<BYTE*>(&block[r - 1]), direction, &outcome);
  // The swap comes before Finish, so the record already holds the new rows whatever result Finish
  // gives.
  ReplaceRows(slot, count, block, rows);
  return outcome.Finish();
}

// ---- per-page lists ----

// The key of a field of tab-paper setting j: "TabPaper[0].nGap"; the older
// form shared by both settings: "TabPaper[j].nGap".
std::u16string TabPaperKey(const SetFile_Field& field, int j) {
  // One character is made for the index, so j must lie between 0 and 9; a negative j selects the
  // letter form.
  std::u16string key = u"TabPaper[";
  if (j < 0)
    key += u'j';
  else
    key += static_cast<char16_t>(u'0' + j);
  key += u"].";
  key += field.suffix;
  return key;
}

void MoveTabPaper(SetFile_Text* text, LPCWSTR section, Pop_TabSetting* setting, int j,
                  int direction, SetFile_Outcome* outcome) {
  BYTE* bytes = reinterpret_cast<BYTE*>(setting);
  for (const SetFile_Field& f : kTabPaper) {
    std::u16string key = TabPaperKey(f, j);
    // The fallback is decided for each field separately, so one setting may mix both forms: if
    // just "TabPaper[1].nGap" is absent, the gap of setting 1 comes from "TabPaper[j].nGap" and
    // its other fields from their own keys. Writing uses the indexed form only.
    if (direction == SETFILE_READ && !SetFile_HasValue(text, section, key.c_str()))
      key = TabPaperKey(f, -1);
    // The field points into the local key string, so the string must stay alive and unchanged
    // until the move below has returned. Kind, size and offset come from the table; only the name
    // is replaced.
    const SetFile_Field plain{key.c_str(), u"", f.kind, f.size, f.offset};
    SetFile_MoveField(text, section, plain, 0, bytes, direction, outcome);
  }
}

// Moves one list; false only when memory ran out (last error set).
bool MovePerPageList(SetFile_Text* text, LPCWSTR section, Pop_PerPageList* list, int direction,
                     SetFile_Outcome* outcome) {
  // Without its section a read finds none of the list's keys: the list
  // stays as it is (a new list is empty), as key by key.
  if (direction == SETFILE_READ && !SetFile_HasSection(text, section)) return true;
  // The offset of the name field counts from the head, so the head's bytes are the base, not those
  // of the list as a whole.
  BYTE* head = reinterpret_cast<BYTE*>(&list->Head);
  SetFile_MoveField(text, section, kPerPageName, 0, head, direction, outcome);
  int32_t n = static_cast<int32_t>(list->Head.nRowCount);
  // A write cuts the count here so that the number written matches the rows that follow; a read is
  // bounded by RowsOf below, after the text has supplied the count.
  if (direction == SETFILE_WRITE && n > POP_PER_PAGE_ROWS_MAX) n = POP_PER_PAGE_ROWS_MAX;
  SetFile_MoveCount(text, section, u"ISPerPageNum", &n, direction, outcome);
  if (direction == SETFILE_WRITE) {
    if (list->pRows)
      for (int32_t r = 1; r <= n; ++r)
        SetFile_MoveFields(text, section, kPerPageRow, std::size(kPerPageRow), r,
                           reinterpret_cast<BYTE*>(&list->pRows[r - 1]), direction, outcome);
  } else {
    const DWORD rows = RowsOf(n, POP_PER_PAGE_ROWS_MAX);
    Pop_PerPageRow* block = NewRows<Pop_PerPageRow>(rows);
    // Returns before the old rows are released, so the list keeps its rows and count. The last
    // error was set by NewRows.
    if (rows && !block) return false;
    for (DWORD r = 1; r <= rows; ++r)
      SetFile_MoveFields(text, section, kPerPageRow, std::size(kPerPageRow), static_cast<int>(r),
                         reinterpret_cast<BYTE*>(&block[r - 1]), direction, outcome);
    // The old rows go only once the new ones are filled. Pointer and row count must change
    // together, since the write loop trusts the count to index the rows.
    if (list->pRows) GlobalFree(list->pRows);
    list->pRows = block;
    list->Head.nRowCount = rows;
  }
  // The tab settings are moved in local copies that start from the head's present values, so a
  // field that a read does not change keeps its value when the copies go back. Index 0 stands for
  // TabSetting1 and index 1 for TabSetting2, in the keys as well.
  Pop_TabSetting tabs[2];
  std::memcpy(&tabs[0], &list->Head.TabSetting1, sizeof tabs[0]);
  std::memcpy(&tabs[1], &list->Head.TabSetting2, sizeof tabs[1]);
  for (int j = 0; j < 2; ++j) MoveTabPaper(text, section, &tabs[j], j, direction, outcome);
  std::memcpy(&list->Head.TabSetting1, &tabs[0], sizeof tabs[0]);
  std::memcpy(&list->Head.TabSetting2, &tabs[1], sizeof tabs[1]);
  return true;
}

// List numbers start at 1, so the first section is "InterSheet1". The digits are ASCII, so
// widening them one by one is enough.
std::u16string PerPageSection(int n) {
  std::u16string name = u"InterSheet";
  for (char c : std::to_string(n)) name += static_cast<char16_t>(c);
  return name;
}

}  // namespace

BOOL SetFile_PerPageListsSection(SetFile_Text* text, EasySet_Record* record, int direction,
                                 const BYTE* restoreFlags) {
  if (!text || !record) return Failed(ERROR_INVALID_PARAMETER);
  if (direction == SETFILE_READ && !Flag(restoreFlags, SETFILE_RESTORE_PER_PAGE)) return TRUE;
  SetFile_Outcome outcome;
  for (int n = 1; n <= EASYSET_PER_PAGE_LISTS; ++n) {
    const std::u16string section = PerPageSection(n);
    // A reference to the record's own pointer, so that assigning it below changes the record. List
    // n lies at index n - 1.
    Pop_PerPageList*& slot = record->pPerPageLists[n - 1];
    if (direction == SETFILE_WRITE) {
      // An empty slot writes nothing at all, not even a count of 0.
      if (slot) MovePerPageList(text, section.c_str(), slot, direction, &outcome);
      continue;
    }
    // A read gives every slot a new zero-filled list, so a section absent from the text ends as an
    // empty list and not as the former one. Allocating before freeing keeps this slot's old list
    // if memory runs out, but the slots before it have already been replaced.
    auto* list = static_cast<Pop_PerPageList*>(GlobalAlloc(GPTR, sizeof(Pop_PerPageList)));
    if (!list) return Failed(ERROR_NOT_ENOUGH_MEMORY);
    if (slot) Cfg_FreeInterSheetList(slot);
    // The record takes the list over before it is filled, so when the move fails the list still
    // has an owner and does not leak.
    slot = list;
    if (!MovePerPageList(text, section.c_str(), list, direction, &outcome)) return FALSE;
  }
  return outcome.Finish();
}

BOOL SetFile_OverlaySection(SetFile_Text* text, EasySet_Record* record, int direction,
                            const BYTE* restoreFlags) {
  if (!text || !record) return Failed(ERROR_INVALID_PARAMETER);
  if (direction == SETFILE_READ && !Flag(restoreFlags, SETFILE_RESTORE_OVERLAYS)) return TRUE;
  // Without a configuration the list is treated as form files. The choice decides the keys:
  // printer forms use szFname, szFormName and dwSrcType, form files use szPath. A text written
  // under one kind therefore lacks the row keys that the other kind looks for.
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // Overlay kind 0: forms registered in the printer; 1 and 2: form files.
  const bool printerForms = config && config->Overlay_DlgType == 0;
  // The row type comes from pForms in both cases, so the block has the same row size either way
  // and the table decides which bytes of a row are filled. Table and field count must be picked by
  // the same test, as kFormPath is a single field and a larger count would run past it.
  return MoveList(text, u"Overlay", u"FormListNum", printerForms ? kPrinterForm : &kFormPath,
                  printerForms ? std::size(kPrinterForm) : 1, &record->pForms, &record->nForms,
                  EASYSET_FORM_ROWS_MAX, direction);
}

BOOL SetFile_WatermarkSection(SetFile_Text* text, EasySet_Record* record, int direction,
                              const BYTE* restoreFlags, int shared) {
  if (!text || !record) return Failed(ERROR_INVALID_PARAMETER);
  // Shared watermarks need both flags and private ones only the first. With the shared flag off, a
  // read of the shared list succeeds and leaves it unchanged.
  if (direction == SETFILE_READ && (!Flag(restoreFlags, SETFILE_RESTORE_WATERMARKS) ||
                                    (shared && !Flag(restoreFlags, SETFILE_RESTORE_SHARED_WMK))))
    return TRUE;
  // Both lists use the same row keys and the same count key; the section name keeps them apart,
  // and each has its own limit.
  if (shared)
    return MoveList(text, u"Watermark_Public", u"WMInfoCnt", kWatermark, std::size(kWatermark),
                    &record->pSharedWatermarks, &record->nSharedWatermarks, WMK_SHARED_MAX,
                    direction);
  return MoveList(text, u"Watermark_Private", u"WMInfoCnt", kWatermark, std::size(kWatermark),
                  &record->pPrivateWatermarks, &record->nPrivateWatermarks, WMK_USER_MAX,
                  direction);
}

BOOL SetFile_WatermarkOrderSection(SetFile_Text* text, EasySet_Record* record, int direction,
                                   const BYTE* restoreFlags) {
  if (!text || !record) return Failed(ERROR_INVALID_PARAMETER);
  // The order depends on the general watermark flag alone, so it is read even when the shared list
  // is left out because its own flag is off.
  if (direction == SETFILE_READ && !Flag(restoreFlags, SETFILE_RESTORE_WATERMARKS)) return TRUE;
  return MoveList(text, u"Watermark_Order", u"WMOrderCnt", kWatermarkOrder,
                  std::size(kWatermarkOrder), &record->pWatermarkOrder, &record->nWatermarkOrder,
                  WMK_ORDER_MAX, direction);
}

// Neither the text nor the record is changed in either direction, but a null one is still refused
// as in the other section functions.
BOOL SetFile_ColorProfileSection(SetFile_Text* text, EasySet_Record* record, int, const BYTE*) {
  if (!text || !record) return Failed(ERROR_INVALID_PARAMETER);
  return TRUE;
}
