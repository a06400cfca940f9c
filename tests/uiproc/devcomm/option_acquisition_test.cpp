// Option acquisition: a network printer reached over SNMP (snmpd on
// loopback) answers its options and trays through the device status library
// (the test tree's stand-in, beside the shipped device library); the answers
// become the option value indexes and tray rows of the device-option block,
// and every failure leaves the block as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/bdc_records.h"
#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_bdc.h"
#include "tests/ddproc/fake_agent.h"
#include "tests/support/state_root.h"
#include "tests/support/test_printer.h"
#include "tools/fake_quartenb/fake_quartenb.h"
#include "tools/snmpd_agent/snmpd_agent.h"
#include "uiproc/devcomm/option_acquisition.h"

namespace {

using quarten_test::W;

template <size_t N>
void Fill(CHAR (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N));
}
template <typename Record>
std::vector<BYTE> Bytes(const Record& record) {
  const auto* bytes = reinterpret_cast<const BYTE*>(&record);
  return std::vector<BYTE>(bytes, bytes + sizeof record);
}

// A table of keywords whose values are given, ended by an empty row.
std::vector<Cfg_TextRow> Table(const std::vector<std::pair<std::string, int32_t>>& rows) {
  std::vector<Cfg_TextRow> table(rows.size() + 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    table[i].Head.RowSize = sizeof(Cfg_TextRow);
    Fill(table[i].Head.Keyword, rows[i].first);
    table[i].Head.Value = rows[i].second;
  }
  return table;
}
// Values numbered by their position.
std::vector<Cfg_TextRow> Values(const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, int32_t>> rows;
  for (size_t i = 0; i < names.size(); ++i) rows.push_back({names[i], static_cast<int32_t>(i)});
  return Table(rows);
}

constexpr char kSupportedModel[] = "1.3.6.1.4.1.59377.1.2.1.2.1.90.2.2";
constexpr char kCommunity[] = "office-read";

class OptionAcquisitionTest : public quarten_test::StateRootTest {
 public:
  void SetUp() override {
    StateRootTest::SetUp();
    // The shipped device library with its model file, and the stand-in
    // status library beside it.
    const std::string folder = root() + "/driver";
    std::filesystem::create_directories(folder);
    for (const char* file : {"QUARTEND.DLL", "QUARTEND.KPD"})
      std::filesystem::copy_file(quarten_test::DriverDir() + "/" + file, folder + "/" + file);
    std::filesystem::copy_file(std::string(QUARTEN_DDPROC_FIXTURES) + "/QUARTENB.DLL",
                               folder + "/QUARTENB.DLL");
    statusLib_ = LoadLibraryW(W(folder + "/QUARTENB.DLL").c_str());
    ASSERT_NE(statusLib_, nullptr);
    device_ = reinterpret_cast<PFN_FakeBdc_Device>(GetProcAddress(statusLib_, "FakeBdc_Device"))();
    deviceLib_ = LoadLibraryW(W(folder + "/QUARTEND.DLL").c_str());
    ASSERT_NE(deviceLib_, nullptr);
    printer_ = quarten_test::OpenTestPrinter({.name = u"Office MFP", .address = u"127.0.0.1"});
    ASSERT_NE(printer_, nullptr);

    // The model: two trays and the automatic source, a stapler, a punch kit
    // and a hard disk.
    trays_.resize(4);
    const std::pair<const char*, int32_t> trays[] = {
        {"InTray3", 3}, {"AutoSelect", 7}, {"InTray1", 1}};
    for (size_t i = 0; i < std::size(trays); ++i) {
      trays_[i].Head.RowSize = sizeof(Cfg_InTrayRow);
      Fill(trays_[i].Head.Keyword, trays[i].first);
      trays_[i].Head.Value = trays[i].second;
    }
    config_.InTray = trays_.data();
    staplerValues_ = Values({"DisOpStaplerUnit", "OpStaplerUnit1"});
    punchValues_ = Values({"DisOpPunchKit", "OpPunchKit2", "OpPunchKit3"});
    diskValues_ = Values({"OpHDD_None", "OpHDD_Installed"});
    options_.resize(4);
    const std::pair<const char*, std::vector<Cfg_TextRow>*> options[] = {
        {"OpStaplerUnit", &staplerValues_}, {"OpPunchKit", &punchValues_}, {"OpHDD", &diskValues_}};
    for (size_t i = 0; i < std::size(options); ++i) {
      options_[i].RowSize = sizeof(Cfg_DeviceOptionRow);
      Fill(options_[i].Keyword, options[i].first);
      options_[i].Index = static_cast<int32_t>(i);
      options_[i].Values = options[i].second->data();
    }
    sizes_ = Table({{"OutLetter", 1}, {"OutA4", 9}});
    orientations_ = Table({{"MediaTypeList_Portrait", 1}, {"MediaTypeList_Landscape", 2}});
    types_ = Table({{"Plain", 1}, {"Pink", 5}});
    weights_ = Table({{"Weight60_71", 2}, {"Weight72_91", 3}});
    colours_ = Table({{"White", 1}, {"Pink", 6}});
    punched_ = Table({{"Punch_OFF", 0}, {"Punch_ON", 1}});
    media_.Lists[CFG_MTL_SIZES] = sizes_.data();
    media_.Lists[CFG_MTL_ORIENTATIONS] = orientations_.data();
    media_.Lists[CFG_MTL_TYPES] = types_.data();
    media_.Lists[CFG_MTL_WEIGHTS] = weights_.data();
    media_.Lists[CFG_MTL_COLORS] = colours_.data();
    media_.Lists[CFG_MTL_PREPUNCHED] = punched_.data();

    // The block before: nothing installed, trays holding letter paper.
    for (DMode_TrayRow& row : block_.TrayRows) {
      row.TrayInfo.nPaperSize = 1;
      row.TrayInfo.nFeed = 1;
      row.TrayInfo.nMediaType = 1;
      row.TrayInfo.nWeight = 2;
      row.TrayInfo.nColor = 1;
    }
  }
  void TearDown() override {
    Plat_RedirectUdpPort(161, 0);
    Plat_ClearHidden();
    if (printer_) ClosePrinter(printer_);
    if (deviceLib_) FreeLibrary(deviceLib_);
    if (statusLib_) FreeLibrary(statusLib_);
    StateRootTest::TearDown();
  }

  // A supported device with a stapler and a punch kit on its finisher and
  // two trays: tray 6 of the device (the model's third tray) with pink A4
  // paper, pre-punched, fed landscape; tray 1 with a paper size the device
  // does not name and 72-91 g paper.
  void ScriptDevice() {
    auto single = [&](const char* entry, const auto& record) {
      device_->Answers[entry].Records = {Bytes(record)};
    };
    single("BdcGetLibVersion", BdcLibVersion{});
    single("BdcGetDevCommInfoEx", BdcCommInfo{});
    BdcDeviceName name = {};
    int n = 0;
    for (const char* p = kSupportedModel; *p;) {
      if (*p == '.') {
        ++p;
        continue;
      }
      char* end = nullptr;
      name.Identifier[n++] = static_cast<WORD>(std::strtoul(p, &end, 10));
      p = end;
    }
    single("BdcGetDevNameEx2", name);
    BdcOptionRecord staple = {}, punch = {};
    staple.Number1 = staple.Number2 = 5;
    Fill(staple.Name, "Staple Finisher");
    punch.Number1 = 10;
    punch.Number2 = 6;
    Fill(punch.Name, "Punch Kit");
    device_->Answers["BdcGetDevOptionInfo2"].Records = {Bytes(staple), Bytes(punch)};
    BdcFinisherRecord finisher = {};
    finisher.Capabilities = 0x50;
    device_->Answers["BdcGetDevFinisherInfo2"].Records = {Bytes(finisher)};
    BdcInputTrayRecordV2 tray6 = {};
    tray6.Tray.TrayCode = 6;
    tray6.Tray.PaperSize = 260;
    tray6.Tray.Orientation = 3;
    tray6.Tray.MediaType = 0;
    tray6.Tray.Colour = 4;
    tray6.Tray.Weight = -1;
    tray6.Tray.PrePunched = 1;
    BdcInputTrayRecordV2 tray1 = {};
    tray1.Tray.TrayCode = 1;
    tray1.Tray.PaperSize = 2;  // names nothing
    tray1.Tray.Orientation = 9;
    tray1.Tray.MediaType = 55;
    tray1.Tray.Weight = 33;
    tray1.Tray.Colour = 15;
    tray1.Tray.PrePunched = 7;
    device_->Answers["BdcGetDevInputTrayInfoEx2"].Records = {Bytes(tray1), Bytes(tray6)};
  }

  Bidi_AcquireRequest Request() {
    Bidi_AcquireRequest r = {};
    r.RequestBits = 887;
    r.Address = "127.0.0.1";
    r.DeviceLib = deviceLib_;
    r.PrinterName = u"Office MFP";
    r.WantOptions = 1;
    r.WantTrays = 1;
    r.Config = &config_;
    r.Options = options_.data();
    r.Media = &media_;
    r.Community = kCommunity;
    return r;
  }

  HMODULE statusLib_ = nullptr;
  HMODULE deviceLib_ = nullptr;
  FakeBdcDevice* device_ = nullptr;
  HANDLE printer_ = nullptr;
  Cfg_DeviceConfig config_ = {};
  std::vector<Cfg_InTrayRow> trays_;
  std::vector<Cfg_DeviceOptionRow> options_;
  std::vector<Cfg_TextRow> staplerValues_, punchValues_, diskValues_;
  std::vector<Cfg_TextRow> sizes_, orientations_, types_, weights_, colours_, punched_;
  Cfg_MediaTypeList media_ = {};
  DMode_DeviceOptionBlock block_ = {};
};

TEST_F(OptionAcquisitionTest, a_device_with_two_trays_and_a_stapler_fills_the_option_rows) {
  ASSERT_TRUE(quarten_test::SnmpdAgent::Installed());
  quarten_test::SnmpdAgent agent(root(), kCommunity, {});
  ASSERT_TRUE(agent.Ready()) << agent.Log();
  Plat_RedirectUdpPort(161, agent.Port());
  ScriptDevice();
  int optionsChanged = -1, traysChanged = -1;
  ASSERT_EQ(Bidi_AcquireDeviceOptions(Request(), &block_, &optionsChanged, &traysChanged),
            BIDI_ACQUIRE_OK)
      << agent.Log();
  // Stapler 1 and punch kit 3 installed; the disk's answer names none of
  // its values, so its index stays.
  EXPECT_EQ(std::vector<DWORD>(block_.nOptionValue, block_.nOptionValue + 3),
            (std::vector<DWORD>{1, 2, 0}));
  EXPECT_EQ(optionsChanged, 1);
  EXPECT_EQ(traysChanged, 1);
  // The tray rows name the model's trays without the automatic source.
  EXPECT_STREQ(block_.TrayRows[0].szTrayKey, "InTray3");
  EXPECT_EQ(block_.TrayRows[0].nTrayId, 3);
  EXPECT_STREQ(block_.TrayRows[1].szTrayKey, "InTray1");
  EXPECT_EQ(block_.TrayRows[1].nTrayId, 1);
  const DMode_TrayInfo& third = block_.TrayRows[0].TrayInfo;
  EXPECT_EQ(third.nPaperSize, 9);
  EXPECT_EQ(third.nFeed, 2);
  EXPECT_EQ(third.nMediaType, 5);
  EXPECT_EQ(third.nColor, 6);
  EXPECT_EQ(third.byPunched, 1);
  EXPECT_EQ(third.nWeight, 2) << "a weight the device does not name is kept";
  const DMode_TrayInfo& first = block_.TrayRows[1].TrayInfo;
  EXPECT_EQ(first.nPaperSize, -1) << "an empty paper size";
  EXPECT_EQ(first.nWeight, 3);
  EXPECT_EQ(first.nColor, -1) << "an empty colour";
  EXPECT_EQ(first.nMediaType, 1);
  // What the device answered is asked again: no option changes.
  ASSERT_EQ(Bidi_AcquireDeviceOptions(Request(), &block_, &optionsChanged, &traysChanged), 0);
  EXPECT_EQ(optionsChanged, 0);
}

// Every failure leaves the block and the changed flags untouched.
TEST_F(OptionAcquisitionTest, failures_leave_the_block_untouched) {
  ASSERT_TRUE(quarten_test::SnmpdAgent::Installed());
  quarten_test::SnmpdAgent agent(root(), "another-community", {});
  ASSERT_TRUE(agent.Ready()) << agent.Log();
  Plat_RedirectUdpPort(161, agent.Port());
  ScriptDevice();
  struct Case {
    const char* what;
    void (*change)(Bidi_AcquireRequest&, OptionAcquisitionTest&);
    int result;
    bool asksStatusLib;
  };
  const Case cases[] = {
      {"no configuration",
       [](Bidi_AcquireRequest& r, OptionAcquisitionTest&) { r.Config = nullptr; },
       BIDI_ACQUIRE_BAD_ARGUMENTS, false},
      {"trays without media tables",
       [](Bidi_AcquireRequest& r, OptionAcquisitionTest&) { r.Media = nullptr; },
       BIDI_ACQUIRE_BAD_ARGUMENTS, false},
      {"an entry missing that this path does not use",
       [](Bidi_AcquireRequest&, OptionAcquisitionTest&) {
         Plat_HideExport(u"QUARTEND.DLL", "DDProc_FBPostCardStatus", TRUE);
       },
       BIDI_ACQUIRE_NO_ENTRY, false},
      {"a printer that cannot be opened",
       [](Bidi_AcquireRequest& r, OptionAcquisitionTest&) { r.PrinterName = u"Nowhere"; },
       BIDI_ACQUIRE_NO_PRINTER, false},
      {"not reached over SNMP (the agent takes another community)",
       [](Bidi_AcquireRequest&, OptionAcquisitionTest&) {}, BIDI_ACQUIRE_NOT_REACHED, false},
      {"the device information request fails",
       [](Bidi_AcquireRequest& r, OptionAcquisitionTest& t) {
         t.config_.SNMP_MIBResend = 1;  // the SNMP test is skipped
         t.device_->Answers.erase("BdcGetLibVersion");
         (void)r;
       },
       BIDI_ACQUIRE_NOT_REACHED, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plat_ClearHidden();
    config_.SNMP_MIBResend = 0;
    ScriptDevice();
    device_->Calls.clear();
    Bidi_AcquireRequest request = Request();
    c.change(request, *this);
    DMode_DeviceOptionBlock before = block_;
    int optionsChanged = -7, traysChanged = -7;
    EXPECT_EQ(Bidi_AcquireDeviceOptions(request, &block_, &optionsChanged, &traysChanged),
              c.result);
    EXPECT_EQ(std::memcmp(&before, &block_, sizeof block_), 0);
    EXPECT_EQ(optionsChanged, -7);
    EXPECT_EQ(traysChanged, -7);
    EXPECT_EQ(!device_->Calls.empty(), c.asksStatusLib) << "rows built only when reached";
  }
}

// A printer whose agent port refuses is not reached, at once: the access
// test fails at the refusal, and the wait for a sleeping device ends at its
// first look at Cancel without asking the status library again. A silent
// printer keeps its waits: the access test's time-outs, or the whole wake-up
// wait (a look at Cancel every 500 ms for 10 seconds) and a second question.
TEST_F(OptionAcquisitionTest, a_refusing_printer_is_not_reached_without_a_wait) {
  // The wait dialog's stand-in beside the device library logs its looks.
  const std::string folder = root() + "/driver";
  std::filesystem::copy_file(std::string(QUARTEN_DDPROC_FIXTURES) + "/QUARTENU.DLL",
                             folder + "/QUARTENU.DLL");
  HMODULE waitLib = LoadLibraryW(W(folder + "/QUARTENU.DLL").c_str());
  ASSERT_NE(waitLib, nullptr);
  using LogFn = int (*)(int32_t*, int, int);
  auto log = reinterpret_cast<LogFn>(GetProcAddress(waitLib, "FakeWait_Log"));
  ASSERT_NE(log, nullptr);
  quarten_test::FakeAgent silent(quarten_test::NoAnswer);
  const unsigned short closed = quarten_test::FreeUdpPort();
  Plat_HoldTickCount(TRUE);
  struct Case {
    const char* what;
    int resend;  // the model's wake-up switch: no access test, a wake-up wait
    unsigned short port;
    bool waits;
    int looks;  // at Cancel
    size_t statusLibAsked;
  };
  const Case cases[] = {
      {"a silent printer, the access test", 0, silent.Port(), true, 0, 0},
      {"a refusing printer, the access test", 0, closed, false, 0, 0},
      {"a silent printer, the wake-up wait", 1, silent.Port(), true, 20, 2},
      {"a refusing printer, the wake-up wait", 1, closed, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plat_RedirectUdpPort(161, c.port);
    ScriptDevice();
    device_->Answers.erase("BdcGetLibVersion");  // the printer does not answer
    device_->Calls.clear();
    log(nullptr, 0, 1);
    config_.SNMP_MIBResend = c.resend;
    Bdc_WaitRequest wait = {};
    wait.Seconds = 10;
    wait.Enabled = static_cast<uint32_t>(c.resend);
    wait.PollMilliseconds = 500;
    wait.MessageId = 550;
    Bidi_AcquireRequest request = Request();
    request.Wait = &wait;
    const DMode_DeviceOptionBlock before = block_;
    const DWORD start = GetTickCount();
    EXPECT_EQ(Bidi_AcquireDeviceOptions(request, &block_, nullptr, nullptr),
              BIDI_ACQUIRE_NOT_REACHED);
    const DWORD waited = GetTickCount() - start;
    EXPECT_EQ(waited != 0, c.waits) << waited << " ms on the held clock";
    if (c.resend && c.waits) EXPECT_EQ(waited, 10000u);
    std::vector<int32_t> pairs(2 * 64);
    const int operations = log(pairs.data(), 64, 1);
    int looks = 0;
    for (int i = 0; i < operations && i < 64; ++i) looks += pairs[2 * i] == 5;
    EXPECT_EQ(looks, c.looks);
    size_t asked = 0;
    for (const FakeBdcCall& call : device_->Calls) asked += call.Entry == "BdcGetLibVersion";
    EXPECT_EQ(asked, c.statusLibAsked);
    EXPECT_EQ(std::memcmp(&before, &block_, sizeof block_), 0);
  }
  Plat_HoldTickCount(FALSE);
  FreeLibrary(waitLib);
}

}  // namespace
