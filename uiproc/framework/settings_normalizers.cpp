/*
 * Brings the byte codes of a private settings record back into step with the printed sheet, checks
 * the paper for the postcard feeder, and keeps the chosen watermark tied to the page's order list.
 * The normalisers that take an OEMDEV change the record they are given; the context forms fetch
 * the page's own record and pass it on. UiKit_NormalizeDModeCopy puts another record through those
 * by lending it the page's place for a while. The paper check can pass only after bPostcardUnit
 * has been set, which the two unit readers do from the device's answers.
 */
#include "uiproc/framework/settings_normalizers.h"

#include <cstring>
#include <memory>
#include <new>

#include "common/devmode_reset.h"
#include "common/paper_lookup.h"
#include "common/sheet_feed.h"
#include "common/sheet_record.h"
#include "common/usb_status_table.h"
#include "common/watermark_store.h"
#include "uiproc/framework/device_lib_binding.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/page_paper_rows.h"
#include "uiproc/framework/small_kit.h"

namespace {

// The 1 or 0 returned here becomes the result of the normalisers. The comparison is made as int,
// so a value outside 0 to 255 would count as a change every time; callers pass values that fit a
// byte.
int Store(BYTE* field, int value) {
  if (*field == value) return 0;
  *field = static_cast<BYTE>(value);
  return 1;
}

// Staple and punch rows carry, behind their texts, one block of four
// integers per binding edge 15, 16 and 17: not-made flag, message,
// replacement position, second message.
int AdjustPosition(const Cfg_ShortTextExtraSpareRow* rows, BYTE* field, const OEMDEV* oemdev) {
  if (!rows) return 0;
  // The list ends at a row with an empty keyword. Reaching it means the model has no row for this
  // code, and the field stays as it is.
  const Cfg_ShortTextExtraSpareRow* row = rows;
  while (row->Head.Keyword[0] && row->Head.Value != *field) ++row;
  if (!row->Head.Keyword[0]) return 0;
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  const int feed = Ui_GetEffectiveFeedCode(config, oemdev->nOrientation, oemdev);
  // Only three edges have a block, so this test also keeps the offset below within them.
  if (feed < UI_FEED_LONG_LEFT || feed > UI_FEED_TOP) return 0;
  int32_t block[4];
  // Feed code 16, for example, reads bytes 16 to 31. If they hold 1, m, 2, n, the position becomes
  // 2; a first integer of 0 leaves it alone.
  std::memcpy(block, row->Unused + (feed - UI_FEED_LONG_LEFT) * sizeof block, sizeof block);
  if (block[0] == 0) return 0;
  return Store(field, static_cast<BYTE>(block[2]));
}

// Sets the unit flag along with the ok flag, so after a failure here the paper check stops at its
// first test. Success does not touch bFullBleed_PostCard, and oemdev may be null.
void PostcardResult(Ui_PageState* state, OEMDEV* oemdev, bool ok, WORD message) {
  state->bPostcardOk = ok ? 1 : 0;
  state->bPostcardUnit = ok ? 1 : 0;
  state->nPostcardMessage = message;
  if (!ok && oemdev) oemdev->bFullBleed_PostCard = 0;
}

// A failed paper check: the message, the ok flag cleared, full bleed off.
int PaperFails(Ui_PageState* state, OEMDEV* oemdev, WORD message) {
  // bPostcardUnit keeps its value: the feeder is still there, and another paper can pass the next
  // check without the device being asked again.
  state->bPostcardOk = 0;
  state->nPostcardMessage = message;
  oemdev->bFullBleed_PostCard = 0;
  return 0;
}

// Rounds a profile's paper side to the unit of the paper lists, one hundredth of the number:
// 148049 gives 1480 and 148050 gives 1481.
LONG ProfileSide(LONG v) {
  return (v + 50) / 100;
}

// A null list finds nothing. The search stops at count or at the first row with an empty keyword,
// whichever comes first.
const Cfg_PaperListRow* FindListRow(const Cfg_PaperListRow* rows, int count, int paperId) {
  for (int i = 0; rows && i < count && rows[i].Head.Keyword[0]; ++i)
    if (rows[i].Head.Value == paperId) return &rows[i];
  return nullptr;
}

// The watermark fields that make two records the same watermark; the three
// one-byte switches at the end do not count.
bool SameWatermark(const Tab_WatermarkRecord& a, const Tab_WatermarkRecord& b) {
  // The text arrays are compared over their full size, so bytes behind the terminator count too.
  // Both font names should have gone through Ui_ResolveDisplayFont first, or a replaced font would
  // not match its original name.
  return std::memcmp(a.szKey, b.szKey, sizeof a.szKey) == 0 &&
         std::memcmp(a.szWmkTitle, b.szWmkTitle, sizeof a.szWmkTitle) == 0 &&
         std::memcmp(a.szWmkStr, b.szWmkStr, sizeof a.szWmkStr) == 0 &&
         std::memcmp(a.szFontName, b.szFontName, sizeof a.szFontName) == 0 &&
         a.nStyle == b.nStyle && a.wSize == b.wSize && a.crColor == b.crColor &&
         a.nAngle == b.nAngle && a.ptWmkPos.x == b.ptWmkPos.x && a.ptWmkPos.y == b.ptWmkPos.y &&
         a.ptStrPOS.x == b.ptStrPOS.x && a.ptStrPOS.y == b.ptStrPOS.y && a.wFrame == b.wFrame;
}

// The list an order entry names.
const Tab_WatermarkRecord* ListOf(const Ui_PageState* state, const Tab_WatermarkOrder& entry,
                                  DWORD* count) {
  // A list that is null gets count 0 whatever the state's counter says, so callers can loop
  // without testing the pointer.
  if (entry.bPublic) {
    *count = state->pSharedWatermarks ? state->nSharedWatermarks : 0;
    return state->pSharedWatermarks;
  }
  *count = state->pUserWatermarks ? state->nUserWatermarks : 0;
  return state->pUserWatermarks;
}

}  // namespace

// ---- sheet classes ----

int Ui_NupRotatesSheet(const OEMDEV* oemdev) {
  // The -1 for six and more pages is passed through, so a plain truth test would take it for
  // landscape; compare with 1.
  return Ui_IsNupSheetLandscape(oemdev);
}

int Ui_PageNupRotatesSheet(const void* context) {
  return Ui_NupRotatesSheet(Ui_GetPrivateDevMode(context));
}

int Ui_GetNupLayoutClass(const OEMDEV* oemdev) {
  if (!oemdev) return -1;
  const int n = Ui_GetEffectiveNup(oemdev);
  if (n == 1) return oemdev->nOrientation == 1 ? 0 : 1;
  if (n >= 2 && n <= 5) return 2;
  return -1;
}

int Ui_GetPosterFactor(const OEMDEV* oemdev) {
  if (!oemdev) return 1;
  switch (oemdev->nNup) {
    case 7:
      return 2;
    case 8:
      return 3;
    case 9:
      return 4;
    default:
      return 1;
  }
}

// ---- normalisers ----

int Ui_NormalizeFeedCode(OEMDEV* oemdev) {
  return Ui_NormalizeBindingCode(Ui_GetDeviceConfig(), oemdev);
}

int Ui_NormalizeNupOrder(OEMDEV* oemdev) {
  if (!oemdev) return 0;
  const int order = oemdev->nPageLayout;
  switch (Ui_GetNupLayoutClass(oemdev)) {
    case 0:
      // Orders 0 and 1 belong to portrait, 2 and 3 to landscape, and each has a partner two away.
      // Turning the page therefore maps 3 to 1 and 2 to 0 here, and 1 to 3 and 0 to 2 in the next
      // case; anything else falls back to the first order of its class.
      return Store(&oemdev->nPageLayout, order <= 1 ? order : order == 3 ? 1 : 0);
    case 1:
      return Store(&oemdev->nPageLayout, order == 2 || order == 3 ? order : order == 1 ? 3 : 2);
    case 2:
      // Several pages per sheet use orders 4 to 7 in either orientation. A code left from the
      // one-page layouts becomes 4.
      return Store(&oemdev->nPageLayout, order >= 4 && order <= 7 ? order : 4);
    default:
      return 0;
  }
}

int Ui_AdjustStaplePosition(OEMDEV* oemdev) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!oemdev || !config) return 0;
  return AdjustPosition(config->StapleList, &oemdev->nStapleMode, oemdev);
}

int Ui_AdjustPunchPosition(OEMDEV* oemdev) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!oemdev || !config) return 0;
  return AdjustPosition(config->HolePunchList, &oemdev->nPunchNum, oemdev);
}

int Ui_NormalizeBindingEdge(OEMDEV* oemdev) {
  if (!oemdev) return 0;
  const bool portrait = oemdev->nOrientation == 1;
  const int edge = oemdev->nBookletOrder;
  // The same edge of the other orientation is two away: 4 becomes 2 when the page turns to
  // portrait, and 2 becomes 4 when it turns back.
  if (portrait && (edge == 3 || edge == 4)) return Store(&oemdev->nBookletOrder, edge - 2);
  if (!portrait && (edge == 1 || edge == 2)) return Store(&oemdev->nBookletOrder, edge + 2);
  if (portrait && (edge == 1 || edge == 2)) return 0;
  if (!portrait && (edge == 3 || edge == 4)) return 0;
  // Any other value is a fresh choice of the default edge, and counts as a
  // change even when the byte already held it.
  oemdev->nBookletOrder = portrait ? 1 : 3;
  return 1;
}

int Ui_NormalizeBindingPosition(OEMDEV* oemdev) {
  if (!oemdev) return 0;
  // The printed sheet decides here, not nOrientation alone as for the binding edge, because an
  // N-up layout can turn the sheet. Modes 2 and 3 become 4 and 5 on a portrait sheet, and the
  // reverse otherwise; other modes are left alone.
  const bool portraitSheet =
      Ui_GetSheetOrientation(Ui_GetDeviceConfig(), oemdev->nOrientation, oemdev) == 1;
  const int mode = oemdev->nLayoutMode;
  if (portraitSheet && (mode == 2 || mode == 3)) return Store(&oemdev->nLayoutMode, mode + 2);
  if (!portraitSheet && (mode == 4 || mode == 5)) return Store(&oemdev->nLayoutMode, mode - 2);
  return 0;
}

int UiKit_CtxNormalizeFeedCode(const void* context) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // Without a BindingEdge table the feed code is not touched, though Ui_NormalizeFeedCode called
  // directly has no such test.
  if (!config || !config->BindingEdge) return 0;
  return Ui_NormalizeFeedCode(Ui_GetPrivateDevMode(context));
}
int UiKit_CtxNormalizeNupOrder(const void* context) {
  return Ui_NormalizeNupOrder(Ui_GetPrivateDevMode(context));
}
int UiKit_CtxAdjustStaplePosition(const void* context) {
  return Ui_AdjustStaplePosition(Ui_GetPrivateDevMode(context));
}
int UiKit_CtxNormalizeBindingEdge(const void* context) {
  return Ui_NormalizeBindingEdge(Ui_GetPrivateDevMode(context));
}
int UiKit_CtxNormalizeBindingPosition(const void* context) {
  return Ui_NormalizeBindingPosition(Ui_GetPrivateDevMode(context));
}

// The steps below find their record through the context, so a foreign copy has to sit in the
// page's own record while they run. Between the two swaps the page's settings are those of the
// copy, and no path may leave without restoring them.
int UiKit_NormalizeDModeCopy(const void* context, OEMDEV* copy) {
  OEMDEV* own = Ui_GetPrivateDevMode(context);
  if (!context || !copy || !own) return 0;
  std::unique_ptr<OEMDEV> saved;
  if (copy != own) {
    saved.reset(new (std::nothrow) OEMDEV);
    // Nothing has been overwritten yet, so running out of memory leaves both records as they were.
    if (!saved) return 0;
    std::memcpy(saved.get(), own, sizeof *own);
    std::memcpy(own, copy, sizeof *own);
  }
  // The host validators come first, so that the normalisers see the layout they leave. What they
  // change, and what the monochrome defaults change, is not part of the returned result.
  Ui_ValidatePosterForHost(context);
  Ui_ValidateBookletForHost(context);
  int changed = UiKit_CtxNormalizeFeedCode(context);
  changed |= UiKit_CtxNormalizeNupOrder(context);
  // The staple position is looked up by the record's effective feed code, so it follows the feed
  // code step. The results are joined with |=, which runs every step even after one has reported a
  // change.
  changed |= UiKit_CtxAdjustStaplePosition(context);
  changed |= UiKit_CtxNormalizeBindingEdge(context);
  changed |= UiKit_CtxNormalizeBindingPosition(context);
  const Udc_Session* session = Ui_GetSession(context);
  if (session) DMode_ApplyMonoDefaults(own, session->hPrinter, session->PrinterName);
  // The finished record goes out to the copy before the page's own settings return; the other
  // order would lose the result.
  if (saved) {
    std::memcpy(copy, own, sizeof *own);
    std::memcpy(own, saved.get(), sizeof *own);
  }
  return changed;
}

// ---- postcard feeder ----

void Ui_ReadPostcardUnitUsb(Ui_PageState* state, HANDLE printer, OEMDEV* oemdev) {
  if (!state) return;
  using StatusFn = UsbStatusTable* (*)(HANDLE);
  auto status =
      reinterpret_cast<StatusFn>(Cfg_GetDeviceLibFunctions()->DDProc_GetPrinterStatus_USB);
  UsbStatusTable* table = status ? status(printer) : nullptr;
  // The page state keeps the table pointer for other users, and it becomes null when the library
  // has no status function or gives no table.
  state->pDeviceStatusList = table;
  bool unit = false;
  for (uint32_t i = 0; table && table->Records && i < table->Count && !unit; ++i) {
    const UsbStatusRecord& record = table->Records[i];
    // Both comparisons are bounded by the array sizes, so a key or value that fills its array
    // without a terminator is still read within it.
    unit = strncmp(record.Key, "POSTCARDUNIT", sizeof record.Key) == 0 &&
           strncmp(record.Value, "ENABLE", sizeof record.Value) == 0;
  }
  PostcardResult(state, oemdev, unit, unit ? 0 : UI_POSTCARD_MSG_NO_UNIT);
}

void Ui_ReadPostcardUnitNetwork(Ui_PageState* state, LPCSTR address, OEMDEV* oemdev,
                                LPCSTR community) {
  if (!state) return;
  using InfoFn = PFN_DDProc_GetPrinterInfo_MIB2;
  using FeederFn = int (*)(LPCSTR, LPCSTR);
  const Cfg_DeviceLibFunctions* lib = Cfg_GetDeviceLibFunctions();
  auto info = reinterpret_cast<InfoFn>(lib->DDProc_GetPrinterInfo_MIB2);
  auto feeder = reinterpret_cast<FeederFn>(lib->DDProc_FBPostCardStatus);
  int answer = 0;
  // A failed request gives the no-answer message, which is kept apart from a printer that answered
  // but has no feeder. The feeder function is asked only after a nonzero answer.
  if (!info ||
      !info(UI_POSTCARD_REQUEST, 0, address, &answer, 0, nullptr, 0, nullptr, community, nullptr)) {
    PostcardResult(state, oemdev, false, UI_POSTCARD_MSG_NO_ANSWER);
    return;
  }
  const bool unit = answer != 0 && feeder && feeder(address, community) != 0;
  PostcardResult(state, oemdev, unit, unit ? 0 : UI_POSTCARD_MSG_NO_UNIT);
}

int Ui_CheckPostcardTablePaper(int paperId, Ui_PageState* state) {
  // The test passes for papers that are not in the model's paper table, and for the user size. A
  // table paper fails.
  if (paperId == CFG_PAPER_ID_USER || !Cfg_FindPaperSize(Ui_GetDeviceConfig(), paperId)) return 1;
  if (state) {
    state->bPostcardOk = 0;
    state->nPostcardMessage = UI_POSTCARD_MSG_TABLE_PAPER;
  }
  return 0;
}

BOOL Ui_GetListPaperSize(const void* context, int paperId, LONG* width, LONG* length) {
  // Both sizes are zeroed before anything can fail, so a caller that ignores FALSE works with 0 x
  // 0 and not with leftovers.
  const OEMDEV* oemdev = Ui_GetPrivateDevMode(context);
  *width = *length = 0;
  if (!oemdev) return FALSE;
  if (paperId == CFG_PAPER_ID_USER) {
    *width = oemdev->sizInUserDefPaperMM.cx;
    *length = oemdev->sizInUserDefPaperMM.cy;
    return TRUE;
  }
  const Cfg_PaperListRow* row =
      FindListRow(Cfg_GetPaperSizeList(context), Cfg_GetPaperSizeListCount(context), paperId);
  if (!row) return FALSE;
  *width = row->nWidth;
  *length = row->nLength;
  return TRUE;
}

BOOL Ui_GetOutListPaperSize(const void* context, int paperId, LONG* width, LONG* length) {
  const OEMDEV* oemdev = Ui_GetPrivateDevMode(context);
  *width = *length = 0;
  if (!oemdev) return FALSE;
  if (paperId == CFG_PAPER_ID_USER) {
    *width = oemdev->sizOutUserDefPaperMM.cx;
    *length = oemdev->sizOutUserDefPaperMM.cy;
    return TRUE;
  }
  // The profile paper has no row in the list; its size comes from the loaded profile and is
  // rounded to tenths of a millimetre.
  if (paperId == CFG_OUT_PAPER_PROFILE) {
    *width = ProfileSide(oemdev->InTrayPPFValue.szPPFPaperSize.cx);
    *length = ProfileSide(oemdev->InTrayPPFValue.szPPFPaperSize.cy);
    return TRUE;
  }
  const Cfg_PaperListRow* row =
      FindListRow(Cfg_GetOutPaperSizeList(context), Cfg_GetOutPaperSizeListCount(context), paperId);
  if (!row) return FALSE;
  *width = row->nWidth;
  *length = row->nLength;
  return TRUE;
}

BOOL Ui_IsPostcardSizeInRange(int code, LONG width, LONG length, LONG maxWidth, LONG minWidth,
                              LONG maxLength, LONG minLength) {
  if (code == UI_OUT_PAPER_SAME) return TRUE;
  return width >= minWidth && width <= maxWidth && length >= minLength && length <= maxLength;
}

BOOL Ui_IsPostcardOutputSmaller(int outCode, LONG width, LONG length, LONG outWidth,
                                LONG outLength) {
  return outCode != UI_OUT_PAPER_SAME && outWidth < width && outLength < length;
}

BOOL Ui_CheckPostcardProfileSize(const void* context, const OEMDEV* oemdev) {
  // Only a user-defined profile paper can pass, and only while no output list row has exactly its
  // width and length. The sides are not compared swapped.
  if (!oemdev || oemdev->InTrayPPFValue.nPPFPaper != CFG_PAPER_ID_USER) return FALSE;
  const LONG width = ProfileSide(oemdev->InTrayPPFValue.szPPFPaperSize.cx);
  const LONG length = ProfileSide(oemdev->InTrayPPFValue.szPPFPaperSize.cy);
  const Cfg_PaperListRow* rows = Cfg_GetOutPaperSizeList(context);
  const int count = Cfg_GetOutPaperSizeListCount(context);
  for (int i = 0; rows && i < count && rows[i].Head.Keyword[0]; ++i)
    if (rows[i].nWidth == width && rows[i].nLength == length) return FALSE;
  return TRUE;
}

int UiKit_CheckPostcardUnitPaper(const void* context, Ui_PageState* state) {
  OEMDEV* oemdev = Ui_GetPrivateDevMode(context);
  if (!oemdev || !state) return 0;
  // The message set when the unit was read stays in place, since no paper was judged.
  if (!state->bPostcardUnit) {
    oemdev->bFullBleed_PostCard = 0;
    return 0;
  }
  const int outCode = oemdev->nOutPaperSize;
  // The helper has already set the message and cleared the ok flag, so only full bleed is left to
  // turn off. With output "same as document", the document paper is tested in its place.
  if (!Ui_CheckPostcardTablePaper(outCode, state) ||
      (outCode == UI_OUT_PAPER_SAME && !Ui_CheckPostcardTablePaper(oemdev->nPaperSize, state))) {
    oemdev->bFullBleed_PostCard = 0;
    return 0;
  }
  if (outCode == CFG_OUT_PAPER_PROFILE &&
      (oemdev->InTrayPPFValue.szPPFName[0] == 0 || !Ui_CheckPostcardProfileSize(context, oemdev)))
    return PaperFails(state, oemdev, UI_POSTCARD_MSG_PROFILE);
  LONG width = 0, length = 0;
  Ui_GetListPaperSize(context, oemdev->nPaperSize, &width, &length);
  // The limits are passed as maximum before minimum. Code 0 keeps the "same" shortcut out of play,
  // so an unknown paper of 0 x 0 fails here.
  if (!Ui_IsPostcardSizeInRange(0, width, length, 1170, 1000, 1640, 1480))
    return PaperFails(state, oemdev, UI_POSTCARD_MSG_DOCUMENT_SIZE);
  LONG outWidth = 0, outLength = 0;
  Ui_GetOutListPaperSize(context, outCode, &outWidth, &outLength);
  if (!Ui_IsPostcardSizeInRange(outCode, outWidth, outLength, 1070, 1000, 1540, 1480))
    return PaperFails(state, oemdev, UI_POSTCARD_MSG_OUTPUT_SIZE);
  // Both sides must shrink. A document of 1100 x 1580 with output 1000 x 1480 passes, while 1000 x
  // 1480 for both is in range but fails here, as does output "same as document".
  if (!Ui_IsPostcardOutputSmaller(outCode, width, length, outWidth, outLength))
    return PaperFails(state, oemdev, UI_POSTCARD_MSG_NOT_SMALLER);
  state->bPostcardOk = 1;
  state->nPostcardMessage = 0;
  return 1;
}

// ---- watermark selection ----

BOOL Ui_IsSameNamedEntry(const Tab_WatermarkOrder* entry, const Tab_WatermarkRecord* record) {
  if (!entry || !record) return FALSE;
  if (entry->szKey[0] == 0)
    return record->szKey[0] == 0 && Wmk_SameText(entry->szName, record->szWmkTitle, 32);
  return record->szKey[0] != 0 && strncmp(entry->szKey, record->szKey, sizeof entry->szKey) == 0;
}

void Ui_FillNamedEntry(Tab_WatermarkOrder* entry, const Tab_WatermarkRecord* record, BOOL shared) {
  if (!entry || !record) return;
  // The copy lengths are those of the entry's arrays, so the record's arrays must be at least as
  // long.
  std::memcpy(entry->szKey, record->szKey, sizeof entry->szKey);
  std::memcpy(entry->szName, record->szWmkTitle, sizeof entry->szName);
  entry->bPublic = shared ? 1 : 0;
}

void UiKit_ResyncWatermarkSelection(const void* context, OEMDEV* oemdev) {
  const Ui_PageState* state = Ui_GetPageState(context);
  if (!state || !oemdev) return;
  const DWORD orders = state->pWatermarkOrder ? state->nWatermarkOrder : 0;
  if (oemdev->bWmk) {
    // The search works on a copy, so the settings keep their font name unless a match is found.
    Tab_WatermarkRecord held = oemdev->WmkInfo;
    Ui_ResolveDisplayFont(&held);
    for (DWORD i = 0; i < orders; ++i) {
      const Tab_WatermarkOrder& entry = state->pWatermarkOrder[i];
      DWORD count = 0;
      const Tab_WatermarkRecord* list = ListOf(state, entry, &count);
      for (DWORD r = 0; r < count; ++r) {
        if (!Ui_IsSameNamedEntry(&entry, &list[r])) continue;
        Tab_WatermarkRecord candidate = list[r];
        Ui_ResolveDisplayFont(&candidate);
        // A matching name is not enough: a record edited since the settings were stored differs in
        // content, and the search goes on.
        if (!SameWatermark(candidate, held)) continue;
        oemdev->wWmkListPos = static_cast<WORD>(i);
        // The held record goes back and not the list's, which keeps its own one-byte switches and
        // takes over the resolved font.
        oemdev->WmkInfo = held;
        return;
      }
    }
  }
  if (orders == 0) return;
  // Reached when watermarks are off or the held one is in no list. Position 5 among 3 entries
  // becomes 0. If the entry names no record, the settings stay unchanged.
  const DWORD index = oemdev->wWmkListPos < orders ? oemdev->wWmkListPos : 0;
  const Tab_WatermarkOrder& entry = state->pWatermarkOrder[index];
  DWORD count = 0;
  const Tab_WatermarkRecord* list = ListOf(state, entry, &count);
  for (DWORD r = 0; r < count; ++r) {
    if (!Ui_IsSameNamedEntry(&entry, &list[r])) continue;
    oemdev->wWmkListPos = static_cast<WORD>(index);
    // The record's 448 bytes, then its last byte into the multi-stamp switch.
    std::memcpy(&oemdev->WmkInfo, &list[r], offsetof(Tab_WatermarkRecord, bMultiStamp));
    oemdev->WmkInfo.bMultiStamp = list[r].bMultiStamp;
    Ui_ResolveDisplayFont(&oemdev->WmkInfo);
    return;
  }
}

// ---- stamp text test ----

int Ui_GetCharAdvance(HDC dc, WCHAR character, WORD* width) {
  if (!width) return 0;
  ABC abc{};
  // This call works for TrueType fonts only, so a raster font in dc gives 0 and width is not
  // written.
  if (!GetCharABCWidthsW(dc, character, character, &abc)) return 0;
  *width = static_cast<WORD>(abc.abcA + static_cast<int>(abc.abcB) + abc.abcC);
  return 1;
}

BOOL Wm_MeasureRotatedText(HDC dc, POINT, SIZE, LPCWSTR text) {
  if (!text) return FALSE;
  // The widths are dropped; only whether they can be had matters. An empty text passes.
  for (const WCHAR* c = text; *c; ++c) {
    WORD width = 0;
    if (!Ui_GetCharAdvance(dc, *c, &width)) return FALSE;
  }
  return TRUE;
}

BOOL Wm_GetRotatedTextBounds(HDC dc, const RECT* area, SIZE, LPCWSTR text) {
  // Every tile asks the same question of the same font, so one answer
  // stands for all of them.
  if (!area || area->right <= area->left || area->bottom <= area->top) return TRUE;
  return Wm_MeasureRotatedText(dc, POINT{area->left, area->top}, SIZE{0, 0}, text);
}
