// Print sessions through the fake driver: the DDI is driven in the
// engine's order with the arguments the engine objects carry; calls the
// surface does not hook are drawn by the engine itself.
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/gdi_session.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_spool.h"
#include "tests/support/test_printer.h"

namespace {

using namespace engine_test;

// These five calls are the ones the fake driver hooks by default, so they show up in its log.
// Gdi_StretchBlt has no hook here, and the bitmap surface test passes 0 instead to clear them all.
const FLONG kDefaultHooks =
    HOOK_BITBLT | HOOK_TEXTOUT | HOOK_STROKEPATH | HOOK_FILLPATH | HOOK_LINETO;

std::u16string DriverFile() {
  return quarten_test::W(std::string(QUARTEN_ENGFIX_DIR) + "/FAKEDRV.DLL");
}

// The test loads the driver module itself, besides the load made by opening a DC. Both share one
// module instance, so the log stays readable through log_ after Gdi_Close has disabled the driver,
// and most tests read it at that point.
class SessionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    module_ = LoadLibraryW(DriverFile().c_str());
    ASSERT_NE(module_, nullptr) << GetLastError();
    // GetProcAddress returns an untyped address, so the compiler cannot check these signatures.
    // They must be changed together with the exports of the driver.
    log_ = reinterpret_cast<const char* (*)()>(GetProcAddress(module_, "FakeDrv_Log"));
    reset_ =
        reinterpret_cast<void (*)(FLONG, BOOL, BOOL)>(GetProcAddress(module_, "FakeDrv_Reset"));
    ASSERT_TRUE(log_ && reset_);
    // The arguments are the hooks, whether the surface is an engine bitmap, and whether enabling
    // the PDEV is to fail. A test that wants another driver calls reset_ again before Open.
    reset_(kDefaultHooks, FALSE, FALSE);
    devmode_ = DEVMODEW{};
    // The size counts the terminator: four characters and a zero of two bytes each, 10 bytes. The
    // name comes back in the log as devmode=Fake.
    memcpy(devmode_.dmDeviceName, u"Fake", sizeof(u"Fake"));
    devmode_.dmSize = sizeof(DEVMODEW);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when an assertion ended SetUp early, so module_ may still be
    // null here.
    if (module_) FreeLibrary(module_);
    EngineTest::TearDown();
  }

  // The log, one entry per line.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(log_());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The first word of each entry: the entries in the order they were called.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    // An entry without arguments, such as DisableDriver, has no space. find then returns npos and
    // substr keeps the whole line.
    for (const std::string& line : Lines()) calls.push_back(line.substr(0, line.find(' ')));
    return calls;
  }
  // Returns the first entry of that call, or an empty string when the call was never logged, which
  // tests use to prove that the driver was not reached. The space after the name keeps a longer
  // call name with the same beginning from matching. Later entries of the same call need Lines().
  std::string Entry(const std::string& call) const {
    for (const std::string& line : Lines())
      if (line.rfind(call + " ", 0) == 0 || line == call) return line;
    return "";
  }
  // With no printer name the session has no spooler behind it: the driver logs an empty device and
  // port and printer=0.
  HDC Open() { return Gdi_OpenPrinterDC(DriverFile().c_str(), nullptr, &devmode_); }

  HMODULE module_ = nullptr;
  const char* (*log_)() = nullptr;
  void (*reset_)(FLONG, BOOL, BOOL) = nullptr;
  DEVMODEW devmode_{};
};

// The name must fit lfFaceName with its terminator, so at most 31 characters; the copy does not
// check this. A negative height asks for the character height rather than the cell height.
LOGFONTW Face(const char16_t* name, LONG height) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  std::u16string n(name);
  memcpy(lf.lfFaceName, n.c_str(), (n.size() + 1) * 2);
  return lf;
}

TEST_F(SessionTest, a_whole_session_runs_in_the_engine_order) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr) << GetLastError();
  // Without a printer the document still gets a job number, and it is 1.
  EXPECT_EQ(Gdi_StartDoc(dc, u"Report"), 1u);
  ASSERT_TRUE(Gdi_StartPage(dc));
  // The log reports family=DejaVu Sans for this request, so the expected text depends on the
  // substitute chosen for Arial.
  LOGFONTW lf = Face(u"Arial", -20);
  ASSERT_TRUE(Gdi_SelectFont(dc, &lf));
  Gdi_SetTextColor(dc, RGB(0, 0, 255));
  ASSERT_TRUE(Gdi_TextOut(dc, 10, 40, u"Hello", 5));
  Gdi_Brush red{GDI_BRUSH_SOLID, RGB(255, 0, 0), 0, 0, nullptr};
  Gdi_SetBrush(dc, &red);
  RECTL box{5, 6, 50, 60};
  ASSERT_TRUE(Gdi_FillRect(dc, &box));
  // The line is drawn before a pen is set, so it takes the default black. Its logged bounds
  // exclude the right and bottom edges: ending at 30,2 gives 31,3.
  Gdi_MoveTo(dc, 1, 2);
  ASSERT_TRUE(Gdi_LineTo(dc, 30, 2));
  Gdi_Pen wide{GDI_PEN_SOLID, RGB(0, 255, 0), 4};
  Gdi_SetPen(dc, &wide);
  // Between Gdi_BeginPath and Gdi_EndPath the moves and lines are collected instead of drawn. That
  // is why the expected order holds a single LineTo although several are called.
  Gdi_BeginPath(dc);
  Gdi_MoveTo(dc, 10, 10);
  Gdi_LineTo(dc, 40, 10);
  POINTL curve[3] = {{50, 20}, {50, 30}, {40, 40}};
  Gdi_PolyBezierTo(dc, curve, 3);
  Gdi_CloseFigure(dc);
  Gdi_EndPath(dc);
  ASSERT_TRUE(Gdi_StrokePath(dc));
  // The mode reaches the driver with the fill: WINDING has the value 2 and the entry shows
  // options=2.
  Gdi_SetPolyFillMode(dc, WINDING);
  Gdi_BeginPath(dc);
  Gdi_MoveTo(dc, 0, 0);
  Gdi_LineTo(dc, 8, 0);
  Gdi_LineTo(dc, 8, 8);
  Gdi_EndPath(dc);
  ASSERT_TRUE(Gdi_FillPath(dc));
  ASSERT_TRUE(Gdi_SendPage(dc));
  // The second page is left empty to show that a page without drawing still produces its StartPage
  // and SendPage.
  ASSERT_TRUE(Gdi_StartPage(dc));
  ASSERT_TRUE(Gdi_SendPage(dc));
  // The driver copies the four input bytes to the output and returns their number, so both the
  // data and the result pass through the engine in both directions.
  char in[4] = {'p', 'i', 'n', 'g'}, out[4] = {};
  EXPECT_EQ(Gdi_Escape(dc, 0x10004, 4, in, 4, out), 4u);
  EXPECT_EQ(memcmp(in, out, 4), 0);
  ASSERT_TRUE(Gdi_EndDoc(dc));
  ASSERT_TRUE(Gdi_Close(dc));

  // Setting a font, colour, brush or pen leaves no entry: that state travels with the next drawing
  // call. Gdi_Close adds the last three entries, releasing the surface, then the PDEV, then the
  // driver.
  const std::vector<std::string> expected = {
      "EnablePDEV",     "CompletePDEV", "EnableSurface", "StartDoc",   "StartPage",
      "TextOut",        "BitBlt",       "LineTo",        "StrokePath", "FillPath",
      "SendPage",       "StartPage",    "SendPage",      "Escape",     "EndDoc",
      "DisableSurface", "DisablePDEV",  "DisableDriver"};
  EXPECT_EQ(Calls(), expected) << log_();

  EXPECT_EQ(
      Entry("EnablePDEV"),
      "EnablePDEV pdev=1 device= port= devmode=Fake patterns=6 caps=304 info=300 hdev=1 printer=0");
  EXPECT_EQ(Entry("StartDoc"), "StartDoc pdev=1 name=Report job=1");
  EXPECT_EQ(Entry("EndDoc"), "EndDoc pdev=1 flags=0");
  // The device palette is PAL_RGB: colours reach the driver as 0x00BBGGRR.
  EXPECT_EQ(Entry("TextOut"),
            "TextOut glyphs=5 inked=5 at=10,40 text=Hello codepage=1252 family=DejaVu Sans "
            "type=8004 color=FF0000 "
            "mix=0D0D");
  // A solid fill arrives as a BitBlt with a pattern operation, F0F0, and no source, hence source=-
  // and src=-1,-1.
  EXPECT_EQ(Entry("BitBlt"),
            "BitBlt rect=5,6,50,60 rop=F0F0 source=- src=-1,-1 first=000000 brush=000000FF clip=0");
  EXPECT_EQ(Entry("LineTo"), "LineTo 1,2-30,2 bounds=1,2,31,3 color=000000");
  // Path points are in sixteenths of a pixel: the start 10,10 is logged as 160,160 and the first
  // curve point 50,20 as 800,320. The two records hold the two points of the line and the three of
  // the curve.
  EXPECT_EQ(Entry("StrokePath"),
            "StrokePath [1:2@160,160][1A:3@800,320] width=4 color=00FF00 mix=0D0D");
  // The same scale applies here: the corner 8,8 gives bounds of 128,128.
  EXPECT_EQ(Entry("FillPath"), "FillPath [3:3@0,0] bounds=0,0,128,128 options=2 color=0000FF");
  // Two pages were sent, but Entry returns the first, so page=1 is expected.
  EXPECT_EQ(Entry("SendPage"), "SendPage pdev=1 page=1");
}

TEST_F(SessionTest, a_printer_session_spools_the_driver_output_as_a_job) {
  const std::u16string name = u"Office";
  HANDLE added =
      quarten_test::AddTestPrinter({.name = name,
                                    .port = u"IP_127.0.0.5",
                                    .address = u"127.0.0.5",
                                    .driver = u"Fake Driver",
                                    .deviceId = u"",
                                    .portType = PORT_TYPE_WRITE | PORT_TYPE_NET_ATTACHED});
  ASSERT_NE(added, nullptr);
  // Closing the handle does not remove the printer. The session below finds it again by its name.
  ClosePrinter(added);

  HDC dc = Gdi_OpenPrinterDC(DriverFile().c_str(), name.c_str(), &devmode_);
  ASSERT_NE(dc, nullptr) << GetLastError();
  // The number now comes from the spooler, so the test keeps it and looks for it in the StartDoc
  // entry and for the job's file, instead of expecting a fixed 1.
  DWORD job = Gdi_StartDoc(dc, u"Spooled");
  ASSERT_NE(job, 0u);
  for (int page = 0; page < 2; ++page) {
    ASSERT_TRUE(Gdi_StartPage(dc));
    ASSERT_TRUE(Gdi_SendPage(dc));
  }
  ASSERT_TRUE(Gdi_EndDoc(dc));
  ASSERT_TRUE(Gdi_Close(dc));

  EXPECT_EQ(Entry("EnablePDEV"),
            "EnablePDEV pdev=1 device=Office port=IP_127.0.0.5 devmode=Fake patterns=6 caps=304 "
            "info=300 hdev=1 "
            "printer=1");
  EXPECT_EQ(Entry("StartDoc"), "StartDoc pdev=1 name=Spooled job=" + std::to_string(job));
  char path[1024];
  // The job's data outlives the session: it is read here after both the document and the DC have
  // been closed.
  ASSERT_TRUE(Plat_GetJobFile(job, path, sizeof(path)));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The driver writes one line for each page sent, so two pages leave two lines in page order and
  // nothing else.
  EXPECT_EQ(bytes, "page 1\npage 2\n");
}

TEST_F(SessionTest, calls_the_surface_does_not_hook_are_drawn_by_the_engine) {
  // This replaces the settings made in SetUp and has to come before Open, because the driver
  // creates its surface from them.
  reset_(0, TRUE, FALSE);  // an engine bitmap surface, nothing hooked
  HDC dc = Open();
  ASSERT_NE(dc, nullptr) << GetLastError();
  ASSERT_NE(Gdi_StartDoc(dc, u"Pixels"), 0u);
  ASSERT_TRUE(Gdi_StartPage(dc));
  // The pixels are read through this pointer after Gdi_SendPage, so the checks must stay ahead of
  // Gdi_Close.
  SURFOBJ* so = Gdi_GetSurface(dc);
  ASSERT_NE(so, nullptr);
  ASSERT_NE(so->pvBits, nullptr);
  // The test paints the page white itself, which gives the later pixel checks a known background.
  // This fill is the first of the two EngBitBlt calls counted below.
  Gdi_Brush white{GDI_BRUSH_SOLID, RGB(255, 255, 255), 0, 0, nullptr};
  Gdi_SetBrush(dc, &white);
  RECTL page{0, 0, 200, 100};
  ASSERT_TRUE(Gdi_FillRect(dc, &page));
  Gdi_Brush red{GDI_BRUSH_SOLID, RGB(255, 0, 0), 0, 0, nullptr};
  Gdi_SetBrush(dc, &red);
  // The right edge of a rectangle is exclusive. The box spans x from 90 to 119, the clip keeps 90
  // to 99, so pixel 95 turns red and pixel 100 stays white.
  RECTL clip{0, 0, 100, 100};
  Gdi_SetClipRects(dc, &clip, 1);
  RECTL box{90, 10, 120, 20};
  ASSERT_TRUE(Gdi_FillRect(dc, &box));
  // A null list with a count of 0 removes the clip. If it stayed, the image drawn at x = 150 would
  // fall outside it and leave no pixels.
  Gdi_SetClipRects(dc, nullptr, 0);
  LOGFONTW lf = Face(u"DejaVu Sans", -30);
  Gdi_SelectFont(dc, &lf);
  ASSERT_TRUE(Gdi_TextOut(dc, 10, 80, u"Ink", 3));
  // Two rows of two pixels: 00 80 and FF 40. Each index maps to the grey of the same value, so the
  // expected colours do not depend on the order of red and blue.
  BYTE gray[4] = {0x00, 0x80, 0xFF, 0x40};
  COLORREF grays[256];
  for (int i = 0; i < 256; ++i) grays[i] = RGB(i, i, i);
  Gdi_Image image{BMF_8BPP, 2, 2, 2, gray, grays, 256};
  // The 2 by 2 image becomes 4 by 4, so a source pixel covers two by two. Pixel 150,50 shows 00,
  // 153,50 shows 80 from the right column, and 151,53 shows FF from the lower row.
  RECTL stretched{150, 50, 154, 54};
  ASSERT_TRUE(Gdi_StretchBlt(dc, &stretched, &image, nullptr, COLORONCOLOR));
  ASSERT_TRUE(Gdi_SendPage(dc));

  // The device palette is PAL_RGB: red is 0x0000FF in the 24-bit surface.
  EXPECT_EQ(Eng_GetPixel(so, 95, 15), 0x0000FFu);
  EXPECT_EQ(Eng_GetPixel(so, 100, 15), 0xFFFFFFu);  // beyond the clip
  // Counts the fully black pixels around the text. The threshold is loose because the exact shape
  // of the glyphs is not what is being tested.
  int ink = 0;
  for (LONG y = 50; y < 90; ++y)
    for (LONG x = 10; x < 80; ++x) ink += Eng_GetPixel(so, x, y) == 0;
  EXPECT_GT(ink, 50);
  EXPECT_EQ(Eng_GetPixel(so, 150, 50), 0x000000u);
  EXPECT_EQ(Eng_GetPixel(so, 153, 50), 0x808080u);
  EXPECT_EQ(Eng_GetPixel(so, 151, 53), 0xFFFFFFu);
  EXPECT_EQ(Eng_GetCallCount("EngBitBlt"), 2u);
  EXPECT_EQ(Eng_GetCallCount("EngTextOut"), 1u);
  EXPECT_EQ(Eng_GetCallCount("EngStretchBlt"), 1u);
  // Empty entries confirm that the engine drew these calls without passing them to the driver.
  EXPECT_EQ(Entry("BitBlt"), "");
  EXPECT_EQ(Entry("TextOut"), "");
  Gdi_EndDoc(dc);
  Gdi_Close(dc);
}

// An image with a negative stride is a bottom-up DIB: the driver gets a
// bottom-up surface whose rows are the image's, top row first.
TEST_F(SessionTest, a_bottom_up_image_reaches_the_driver_as_a_bottom_up_surface) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr) << GetLastError();
  ASSERT_NE(Gdi_StartDoc(dc, u"Rows"), 0u);
  ASSERT_TRUE(Gdi_StartPage(dc));
  // Three rows of one 24-bit pixel (blue, green, red in memory), stored
  // bottom row first: blue at the bottom, red at the top.
  const BYTE stored[3][4] = {{0xFF, 0, 0, 0}, {0, 0xFF, 0, 0}, {0, 0, 0xFF, 0}};
  // A row is 3 bytes padded to 4. With a stride of -4 the pointer names the top row, the last one
  // stored, and row n lies 4n bytes before it: row 2 is stored[0], the blue one. With a stride of
  // 4 the pointer is stored[0] and blue is row 0.
  const struct {
    const char* name;
    Gdi_Image image;
    POINTL from;
    const char* entry;
  } cases[] = {
      {"bottom-up, top row",
       {BMF_24BPP, 1, 3, -4, stored[2], nullptr, 0},
       {0, 0},
       "BitBlt rect=0,0,1,1 rop=CCCC source=bottom-up src=0,0 first=0000FF"},
      {"bottom-up, bottom row",
       {BMF_24BPP, 1, 3, -4, stored[2], nullptr, 0},
       {0, 2},
       "BitBlt rect=0,0,1,1 rop=CCCC source=bottom-up src=0,2 first=FF0000"},
      {"top-down, top row",
       {BMF_24BPP, 1, 3, 4, stored[0], nullptr, 0},
       {0, 0},
       "BitBlt rect=0,0,1,1 rop=CCCC source=top-down src=0,0 first=FF0000"},
  };
  for (const auto& c : cases) {
    RECTL to{0, 0, 1, 1};
    ASSERT_TRUE(Gdi_BitBlt(dc, &to, &c.image, c.from.x, c.from.y, 0xCCCC)) << c.name;
  }
  ASSERT_TRUE(Gdi_SendPage(dc));
  Gdi_EndDoc(dc);
  Gdi_Close(dc);
  // The blits are gathered by hand because Entry would return just the first of the three.
  std::vector<std::string> blits;
  for (const std::string& line : Lines())
    if (line.rfind("BitBlt ", 0) == 0) blits.push_back(line);
  // A fatal check, since the loop below uses the index of a blit to pick its case and would run
  // past the table if there were more.
  ASSERT_EQ(blits.size(), std::size(cases)) << log_();
  // Finding the expected text at position 0 tests for a prefix, so the brush and clip that follow
  // in the entry are not compared.
  for (size_t i = 0; i < blits.size(); ++i)
    EXPECT_EQ(blits[i].rfind(cases[i].entry, 0), 0u) << cases[i].name << ": " << blits[i];
}

TEST_F(SessionTest, reset_replaces_the_pdev_between_pages) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  ASSERT_NE(Gdi_StartDoc(dc, u"Reset"), 0u);
  ASSERT_TRUE(Gdi_StartPage(dc));
  // The refused reset must also leave no trace: the expected log has nothing between the first
  // StartPage and its SendPage.
  EXPECT_FALSE(Gdi_ResetDC(dc, &devmode_));  // not inside a page
  ASSERT_TRUE(Gdi_SendPage(dc));
  // The new PDEV is enabled while the old one still exists, so that ResetPDEV can hand over from 1
  // to 2. After that the old surface and PDEV are released, and the new PDEV is completed and gets
  // its surface.
  ASSERT_TRUE(Gdi_ResetDC(dc, &devmode_));
  ASSERT_TRUE(Gdi_StartPage(dc));
  ASSERT_TRUE(Gdi_SendPage(dc));
  ASSERT_TRUE(Gdi_EndDoc(dc));
  ASSERT_TRUE(Gdi_Close(dc));
  std::vector<std::string> lines = Lines();
  // The document runs on across the reset: there is no second StartDoc, the page count continues
  // with page=2, hdev stays 1, and EndDoc goes to the new PDEV.
  const std::vector<std::string> expected = {
      "EnablePDEV pdev=1 device= port= devmode=Fake patterns=6 caps=304 info=300 hdev=1 printer=0",
      "CompletePDEV pdev=1",
      "EnableSurface pdev=1",
      "StartDoc pdev=1 name=Reset job=1",
      "StartPage pdev=1",
      "SendPage pdev=1 page=1",
      "EnablePDEV pdev=2 device= port= devmode=Fake patterns=6 caps=304 info=300 hdev=1 printer=0",
      "ResetPDEV old=1 new=2",
      "DisableSurface pdev=1",
      "DisablePDEV pdev=1",
      "CompletePDEV pdev=2",
      "EnableSurface pdev=2",
      "StartPage pdev=2",
      "SendPage pdev=2 page=2",
      "EndDoc pdev=2 flags=0",
      "DisableSurface pdev=2",
      "DisablePDEV pdev=2",
      "DisableDriver",
  };
  EXPECT_EQ(lines, expected);
}

TEST_F(SessionTest, closing_an_open_document_aborts_it) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  ASSERT_NE(Gdi_StartDoc(dc, u"Left open"), 0u);
  ASSERT_TRUE(Gdi_StartPage(dc));
  // Closing with a page open ends the document with flags=1, where a regular end logs flags=0. The
  // unfinished page is dropped, not sent.
  ASSERT_TRUE(Gdi_Close(dc));
  EXPECT_EQ(Entry("EndDoc"), "EndDoc pdev=1 flags=1");
  EXPECT_EQ(Entry("SendPage"), "");
  EXPECT_EQ(Gdi_StartPage(dc), FALSE);  // the DC is gone
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(SessionTest, hatched_brush_is_realised_by_the_driver_on_demand) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  Gdi_StartDoc(dc, u"Hatch");
  Gdi_StartPage(dc);
  // The brush carries two colours: blue for the hatch lines and white for the background.
  // HS_FDIAGONAL has the value 2, which the driver logs as hatch=2.
  Gdi_Brush hatch{GDI_BRUSH_HATCHED, RGB(0, 0, 255), HS_FDIAGONAL, RGB(255, 255, 255), nullptr};
  Gdi_SetBrush(dc, &hatch);
  RECTL box{0, 0, 10, 10};
  ASSERT_TRUE(Gdi_FillRect(dc, &box));
  // The document is still open, so this close aborts it. The brush entries were logged during the
  // fill and are unaffected.
  Gdi_Close(dc);
  EXPECT_EQ(Entry("RealizeBrush"), "RealizeBrush hatch=2 pattern=8x8");
  // The record the driver filled: its hatch, and line colour 1 of the
  // translation in the device palette (0x00BBGGRR).
  EXPECT_EQ(Entry("Rbrush"), "Rbrush yes B0020000");
}

TEST_F(SessionTest, a_driver_that_fails_is_reported_and_released) {
  reset_(kDefaultHooks, FALSE, TRUE);  // DrvEnablePDEV refuses
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  // A failed open has to give back its own load of the driver. A count of 2 would mean that the
  // module leaked.
  EXPECT_EQ(Plat_GetModuleRefCount(u"FAKEDRV.DLL"), 1);  // only the test's own load

  // Three more ways to fail: a driver that does not exist, a printer name that is not known, and
  // neither of the two. The error code is checked for the last one alone.
  std::u16string missing = quarten_test::W(std::string(QUARTEN_ENGFIX_DIR) + "/NOSUCH.DLL");
  EXPECT_EQ(Gdi_OpenPrinterDC(missing.c_str(), nullptr, nullptr), nullptr);
  EXPECT_EQ(Gdi_OpenPrinterDC(nullptr, u"No such printer", nullptr), nullptr);
  EXPECT_EQ(Gdi_OpenPrinterDC(nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace

// ---- sessions without a driver ----

// The engine draws every call itself on a white page of the given size; a
// wide line takes the ends, corners and dashes its pen asks for.
class BitmapSessionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Just the page size in pixels and the resolution are given; the other capabilities stay zero.
    GDIINFO caps{};
    caps.ulHorzRes = 200;
    caps.ulVertRes = 100;
    caps.ulLogPixelsX = caps.ulLogPixelsY = 300;
    dc_ = Gdi_OpenBitmapSession(&caps);
    ASSERT_NE(dc_, nullptr) << GetLastError();
    ASSERT_NE(Gdi_StartDoc(dc_, u"page"), 0u);
    ASSERT_TRUE(Gdi_StartPage(dc_));
  }
  void TearDown() override {
    // The document is normally still open here, so closing also ends it. dc_ is null when SetUp
    // could not open the session.
    if (dc_) Gdi_Close(dc_);
    EngineTest::TearDown();
  }
  // Ends the open page and begins a blank one.
  void NewPage() {
    // Sending the page first is what clears it: the surface is white again after the next
    // Gdi_StartPage, so ink from one case cannot satisfy the checks of another.
    Gdi_SendPage(dc_);
    ASSERT_TRUE(Gdi_StartPage(dc_));
  }
  // Whether the pixel is the pen's black (else it is the page's white).
  bool Black(LONG x, LONG y) { return Eng_GetPixel(Gdi_GetSurface(dc_), x, y) == 0; }
  // Strokes an open line through the points, without closing the figure. There must be at least
  // one point, because points[0] is read unchecked.
  void Stroke(const Gdi_Pen& pen, const std::vector<POINTL>& points) {
    Gdi_SetPen(dc_, &pen);
    Gdi_BeginPath(dc_);
    Gdi_MoveTo(dc_, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) Gdi_LineTo(dc_, points[i].x, points[i].y);
    Gdi_EndPath(dc_);
    ASSERT_TRUE(Gdi_StrokePath(dc_));
  }
  HDC dc_ = nullptr;
};

TEST_F(BitmapSessionTest, pages_start_white_and_take_every_call) {
  SURFOBJ* surface = Gdi_GetSurface(dc_);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->sizlBitmap.cx, 200);
  EXPECT_EQ(surface->sizlBitmap.cy, 100);
  EXPECT_EQ(Eng_GetPixel(surface, 0, 0), 0xFFFFFFu);
  GDIINFO caps{};
  ASSERT_TRUE(Gdi_GetDeviceInfo(dc_, &caps, nullptr));
  EXPECT_EQ(caps.ulLogPixelsX, 300u);
  Gdi_Brush red{GDI_BRUSH_SOLID, RGB(255, 0, 0), 0, RGB(255, 255, 255), nullptr};
  Gdi_SetBrush(dc_, &red);
  RECTL box{10, 10, 20, 20};
  ASSERT_TRUE(Gdi_FillRect(dc_, &box));
  // The colour order differs from the fake driver's surface, where the same red reads 0x0000FF.
  EXPECT_EQ(Eng_GetPixel(surface, 15, 15), 0xFF0000u) << "R, G, B from the top byte";
  EXPECT_EQ(Eng_GetPixel(surface, 25, 15), 0xFFFFFFu);
  ASSERT_TRUE(Gdi_SendPage(dc_));
  ASSERT_TRUE(Gdi_StartPage(dc_));
  // The surface pointer fetched at the start of the test is still used here, so the surface must
  // survive the change of page.
  EXPECT_EQ(Eng_GetPixel(surface, 15, 15), 0xFFFFFFu) << "a new page is blank";
  EXPECT_FALSE(Gdi_ResetDC(dc_, nullptr));
  EXPECT_EQ(Gdi_OpenBitmapSession(nullptr), nullptr);
}

TEST_F(BitmapSessionTest, wide_lines_take_their_ends_corners_and_dashes) {
  // A 20-pixel line from x = 50 to 150 along y = 50: 10 pixels beyond an
  // end are inked by a square cap, and at the line's axis by a round one.
  struct End {
    ULONG cap;
    bool square, round;
  };
  // The pen reaches 10 pixels from the axis. Pixel 158,42 is 8 right and 8 up from the end, about
  // 11.3 away: inside the square cap but outside the round one. Pixel 156,50 is 6 beyond the end
  // on the axis, so both inks cover it. Pixel 165,50 is 15 beyond and stays white for all three.
  for (const End& e : {End{ENDCAP_BUTT, false, false}, End{ENDCAP_SQUARE, true, true},
                       End{ENDCAP_ROUND, false, true}}) {
    NewPage();
    Stroke(Gdi_Pen{GDI_PEN_SOLID, RGB(0, 0, 0), 20, e.cap, JOIN_ROUND}, {{50, 50}, {150, 50}});
    EXPECT_TRUE(Black(100, 50));
    EXPECT_EQ(Black(158, 42), e.square) << e.cap;
    EXPECT_EQ(Black(156, 50), e.round) << e.cap;
    EXPECT_FALSE(Black(165, 50));
  }
  // A right-angled corner at (100, 60): the miter fills the outer square,
  // a bevel cuts it, a round one stays inside the circle.
  struct Corner {
    ULONG join;
    bool tip, rounded;
  };
  // Measured from the corner, 108,52 is 8 right and 8 up, about 11.3 away, so just the miter
  // reaches it. 105,54 is 5 right and 6 up, about 7.8 away, so the round join covers it. The bevel
  // runs where the two offsets add up to 10, and 5 + 6 = 11 lies beyond it.
  for (const Corner& c : {Corner{JOIN_MITER, true, true}, Corner{JOIN_BEVEL, false, false},
                          Corner{JOIN_ROUND, false, true}}) {
    NewPage();
    Stroke(Gdi_Pen{GDI_PEN_SOLID, RGB(0, 0, 0), 20, ENDCAP_BUTT, c.join},
           {{20, 60}, {100, 60}, {100, 95}});
    EXPECT_EQ(Black(108, 52), c.tip) << c.join;
    EXPECT_EQ(Black(105, 54), c.rounded) << c.join;
  }
  // Dashes of 6 and gaps of 3 pen widths: inked, then a gap, then inked.
  NewPage();
  // With a width of 4 a dash is 24 pixels and a gap 12. The line is inked from 0 to 24, blank to
  // 36 and inked again to 60, so 10, 30 and 40 fall into dash, gap and dash.
  Stroke(Gdi_Pen{GDI_PEN_DASH, RGB(0, 0, 0), 4, ENDCAP_BUTT, JOIN_ROUND}, {{0, 20}, {200, 20}});
  EXPECT_TRUE(Black(10, 20));
  EXPECT_FALSE(Black(30, 20));
  EXPECT_TRUE(Black(40, 20));
}
