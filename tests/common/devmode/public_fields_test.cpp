// The public fields of an application's DEVMODE, read only as far as its
// own size says.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "common/devmode_reset.h"

namespace devmode_test {
namespace {

struct SizeCase {
  const char* name;
  WORD size;
  DWORD kept;  // of every field flag set in the source
};

constexpr DWORD kEveryField = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DUPLEX | DM_COLLATE |
                              DM_FORMNAME | DM_ICMMETHOD | DM_MEDIATYPE | DM_PANNINGHEIGHT;

TEST(PublicFields, fields_past_the_size_are_neither_read_nor_marked) {
  const SizeCase cases[] = {
      {"whole", sizeof(DEVMODEW), kEveryField},
      {"older layout, ending after the form name",
       static_cast<WORD>(offsetof(DEVMODEW, dmLogPixels)),
       DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_DUPLEX | DM_COLLATE | DM_FORMNAME},
      {"ending inside the media type", static_cast<WORD>(offsetof(DEVMODEW, dmMediaType) + 2),
       kEveryField & ~(DM_MEDIATYPE | DM_PANNINGHEIGHT)},
      {"ending before the fields", static_cast<WORD>(offsetof(DEVMODEW, dmFields)), 0},
      {"claiming more than the layout", 0xFFFF, kEveryField},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The source buffer is exactly as long as it says (the whole layout at
    // most), so a read past it is caught by the sanitizers.
    const size_t bytes = c.size < sizeof(DEVMODEW) ? c.size : sizeof(DEVMODEW);
    DEVMODEW full{};
    full.dmSize = c.size;
    full.dmFields = kEveryField;
    full.dmCopies = 3;
    auto buffer = std::make_unique<BYTE[]>(bytes);
    std::memcpy(buffer.get(), &full, bytes);

    DEVMODEW out;
    DMode_ReadPublicFields(reinterpret_cast<const DEVMODEW*>(buffer.get()), &out);
    EXPECT_EQ(out.dmFields, c.kept);
    EXPECT_EQ(out.dmCopies, (c.kept & DM_COPIES) ? 3 : 0);
  }
}

}  // namespace
}  // namespace devmode_test
