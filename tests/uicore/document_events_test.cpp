// Document events through the real libraries, as an application prints: a
// printer DC, StartDocW / StartPage / EndPage / EndDoc reporting their
// events to QUARTENC, whose escapes reach the real QUARTENX behind the DC.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/device_settings_data.h"
#include "common/devmode_reset.h"
#include "common/inter_sheet_list.h"
#include "common/private_escape_codes.h"
#include "platform/gdi_session.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_gdi.h"
#include "platform/win_registry.h"
#include "platform/win_spool.h"
#include "platform/win_user_control.h"
#include "tests/uicore/uicore_fixture.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace uicore_test {
namespace {

using quarten_test::W;

typedef int(WINAPI* PFN_Event)(HANDLE, HDC, int, ULONG, PVOID, ULONG, PVOID);

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The value of a PJL line "@PJL SET NAME=" up to its end ("" when absent).
std::string PjlValue(const std::string& job, const std::string& name) {
  const std::string head = "@PJL SET " + name + "=";
  const size_t at = job.find(head);
  if (at == std::string::npos) return {};
  const size_t end = job.find("\r\n", at);
  return job.substr(at + head.size(), end - at - head.size());
}

class DocumentEventsTest : public UicoreTest {
 protected:
  void SetUp() override {
    UicoreTest::SetUp();
    Load();
    ASSERT_TRUE(core().PrinterEvent(name(), PRINTER_EVENT_INITIALIZE, PRINTER_EVENT_FLAG_NO_UI, 0));
  }
  void TearDown() override {
    if (app_) DeleteDC(app_);
    Gdi_RecordEscapes(FALSE);
    Plat_ClearMessageBoxes();
    Plat_SetClock(nullptr);
    UicoreTest::TearDown();
  }

  // The driver's defaults, changed by the test, become the printer's
  // settings.
  void UseSettings(const std::function<void(OEMDEV&)>& change) {
    auto devmode = DriverDefault();
    ASSERT_NE(devmode, nullptr);
    if (change) change(devmode->oemPrivate);
    DMode_StoreChecksum(&devmode->oemPrivate);
    DWORD needed = 0;
    GetPrinterW(printer(), 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(printer(), 2, buffer.data(), needed, &needed));
    reinterpret_cast<PRINTER_INFO_2W*>(buffer.data())->pDevMode = &devmode->dmPublic;
    ASSERT_TRUE(SetPrinterW(printer(), 2, buffer.data(), 0)) << GetLastError();
  }

  // Prints `pages` pages as an application does; draw(session, page) draws
  // each. The job's id, or 0.
  // `devmode` is the application's own settings for the DC (null: the
  // printer's).
  DWORD Print(int pages, const std::function<void(HDC, int)>& draw = {},
              const DEVMODEW* devmode = nullptr) {
    HDC app = CreateDCW(nullptr, kPrinter, nullptr, devmode);
    EXPECT_NE(app, nullptr) << GetLastError();
    if (!app) return 0;
    HDC session = Gdi_GetPrintSession(app);
    DOCINFOW doc{static_cast<int>(sizeof(DOCINFOW)), u"Events", nullptr, nullptr, 0};
    const int job = StartDocW(app, &doc);
    EXPECT_GT(job, 0) << GetLastError();
    for (int page = 1; page <= pages; ++page) {
      StartPage(app);
      if (draw) draw(session, page);
      EndPage(app);
    }
    ended_ = EndDoc(app) > 0;
    DeleteDC(app);
    return job > 0 ? static_cast<DWORD>(job) : 0;
  }

  // The job's bytes. With QUARTEN_KEEP_JOBS naming a folder they are also
  // kept there, named after the test and the job, to be looked at.
  std::string JobBytes(DWORD job) {
    char path[4096];
    if (!Plat_GetJobFile(job, path, sizeof path)) return {};
    std::string bytes = ReadFile(path);
    if (const char* keep = std::getenv("QUARTEN_KEEP_JOBS")) {
      const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
      std::ofstream out(std::string(keep) + "/" + test->name() + "-" + std::to_string(job) + ".pxl",
                        std::ios::binary);
      out << bytes;
    }
    return bytes;
  }

  std::vector<Gdi_RecordedEscape> Escapes() {
    std::vector<Gdi_RecordedEscape> out;
    for (ULONG i = 0; i < Gdi_GetRecordedEscapeCount(); ++i) {
      Gdi_RecordedEscape e{};
      Gdi_GetRecordedEscape(i, &e);
      out.push_back(e);
    }
    return out;
  }

  HKEY UserKey() {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kUserKey, 0, KEY_READ | KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    return key;
  }

  bool ended_ = false;
  HDC app_ = nullptr;  // deleted at the end of the test
};

TEST_F(DocumentEventsTest, the_job_header_carries_what_the_events_sent) {
  SYSTEMTIME clock{2014, 3, 0, 9, 13, 45, 7, 123};
  Plat_SetClock(&clock);
  UseSettings(nullptr);
  Gdi_RecordEscapes(TRUE);
  const DWORD job = Print(2);
  ASSERT_NE(job, 0u);
  EXPECT_TRUE(ended_);
  const std::string bytes = JobBytes(job);
  ASSERT_FALSE(bytes.empty());

  std::string hostId;
  for (const Gdi_RecordedEscape& e : Escapes())
    if (e.code == RDR_ESC_HOST_ID) hostId.assign(reinterpret_cast<const char*>(e.in), 26);
  ASSERT_EQ(hostId.size(), 26u);
  EXPECT_EQ(hostId.substr(12), "03090D2D07007B");
  EXPECT_EQ(PjlValue(bytes, "DRIVERJOBID"), "\"" + hostId + "\"");
  EXPECT_EQ(PjlValue(bytes, "JOBDATE"), "20140309");
}

// What the events sent, without the record fetches and flag reads.
std::vector<Gdi_RecordedEscape> Sent(const std::vector<Gdi_RecordedEscape>& all) {
  std::vector<Gdi_RecordedEscape> out;
  for (const Gdi_RecordedEscape& e : all)
    if (e.code != RDR_ESC_GET_RECORD && e.code != RDR_ESC_GET_NO_OUTPUT &&
        e.code != RDR_ESC_GET_NO_OUTPUT_SETTINGS && e.code != RDR_ESC_GET_NO_OUTPUT_FORM &&
        e.code != RDR_ESC_GET_PAGE_PART)
      out.push_back(e);
  return out;
}

TEST_F(DocumentEventsTest, document_start_sends_its_escapes_in_order) {
  SYSTEMTIME clock{2014, 3, 0, 9, 13, 45, 7, 123};
  Plat_SetClock(&clock);
  UseSettings([](OEMDEV& o) {
    o.CoverMFP.bUsePerPageSet = 1;
    o.CoverMFP.nPerPageList = 1;
  });
  // The user's per-page list 1, with two rows.
  std::vector<Pop_PerPageRow> rows(2);
  std::memset(rows.data(), 0, rows.size() * sizeof rows[0]);
  Pop_PerPageList list{};
  list.Head.nRowCount = 2;
  list.pRows = rows.data();
  ASSERT_TRUE(Cfg_WriteInterSheetList(kMaker, kPrinter, kDriver, 1, &list));

  Gdi_RecordEscapes(TRUE);
  ASSERT_NE(Print(1), 0u);
  const std::vector<Gdi_RecordedEscape> sent = Sent(Escapes());
  struct Expected {
    ULONG code;
    ULONG size;
  };
  const Expected start[] = {
      {RDR_ESC_CLEAR_DEVICE_AUTH, 0},
      {RDR_ESC_HOST_ID, 27},
      {RDR_ESC_DATE, 9},
      {RDR_ESC_AUTH_RECORD, 940},
      {RDR_ESC_SET_PRIVATE_SETTINGS, OEMDEV_SIZE},
      {RDR_ESC_SET_DEVICE_OPTIONS, sizeof(DMode_DeviceOptionBlock)},
      {RDR_ESC_PER_PAGE_LIST, 114 + 2 * 1236},
  };
  ASSERT_GE(sent.size(), std::size(start));
  for (size_t i = 0; i < std::size(start); ++i) {
    EXPECT_EQ(sent[i].code, start[i].code) << i;
    EXPECT_EQ(sent[i].inSize, start[i].size) << i;
    EXPECT_EQ(sent[i].answer, 1) << std::hex << sent[i].code;
  }
  const std::string host(reinterpret_cast<const char*>(sent[1].in), 27);
  EXPECT_EQ(host.find_first_not_of("0123456789ABCDEF"), 26u) << host;
  EXPECT_EQ(host[26], '\0');
  EXPECT_EQ(std::memcmp(sent[2].in, "20140309", 9), 0);
}

TEST_F(DocumentEventsTest, the_user_store_carries_the_job_to_its_first_page) {
  UseSettings(nullptr);
  Gdi_RecordEscapes(TRUE);
  HDC app = app_ = CreateDCW(nullptr, kPrinter, nullptr, nullptr);
  ASSERT_NE(app, nullptr);
  DOCINFOW doc{static_cast<int>(sizeof(DOCINFOW)), u"Store", nullptr, nullptr, 0};
  const int job = StartDocW(app, &doc);
  ASSERT_GT(job, 0);

  HKEY key = UserKey();
  ASSERT_NE(key, nullptr);
  struct Value {
    const char16_t* name;
    DWORD type;
    DWORD size;
  };
  const Value values[] = {
      {u"UserAuth", REG_BINARY, 903},         {u"UserAuthSet", REG_DWORD, 4},
      {u"UserSettingInfo", REG_BINARY, 940},  {u"UserSettingSet", REG_DWORD, 4},
      {u"DriverJobId", REG_BINARY, 27},       {u"DevOptAuthType", REG_DWORD, 4},
      {u"FixSecuerePrintFlag", REG_DWORD, 4},
  };
  for (const Value& v : values) {
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExW(key, v.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS)
        << quarten_test::U8(v.name);
    EXPECT_EQ(type, v.type) << quarten_test::U8(v.name);
    EXPECT_EQ(size, v.size) << quarten_test::U8(v.name);
  }
  DWORD set = 0, size = 4;
  RegQueryValueExW(key, u"UserAuthSet", nullptr, nullptr, reinterpret_cast<BYTE*>(&set), &size);
  EXPECT_EQ(set, 1u);
  char stored[27] = {};
  size = sizeof stored;
  RegQueryValueExW(key, u"DriverJobId", nullptr, nullptr, reinterpret_cast<BYTE*>(stored), &size);
  std::string sentId;
  for (const Gdi_RecordedEscape& e : Escapes())
    if (e.code == RDR_ESC_HOST_ID) sentId.assign(reinterpret_cast<const char*>(e.in), 27);
  EXPECT_EQ(std::string(stored, 27), sentId);

  // Without the authentication values the first page still gets the host
  // identifier and the fixed secure print flag.
  ASSERT_EQ(RegDeleteValueW(key, u"UserAuthSet"), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValueW(key, u"UserSettingSet"), ERROR_SUCCESS);
  RegCloseKey(key);
  Gdi_RecordEscapes(TRUE);
  StartPage(app);
  std::vector<ULONG> codes;
  for (const Gdi_RecordedEscape& e : Sent(Escapes())) codes.push_back(e.code);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), RDR_ESC_USER_FIELDS), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), RDR_ESC_AUTH_RECORD), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), RDR_ESC_HOST_ID), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), RDR_ESC_OUTPUT_METHOD_BOX), 1);
  EndPage(app);
  EXPECT_GT(EndDoc(app), 0);
}

// A page of ink over `percent` of its area, as one filled rectangle.
void InkPage(HDC session, int percent) {
  GDIINFO caps{};
  Gdi_GetDeviceInfo(session, &caps, nullptr);
  const LONG width = static_cast<LONG>(caps.ulHorzRes), height = static_cast<LONG>(caps.ulVertRes);
  Gdi_Brush brush{GDI_BRUSH_SOLID, RGB(0, 0, 0), 0, RGB(255, 255, 255), nullptr};
  Gdi_SetBrush(session, &brush);
  const RECTL rect{0, 0, width, height * percent / 100};
  Gdi_FillRect(session, &rect);
}

class BlankPageTest : public DocumentEventsTest {
 protected:
  void SetUp() override {
    DocumentEventsTest::SetUp();
    auto devmode = DriverDefault();
    ASSERT_NE(devmode, nullptr);
    devmode->oemPrivate.bChkBlankRatio = 1;
    devmode->oemPrivate.nChkBlankRatio = 90;
    DMode_StoreChecksum(&devmode->oemPrivate);
    auto device = std::make_unique<DMode_DeviceSettings>();
    ASSERT_TRUE(DMode_ReadDeviceSettingsData(printer(), device.get()));
    device->OptionBlock.nEMFSpool = 0;  // printed here: the pages can be looked at
    StoreSettings(*devmode, *device);
  }

  // Ten pages; pages 3 and 7 carry ink over 5 % of the page, the others
  // over half of it. The user answers the blank page question with
  // answer_.
  DWORD PrintTen() {
    Plat_SetDialogIdleHandler(
        [](HWND dialog, void* self) -> BOOL {
          auto* test = static_cast<BlankPageTest*>(self);
          WCHAR pages[64] = {};
          GetDlgItemTextW(dialog, kBlankPages, pages, 64);
          test->pages_ = pages;
          ++test->asked_;
          Plat_UserClick(GetDlgItem(dialog, test->answer_));
          return TRUE;
        },
        this);
    return Print(10,
                 [](HDC session, int page) { InkPage(session, page == 3 || page == 7 ? 5 : 50); });
  }
  void TearDown() override {
    Plat_SetDialogIdleHandler(nullptr, nullptr);
    DocumentEventsTest::TearDown();
  }

  static constexpr int kBlankPages = 3231;
  int answer_ = IDYES;
  int asked_ = 0;
  std::u16string pages_;
};

TEST_F(BlankPageTest, the_popup_lists_the_blank_pages_and_no_cancels_the_job) {
  answer_ = IDNO;
  Gdi_RecordEscapes(TRUE);
  const DWORD job = PrintTen();
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  ASSERT_NE(job, 0u);
  EXPECT_EQ(asked_, 1);
  EXPECT_EQ(pages_, u"3,7");
  std::vector<ULONG> codes;
  for (const Gdi_RecordedEscape& e : Sent(Escapes())) codes.push_back(e.code);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), RDR_ESC_DISCARD), 1);
  DWORD status = 0;
  EXPECT_FALSE(Plat_GetJobStatus(job, &status, nullptr)) << "the job was cancelled";
}

TEST_F(BlankPageTest, yes_prints_the_job) {
  answer_ = IDYES;
  const DWORD job = PrintTen();
  Plat_SetDialogIdleHandler(nullptr, nullptr);
  ASSERT_NE(job, 0u);
  EXPECT_EQ(asked_, 1);
  EXPECT_TRUE(ended_);
  // Our reader reads the job back: ten pages.
  const xl::Job decoded = xl::DecodeJob(JobBytes(job));
  EXPECT_EQ(std::count_if(decoded.ops.begin(), decoded.ops.end(),
                          [](const xl::Operator& op) { return op.name == "BeginPage"; }),
            10);
}

TEST_F(DocumentEventsTest, every_event_answers_success_even_when_its_work_fails) {
  auto event = reinterpret_cast<PFN_Event>(
      GetProcAddress(GetModuleHandleW(u"QUARTENC.DLL"), "DrvDocumentEvent"));
  ASSERT_NE(event, nullptr);
  // A screen DC: the rendering core is not behind it, every fetch fails.
  HDC screen = CreateDCW(u"DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, nullptr);
  Plat_ClearDebugOutput();
  DWORD job = 0;
  for (int e = DOCUMENTEVENT_FIRST; e < DOCUMENTEVENT_LAST; ++e)
    EXPECT_EQ(event(printer(), screen, e, sizeof job, &job, 0, nullptr), DOCUMENTEVENT_SUCCESS)
        << e;
  char debug[2048] = {};
  Plat_GetDebugOutput(debug, sizeof debug);
  EXPECT_NE(std::string(debug).find("document event 7 ended with -1"), std::string::npos) << debug;
  DeleteDC(screen);
}

// The pages whose end brackets host drawing for the watermark: the
// watermark's own drawing is not there yet, the brackets are.
std::vector<int> WatermarkPages(const std::vector<Gdi_RecordedEscape>& sent) {
  std::vector<int> pages;
  int page = 0;
  for (size_t i = 0; i < sent.size(); ++i) {
    if (sent[i].code == RDR_ESC_CLEAR_DEVICE_AUTH && i > 0) ++page;  // each page start sends it
    if (sent[i].code != RDR_ESC_HOST_DRAWING || sent[i].in[0] != 1) continue;
    EXPECT_LT(i + 3, sent.size());
    if (i + 3 >= sent.size()) break;
    EXPECT_EQ(sent[i + 1].code, RDR_ESC_PUSH_GS);
    EXPECT_EQ(sent[i + 2].code, RDR_ESC_POP_GS);
    EXPECT_EQ(sent[i + 3].code, RDR_ESC_HOST_DRAWING);
    EXPECT_EQ(sent[i + 3].in[0], 0);
    pages.push_back(page);
  }
  return pages;
}

TEST_F(DocumentEventsTest, a_first_page_watermark_is_bracketed_on_the_first_sheet_only) {
  struct Case {
    const char* name;
    BYTE nup;
    BYTE firstPage;
    std::vector<int> pages;
  };
  const Case cases[] = {
      {"every page", 0, 0, {1, 2, 3, 4, 5, 6}},
      {"first page", 0, 1, {1}},
      {"4-up, every page", 1, 0, {1, 2, 3, 4, 5, 6}},
      {"4-up, first sheet: its first cell", 1, 1, {1}},
  };
  // The settings' own watermark prints, not one of the printer's list.
  ASSERT_EQ(DeletePrinterDataW(printer(), u"WMInfoCnt"), static_cast<DWORD>(ERROR_SUCCESS));
  for (const Case& c : cases) {
    UseSettings([&](OEMDEV& o) {
      o.bWmk = 1;
      o.WmkInfo.bFstPg = c.firstPage;
      o.bNup = c.nup;
      if (c.nup) o.nNup = 2;
    });
    Gdi_RecordEscapes(TRUE);
    ASSERT_NE(Print(6), 0u);
    EXPECT_EQ(WatermarkPages(Sent(Escapes())), c.pages) << c.name;
  }
}

// The pages of a decoded job that carry text, counted from 1.
std::vector<int> PagesWithText(const xl::Operators& ops) {
  std::vector<int> pages;
  int page = 0;
  for (const xl::Operator& op : ops) {
    if (op.name == "BeginPage") ++page;
    if (op.name == "Text" && (pages.empty() || pages.back() != page)) pages.push_back(page);
  }
  return pages;
}

TEST_F(DocumentEventsTest, the_host_watermark_prints_on_the_pages_the_settings_select) {
  const struct {
    const char* name;
    BYTE firstPage;
    std::vector<int> pages;
  } cases[] = {{"every page", 0, {1, 2}}, {"first page", 1, {1}}};
  // The settings' own watermark prints, not one of the printer's list.
  ASSERT_EQ(DeletePrinterDataW(printer(), u"WMInfoCnt"), static_cast<DWORD>(ERROR_SUCCESS));
  for (const auto& c : cases) {
    UseSettings([&](OEMDEV& o) {
      o.bWmk = 1;
      Tab_WatermarkRecord& w = o.WmkInfo;
      std::memset(w.szWmkStr, 0, sizeof w.szWmkStr);
      std::memset(w.szFontName, 0, sizeof w.szFontName);
      std::memcpy(w.szWmkStr, u"DRAFT", 10);
      std::memcpy(w.szFontName, u"DejaVu Sans", 22);
      w.nStyle = 1;
      w.wSize = 96;
      w.crColor = RGB(255, 0, 0);
      w.nAngle = 30;
      w.wFrame = 2;
      w.ptWmkPos = {0, 0};
      w.bMultiStamp = 0;
      w.bFstPg = c.firstPage;
      o.bNup = 0;
    });
    const DWORD job = Print(2);
    ASSERT_NE(job, 0u);
    const xl::Job decoded = xl::DecodeJob(JobBytes(job));
    EXPECT_EQ(xl::CountOps(decoded.ops, "BeginPage"), 2u) << c.name;
    EXPECT_EQ(PagesWithText(decoded.ops), c.pages) << c.name;
  }
}

// ---- index-tab text drawn through the application's DC ----

// A model whose tab text the application's side draws (PPS_TabPaperSetting
// TYPE1), and the user's per-page list 1 with tab rows on an A4 tab sheet of
// five tabs.
class HostTabTextTest : public DocumentEventsTest {
 protected:
  void SetUp() override {
    DocumentEventsTest::SetUp();
    Unload();
    std::string source = ModelSource();
    Replace(&source, "row PPS_TabPaperSetting            TYPE2",
            "row PPS_TabPaperSetting            TYPE1");
    UseModel(source);
    Load();
  }

  // Rows: page text, kind, tab text.
  struct Row {
    const char16_t* pages;
    int32_t kind;
    const char16_t* text;
  };
  void UseList(const std::vector<Row>& rows, BYTE nup = 0) {
    UseSettings([&](OEMDEV& o) {
      o.CoverMFP.bUsePerPageSet = 1;
      o.CoverMFP.nPerPageList = 1;
      o.bWmk = 0;
      o.bNup = nup ? 1 : 0;
      o.nNup = nup;
      o.nDuplex = 1;
    });
    std::vector<Pop_PerPageRow> stored(rows.size());
    std::memset(stored.data(), 0, stored.size() * sizeof stored[0]);
    for (size_t i = 0; i < rows.size(); ++i) {
      Pop_PerPageRow& r = stored[i];
      std::u16string pages(rows[i].pages), text(rows[i].text), face(u"DejaVu Sans");
      std::memcpy(r.szPageNumber, pages.c_str(), pages.size() * 2);
      r.nPrintType = rows[i].kind;
      r.fgUseTabPaper = 1;
      std::memcpy(r.TabText.szText, text.c_str(), text.size() * 2);
      std::memcpy(r.TabText.szFontName, face.c_str(), face.size() * 2);
      r.TabText.nOrient = 1;
      r.TabText.dwSize = 24;
      r.TabText.nPositionH = 1;
      r.TabText.nPositionV = 1;
    }
    Pop_PerPageList list{};
    list.Head.nRowCount = static_cast<uint32_t>(stored.size());
    list.Head.TabSetting1 = Pop_TabSetting{9, 2230, 2970, 2100, 5, 10, 10, 2, 1};
    list.pRows = stored.data();
    ASSERT_TRUE(Cfg_WriteInterSheetList(kMaker, kPrinter, kDriver, 1, &list));
  }
};

// The escapes of the tab text, in order (the page-start clearing of the
// device authentication marks each page).
std::vector<Gdi_RecordedEscape> TabEscapes(const std::vector<Gdi_RecordedEscape>& sent) {
  static const ULONG codes[] = {
      RDR_ESC_CLEAR_DEVICE_AUTH,    RDR_ESC_INSERTED_SHEET,    RDR_ESC_GET_SHEET_ORIENTATION,
      RDR_ESC_BEGIN_TAB_RECORDING,  RDR_ESC_END_TAB_RECORDING, RDR_ESC_PAGE_DEFAULT_CTM,
      RDR_ESC_CLIP_TO_PAGE,         RDR_ESC_PAGE_ORIGIN,       RDR_ESC_HOST_TAB_COUNTER,
      RDR_ESC_TABPROCPOST_RECORDED, RDR_ESC_TABPROC_RECORDED,  RDR_ESC_TABPROC_ARMED,
      RDR_ESC_PRINT_TABPROCPOST,    RDR_ESC_BEGIN_TAB_PART,    RDR_ESC_END_TAB_PART,
      RDR_ESC_TAB_SHEET_PENDING};
  std::vector<Gdi_RecordedEscape> out;
  for (const Gdi_RecordedEscape& e : sent)
    if (std::find(std::begin(codes), std::end(codes), e.code) != std::end(codes)) out.push_back(e);
  return out;
}

DWORD InDword(const Gdi_RecordedEscape& e) {
  DWORD v = 0;
  std::memcpy(&v, e.in, sizeof v);
  return v;
}

TEST_F(HostTabTextTest, a_tab_sheet_after_the_page_is_drawn_inside_its_bracket) {
  UseList({{u"1", 0, u"Chapter\rOne"}});
  Gdi_RecordEscapes(TRUE);
  const DWORD job = Print(2);
  ASSERT_NE(job, 0u);
  const std::vector<Gdi_RecordedEscape> tab = TabEscapes(Sent(Escapes()));
  // Page 1's end: the whole bracket with one row.
  const struct {
    ULONG code;
    ULONG size;
  } expected[] = {
      {RDR_ESC_INSERTED_SHEET, 4},       {RDR_ESC_GET_SHEET_ORIENTATION, 0},
      {RDR_ESC_BEGIN_TAB_RECORDING, 12}, {RDR_ESC_PAGE_DEFAULT_CTM, 0},
      {RDR_ESC_CLIP_TO_PAGE, 0},         {RDR_ESC_PAGE_ORIGIN, 4},
      {RDR_ESC_PAGE_ORIGIN, 4},          {RDR_ESC_PAGE_ORIGIN, 4},
      {RDR_ESC_PAGE_ORIGIN, 4},          {RDR_ESC_HOST_TAB_COUNTER, 4},
      {RDR_ESC_END_TAB_RECORDING, 12},   {RDR_ESC_TABPROCPOST_RECORDED, 4},
      {RDR_ESC_INSERTED_SHEET, 4},
  };
  // Skip page 1's start: its clearing, then the on/off pair.
  size_t at = 0;
  while (at < tab.size() && tab[at].code != RDR_ESC_GET_SHEET_ORIENTATION) ++at;
  ASSERT_GT(at, 0u);
  --at;
  ASSERT_GE(tab.size(), at + std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(tab[at + i].code, expected[i].code) << std::hex << i << " " << tab[at + i].code;
    EXPECT_EQ(tab[at + i].inSize, expected[i].size) << i;
    EXPECT_EQ(tab[at + i].answer, 1) << std::hex << tab[at + i].code;
  }
  EXPECT_EQ(InDword(tab[at]), 1u);
  EXPECT_EQ(std::memcmp(tab[at + 2].in, "TABPROCPOST", 12), 0);
  EXPECT_EQ(InDword(tab[at + 9]), 1u);  // the first tab of the set
  EXPECT_EQ(std::memcmp(tab[at + 10].in, "TABPROCPOST", 12), 0);
  EXPECT_EQ(InDword(tab[at + 11]), 1u);
  EXPECT_EQ(InDword(tab[at + 12]), 0u);
  // Origin moves come back to where they started.
  SHORT x = 0, y = 0;
  for (size_t i = 5; i <= 8; ++i) {
    SHORT d[2];
    std::memcpy(d, tab[at + i].in, sizeof d);
    x = static_cast<SHORT>(x + d[0]);
    y = static_cast<SHORT>(y + d[1]);
  }
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Page 2 starts by ending the tab paper that page 1 recorded.
  const auto post =
      std::find_if(tab.begin() + static_cast<long>(at + 13), tab.end(),
                   [](const Gdi_RecordedEscape& e) { return e.code == RDR_ESC_PRINT_TABPROCPOST; });
  EXPECT_NE(post, tab.end());
  // The job decodes, with its tab sheet.
  const xl::Job decoded = xl::DecodeJob(JobBytes(job));
  EXPECT_GE(xl::CountOps(decoded.ops, "BeginPage"), 3u);
}

TEST_F(HostTabTextTest, in_4_up_only_the_first_page_of_a_sheet_gets_tab_text) {
  UseList({{u"1-8", 1, u"Tab"}}, 2);
  Gdi_RecordEscapes(TRUE);
  ASSERT_NE(Print(8), 0u);
  std::vector<int> drawn;
  int page = -1;  // the document start clears it too
  for (const Gdi_RecordedEscape& e : TabEscapes(Sent(Escapes()))) {
    if (e.code == RDR_ESC_CLEAR_DEVICE_AUTH) ++page;
    if (e.code == RDR_ESC_HOST_TAB_COUNTER) drawn.push_back(page);
  }
  EXPECT_EQ(drawn, (std::vector<int>{1, 5}));
}

// ---- user authentication at print time ----

struct FakeCounts {
  int popups;
  int verifications;
  int encryptionKeys;
  int failuresLeft;
};

// The printer asks for device authentication with the popup and
// verification on; QUARTENU is the tests' stand-in, whose device fails
// verification as often as the test says.
class AuthAtPrintTest : public DocumentEventsTest {
 protected:
  void SetUp() override {
    DocumentEventsTest::SetUp();
    auto devmode = DriverDefault();
    ASSERT_NE(devmode, nullptr);
    auto device = std::make_unique<DMode_DeviceSettings>();
    ASSERT_TRUE(DMode_ReadDeviceSettingsData(printer(), device.get()));
    DMode_DeviceOptionBlock& block = device->OptionBlock;
    ASSERT_GT(block.nDeviceOptionCount, kUserAuthOption);
    block.nOptionValue[kUserAuthOption] = 1;  // DevUserAuthentic_Engin: on, by the device
    block.nVerifyAuthentic = 1;
    block.nPopupAuthenticDlg = 1;
    block.byFixedAddress = 0;  // the printer's port
    block.nEMFSpool = 0;       // printed here: a spooled job clears its authentication
    StoreSettings(*devmode, *device);
    Unload();
    const std::string fake = std::string(QUARTEN_UICOREFIX_DIR) + "/QUARTENU.DLL";
    const std::string target = folder() + "/QUARTENU.DLL";
    unlink(target.c_str());
    std::ifstream in(fake, std::ios::binary);
    std::ofstream out(target, std::ios::binary);
    out << in.rdbuf();
    out.close();
    Load();
    HMODULE fakeModule = GetModuleHandleW(u"QUARTENU.DLL");
    ASSERT_NE(fakeModule, nullptr);
    auto counts =
        reinterpret_cast<void*(WINAPI*)(void)>(GetProcAddress(fakeModule, "FakeUiProc_Counts"));
    ASSERT_NE(counts, nullptr) << "the stand-in QUARTENU is loaded";
    counts_ = static_cast<FakeCounts*>(counts());
    *counts_ = {};
  }

  // DevUserAuthentication's place in the model's device option list.
  static constexpr DWORD kUserAuthOption = 18;
  FakeCounts* counts_ = nullptr;
};

TEST_F(AuthAtPrintTest, failing_twice_then_no_refuses_the_job) {
  counts_->failuresLeft = 2;
  Plat_PushMessageBoxAnswer(IDYES);
  Plat_PushMessageBoxAnswer(IDNO);
  Gdi_RecordEscapes(TRUE);
  const DWORD job = Print(1);
  ASSERT_NE(job, 0u);
  EXPECT_EQ(counts_->popups, 2);
  EXPECT_EQ(counts_->verifications, 2);
  ASSERT_EQ(Plat_GetMessageBoxCount(), 2);
  PLAT_MESSAGEBOX box{};
  ASSERT_TRUE(Plat_GetMessageBox(1, &box));
  EXPECT_EQ(quarten_test::U8(box.text).find("The device refused the login.\n"), 0u);
  EXPECT_EQ(box.type, static_cast<UINT>(MB_ICONINFORMATION | MB_YESNO));
  std::vector<ULONG> codes;
  for (const Gdi_RecordedEscape& e : Sent(Escapes())) codes.push_back(e.code);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), RDR_ESC_NO_OUTPUT_AUTH), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), RDR_ESC_SET_PRIVATE_SETTINGS), 0);
  DWORD status = 0;
  EXPECT_FALSE(Plat_GetJobStatus(job, &status, nullptr)) << "the job was cancelled";
}

TEST_F(AuthAtPrintTest, failing_once_then_yes_prints_the_verified_job) {
  counts_->failuresLeft = 1;
  Plat_PushMessageBoxAnswer(IDYES);
  Gdi_RecordEscapes(TRUE);
  const DWORD job = Print(1);
  ASSERT_NE(job, 0u);
  EXPECT_EQ(counts_->popups, 2);
  EXPECT_EQ(counts_->verifications, 2);
  EXPECT_EQ(Plat_GetMessageBoxCount(), 1);
  std::vector<ULONG> codes;
  for (const Gdi_RecordedEscape& e : Sent(Escapes())) codes.push_back(e.code);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), RDR_ESC_NO_OUTPUT_AUTH), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), RDR_ESC_SET_PRIVATE_SETTINGS), 1);
  EXPECT_TRUE(ended_);
  const xl::Job decoded = xl::DecodeJob(JobBytes(job));
  EXPECT_EQ(std::count_if(decoded.ops.begin(), decoded.ops.end(),
                          [](const xl::Operator& op) { return op.name == "BeginPage"; }),
            1);
}

// ---- the paper a document prints on ----

// A sheet at 600 dots per inch, and the model's margin of 4.2 mm.
struct Sheet {
  LONG width, length;
};
constexpr LONG kMargin = 99;

// A frame of 48-dot bars along the edges of the page the application draws
// on; the page's size is kept.
void DrawFrame(HDC session, SIZEL* page) {
  GDIINFO caps{};
  Gdi_GetDeviceInfo(session, &caps, nullptr);
  const LONG w = static_cast<LONG>(caps.ulHorzRes), h = static_cast<LONG>(caps.ulVertRes);
  *page = {w, h};
  Gdi_Brush brush{GDI_BRUSH_SOLID, RGB(0, 0, 0), 0, RGB(255, 255, 255), nullptr};
  Gdi_SetBrush(session, &brush);
  const RECTL bars[] = {{0, 0, w, 48}, {0, h - 48, w, h}, {0, 0, 48, h}, {w - 48, 0, w, h}};
  for (const RECTL& bar : bars) Gdi_FillRect(session, &bar);
}

// An application asks for its paper in the public part of the printer's
// settings; the output size is the user's choice in the private part
// (357: the document's own paper, the driver's default). The job must ask
// the printer for the output paper, and the document's page, as large as
// its own paper, must land on that sheet: as it is on its own paper, scaled
// to fit and centred on another.
TEST_F(DocumentEventsTest, a_document_prints_on_its_paper_or_on_the_chosen_output_size) {
  const Sheet a3{7016, 9921}, a4{4961, 7016}, b5{4299, 6071}, letter{5100, 6600}, dl{2598, 5197};
  const struct {
    const char* name;
    short paper, output;
    Sheet document, sheet;
    int64_t mediaSize;  // the page description's name of the sheet
  } cases[] = {
      {"A3 by default", 8, 357, a3, a3, 5},
      {"B5 (JIS) by default", 13, 357, b5, b5, 11},
      {"Letter by default", 1, 357, letter, letter, 0},
      {"Envelope DL by default", 27, 357, dl, dl, 9},
      {"A4 enlarged onto A3", 9, 8, a4, a3, 5},
      {"A3 reduced onto A4", 8, 9, a3, a4, 2},
      {"A3 chosen for an A3 document", 8, 8, a3, a3, 5},
  };
  UseSettings(nullptr);
  for (const auto& c : cases) {
    auto devmode = DriverDefault();
    ASSERT_NE(devmode, nullptr);
    ASSERT_EQ(devmode->oemPrivate.nOutPaperSize, 357) << "the default output size";
    devmode->dmPublic.dmFields |= DM_PAPERSIZE;
    devmode->dmPublic.dmPaperSize = c.paper;
    OEMDEV& o = devmode->oemPrivate;
    if (c.output != 357) {
      // As the settings page stores a chosen size, with the zoom that fits.
      o.nOutPaperSize = c.output;
      o.sizOutPaper = {static_cast<SHORT>(c.sheet.width * 254 / 600),
                       static_cast<SHORT>(c.sheet.length * 254 / 600)};
      o.bScaleAuto = 1;
    }
    DMode_StoreChecksum(&o);
    SIZEL page{};
    const DWORD job = Print(
        1, [&](HDC session, int) { DrawFrame(session, &page); }, &devmode->dmPublic);
    ASSERT_NE(job, 0u) << c.name;
    const xl::Job decoded = xl::DecodeJob(JobBytes(job));
    const xl::Operators& ops = decoded.ops;
    ASSERT_EQ(xl::CountOps(ops, "BeginPage"), 1u) << c.name;
    EXPECT_EQ(xl::GetOp(ops, "BeginPage").Int("MediaSize"), c.mediaSize) << c.name;

    // The application draws on its document's paper less the margins.
    EXPECT_EQ(page.cx, c.document.width - 2 * kMargin) << c.name;
    EXPECT_EQ(page.cy, c.document.length - 2 * kMargin) << c.name;
    const std::vector<const xl::Operator*> bars = xl::FindAll(ops, "Rectangle");
    ASSERT_EQ(bars.size(), 4u) << c.name;
    EXPECT_EQ(bars[1]->Ints("BoundingBox"),
              (std::vector<int64_t>{0, page.cy - 48, page.cx, page.cy}))
        << c.name;

    // Placed on the sheet: scaled by one factor, inside the printable area,
    // filling it on one side and centred on the other.
    const std::vector<double> scale = xl::GetOp(ops, "SetPageScale").Reals("PageScale");
    ASSERT_EQ(scale.size(), 2u);
    EXPECT_DOUBLE_EQ(scale[0], scale[1]) << c.name;
    const std::vector<int64_t> origin = xl::GetOp(ops, "SetPageOrigin").Ints("PageOrigin");
    ASSERT_EQ(origin.size(), 2u);
    const double printable[2] = {double(c.sheet.width - 2 * kMargin),
                                 double(c.sheet.length - 2 * kMargin)};
    const double placed[2] = {page.cx * scale[0], page.cy * scale[1]};
    double slack[2];
    for (int axis = 0; axis < 2; ++axis) {
      slack[axis] = printable[axis] - placed[axis];
      EXPECT_GE(slack[axis], -1.0) << c.name << " axis " << axis;
      EXPECT_NEAR(double(origin[axis] - kMargin), slack[axis] / 2, 1.0)
          << c.name << " axis " << axis;
    }
    EXPECT_LE(std::min(slack[0], slack[1]), 2.0) << c.name;
    if (c.output == 357) {
      EXPECT_EQ(scale[0], 1.0) << c.name;
    }
  }
}

// A document asking for a custom size (paper 256 with its width and length
// in tenths of a millimetre, taken through the driver's conversion as an
// application does) prints on that size: the job asks the printer for the
// user size with those dimensions, and the application draws on the whole
// sheet less the margins. A size outside the model's custom range (90 x 148
// to 320 x 1200 mm, long sheets included) is held at the nearest limit on
// each side.
TEST_F(DocumentEventsTest, a_document_prints_on_its_custom_size_within_the_model_range) {
  const struct {
    const char* name;
    short width, length;        // asked for
    short widthOut, lengthOut;  // printed
  } cases[] = {
      {"200 x 300 mm", 2000, 3000, 2000, 3000},      {"the smallest size", 900, 1480, 900, 1480},
      {"the largest size", 3200, 4570, 3200, 4570},  {"below the range", 500, 1000, 900, 1480},
      {"above the range", 4000, 13000, 3200, 12000}, {"a long sheet", 2970, 6000, 2970, 6000},
  };
  UseSettings(nullptr);
  for (const auto& c : cases) {
    DEVMODEW asked = DriverDefault()->dmPublic;
    asked.dmDriverExtra = 0;
    asked.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    asked.dmPaperSize = DMPAPER_USER;
    asked.dmPaperWidth = c.width;
    asked.dmPaperLength = c.length;
    auto devmode = Convert(&asked);
    EXPECT_EQ(devmode->dmPublic.dmPaperSize, DMPAPER_USER) << c.name;
    EXPECT_EQ(devmode->dmPublic.dmPaperWidth, c.widthOut) << c.name;
    EXPECT_EQ(devmode->dmPublic.dmPaperLength, c.lengthOut) << c.name;
    SIZEL page{};
    const DWORD job = Print(
        1, [&](HDC session, int) { DrawFrame(session, &page); }, &devmode->dmPublic);
    ASSERT_NE(job, 0u) << c.name;
    const std::string bytes = JobBytes(job);
    EXPECT_EQ(PjlValue(bytes, "PAPER"), "UserPaper") << c.name;
    EXPECT_EQ(PjlValue(bytes, "CUSTOMPAPER"),
              "0,M," + std::to_string(c.widthOut) + "," + std::to_string(c.lengthOut))
        << c.name;
    const xl::Job decoded = xl::DecodeJob(bytes);
    ASSERT_EQ(xl::CountOps(decoded.ops, "BeginPage"), 1u) << c.name;
    EXPECT_EQ(xl::GetOp(decoded.ops, "BeginPage").Int("MediaSize"), 50) << c.name;
    // The sheet at 600 dots per inch, less the margins.
    auto dots = [](LONG tenthMm) { return tenthMm * 600 / 254; };
    EXPECT_EQ(page.cx, dots(c.widthOut) - 2 * kMargin) << c.name;
    EXPECT_EQ(page.cy, dots(c.lengthOut) - 2 * kMargin) << c.name;
  }
}

}  // namespace
}  // namespace uicore_test
