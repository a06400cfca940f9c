// The printer picture: its layers for the installed options and the
// document's selections, and where the picture lands; and the device
// capabilities that depend on the installed options.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/tray_sections.h"
#include "ddproc/device_capabilities.h"
#include "ddproc/printer_view.h"
#include "platform/win_base.h"
#include "platform/win_devcaps.h"
#include "platform/win_gdi.h"
#include "platform/win_resource.h"
#include "platform/win_user_draw.h"
#include "tests/support/state_root.h"

namespace {

// A device option list with a chosen value per option.
class Options {
 public:
  // Lays the options out as the driver reads them: one row per option, each pointing at its own
  // value rows, both lists closed by a zeroed row with an empty keyword. The rows hold raw
  // pointers into values_, so a copied Options would still point into the original's buffers;
  // build it in place and pass it by reference.
  Options(std::initializer_list<std::pair<const char*, std::vector<const char*>>> options) {
    values_.reserve(options.size());
    for (const auto& [name, names] : options) {
      Cfg_DeviceOptionRow row = {};
      std::strcpy(row.Keyword, name);
      // One row more than there are names: the extra one stays zeroed and ends the value list.
      values_.emplace_back(names.size() + 1);
      for (size_t v = 0; v < names.size(); ++v) {
        std::strcpy(values_.back()[v].Head.Keyword, names[v]);
        // The text is filled character by character from the narrow name; its terminator is what
        // the zeroed row already holds.
        for (size_t c = 0; names[v][c]; ++c) values_.back()[v].Text[c] = names[v][c];
      }
      row.Values = values_.back().data();
      rows_.push_back(row);
    }
    rows_.push_back(Cfg_DeviceOptionRow{});
  }
  // Chooses value of option (by name).
  Options& Set(const char* option, const char* value) {
    // Stops short of the last row, which is the terminator. Names are compared exactly here, so a
    // test must spell an option as its list does, such as "opzfoldunit".
    for (size_t i = 0; i + 1 < rows_.size(); ++i) {
      if (std::strcmp(rows_[i].Keyword, option) != 0) continue;
      for (DWORD v = 0; rows_[i].Values[v].Head.Keyword[0]; ++v)
        if (std::strcmp(rows_[i].Values[v].Head.Keyword, value) == 0) {
          // The block stores the value's index at the option's position. In ModelOptions,
          // Set("OpInTrayUnit", "OpInTrayUnit2") writes 2 to nOptionValue[1].
          block_.nOptionValue[i] = v;
          return *this;
        }
    }
    // Reached for an unknown option as well as an unknown value. The failure is not fatal: the
    // test goes on with the block unchanged.
    ADD_FAILURE() << option << " has no value " << value;
    return *this;
  }
  // This pointer and the one from block() are valid only while the Options object lives.
  const Cfg_DeviceOptionRow* list() const { return rows_.data(); }
  DMode_DeviceOptionBlock* block() { return &block_; }

 private:
  std::vector<std::vector<Cfg_TextRow>> values_;
  std::vector<Cfg_DeviceOptionRow> rows_;
  // Zeroed, so an option that was never Set has its first listed value.
  DMode_DeviceOptionBlock block_ = {};
};

// The first value of each unit option is the one without the unit, so an untouched list describes
// the bare machine, layer 101 alone.
Options ModelOptions() {
  return Options(
      {{"OpMachine", {"OpMachine1", "OpMachine2"}},
       {"OpInTrayUnit", {"DisOpInTrayUnit", "OpInTrayUnit1", "OpInTrayUnit2", "OpInTrayUnit3"}},
       {"OpStaplerUnit", {"DisOpStaplerUnit", "OpStaplerUnit1"}},
       {"OpSaddleKit", {"DisSaddleKit", "SaddleKit1"}},
       {"OpCoverSheetUnit", {"DisOpCoverSheetUnit", "OpCoverSheetUnit1"}},
       {"opzfoldunit", {"DisOpZFoldUnit", "OpZFoldUnit1"}},
       {"OpStreamPunch", {"DisOpStreamPunch", "OpStreamPunch1"}},
       {"OpRingBinder", {"DisOpRingBinder", "OpRingBinder1"}}});
}

// Writes a 32-bit 1 at a byte offset into the block. Flags in an array are four bytes apart, so an
// offset of + 4 reaches the second flag and + 8 the third.
void SetFlag(Prv_PrinterViewBlock* block, size_t offset) {
  const int32_t one = 1;
  std::memcpy(reinterpret_cast<BYTE*>(block) + offset, &one, 4);
}

// Runs both steps of the driver, options to state and then state and document block to layers, and
// reduces the result to (id, raster operation) pairs. Order is part of the comparison, because the
// operations build on what is already on the canvas.
std::vector<std::pair<int, DWORD>> Layers(Options& options, const Prv_PrinterViewBlock& block) {
  std::vector<std::pair<int, DWORD>> out;
  const DDProc_PrinterViewState state =
      DDProc_BuildPrinterViewState(options.list(), options.block());
  for (const DDProc_PrinterLayer& l : DDProc_PrinterLayers(state, block))
    out.emplace_back(l.Id, l.Rop);
  return out;
}

// A highlight is two layers: an even id combined with AND, then the id one below it combined with
// XOR, as in 126 and 125. This is the usual mask and image pair, so the two must stay adjacent and
// in this order.
constexpr DWORD A = SRCAND, X = SRCINVERT;
typedef std::vector<std::pair<int, DWORD>> LayerList;

TEST(PrinterViewLayers, machine_units_finisher_then_the_documents_highlights) {
  Options options = ModelOptions();
  options.Set("OpInTrayUnit", "OpInTrayUnit2")
      .Set("OpStaplerUnit", "OpStaplerUnit1")
      .Set("OpSaddleKit", "SaddleKit1");
  Prv_PrinterViewBlock block = {};
  block.bFilled = 1;
  // Lower case on purpose: the tray must still be found and give 126 and 125.
  std::strcpy(block.szInputTray, "intray3");
  SetFlag(&block, offsetof(Prv_PrinterViewBlock, OutputTrays));
  block.bCenterStapleFold = 1;
  EXPECT_EQ(Layers(options, block), (LayerList{{101, A},
                                               {103, A},
                                               {111, A},
                                               {126, A},
                                               {125, X},
                                               {158, A},
                                               {157, X},
                                               {156, A},
                                               {155, X}}));

  // The tray, output and fold selections stay set in the block, so this shows that bFilled alone
  // switches them off.
  block.bFilled = 0;
  EXPECT_EQ(Layers(options, block), (LayerList{{101, A}, {103, A}, {111, A}}))
      << "the installed options only";

  block.bFilled = 1;
  std::strcpy(block.szInputTray, "InTray4");
  EXPECT_EQ(Layers(options, block),
            (LayerList{{101, A}, {103, A}, {111, A}, {158, A}, {157, X}, {156, A}, {155, X}}))
      << "no tray 4 beside a tandem unit";
}

// One set of selections is drawn against four finisher set-ups. The extra unit adds a layer of its
// own (106, 107 or 108) and moves the finisher and its highlights to other ids: the finisher goes
// 112, 116, 120, 124, the cover mask 142, 146, 150, 154 and the output bin mask 160, 166, 172,
// 178. The paper tray pair 130 and 129 stays put. Ring binding shows, as 180 and 179, only with
// the ring binder.
TEST(PrinterViewLayers, finisher_kinds_raise_the_highlights) {
  struct Case {
    const char* option;
    const char* value;
    LayerList expected;
  };
  Prv_PrinterViewBlock block = {};
  block.bFilled = 1;
  std::strcpy(block.szInputTray, "InTray1");
  SetFlag(&block, offsetof(Prv_PrinterViewBlock, OutputTrays) + 4);    // second bin kind
  SetFlag(&block, offsetof(Prv_PrinterViewBlock, CoverTrays) + 4);     // second inserter tray
  SetFlag(&block, offsetof(Prv_PrinterViewBlock, FoldingModes2) + 8);  // mode 14
  block.bFolding = 1;
  block.bRingBinding = 1;
  const Case cases[] = {
      {nullptr,
       nullptr,
       {{101, A},
        {105, A},
        {112, A},
        {130, A},
        {129, X},
        {142, A},
        {141, X},
        {160, A},
        {159, X},
        {156, A},
        {155, X}}},
      {"opzfoldunit",
       "OpZFoldUnit1",
       {{101, A},
        {105, A},
        {116, A},
        {106, A},
        {130, A},
        {129, X},
        {146, A},
        {145, X},
        {166, A},
        {165, X},
        {162, A},
        {161, X}}},
      {"OpStreamPunch",
       "OpStreamPunch1",
       {{101, A},
        {105, A},
        {120, A},
        {107, A},
        {130, A},
        {129, X},
        {150, A},
        {149, X},
        {172, A},
        {171, X},
        {168, A},
        {167, X}}},
      {"OpRingBinder",
       "OpRingBinder1",
       {{101, A},
        {105, A},
        {124, A},
        {108, A},
        {130, A},
        {129, X},
        {154, A},
        {153, X},
        {178, A},
        {177, X},
        {174, A},
        {173, X},
        {180, A},
        {179, X}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option ? c.option : "finisher alone");
    // Built afresh for each case, so a unit chosen for one does not remain installed in the next.
    Options options = ModelOptions();
    options.Set("OpInTrayUnit", "OpInTrayUnit1")
        .Set("OpStaplerUnit", "OpStaplerUnit1")
        .Set("OpSaddleKit", "SaddleKit1")
        .Set("OpCoverSheetUnit", "OpCoverSheetUnit1");
    if (c.option) options.Set(c.option, c.value);
    EXPECT_EQ(Layers(options, block), c.expected);
  }

  // Without a stapler: no finisher and no output highlights, but the
  // covers of the cover sheet unit.
  Options options = ModelOptions();
  // The saddle kit adds nothing without the stapler, and the fold, bin and ring binding flags
  // still set in the block are ignored. Tray 1 is highlighted although no tray unit is installed.
  options.Set("OpCoverSheetUnit", "OpCoverSheetUnit1").Set("OpSaddleKit", "SaddleKit1");
  EXPECT_EQ(Layers(options, block), (LayerList{{101, A}, {130, A}, {129, X}, {142, A}, {141, X}}));
}

// The picture drawn by the shipped library.
class PrinterViewDrawing : public quarten_test::StateRootTest {
 protected:
  // GetProcAddress returns an untyped pointer, so the compiler cannot check this signature or
  // calling convention against the export. Change them together.
  typedef BOOL(WINAPI* Draw)(HDC, const RECT*, const Prv_PrinterViewRequest*);
  void SetUp() override {
    StateRootTest::SetUp();
    library_ = LoadLibraryW(quarten_test::DriverPath("QUARTEND.DLL").c_str());
    ASSERT_NE(library_, nullptr) << GetLastError();
    draw_ = reinterpret_cast<Draw>(GetProcAddress(library_, "DrawPrinterView"));
    ASSERT_NE(draw_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a fatal failure in SetUp, when the library may not have loaded.
    // Once it is freed, draw_ must not be called.
    if (library_) FreeLibrary(library_);
    StateRootTest::TearDown();
  }

  // A 32-bit canvas filled with a grey that no layer draws.
  struct Canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    uint32_t* bits = nullptr;
    int w, h;
    Canvas(int width, int height) : w(width), h(height) {
      BITMAPINFO bi = {};
      bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      bi.bmiHeader.biWidth = width;
      // A negative height makes the bitmap top-down, so pixel (x, y) is bits[y * w + x], as the
      // tests index it.
      bi.bmiHeader.biHeight = -height;
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = 32;
      dc = CreateCompatibleDC(nullptr);
      void* p = nullptr;
      bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
      bits = static_cast<uint32_t*>(p);
      old = SelectObject(dc, bitmap);
      for (int i = 0; i < width * height; ++i) bits[i] = 0x00123456;
    }
    ~Canvas() {
      // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
      // back first.
      SelectObject(dc, old);
      DeleteObject(bitmap);
      DeleteDC(dc);
    }
    std::vector<uint32_t> Pixels() const {
      std::vector<uint32_t> out(bits, bits + w * h);
      // Drops the unused high byte, which GDI drawing need not preserve, so that only the colours
      // are compared.
      for (uint32_t& p : out) p &= 0xFFFFFF;
      return out;
    }
  };

  // What the picture must be: white over rect, then each layer of the
  // library laid at (x, y) with its raster operation.
  void Compose(Canvas* canvas, const RECT& rect, int x, int y, const LayerList& layers) {
    FillRect(canvas->dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HDC source = CreateCompatibleDC(canvas->dc);
    for (const auto& [id, rop] : layers) {
      HBITMAP layer = LoadBitmapW(library_, MAKEINTRESOURCEW(id));
      // A fatal assertion leaves only this function; the calling test carries on to its pixel
      // comparison.
      ASSERT_NE(layer, nullptr) << id;
      BITMAP info = {};
      GetObjectW(layer, sizeof info, &info);
      // The landing position the tests expect rests on this size: in a rectangle 200 high, a 150
      // high layer sits (200 - 150) / 2 = 25 below the top.
      EXPECT_EQ(info.bmWidth, 400);
      EXPECT_EQ(info.bmHeight, 150);
      HGDIOBJ old = SelectObject(source, layer);
      BitBlt(canvas->dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, rop);
      SelectObject(source, old);
      DeleteObject(layer);
    }
    DeleteDC(source);
  }

  HMODULE library_ = nullptr;
  Draw draw_ = nullptr;
};

TEST_F(PrinterViewDrawing, layers_land_inside_the_rectangle_and_nothing_outside_changes) {
  // There is no OpMachine option, so no machine name is written and the picture is nothing but
  // white and layers.
  Options options({{"OpInTrayUnit", {"DisOpInTrayUnit", "OpInTrayUnit1"}},
                   {"OpStaplerUnit", {"DisOpStaplerUnit", "OpStaplerUnit1"}}});
  options.Set("OpInTrayUnit", "OpInTrayUnit1").Set("OpStaplerUnit", "OpStaplerUnit1");
  Prv_PrinterViewRequest request = {};
  request.Block.bFilled = 1;
  std::strcpy(request.Block.szInputTray, "InTray2");
  request.pDeviceOptionList = options.list();
  request.pDeviceSettings = options.block();

  // A 600 x 200 rectangle away from the origin: every layer at
  // (left + 120, top + 25).
  const RECT rect = {30, 40, 630, 240};
  // Both canvases start with the same grey, so comparing them whole also catches drawing outside
  // the rectangle.
  Canvas drawn(700, 260), expected(700, 260);
  ASSERT_TRUE(draw_(drawn.dc, &rect, &request));
  // The offsets give 30 + 120 = 150 and 40 + 25 = 65. The layers then reach 550 across and 215
  // down, inside the right edge 630 and the bottom 240.
  Compose(&expected, rect, 150, 65, {{101, A}, {105, A}, {109, A}, {132, A}, {131, X}});
  EXPECT_TRUE(drawn.Pixels() == expected.Pixels());
  EXPECT_EQ(drawn.bits[0] & 0xFFFFFF, 0x123456u) << "outside the rectangle";
  EXPECT_EQ(drawn.bits[41 * 700 + 31] & 0xFFFFFF, 0xFFFFFFu) << "inside, near its corner";
  // Right and bottom are exclusive, so column 629 of row 239 is the last pixel that belongs to the
  // rectangle.
  EXPECT_EQ(drawn.bits[239 * 700 + 629] & 0xFFFFFF, 0xFFFFFFu) << "its far corner";
}

// Draws the same picture with and without a name, so the pixels that differ are the lettering.
// They must lie at x 4 or beyond and in rows 4 to 23; the right side is not bounded.
TEST_F(PrinterViewDrawing, the_machine_name_is_written_in_the_top_left_corner) {
  Options options({{"OpMachine", {"OpMachineC45", "OpMachineC55"}}});
  options.Set("OpMachine", "OpMachineC55");
  Prv_PrinterViewRequest request = {};
  request.pDeviceOptionList = options.list();
  request.pDeviceSettings = options.block();
  const RECT rect = {0, 0, 560, 200};
  Canvas named(560, 200), plain(560, 200);
  ASSERT_TRUE(draw_(named.dc, &rect, &request));
  Options one({{"OpMachine", {"OpMachineC55"}}});  // a single value: no name
  request.pDeviceOptionList = one.list();
  request.pDeviceSettings = one.block();
  ASSERT_TRUE(draw_(plain.dc, &rect, &request));
  int inked = 0, elsewhere = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 560; ++x) {
      const bool differs = named.bits[y * 560 + x] != plain.bits[y * 560 + x];
      if (differs && x >= 4 && y >= 4 && y < 24) ++inked;
      if (differs && (x < 4 || y < 4 || y >= 24)) ++elsewhere;
    }
  // A loose threshold: it proves that something was written without depending on the exact shapes
  // of the font.
  EXPECT_GT(inked, 20);
  EXPECT_EQ(elsewhere, 0);
}

// ---- device capabilities ----

class DeviceCaps : public testing::Test {
 protected:
  void SetUp() override {
    const struct {
      const char* key;
      int bin;
      const char16_t* name;
    } trays[] = {{"InTray1", 257, u"Tray 1"},
                 {"InTray2", 258, u"Tray 2"},
                 {"InTray3", 259, u"Tray 3 with a name longer than a bin name"},
                 {"InTrayManual", 4, u"Bypass Tray"}};
    for (const auto& t : trays) {
      Cfg_InTrayRow row = {};
      std::strcpy(row.Head.Keyword, t.key);
      row.Head.Value = t.bin;
      // Copies at most 31 two-byte characters and leaves the zeroed remainder as terminator. The
      // name of tray 3 has 41, so it is cut here, yet is still too long for a bin name.
      std::memcpy(row.Text, t.name,
                  std::min<size_t>(std::char_traits<char16_t>::length(t.name), 31) * 2);
      trays_.push_back(row);
    }
    trays_.push_back(Cfg_InTrayRow{});
    // Taken after the last push_back, since growing the vector may move the rows.
    config_.InTray = trays_.data();
  }
  LONG Ask(const Options* options, WORD index, void* output, BOOL* answered = nullptr) {
    // A value no capability here returns, so a query that is not answered can be seen to leave the
    // result untouched.
    LONG result = -5;
    BOOL a = DDProc_DeviceCapabilities(&config_, options ? options->list() : nullptr, nullptr,
                                       options ? const_cast<Options*>(options)->block() : nullptr,
                                       index, output, &result);
    if (answered) *answered = a;
    return result;
  }

  std::vector<Cfg_InTrayRow> trays_;
  Cfg_DeviceConfig config_ = {};
};

TEST_F(DeviceCaps, bins_are_the_installed_trays) {
  // Tray 1 and the bypass tray have no option and are always counted. The lower-case "opintray3"
  // must still govern InTray3.
  Options options({{"OpInTray2", {"EnaOpInTray2", "DisOpInTray2"}},
                   {"opintray3", {"enaopintray3x", "OpInTray3Missing"}}});
  EXPECT_EQ(Ask(&options, DC_BINS, nullptr), 4) << "both enabled";
  options.Set("OpInTray2", "DisOpInTray2").Set("opintray3", "OpInTray3Missing");
  EXPECT_EQ(Ask(&options, DC_BINS, nullptr), 2);
  // Room for four, although two are due: the zeros left behind show that only the installed trays
  // are written, packed together with no gap for the missing ones.
  WORD bins[4] = {};
  EXPECT_EQ(Ask(&options, DC_BINS, bins), 2);
  EXPECT_EQ(std::vector<WORD>(bins, bins + 4), (std::vector<WORD>{257, 4, 0, 0}));
  // Names lie in fixed slots of CCHBINNAME characters, so the second starts at names.data() +
  // CCHBINNAME. The # filler reveals any write beyond the last name.
  std::vector<WCHAR> names(4 * CCHBINNAME, u'#');
  EXPECT_EQ(Ask(&options, DC_BINNAMES, names.data()), 2);
  EXPECT_EQ(std::u16string(names.data()), u"Tray 1");
  EXPECT_EQ(std::u16string(names.data() + CCHBINNAME), u"Bypass Tray");
  EXPECT_EQ(names[2 * CCHBINNAME], u'#') << "nothing past the count";

  options.Set("OpInTray2", "EnaOpInTray2").Set("opintray3", "enaopintray3x");
  EXPECT_EQ(Ask(&options, DC_BINNAMES, names.data()), 4);
  EXPECT_EQ(std::u16string(names.data() + 2 * CCHBINNAME), u"Tray 3 with a name long")
      << "23 characters and the terminator";

  EXPECT_EQ(Ask(nullptr, DC_BINS, nullptr), 4) << "no options: every tray";
}

TEST_F(DeviceCaps, duplex_and_stapler_and_nothing_else) {
  Options stapler({{"OpStaplerUnit", {"DisOpStaplerUnit", "OpStaplerUnit1"}}});
  Options other({{"OpPunchKit", {"DisOpPunchKit"}}});
  BOOL answered = FALSE;
  // Duplex is reported as 1 even though this list has no option about it.
  EXPECT_EQ(Ask(&other, DC_DUPLEX, nullptr, &answered), 1);
  EXPECT_TRUE(answered);
  EXPECT_EQ(Ask(&stapler, DC_STAPLE, nullptr), 0);
  stapler.Set("OpStaplerUnit", "OpStaplerUnit1");
  EXPECT_EQ(Ask(&stapler, DC_STAPLE, nullptr), 1);
  EXPECT_EQ(Ask(&other, DC_STAPLE, nullptr), 0) << "no stapler option";
  // An unsupported index returns FALSE and leaves the -5 that Ask put in the result.
  EXPECT_EQ(Ask(&other, DC_COPIES, nullptr, &answered), -5);
  EXPECT_FALSE(answered);
}

}  // namespace
