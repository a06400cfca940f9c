// Per-page settings in the job header. A job with a per-page setting list
// (pages with their own tray, paper, staple, punch or inserted tab sheet)
// repeats the lines of an embedded group once for each row of the list. The
// rows are written from a copy of the list, in the order the page-range
// texts put them (front rows first), and the placeholder values read the
// current row through the job record: the list, the row index, the rows'
// page texts and their kinds.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>

#include "common/per_page_list.h"
#include "render/device/render_config.h"
#include "render/device/template_text.h"
#include "render/pjl/command_templates.h"
#include "render/pjl/job_header.h"
#include "render/pjl/page_ranges.h"
#include "render/pjl/paper_rules.h"
#include "render/pjl/placeholder.h"
#include "render/pjl/value_functions.h"

namespace {

constexpr char kNoSet[] = "NOSET";
// Row codes of a per-page row: as in the document.
constexpr int kAsDocument = 255;
// The page-insert trays.
constexpr int kFirstInsertTray = 1001;
constexpr int kLastInsertTray = 1005;
constexpr char kInsertTrayPrefix[] = "PITray";
// The number base of the per-page row numbers.
constexpr int kRowNumberBase = 0;

// The media of the printer's media keywords: paper kind, weight class,
// colour class and pre-printed side.
struct MediaRow {
  CHAR Keyword[32];
  CHAR PaperKind[32];
  CHAR Weight[32];
  CHAR Color[32];
  CHAR PrePrinted[32];
};
// Five 32-byte text fields without padding between them; a field added or resized in MediaRow
// stops the build here.
static_assert(sizeof(MediaRow) == 160);
// MediaOfTray looks the first column up by exact, case-sensitive comparison and takes the first
// match, so keywords must stay unique and spelled as in the configuration's media list.
const MediaRow kMediaTable[] = {
    {"Plain", "PAPER", "NORMAL", "NONE", "OFF"},
    {"Special", "SPECIAL", "NORMAL", "NONE", "OFF"},
    {"Envelope", "ENVELOPE", "NORMAL", "NONE", "OFF"},
    {"Letterhead", "LETTERHEAD", "NORMAL", "NONE", "OFF"},
    {"OHP", "TRANSPARENCY", "NORMAL", "NONE", "OFF"},
    {"SingleSided", "SINGLESIDEDONLY", "NORMAL", "NONE", "OFF"},
    {"PlainPaper2nd", "PAPER", "NORMAL", "NONE", "ON"},
    {"Thick1", "PAPER", "THICK", "NONE", "OFF"},
    {"Thick2", "PAPER", "THICK2", "NONE", "OFF"},
    {"Thick3", "PAPER", "THICK3", "NONE", "OFF"},
    {"Thick4", "PAPER", "THICK4", "NONE", "OFF"},
    {"Thick1_2nd", "PAPER", "THICK", "NONE", "ON"},
    {"Thick2_2nd", "PAPER", "THICK2", "NONE", "ON"},
    {"Thick3_2nd", "PAPER", "THICK3", "NONE", "ON"},
    {"Thick4_2nd", "PAPER", "THICK4", "NONE", "ON"},
    {"Color", "PAPER", "NORMAL", "OTHER", "OFF"},
    {"Thick1Plus", "PAPER", "THICKPLUS", "NONE", "OFF"},
    {"Thick1Plus_2nd", "PAPER", "THICKPLUS", "NONE", "ON"},
};

// ---- the per-page state of the job record ----

const Pop_PerPageList* CurrentList(Rdr_Pdev* pdev) {
  // The slot is filled while WritePerPageRows runs its loop and is null again afterwards, which is
  // how the value functions notice that there is no current row.
  return static_cast<const Pop_PerPageList*>(Rdr_LiveOf(pdev)->pPjlPerPageList);
}

// The current row with its kind and page text; false without one.
struct CurrentRow {
  // Borrowed pointers into the copies that WritePerPageRows owns; they must not be kept beyond the
  // expansion of one value.
  const Pop_PerPageHead* head;
  const Pop_PerPageRow* row;
  DWORD kind;
  const CHAR* text;
};
// The three arrays share one index, so row, kind and text belong together only because
// Pjl_PreparePerPageTexts received them side by side. The index is checked against the row count
// before any of them is read.
bool GetCurrentRow(Rdr_Pdev* pdev, CurrentRow* current) {
  const Pop_PerPageList* list = CurrentList(pdev);
  if (!list || !list->pRows) return false;
  DWORD index = pdev->wPjlPerPageRow;
  if (index >= list->Head.nRowCount) return false;
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  const auto* texts = static_cast<const Pjl_RowText*>(live->pPjlItems1);
  const auto* kinds = static_cast<const DWORD*>(live->pPjlItems2);
  current->head = &list->Head;
  current->row = &list->pRows[index];
  // Without a kinds array the kind is 0, which PerPageParam treats as not printed and not duplex.
  current->kind = kinds ? kinds[index] : 0;
  current->text = texts ? texts[index] : "";
  return true;
}

// ---- the embedded groups ----

const Pjl_CommandGroup* GroupAt(Rdr_Pdev* pdev, DWORD groupIndex) {
  // The group array carries no count: an empty name ends it. Walking up to groupIndex instead of
  // indexing directly turns an index behind the end into null.
  const Pjl_CommandGroup* groups = Pjl_GetStartCommandTemplates(pdev);
  if (!groups) return nullptr;
  for (DWORD g = 0; groups[g].Name[0]; ++g)
    if (g == groupIndex) return &groups[g];
  return nullptr;
}

// The row of every start-command group named name (only the first when
// firstOnly).
void WriteNamedGroups(Rdr_Pdev* pdev, const char* name, bool firstOnly) {
  const Pjl_CommandGroup* groups = Pjl_GetStartCommandTemplates(pdev);
  if (!groups) return;
  for (DWORD g = 0; groups[g].Name[0]; ++g)
    if (std::strcmp(groups[g].Name, name) == 0) {
      Pjl_WriteGroupRow(pdev, &groups[g], name);
      if (firstOnly) return;
    }
}

// Publishes the prepared copy in the job record, then writes the group once per row with
// wPjlPerPageRow as the cursor. The value functions take no row argument, so the slots and the
// cursor must be set before Pjl_WriteGroupRow is called. multipleInserts selects how the insert
// count is written: as a row of the same group, or through the separate "PPSInsertPage" group.
void WritePerPageRows(Rdr_Pdev* pdev, DWORD groupIndex, bool multipleInserts) {
  if (!pdev) return;
  const OEMDEV* s = Pjl_JobSettings(pdev);
  Rdr_PdevLive* live = Rdr_LiveOf(pdev);
  const auto* list = static_cast<const Pop_PerPageList*>(live->pPerPageList);
  if (!s->CoverMFP.bUsePerPageSet || !list || !list->pRows) return;
  const Pjl_CommandGroup* group = GroupAt(pdev, groupIndex);
  if (!group) return;
  DWORD n = list->Head.nRowCount;
  if (n == 0) return;

  // The copies the header writes from; nothing is written without them.
  std::unique_ptr<Pop_PerPageList> copy(new (std::nothrow) Pop_PerPageList);
  std::unique_ptr<Pop_PerPageRow[]> rows(new (std::nothrow) Pop_PerPageRow[n]);
  std::unique_ptr<Pjl_RowText[]> texts(new (std::nothrow) Pjl_RowText[n]());
  std::unique_ptr<DWORD[]> kinds(new (std::nothrow) DWORD[n]());
  // The allocations do not throw, so each one has to be tested. Leaving here is harmless to the
  // job record because no slot has been set yet.
  if (!copy || !rows || !texts || !kinds) return;
  copy->Head = list->Head;
  std::memcpy(rows.get(), list->pRows, sizeof(Pop_PerPageRow) * n);
  // The copied head goes with the copied rows. Pointing at the job's own list instead would pair
  // the prepared texts and kinds with rows in another order.
  copy->pRows = rows.get();
  const Cfg_DeviceConfig* config = Rdr_GetConfig();
  int mode = config ? config->PPS_TabPaperSetting : 0;
  Pjl_PreparePerPageTexts(rows.get(), n, texts.get(), kinds.get(), mode);

  // The slots only borrow these buffers; the unique_ptrs above keep ownership until the function
  // returns.
  Rdr_SetSlot(pdev->pPjlItems1, live->pPjlItems1, texts.get());
  Rdr_SetSlot(pdev->pPjlItems2, live->pPjlItems2, kinds.get());
  Rdr_SetSlot(pdev->pPjlPerPageList, live->pPjlPerPageList, copy.get());
  bool inserts = config && config->PPS_InsertPage;
  // The cursor in the job record is a WORD, so the loop stops after row 65535 rather than wrapping
  // round to row 0 and writing the first rows again.
  for (DWORD j = 0; j < n && j <= 0xFFFF; ++j) {
    pdev->wPjlPerPageRow = static_cast<WORD>(j);
    const Pop_PerPageRow& row = rows[j];
    Pjl_WriteGroupRow(pdev, group, "PerPageSet");
    if (multipleInserts) {
      // No count is tested here because InsertPages answers 0 for a count of 1 or less, and a
      // value function that fails drops its line.
      if (inserts) Pjl_WriteGroupRow(pdev, group, "PPSInsertPages");
    } else if (inserts && row.fgUseTabPaper == 0 && row.nPaperSource >= kFirstInsertTray &&
               row.nPaperSource <= kLastInsertTray && row.nPPSInsertPage > 1) {
      // The range test above includes both ends, 1001 and 1005. A row on tray 1003 with no tab
      // sheet and a count of 3 writes the group; the same row with a count of 1 does not.
      WriteNamedGroups(pdev, "PPSInsertPage", true);
    }
    // A nonzero index marks a row with a named entry. Here firstOnly is false, so several groups
    // of this name are all written.
    if (row.nPPSEntryNameIndex) WriteNamedGroups(pdev, "PPSUserMediaName", false);
  }
  // The slots must be emptied before the unique_ptrs release the buffers, or the job record would
  // keep dangling pointers. An early return added to the loop above would skip this.
  Rdr_SetSlot(pdev->pPjlItems1, live->pPjlItems1, static_cast<Pjl_RowText*>(nullptr));
  Rdr_SetSlot(pdev->pPjlItems2, live->pPjlItems2, static_cast<DWORD*>(nullptr));
  Rdr_SetSlot(pdev->pPjlPerPageList, live->pPjlPerPageList, static_cast<Pop_PerPageList*>(nullptr));
  pdev->wPjlPerPageRow = 0;
}

// ---- the values of the current row ----

struct Job {
  const Cfg_DeviceConfig* config;
  const OEMDEV* s;
  CurrentRow current;
};
// Common entry of the row values. It refuses the API form and a missing current row, and the
// callers then answer 0. A true result does not promise a configuration: config may be null and is
// tested where it is used.
bool Open(Rdr_Pdev* pdev, int apiForm, Job* job) {
  if (apiForm || !pdev || !GetCurrentRow(pdev, &job->current)) return false;
  job->config = Rdr_GetConfig();
  job->s = Pjl_JobSettings(pdev);
  return true;
}

int PutText(const char* text, int utf8, CHAR* value, DWORD maximum) {
  return Pjl_PutValueText(text, utf8, value, maximum);
}

// Resolves the "tray of the document" code to the job's default source, so the keyword and media
// lookups get an actual tray number.
int SourceOf(const Job& job) {
  int source = job.current.row->nPaperSource;
  return source == PJL_TRAY_OF_DOCUMENT ? job.s->nDefaultSource : source;
}

// The static media row of the media a tray holds, or null.
const MediaRow* MediaOfTray(const Job& job, int tray) {
  if (!job.config) return nullptr;
  int32_t media = Pjl_LookupTrayMedia(job.config, job.s, tray).Type;
  for (const Cfg_ShortTextExtraRow* row = job.config->MediaType; row && row->Head.Keyword[0];
       ++row) {
    if (row->Head.Value != media) continue;
    // The spare byte ends the copy with a NUL even when the keyword fills its whole field, as
    // strcmp needs.
    CHAR keyword[CFG_KEYWORD_SIZE + 1] = {};
    std::memcpy(keyword, row->Head.Keyword, CFG_KEYWORD_SIZE);
    for (const MediaRow& entry : kMediaTable)
      if (std::strcmp(entry.Keyword, keyword) == 0) return &entry;
    // The first list row with the right number decides; later rows with the same number are not
    // tried.
    return nullptr;
  }
  return nullptr;
}

// The tab count of the row's tab sheet as "TAB", "TAB<n>" or "NONE".
void TabWord(const Job& job, char* out, size_t size) {
  // The value chooses the tab setting: 1 reads TabSetting1, 2 reads TabSetting2, anything else
  // leaves the count at 0. With 2 and five tabs per set the word is "TAB5"; a count of 16 gives
  // "NONE".
  int32_t entry = job.current.row->fgUseTabPaper;
  int32_t tabs = 0;
  if (entry == 1) tabs = job.current.head->TabSetting1.nTabsPerSet;
  if (entry == 2) tabs = job.current.head->TabSetting2.nTabsPerSet;
  if (tabs == 1)
    std::snprintf(out, size, "TAB");
  else if (tabs >= 2 && tabs <= 15)
    std::snprintf(out, size, "TAB%d", static_cast<int>(tabs));
  else
    std::snprintf(out, size, "NONE");
}

// The width counts against the pitch number: 0 gives PITCH3 and 2 gives PITCH1. A model without
// the staple-width option gets the general word whatever the width is, while a width outside 0 to
// 2 switches stapling off.
const char* TwoPointWord(const Job& job, int32_t width) {
  if (!job.config || !job.config->PPS_StapleWidth) return "ANY2POINT";
  static const char* const kPitch[] = {"ANY2POINTPITCH3", "ANY2POINTPITCH2", "ANY2POINTPITCH1"};
  return width >= 0 && width <= 2 ? kPitch[width] : "OFF";
}

// Code 255 follows the document and code 1 also takes the document's staple mode, but even when
// the document's own stapling is off. Codes 261 to 266 name the position themselves. For example,
// code 1 with document mode 4 gives "RIGHT1POINT", and code 255 with stapling off and no centre
// fold gives "OFF".
const char* StapleWord(const Job& job) {
  const Pop_PerPageRow& row = *job.current.row;
  int code = Pop_PerPageStapleCode(row.nStaple);
  int32_t width = row.nStapleWidth == kAsDocument ? job.s->nStapleWidth : row.nStapleWidth;
  // Must come before the mode test, because the centre staple of a folded document does not depend
  // on bStaple or nStapleMode.
  if (code == kAsDocument && job.s->bCenterStapleFold) return "CENTER";
  if (code == kAsDocument || code == 1) {
    int mode = code == 1 || job.s->bStaple ? job.s->nStapleMode : 0;
    if (mode == 3) return "LEFT1POINT";
    if (mode == 4) return "RIGHT1POINT";
    if (mode >= 5 && mode <= 7) return TwoPointWord(job, width);
    return "OFF";
  }
  if (code == 261) return "LEFT1POINT";
  if (code == 262) return "RIGHT1POINT";
  if (code >= 263 && code <= 265) return TwoPointWord(job, width);
  if (code == 266) return "CENTER";
  return "OFF";
}

// The document's punch number comes in groups of three, and the group gives the hole count. A row
// code of 255 with punching on and number 8 gives "3". With punching off the number stays 0 and
// falls through to "OFF".
const char* PunchWord(const Job& job) {
  if (!job.config || !job.config->PPS_HolePunch) return "OFF";
  int code = job.current.row->nHolePunch;
  int punch = 0;
  if (code == 1 || (code == kAsDocument && job.s->bPunch))
    punch = static_cast<int8_t>(job.s->nPunchNum);
  else if (code != kAsDocument)
    return "OFF";
  if (punch >= 4 && punch <= 6) return "2";
  if (punch >= 7 && punch <= 9) return "3";
  if (punch >= 10 && punch <= 12) return "4";
  if (punch >= 13 && punch <= 15) return "10";
  return "OFF";
}

// The thirteen fields of a row. The first form ("PPSParam") describes the
// tray's media by the model's tables and prints the tab sheets of the
// second insertion rule; the second ("PPSParam2") by the printer's media
// keywords.
int PerPageParam(Rdr_Pdev* pdev, int apiForm, int utf8, bool second, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  const Pop_PerPageRow& row = *job.current.row;
  DWORD kind = job.current.kind;
  // Kinds 1 to 3 are printed pages. Other kinds give "BLANK", except in the first form, where a
  // tab sheet also counts as printed when the tab paper setting is 2.
  bool printed = kind >= 1 && kind <= 3;
  if (!second && !printed)
    printed = row.fgUseTabPaper != 0 && job.config && job.config->PPS_TabPaperSetting == 2;
  // Kind 2 is duplex regardless of the document, while kind 3 follows it: nDuplex of 1 gives
  // "OFF", any other value "ON".
  bool duplex = kind == 2 || (kind == 3 && job.s->nDuplex != 1);

  int tray = SourceOf(job);
  const CHAR* trayKeyword = Pjl_TrayKeyword(tray);
  char media[4][PJL_TABLE_TEXT_SIZE] = {};
  auto word = [&media](int i, const char* text) {
    std::snprintf(media[i], PJL_TABLE_TEXT_SIZE, "%s", text);
  };
  // A model table's PJL text (a 128-byte field), "NOSET" without one.
  auto tableText = [&media, &word](int i, const CHAR* text) {
    if (text)
      Pjl_PutByteField(text, PJL_TABLE_TEXT_SIZE, 0, media[i], PJL_TABLE_TEXT_SIZE - 1);
    else
      word(i, kNoSet);
  };
  if (second) {
    const MediaRow* entry = MediaOfTray(job, tray);
    // "TAB" replaces only the paper kind, and only when the tray's media is known; weight and
    // colour still come from the table.
    word(0, entry ? (row.fgUseTabPaper ? "TAB" : entry->PaperKind) : "PAPER");
    word(1, entry ? entry->Weight : "NORMAL");
    word(2, entry ? entry->Color : "NONE");
    word(3, "OFF");
  } else {
    const OemDev_PaperTypeInfo* record = nullptr;
    // The page-insert trays hold no paper-type record.
    bool insertTray = trayKeyword && std::strncmp(trayKeyword, kInsertTrayPrefix,
                                                  sizeof kInsertTrayPrefix - 1) == 0;
    // For an insert tray the record stays null, so the three table fields read "NOSET" and the
    // fourth "OFF".
    if (!insertTray) record = Pjl_FindPaperTypeRecord(job.s, tray);
    tableText(0, record ? Pjl_MediaTypeText(job.config, record->nPaperType2) : nullptr);
    tableText(1, record ? Pjl_MediaWeightText(job.config, record->nPaperWeight) : nullptr);
    tableText(2, record ? Pjl_MediaColorText(job.config, record->nPaperColor) : nullptr);
    word(3, record && record->nPaperPrePunched ? "ON" : "OFF");
  }
  char tab[8];
  TabWord(job, tab, sizeof tab);
  char text[PJL_VALUE_CAPACITY];
  // The field order is the format itself: print, binding edge, duplex, tray, four media fields,
  // tab, staple, punch, staple end, pages. A field without a value still keeps its comma, so the
  // later ones do not move.
  std::snprintf(text, sizeof text, "%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s",
                printed ? "PRINT" : "BLANK", Pjl_BindingEdgeText(job.config, job.s),
                duplex ? "ON" : "OFF", trayKeyword ? trayKeyword : "", media[0], media[1], media[2],
                media[3], tab, StapleWord(job), PunchWord(job),
                row.fgStapleEnd == 1 ? "END" : "CONT", job.current.text);
  return PutText(text, utf8, value, maximum);
}

int PerPageParamFirst(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE, CHAR* value, DWORD maximum) {
  return PerPageParam(pdev, apiForm, utf8, false, value, maximum);
}

int InsertPages(Rdr_Pdev* pdev, int apiForm, int, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  SHORT count = job.current.row->nPPSInsertPage;
  // Answering 0 rather than an empty text makes Pjl_ExpandPlaceholder report failure, and the
  // whole line is left out.
  if (count <= 1) return 0;
  return Pjl_PutFormattedValue(value, maximum, "%d", count);
}

// Takes the wide-field path because the entry name is stored as UTF-16; the array size is passed
// along to bound the read.
int UserMediaName(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE, CHAR* value, DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  const Pop_PerPageRow& row = *job.current.row;
  return Pjl_PutWideField(row.szPPSEntryName, std::size(row.szPPSEntryName), utf8, value, maximum);
}

}  // namespace

void Pjl_WriteEmbeddedItem(Rdr_Pdev* pdev, DWORD groupIndex) {
  WritePerPageRows(pdev, groupIndex, false);
}

void Pjl_WriteEmbeddedItems(Rdr_Pdev* pdev, DWORD groupIndex) {
  WritePerPageRows(pdev, groupIndex, true);
}

int Pjl_PerPageParamValue(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE, CHAR* value, DWORD maximum) {
  return PerPageParam(pdev, apiForm, utf8, true, value, maximum);
}

int Pjl_PerPageMediaPrePrintedValue(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE, CHAR* value,
                                    DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  const MediaRow* entry = MediaOfTray(job, SourceOf(job));
  return PutText(entry ? entry->PrePrinted : "OFF", utf8, value, maximum);
}

// Unlike InsertPages this gives the count as it stands, so a row with 0 or 1 still produces a
// value.
int Pjl_PerPageInsertCountValue(Rdr_Pdev* pdev, int apiForm, int utf8, BYTE, CHAR* value,
                                DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  char text[16];
  std::snprintf(text, sizeof text, "%d", job.current.row->nPPSInsertPage);
  return PutText(text, utf8, value, maximum);
}

// Kept apart from the value table because its name has a variable ending, which arrives here as
// suffix.
int Pjl_PerPageIndexValue(Rdr_Pdev* pdev, LPCSTR suffix, int apiForm, int, BYTE, CHAR* value,
                          DWORD maximum) {
  Job job;
  if (!Open(pdev, apiForm, &job)) return 0;
  // The row offset: n - 1 for the number n behind the name, as a 16-bit
  // number; none below 0.
  int16_t offset = static_cast<int16_t>(Rdr_DecimalToInt(suffix ? suffix : "") - 1);
  if (offset < 0) offset = 0;
  // Row numbers count from 1. In row index 4 the suffix "3" gives offset 2 and so 4 + 1 + 2 = 7.
  return Pjl_PutFormattedValue(value, maximum, "%d",
                               pdev->wPjlPerPageRow + 1 + offset + kRowNumberBase);
}

namespace {

// A null name ends the table, so new entries go before it. "PPSIndex" is absent because it is
// matched by prefix.
const Pjl_ValueEntry kPerPageValues[] = {
    {"PPSParam2", Pjl_PerPageParamValue},
    {"PPSMediaPrePrinted", Pjl_PerPageMediaPrePrintedValue},
    {"PPSInsertPage", Pjl_PerPageInsertCountValue},
    {"PPSParam", PerPageParamFirst},
    {"PPSInsertPages", InsertPages},
    {"PPSUserMediaName", UserMediaName},
    {nullptr, nullptr},
};

}  // namespace

const Pjl_ValueEntry* Pjl_GetPerPageValueTable(void) {
  return kPerPageValues;
}
