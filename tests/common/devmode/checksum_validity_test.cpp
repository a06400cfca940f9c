// The checksum of the private part and the test that tells the driver's own
// DEVMODE from every other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>

#include "common/devmode_reset.h"
#include "tests/common/devmode/devmode_fixture.h"

namespace devmode_test {
namespace {

// Writes by dword index through memcpy, so a case can reach any four bytes without naming a field:
// index 2850 lands on bytes 11400 to 11403. The index is not checked, so it must stay inside the
// record.
void PutDword(OEMDEV& record, size_t dwordIndex, DWORD value) {
  std::memcpy(reinterpret_cast<BYTE*>(&record) + 4 * dwordIndex, &value, 4);
}

struct ChecksumCase {
  const char* name;
  std::function<void(OEMDEV&)> fill;  // on a zeroed record
  DWORD expected;
};

// Each case starts from zeros and sets only what it needs, so the expected sum can be worked out
// by hand. Byte 11403, for example, is the top byte of a little-endian dword, so a 1 there adds
// 0x01000000.
TEST(Checksum, is_the_wrapping_sum_of_every_dword_before_it) {
  const ChecksumCase cases[] = {
      {"zero record", [](OEMDEV&) {}, 0},
      {"first dword", [](OEMDEV& r) { PutDword(r, 0, 0x12345678); }, 0x12345678},
      {"last covered byte is the high byte of dword 2850",
       [](OEMDEV& r) { reinterpret_cast<BYTE*>(&r)[11403] = 0x01; }, 0x01000000},
      {"printer-handle slot counts", [](OEMDEV& r) { r.hPrinter = 0x00ABCDEF; }, 0x00ABCDEF},
      {"sum wraps modulo 2^32",
       [](OEMDEV& r) {
         // 0x80000000 + 0x80000003 is 0x100000003; the carry out of 32 bits is lost and 3 remains.
         PutDword(r, 0, 0x80000000u);
         PutDword(r, 2850, 0x80000003u);
       },
       3},
      {"every dword 1",
       [](OEMDEV& r) {
         // With a 1 in every covered dword the sum equals the number of dwords read, so a loop
         // that stops early gives a smaller value. A loop one dword too long would still pass
         // here, because the checksum dword is zero; the next case catches that.
         for (size_t i = 0; i < OEMDEV_CHECKSUM_DWORDS; ++i) PutDword(r, i, 1);
       },
       OEMDEV_CHECKSUM_DWORDS},
      {"the checksum dword itself does not count", [](OEMDEV& r) { r.dwChecksum = 0xFFFFFFFFu; },
       0},
  };
  for (const ChecksumCase& c : cases) {
    OEMDEV record;
    std::memset(&record, 0, sizeof(record));
    c.fill(record);
    EXPECT_EQ(DMode_ComputeChecksum(&record), c.expected) << c.name;
  }
}

TEST(Validity, default_devmode_with_its_checksum_is_the_drivers_own) {
  auto devmode = MakeDriverDevMode(OemDevBuilder().Build());
  EXPECT_TRUE(DMode_IsValidDevMode(&devmode->dmPublic, sizeof(DMode_DriverDevMode), true));
  EXPECT_TRUE(DMode_IsValidDevMode(&devmode->dmPublic, sizeof(DMode_DriverDevMode), false));
}

// One change to an otherwise valid DEVMODE. recomputeChecksum is set for changes inside the
// private part, so that a refusal comes from the changed field and not from a stale sum. The case
// that alters the checksum leaves it unset, since storing a new sum would undo the change.
struct ValidityCase {
  const char* name;
  std::function<void(DMode_DriverDevMode&)> change;
  bool recomputeChecksum;
  bool validForInterface;  // test with the driver-version condition
  bool validForRendering;  // without it
};

// The two expected results differ only for the driver version: 255 is refused with the version
// condition and accepted without it. The last three cases must stay valid, which pins down what
// the test has to ignore.
TEST(Validity, each_condition_rejects_on_its_own) {
  const ValidityCase cases[] = {
      {"dmSpecVersion 0x400", [](DMode_DriverDevMode& d) { d.dmPublic.dmSpecVersion = 0x400; },
       false, false, false},
      {"driver version 255", [](DMode_DriverDevMode& d) { d.dmPublic.dmDriverVersion = 255; },
       false, false, true},
      {"public size 221", [](DMode_DriverDevMode& d) { d.dmPublic.dmSize = 221; }, false, false,
       false},
      {"driver extra 11,419", [](DMode_DriverDevMode& d) { d.dmPublic.dmDriverExtra = 11419; },
       false, false, false},
      {"signature", [](DMode_DriverDevMode& d) { d.dwSignature = 0x28116118; }, false, false,
       false},
      {"second size field", [](DMode_DriverDevMode& d) { d.oemPrivate.dwSize2 = 11407; }, true,
       false, false},
      {"model code in lower case",
       [](DMode_DriverDevMode& d) { std::memcpy(d.oemPrivate.szModelCode, "kt601", 5); }, true,
       false, false},
      {"model code with one letter lower case",
       [](DMode_DriverDevMode& d) { d.oemPrivate.szModelCode[0] = 'k'; }, true, false, false},
      {"model code longer", [](DMode_DriverDevMode& d) { d.oemPrivate.szModelCode[5] = '0'; }, true,
       false, false},
      {"model code shorter", [](DMode_DriverDevMode& d) { d.oemPrivate.szModelCode[4] = 0; }, true,
       false, false},
      {"language in lower case",
       [](DMode_DriverDevMode& d) { std::memcpy(d.oemPrivate.szPDL, "pclxl", 5); }, true, false,
       false},
      {"language longer", [](DMode_DriverDevMode& d) { d.oemPrivate.szPDL[5] = '6'; }, true, false,
       false},
      {"checksum off by one", [](DMode_DriverDevMode& d) { d.oemPrivate.dwChecksum += 1; }, false,
       false, false},
      // The language name is text: the settings behind its NUL travel in
      // the same 32 bytes and do not make the DEVMODE foreign.
      {"setting behind the language name",
       [](DMode_DriverDevMode& d) { d.oemPrivate.bPassthruOff = 1; }, true, true, true},
      {"reserved word after the public part",
       [](DMode_DriverDevMode& d) { d.reserved_0x00DC[0] = 9; }, false, true, true},
      {"word after the signature", [](DMode_DriverDevMode& d) { d.dwTail = 5; }, false, true, true},
  };
  for (const ValidityCase& c : cases) {
    // A fresh DEVMODE for each case keeps one change from hiding behind another.
    auto devmode = MakeDriverDevMode(OemDevBuilder().Build());
    c.change(*devmode);
    // Must follow the change, because the sum is taken over the record as it stands at this
    // moment.
    if (c.recomputeChecksum) DMode_StoreChecksum(&devmode->oemPrivate);
    EXPECT_EQ(DMode_IsValidDevMode(&devmode->dmPublic, sizeof(DMode_DriverDevMode), true),
              c.validForInterface)
        << c.name;
    EXPECT_EQ(DMode_IsValidDevMode(&devmode->dmPublic, sizeof(DMode_DriverDevMode), false),
              c.validForRendering)
        << c.name;
  }
}

// Adding 1 to a byte moves its dword by 1, 256, 65536 or 16777216, or, when 0xFF wraps to 0, down
// by 255 times that weight. None of these is a multiple of 2^32, so the sum always changes. In the
// last four bytes it is the stored checksum that moves instead. The nonzero printer handle is
// there so that its slot is covered with a real value too.
TEST(Validity, any_one_byte_change_of_the_private_part_fails) {
  auto devmode =
      MakeDriverDevMode(OemDevBuilder().With([](OEMDEV& o) { o.hPrinter = 0x1234; }).Build());
  BYTE* bytes = reinterpret_cast<BYTE*>(&devmode->oemPrivate);
  for (size_t offset = 0; offset < sizeof(OEMDEV); ++offset) {
    const BYTE saved = bytes[offset];
    bytes[offset] = static_cast<BYTE>(saved + 1);
    if (DMode_IsValidDevMode(&devmode->dmPublic, sizeof(DMode_DriverDevMode), false)) {
      ADD_FAILURE() << "a change at private offset " << offset << " passed";
    }
    // Put back before the next offset, so that two changes never add up; the check after the loop
    // confirms that the record ended as it began.
    bytes[offset] = saved;
  }
  EXPECT_TRUE(DMode_IsValidDevMode(&devmode->dmPublic, sizeof(DMode_DriverDevMode), false));
}

// The buffers below are exactly as long as said, so a read past them is
// caught by the address sanitizer.
TEST(Validity, short_buffer_is_refused_without_reading_past_it) {
  // The lengths cover an empty buffer, a cut inside the public part, one byte short of it, the
  // public part with nothing behind it, and a whole DEVMODE lacking its last byte.
  auto whole = MakeDriverDevMode(OemDevBuilder().Build());
  for (size_t length : {size_t{0}, size_t{64}, sizeof(DEVMODEW) - 1, sizeof(DEVMODEW),
                        sizeof(DMode_DriverDevMode) - 1}) {
    // malloc(0) may return null, which would turn the empty case into the null case tested at the
    // end; one byte keeps the pointer real while the length passed on is still 0.
    BYTE* buffer = static_cast<BYTE*>(std::malloc(length ? length : 1));
    std::memcpy(buffer, whole.get(), length);
    EXPECT_FALSE(DMode_IsValidDevMode(reinterpret_cast<const DEVMODEW*>(buffer), length, false))
        << length;
    std::free(buffer);
  }
  EXPECT_FALSE(DMode_IsValidDevMode(nullptr, sizeof(DMode_DriverDevMode), false));
}

// Specification version, driver version and public size all match this driver's, so the version
// condition cannot be the reason for refusal. What differs is the 100 bytes of private data,
// filled with 0x5A, and the extra size that honestly states them.
TEST(Validity, another_drivers_devmode_is_refused) {
  const WORD extra = 100;
  std::vector<BYTE> foreign(sizeof(DEVMODEW) + extra, 0x5A);
  DEVMODEW pub{};
  pub.dmSpecVersion = DMODE_SPEC_VERSION;
  pub.dmDriverVersion = DMODE_DRIVER_VERSION;
  pub.dmSize = DMODE_PUBLIC_SIZE;
  pub.dmDriverExtra = extra;
  std::memcpy(foreign.data(), &pub, sizeof(pub));
  EXPECT_FALSE(DMode_IsValidDevMode(reinterpret_cast<const DEVMODEW*>(foreign.data()),
                                    foreign.size(), true));
}

}  // namespace
}  // namespace devmode_test
