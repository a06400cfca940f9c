// Index-tab text drawn through the application's DC at the start and end of
// pages (tab-paper settings 0 and 1): the per-page list's rows of the page
// that name a tab set, drawn into their tabs between the escapes that tell
// the rendering core a tab sheet is being drawn. A bracket once opened is
// always closed, also when a step of the drawing fails.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/inter_sheet_list.h"
#include "common/paper_lookup.h"
#include "common/printer_names.h"
#include "common/tab_layout.h"
#include "common/user_registry.h"
#include "platform/win_base.h"
#include "platform/win_ddiui.h"
#include "platform/win_gdi.h"
#include "uicore/host_text.h"
#include "uicore/job_record.h"
#include "uicore/print_checks.h"
#include "uicore/process_config.h"
#include "uicore/ui_proc_entries.h"

namespace {

constexpr DWORD kNameChars = 260;
constexpr int kOutPaperDocumentA = 356;
constexpr int kOutPaperDocumentB = 357;
constexpr char kTabProc[] = "TABPROC";          // 8 bytes with its NUL
constexpr char kTabProcPost[] = "TABPROCPOST";  // 12 bytes with its NUL
static_assert(sizeof kTabProc == 8 && sizeof kTabProcPost == 12);

void Diagnose(const char* what, ULONG code) {
  char line[128];
  std::snprintf(line, sizeof line, "QUARTENC: tab text: %s (escape 0x%lX)\n", what,
                static_cast<unsigned long>(code));
  OutputDebugStringA(line);
}

bool Send(HDC dc, ULONG code, const void* in, ULONG size) {
  if (Udc_Escape(dc, code, in, size)) return true;
  Diagnose("escape refused", code);
  return false;
}

bool SendDword(HDC dc, ULONG code, DWORD value) {
  return Send(dc, code, &value, sizeof value);
}

// Moves the page origin by (x, y) device pixels.
bool MoveOrigin(HDC dc, LONG x, LONG y) {
  const SHORT offsets[2] = {static_cast<SHORT>(x), static_cast<SHORT>(y)};
  return Send(dc, RDR_ESC_PAGE_ORIGIN, offsets, sizeof offsets);
}

BYTE ReadJobByte(HDC dc) {
  BYTE value = 0;
  if (ExtEscape(dc, static_cast<int>(RDR_ESC_GET_SHEET_ORIENTATION), 0, nullptr, 1,
                reinterpret_cast<LPSTR>(&value)) <= 0)
    Diagnose("job byte not read", RDR_ESC_GET_SHEET_ORIENTATION);
  return value;
}

// Cells per sheet of the job's N-up layout (1 without one).
LONG NupCount(const OEMDEV* o) {
  static const LONG counts[] = {2, 4, 6, 9, 16};
  if (!o->bNup || o->nNup < 1 || o->nNup > 5) return 1;
  return counts[o->nNup - 1];
}

// What one drawing of a page's tab rows works with: lengths in 1/254 inch
// (the DC's logical unit) and the device resolution they map to.
struct TabDrawing {
  HDC dc;
  const Pop_PerPageList* list;
  std::vector<const Pop_PerPageRow*> rows;
  LONG dpiX, dpiY;
  bool portrait, turned;
  LONG DevX(LONG v) const { return MulDiv(v, dpiX, 254); }
  LONG DevY(LONG v) const { return MulDiv(v, dpiY, 254); }
};

// The margins of the paper the job prints on (output codes 356 and 357
// stand for the document's paper).
void PaperMargins(const OEMDEV* o, LONG* m0, LONG* m2) {
  *m0 = *m2 = 0;
  const Cfg_DeviceConfig* config = Udc_GetProcessConfig()->DeviceConfig;
  int paper = o->nOutPaperSize;
  if (paper == kOutPaperDocumentA || paper == kOutPaperDocumentB) paper = o->nPaperSize;
  const Cfg_PaperSizeRow* row = config ? Cfg_FindPaperSize(config, paper) : nullptr;
  if (row) {
    *m0 = static_cast<LONG>(row->Margins[0]);
    *m2 = static_cast<LONG>(row->Margins[2]);
  }
}

// The white rectangle under the tabs, drawn without an outline.
void Udc_EraseTabArea(HDC dc, RECT area) {
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Rectangle(dc, std::min(area.left, area.right), std::min(area.top, area.bottom),
            std::max(area.left, area.right) + 1, std::max(area.top, area.bottom) + 1);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

// The row's lines from the tab corner `at` (logical units), one line
// height apart; an empty line advances by the height of a blank.
void Udc_DrawTabRowText(HDC dc, const TabDrawing& d, const Pop_TabSetting* setting,
                        const Pop_PerPageRow& row, POINT at) {
  LOGFONTW lf{};
  if (!Tab_MakeFont(dc, &row, d.portrait, d.turned, &lf)) return;
  HFONT font = CreateFontIndirectW(&lf);
  if (!font) {
    Diagnose("font not made", 0);
    return;
  }
  HGDIOBJ oldFont = SelectObject(dc, font);
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const std::vector<std::u16string> lines =
      Tab_SplitLines(row.TabText.szText, POP_PER_PAGE_CAPTION_CHARS);
  const std::vector<SIZE> extents = Tab_MeasureLines(dc, lines);
  LONG w = 0, h = 0;
  Tab_TabSize(setting, &w, &h);
  const std::vector<POINT> offsets =
      Tab_LayoutLines(row, extents, w, h, setting->nTextMargin, d.portrait, d.turned, FALSE);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (!TextOutW(dc, at.x + offsets[i].x, at.y + offsets[i].y, lines[i].c_str(),
                  static_cast<int>(lines[i].size())))
      Diagnose("a line of tab text was dropped", 0);
  }
  SetBkMode(dc, oldMode);
  SetTextAlign(dc, oldAlign);
  SelectObject(dc, oldFont);
  DeleteObject(font);
}

// Opens and closes the bracket of a drawing: kind 0 records a tab sheet
// printed after the sheet, kind 4 a held part in front of it, N-up records
// the sheet's tab text.
struct Bracket {
  ULONG open = 0, close = 0, flag = 0;
  const char* name = nullptr;
};

Bracket BracketOf(int kind, LONG n) {
  if (kind == TAB_ROW_AFTER)
    return {RDR_ESC_BEGIN_TAB_RECORDING, RDR_ESC_END_TAB_RECORDING, RDR_ESC_TABPROCPOST_RECORDED,
            kTabProcPost};
  if (kind == TAB_ROW_BEFORE) return {RDR_ESC_BEGIN_TAB_PART, RDR_ESC_END_TAB_PART, 0, nullptr};
  if (n > 1)
    return {RDR_ESC_BEGIN_TAB_RECORDING, RDR_ESC_END_TAB_RECORDING, RDR_ESC_TABPROC_RECORDED,
            kTabProc};
  return {};
}

bool OpenBracket(HDC dc, const Bracket& b) {
  if (!b.open) return true;
  return b.name ? Send(dc, b.open, b.name, static_cast<ULONG>(std::strlen(b.name) + 1))
                : Send(dc, b.open, nullptr, 0);
}

void CloseBracket(HDC dc, const Bracket& b) {
  if (!b.close) return;
  const bool closed = b.name
                          ? Send(dc, b.close, b.name, static_cast<ULONG>(std::strlen(b.name) + 1))
                          : Send(dc, b.close, nullptr, 0);
  if (closed && b.flag) SendDword(dc, b.flag, 1);
}

// Step 6 of the drawing: the rows in their tabs between the bracket's
// escapes. The rows share the first row's tab set.
void DrawRows(Udc_JobRecord* job, TabDrawing d, int kind, LONG n) {
  const OEMDEV* o = job->Settings();
  d.portrait = (ReadJobByte(d.dc) & 1) == 0;
  const Pop_TabSetting* setting = Tab_SettingOf(d.list, d.rows.front());
  LONG w = 0, h = 0;
  if (!Tab_TabSize(setting, &w, &h)) return;
  LONG m0, m2;
  PaperMargins(o, &m0, &m2);
  // The tab strip's offset from the page origin.
  POINT a = d.portrait ? POINT{m2 + m0 + w, 0} : POINT{0, m2 + m0 + w};
  if (!d.portrait && d.turned) a.y = -a.y;
  const POINT aDev{d.DevX(a.x), d.DevY(a.y)};

  const Bracket bracket = BracketOf(kind, n);
  if (!OpenBracket(d.dc, bracket)) return;
  bool ok = Send(d.dc, RDR_ESC_PAGE_DEFAULT_CTM, nullptr, 0) &&
            Send(d.dc, RDR_ESC_CLIP_TO_PAGE, nullptr, 0) && MoveOrigin(d.dc, aDev.x, aDev.y);
  if (ok) {
    const POINT c = Tab_BoxCorner(setting, w, h, 1, d.portrait, d.turned, FALSE);
    const LONG length = setting->nSheetLength;
    const RECT strip = d.portrait ? RECT{c.x - 1, 0, c.x - w, length}
                       : d.turned ? RECT{0, c.y + 1, length, c.y + w}
                                  : RECT{0, c.y - 1, length, c.y - w};
    Udc_EraseTabArea(
        d.dc, RECT{strip.left - a.x, strip.top - a.y, strip.right - a.x, strip.bottom - a.y});
    ok = MoveOrigin(d.dc, -aDev.x, -aDev.y);
  }
  if (ok) {
    SetWindowExtEx(d.dc, 254, 254, nullptr);
    SetViewportExtEx(d.dc, d.dpiX, d.dpiY, nullptr);
    SetWindowOrgEx(d.dc, 0, 0, nullptr);
    DWORD last = job->Dword(UDC_JOB_LAST_TAB);
    const LONG tabs = setting->nTabsPerSet;
    const LONG step = setting->nGap * 10 + h;
    for (const Pop_PerPageRow* row : d.rows) {
      const LONG t = row->TabText.nTabPos != 0
                         ? row->TabText.nTabPos
                         : static_cast<LONG>(last % static_cast<DWORD>(tabs)) + 1;
      const bool along = row->TabText.nOrient == 1;
      const POINT p = Tab_BoxCorner(setting, w, h, t, d.portrait, d.turned, along);
      const POINT o10 = d.portrait ? POINT{0, step * (t - 1)}
                        : d.turned ? POINT{step * (t - 1), 0}
                                   : POINT{step * (tabs - t), 0};
      const POINT shift{o10.x + a.x, o10.y + a.y};
      const POINT shiftDev{d.DevX(shift.x), d.DevY(shift.y)};
      if (!MoveOrigin(d.dc, shiftDev.x, shiftDev.y)) {
        ok = false;
        break;
      }
      Udc_DrawTabRowText(d.dc, d, setting, *row, POINT{p.x - shift.x, p.y - shift.y});
      if (!MoveOrigin(d.dc, -shiftDev.x, -shiftDev.y) ||
          !SendDword(d.dc, RDR_ESC_HOST_TAB_COUNTER, static_cast<DWORD>(t))) {
        ok = false;
        break;
      }
      last = static_cast<DWORD>(t);
    }
  }
  // Closed on every path: a bracket left open would keep the rendering
  // core in tab-paper mode for the rest of the job.
  if (!ok) Diagnose("tab drawing ended early; its bracket is closed", 0);
  CloseBracket(d.dc, bracket);
}

}  // namespace

int Udc_DrawTabText(HDC dc, const Pop_PerPageList* list, int event, LONG page, int kind) {
  Udc_JobRecord job;
  if (!dc || !list || !job.Fetch(dc)) return 1;
  const OEMDEV* o = job.Settings();
  const int saved = SaveDC(dc);
  if (GetGraphicsMode(dc) == GM_ADVANCED) ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
  SetMapMode(dc, MM_ANISOTROPIC);
  TabDrawing d{dc,
               list,
               {},
               GetDeviceCaps(dc, LOGPIXELSX),
               GetDeviceCaps(dc, LOGPIXELSY),
               true,
               o->byLandscapeRotation != 0};
  const LONG n = NupCount(o);
  DWORD index = 0;
  while (const Pop_PerPageRow* row = Tab_NextTabRow(list, page, &index, kind)) {
    if (Tab_SettingOf(list, row) && row->TabText.szText[0] != 0) d.rows.push_back(row);
    ++index;
  }
  const DWORD recording = job.Dword(UDC_JOB_TAB_RECORDING);
  const WORD sheets = job.Word(UDC_JOB_SHEET_COUNTER);
  const DWORD pages = job.Dword(UDC_JOB_PAGE_COUNTER);
  bool draw = false;
  if (event == DOCUMENTEVENT_STARTPAGE) {
    if (kind != TAB_ROW_AFTER && kind != TAB_ROW_BEFORE && !d.rows.empty() && recording == 0 &&
        job.Dword(UDC_JOB_TABPROC_ARMED) == 0)
      SendDword(dc, RDR_ESC_TABPROC_ARMED, 1);
    if (recording == 0) {
      if (kind == TAB_ROW_AFTER && job.Dword(UDC_JOB_TABPROCPOST_RECORDED) != 0 &&
          (n < 2 || (pages != 0 && sheets % n == 0)))
        Send(dc, RDR_ESC_PRINT_TABPROCPOST, nullptr, 0);
      if (kind == TAB_ROW_BEFORE && !d.rows.empty() && (n < 2 || sheets % n == 0)) {
        if (pages == 0) {
          ReadJobByte(dc);
          SendDword(dc, RDR_ESC_TAB_SHEET_PENDING, 1);
        }
        draw = true;
      }
    }
  } else if (event == DOCUMENTEVENT_ENDPAGE) {
    bool done = false;
    if (recording != 0 && !d.rows.empty()) {
      if (kind == TAB_ROW_AFTER || n > 1) {
        BYTE record[5];
        const DWORD pageIndex = job.Dword(UDC_JOB_PAGE_PARTS);
        std::memcpy(record, &pageIndex, sizeof pageIndex);
        record[4] = static_cast<BYTE>(kind);
        Send(dc, RDR_ESC_PART_TAB_KIND, record, sizeof record);
      }
      done = kind == TAB_ROW_BEFORE;
    }
    draw = !done && kind != TAB_ROW_BEFORE && (n <= 1 || (sheets - 1) % n == 0);
  }
  if (draw && !d.rows.empty()) DrawRows(&job, d, kind, n);
  if (saved) RestoreDC(dc, saved);
  return 1;
}

int Udc_TabTextOnPageEvent(HANDLE printer, HDC dc, int event) {
  auto company = Udc_FindUiProcExportAs<PFN_GetCompanyName>("GetCompanyName");
  WCHAR maker[CFG_MAKER_NAME_CHARS] = {};
  if (company) company(maker, CFG_MAKER_NAME_CHARS);
  maker[CFG_MAKER_NAME_CHARS - 1] = 0;
  WCHAR printerName[kNameChars] = {}, driverName[kNameChars] = {};
  Ui_GetPrinterName(printer, printerName, kNameChars);
  Ui_GetDriverName(printer, driverName, kNameChars);
  Udc_JobRecord job;
  if (!job.Fetch(dc)) return 1;
  const OEMDEV* o = job.Settings();
  if (SendDword(dc, RDR_ESC_INSERTED_SHEET, 1) && o->CoverMFP.bUsePerPageSet && company) {
    Pop_PerPageList* list =
        Cfg_ReadInterSheetList(maker, printerName, driverName, o->CoverMFP.nPerPageList);
    if (list && list->pRows && list->Head.nRowCount) {
      const DWORD finished = job.Dword(UDC_JOB_FINISHED_PAGES);
      const LONG s = static_cast<LONG>(o->nDuplex == 2 ? finished : finished / 2);
      const LONG here = s + (event == DOCUMENTEVENT_ENDPAGE ? 1 : 0);
      Udc_DrawTabText(dc, list, event, s + 1, TAB_ROW_BEFORE);
      Udc_DrawTabText(dc, list, event, here, TAB_ROW_ON_1);
      Udc_DrawTabText(dc, list, event, here, TAB_ROW_ON_3);
      Udc_DrawTabText(dc, list, event, here, TAB_ROW_AFTER);
    }
    Cfg_FreeInterSheetList(list);
  }
  SendDword(dc, RDR_ESC_INSERTED_SHEET, 0);
  return 1;
}
