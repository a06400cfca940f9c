// Fuzz target: TrueType font data handed to the text path as a whole font
// file. The table directory is searched for every table the download needs
// (and for the first table the directory names), each table found is copied
// out whole and from a point inside it, and the sizes of the download
// tables are summed, as the font header's download does.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine_control.h"
#include "render/device/text_ops.h"

namespace {

constexpr DWORD kMostCopied = 1 << 20;

void CopyTable(const uint8_t* file, DWORD size, DWORD tag) {
  const DWORD length = Rdr_GetTrueTypeTableData(nullptr, file, size, tag, 0, nullptr, 0, 0);
  if (length == 0 || length == GDI_ERROR || length > kMostCopied) return;
  std::vector<BYTE> table(length);
  Rdr_GetTrueTypeTableData(nullptr, file, size, tag, 0, table.data(), length, 0);
  // The second half, as a download in pieces asks for it.
  Rdr_GetTrueTypeTableData(nullptr, file, size, tag, length / 2, table.data(), length - length / 2,
                           0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  const DWORD fileSize = static_cast<DWORD>(size);
  // A buffer of exactly the file's size, so that a read past it is caught.
  std::vector<BYTE> file(data, data + size);
  const BYTE* bytes = file.empty() ? reinterpret_cast<const BYTE*>("") : file.data();
  static const DWORD kTags[] = {
      FNT_TABLE_TAG('c', 'v', 't', ' '), FNT_TABLE_TAG('f', 'p', 'g', 'm'),
      FNT_TABLE_TAG('g', 'd', 'i', 'r'), FNT_TABLE_TAG('h', 'e', 'a', 'd'),
      FNT_TABLE_TAG('m', 'a', 'x', 'p'), FNT_TABLE_TAG('p', 'r', 'e', 'p'),
      FNT_TABLE_TAG('h', 'h', 'e', 'a'), FNT_TABLE_TAG('h', 'm', 't', 'x'),
      FNT_TABLE_TAG('l', 'o', 'c', 'a'), FNT_TABLE_TAG('g', 'l', 'y', 'f')};
  for (DWORD tag : kTags) CopyTable(bytes, fileSize, tag);
  if (size >= 16) {
    DWORD first;
    std::memcpy(&first, bytes + 12, sizeof first);
    CopyTable(bytes, fileSize, first);
  }
  Rdr_SumTrueTypeTableSizes(nullptr, bytes, fileSize);
  // The raw form: bytes from an offset of the file.
  if (size >= 8) {
    DWORD offset, length;
    std::memcpy(&offset, bytes, sizeof offset);
    std::memcpy(&length, bytes + 4, sizeof length);
    if (length <= kMostCopied) {
      std::vector<BYTE> out(length);
      Rdr_GetTrueTypeTableData(nullptr, bytes, fileSize, 0, offset, out.data(), length, 0);
    }
  }
  return 0;
}
