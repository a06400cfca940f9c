// The host identifier: adapter address or "ACDE48" and a random number,
// then the UTC time of the document start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/plat_control.h"
#include "platform/win_base.h"
#include "platform/win_netbios.h"
#include "tests/support/state_root.h"
#include "uicore/host_id.h"

namespace {

using quarten_test::U8;

// Pins the clock and the NetBIOS adapters, so that the host identifier can be compared digit by
// digit. A full identifier has 26 hex digits: 12 for the hardware part and 14 for the time. Tests
// set up adapters or hide the library, then call HostId; TearDown undoes these settings and the
// clock before the base class cleans up.
class HostIdTest : public quarten_test::StateRootTest {
 protected:
  void SetUp() override {
    StateRootTest::SetUp();
    // The third value is the day of the week, so this is 9 March, 13:45:07 and 123 milliseconds.
    SYSTEMTIME clock{2014, 3, 0, 9, 13, 45, 7, 123};
    Plat_SetClock(&clock);
  }
  void TearDown() override {
    Plat_SetNetbiosAdapters(nullptr, 0);
    Plat_SetClock(nullptr);
    Plat_ClearHidden();
    StateRootTest::TearDown();
  }
  std::string HostId() {
    WCHAR id[UDC_HOST_ID_CHARS + 1] = {};
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(Udc_GetHostId(id, UDC_HOST_ID_CHARS), 1);
    return U8(id);
  }
};

TEST_F(HostIdTest, the_time_part_is_month_day_hour_minute_second_millisecond_in_hex) {
  WCHAR time[UDC_HOST_TIME_CHARS + 1] = {};
  ASSERT_EQ(Udc_FormatUtcTimePart(time), 1);
  // 03 09 0D 2D 07 are month 3, day 9, 13:45:07; the milliseconds take four digits, 123 = 007B.
  // The year is left out.
  EXPECT_EQ(U8(time), "03090D2D07007B");
  EXPECT_EQ(HostId().substr(12), "03090D2D07007B");
}

TEST_F(HostIdTest, the_hardware_part_is_the_first_adapter_that_answers) {
  struct Case {
    const char* name;
    std::vector<Plat_NetbiosAdapter> adapters;
    std::string hardware;  // "ACDE48" stands for the random form
  };
  const Plat_NetbiosAdapter lana3{
      3, NRC_GOODRET, NRC_GOODRET, {0x00, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};
  const Plat_NetbiosAdapter lana1Silent{1, NRC_GOODRET, NRC_BRIDGE, {1, 1, 1, 1, 1, 1}};
  const Plat_NetbiosAdapter lana1ResetFails{1, NRC_SYSTEM, NRC_GOODRET, {1, 1, 1, 1, 1, 1}};
  // A silent adapter is passed over for the next one, but a failed reset on the lowest ends the
  // search, even though LANA 3 would answer.
  const Case cases[] = {
      {"only adapter on LANA 3", {lana3}, "001B2C3D4E5F"},
      {"listed out of order, the lower one silent", {lana3, lana1Silent}, "001B2C3D4E5F"},
      {"the lowest adapter's reset fails", {lana3, lana1ResetFails}, "ACDE48"},
      {"no adapter", {}, "ACDE48"},
  };
  for (const Case& c : cases) {
    // An empty list goes in as a valid pointer with count 0, distinct from the null pointer
    // TearDown passes.
    static const Plat_NetbiosAdapter kNone{};
    Plat_SetNetbiosAdapters(c.adapters.empty() ? &kNone : c.adapters.data(),
                            static_cast<DWORD>(c.adapters.size()));
    const std::string id = HostId();
    ASSERT_EQ(id.size(), 26u) << c.name;
    EXPECT_EQ(id.substr(0, c.hardware.size()), c.hardware) << c.name;
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << c.name;
  }
}

TEST_F(HostIdTest, a_process_holding_netapi32_gets_the_random_form) {
  const Plat_NetbiosAdapter lana0{
      0, NRC_GOODRET, NRC_GOODRET, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};
  Plat_SetNetbiosAdapters(&lana0, 1);
  EXPECT_EQ(HostId().substr(0, 12), "AABBCCDDEEFF");
  HMODULE netapi = LoadLibraryW(u"netapi32.dll");
  ASSERT_NE(netapi, nullptr);
  EXPECT_EQ(HostId().substr(0, 6), "ACDE48");
  FreeLibrary(netapi);
  // The adapter address is back once the library is released, so the earlier random form was not
  // kept.
  EXPECT_EQ(HostId().substr(0, 12), "AABBCCDDEEFF");
}

// The time part needs only the clock: without NetBIOS the identifier is
// still made, in the random form.
TEST_F(HostIdTest, without_netbios_the_identifier_is_still_made) {
  Plat_HideModule(u"NETAPI32.DLL", TRUE);
  const std::string id = HostId();
  EXPECT_EQ(id.substr(0, 6), "ACDE48");
  EXPECT_EQ(id.substr(12), "03090D2D07007B");
}

TEST_F(HostIdTest, two_random_identifiers_of_one_second_differ_in_the_milliseconds_only) {
  Plat_SetNetbiosAdapters(nullptr, 0);
  const Plat_NetbiosAdapter none{0, NRC_SYSTEM, NRC_SYSTEM, {}};
  Plat_SetNetbiosAdapters(&none, 1);
  const std::string first = HostId();
  // 123 + 250 = 373 = 0175 hex, still within second 7, so the first 22 digits, random ones
  // included, must repeat.
  Plat_AdvanceClock(250);
  const std::string second = HostId();
  EXPECT_EQ(first.substr(0, 22), second.substr(0, 22));
  EXPECT_EQ(first.substr(22), "007B");
  EXPECT_EQ(second.substr(22), "0175");
}

TEST_F(HostIdTest, the_identifier_is_cut_to_the_length_asked_for) {
  // Filled with x so that a missing terminator after the fifth character would make the text
  // longer than 5.
  WCHAR id[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
  ASSERT_EQ(Udc_GetHostId(id, 5), 1);
  EXPECT_EQ(U8(id).size(), 5u);
  // Called with two nulls, the function answers with the size of its binding structure.
  EXPECT_EQ(Udc_BindNetLibs(nullptr, nullptr), sizeof(Udc_NetLibBinding));
}

}  // namespace
