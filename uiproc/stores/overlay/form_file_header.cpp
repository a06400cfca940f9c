/*
 * Reads the fixed header at the front of a form file and takes the form's name from it.
 * Tab_ReadFormFileHeader fills the caller's buffer, and Tab_GetFormFileHeaderName works on that
 * buffer alone, without the file. The buffer's content counts only when the reader returned 1,
 * because a refused file can leave part of its bytes there.
 */
#include "uiproc/stores/overlay/form_file_header.h"

#include <cstring>
#include <string>

#include "platform/win_base.h"

namespace {

// ReadFile may deliver less than asked, so it is called until count is reached; 0 bytes means the
// file ended early.
bool ReadFully(HANDLE file, BYTE* buffer, DWORD count) {
  DWORD done = 0;
  while (done < count) {
    DWORD got = 0;
    if (!ReadFile(file, buffer + done, count - done, &got, nullptr) || got == 0) return false;
    done += got;
  }
  return true;
}

}  // namespace

int Tab_ReadFormFileHeader(LPCWSTR path, BYTE* header) {
  if (!path || !header) return 0;
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  std::memset(header, 0, FORM_HEADER_SIZE_V2);
  int ok = 0;
  if (ReadFully(file, header, FORM_HEADER_SIZE_V1) && std::memcmp(header, FORM_MAGIC, 4) == 0) {
    const WORD version = static_cast<WORD>(header[4] | header[5] << 8);
    if (version == 1)
      ok = 1;
    else if (version == 2)
      ok = ReadFully(file, header + FORM_HEADER_SIZE_V1, FORM_HEADER_SIZE_V2 - FORM_HEADER_SIZE_V1)
               ? 1
               : 0;
  }
  CloseHandle(file);
  return ok;
}

void Tab_GetFormFileHeaderName(const Form_FileHeader* header, LPWSTR name, int chars) {
  if (!name || chars <= 0) return;
  name[0] = 0;
  if (!header) return;
  if (header->szName[0]) {
    // The field may be filled to its last byte; the extra zero byte ends the copy.
    CHAR ansi[FORM_NAME_BYTES + 1] = {};
    std::memcpy(ansi, header->szName, FORM_NAME_BYTES);
    const int n = MultiByteToWideChar(CP_ACP, 0, ansi, -1, name, chars);
    if (n <= 0) {
      // Too long for the room: what fits.
      std::u16string wide(FORM_NAME_BYTES + 1, u'\0');
      MultiByteToWideChar(CP_ACP, 0, ansi, -1, wide.data(), FORM_NAME_BYTES + 1);
      lstrcpynW(name, wide.c_str(), chars);
    }
    name[chars - 1] = 0;
    return;
  }
  // Past a version 1 header lies the body, never a name.
  if (header->wVersion != 2) return;
  // One place is kept for the ending zero: with chars 1 the loop does not run and the name is
  // empty.
  int i = 0;
  for (; i < chars - 1 && i < static_cast<int>(FORM_NAME_CHARS); ++i) {
    char16_t c;
    std::memcpy(&c, reinterpret_cast<const BYTE*>(header->szNameWide) + i * 2, 2);
    if (!c) break;
    name[i] = c;
  }
  name[i] = 0;
}
