/*
 * Moves custom paper records between printer data and memory and decides which spooler forms may
 * be offered. Counts read from printer data pass through the clamping functions before they index
 * an entry, and the reading functions clear their buffer on failure, so a caller never works on
 * half a value. Device register rows go in tenths of a millimetre and ANSI, and come out behind
 * the user papers in thousandths and UTF-16. The form test compares spooler sizes with the model's
 * ranges and paper table, then checks the name against names already taken. The form list is one
 * heap block that the caller gives back through Cfg_FreeFormList.
 */
#include "common/custom_paper.h"

#include <cstdlib>
#include <cstring>

#include "common/paper_sections.h"
#include "platform/win_base.h"

namespace {

// The limits are in tenths of a millimetre and the value in thousandths, hence the factor 100:
// limits 900 and 2970 admit 90000 to 297000, both ends included. The products are taken in 64
// bits, so a large limit cannot wrap.
bool InRange(int64_t value, int64_t minTenths, int64_t maxTenths) {
  return value >= minTenths * 100 && value <= maxTenths * 100;
}

// Compares exactly, case included. b may fill its field of bChars without a NUL, while a must be
// terminated. A shorter a ends the loop at its own NUL, because that differs from the character in
// b, so nothing past its end is read.
bool SameText(LPCWSTR a, LPCWSTR b, size_t bChars) {
  size_t i = 0;
  for (; i < bChars && b[i]; ++i)
    if (a[i] != b[i]) return false;
  // b has ended here, so the texts are equal only if a ends at the same place.
  return a[i] == 0;
}

}  // namespace

// The user count is clamped first and the devices get what is left: stored counts of 25 and 10
// come out as 25 and 4, and a negative count as 0.
void Cfg_CustomPaperCounts(const Cfg_CustomPaperData* data, int* users, int* devices) {
  int n = 0, m = 0;
  if (data) {
    n = data->nUserCount;
    if (n < 0) n = 0;
    if (n > CFG_CUSTOM_PAPER_ENTRIES) n = CFG_CUSTOM_PAPER_ENTRIES;
    m = data->nDeviceCount;
    if (m < 0) m = 0;
    if (m > CFG_CUSTOM_PAPER_ENTRIES - n) m = CFG_CUSTOM_PAPER_ENTRIES - n;
  }
  if (users) *users = n;
  if (devices) *devices = m;
}

// nCount is unsigned, so the upper bound is the one check needed; a stored 0xFFFFFFFF gives 20.
int Cfg_DevicePaperCount(const Cfg_DevicePaperData* data) {
  if (!data) return 0;
  return data->nCount > CFG_DEVICE_PAPER_ROWS ? CFG_DEVICE_PAPER_ROWS
                                              : static_cast<int>(data->nCount);
}

int Cfg_ReadCustomPaperData(HANDLE printer, Cfg_CustomPaperData* buffer) {
  if (!buffer) return 0;
  std::memset(buffer, 0, sizeof(*buffer));
  if (!printer) return 0;
  DWORD type = 0, needed = 0;
  DWORD result = GetPrinterDataW(printer, CFG_CUSTOM_PAPER_VALUE, &type,
                                 reinterpret_cast<BYTE*>(buffer), sizeof(*buffer), &needed);
  if (result != ERROR_SUCCESS) {
    // A failed read may have left bytes behind, so the record is cleared again before either
    // result is returned.
    std::memset(buffer, 0, sizeof(*buffer));
    // No value yet: the printer has no custom papers.
    return result == ERROR_FILE_NOT_FOUND ? 1 : 0;
  }
  // The clamped counts are written back into the record, so later readers of the two fields see
  // usable numbers.
  int n = 0, m = 0;
  Cfg_CustomPaperCounts(buffer, &n, &m);
  buffer->nUserCount = static_cast<SHORT>(n);
  buffer->nDeviceCount = static_cast<SHORT>(m);
  return 1;
}

int Cfg_WriteCustomPaperData(HANDLE printer, const Cfg_CustomPaperData* data) {
  if (!printer || !data) return 0;
  return SetPrinterDataW(printer, CFG_CUSTOM_PAPER_VALUE, REG_BINARY,
                         reinterpret_cast<const BYTE*>(data), sizeof(*data)) == ERROR_SUCCESS
             ? 1
             : 0;
}

// A printer without this value counts as a failure here, unlike in Cfg_ReadCustomPaperData. nCount
// stays as it was stored, so rows must be counted with Cfg_DevicePaperCount.
int Cfg_ReadDevicePaperData(HANDLE printer, Cfg_DevicePaperData* block) {
  if (!block) return 0;
  std::memset(block, 0, sizeof(*block));
  if (!printer) return 0;
  DWORD type = 0, needed = 0;
  DWORD result = GetPrinterDataW(printer, CFG_DEVICE_PAPER_VALUE, &type,
                                 reinterpret_cast<BYTE*>(block), sizeof(*block), &needed);
  if (result != ERROR_SUCCESS) {
    std::memset(block, 0, sizeof(*block));
    return 0;
  }
  return 1;
}

void Cfg_DevicePaperName(const Cfg_DevicePaperRow* row, WCHAR* destination, int maxChars) {
  if (!destination || maxChars < 0) return;
  // Set before the checks that can return early, so the caller then finds an empty name.
  destination[0] = 0;
  if (!row) return;
  // The register's name need not be terminated inside its field.
  CHAR name[CFG_DEVICE_PAPER_NAME_SIZE + 1] = {};
  // The array is one byte longer than the field and zeroed, so a name that fills all 48 bytes
  // still ends in a NUL for the conversion.
  std::memcpy(name, row->szName, CFG_DEVICE_PAPER_NAME_SIZE);
  WCHAR wide[CFG_DEVICE_PAPER_NAME_SIZE + 1] = {};
  int chars = MultiByteToWideChar(CP_ACP, 0, name, -1, wide, CFG_DEVICE_PAPER_NAME_SIZE + 1);
  if (chars <= 0) return;
  int i = 0;
  for (; i < maxChars && wide[i]; ++i) destination[i] = wide[i];
  destination[i] = 0;
}

void Cfg_AddDevicePapersToCustomData(const Cfg_DeviceConfig* config, Cfg_CustomPaperData* data,
                                     const Cfg_DevicePaperData* block) {
  if (!config || !data || !block || config->DeviceCustomPaperDlgOpen == 2) return;
  // The user papers stay and the device papers are written from index n on, over those already
  // there. Calling this again with the same block therefore gives the same entries instead of
  // adding them twice.
  int n = 0;
  Cfg_CustomPaperCounts(data, &n, nullptr);
  int m = Cfg_DevicePaperCount(block);
  if (m > CFG_CUSTOM_PAPER_ENTRIES - n) m = CFG_CUSTOM_PAPER_ENTRIES - n;
  data->nUserCount = static_cast<SHORT>(n);
  data->nDeviceCount = static_cast<SHORT>(m);
  for (int k = 0; k < m; ++k) {
    const Cfg_DevicePaperRow& row = block->Rows[k];
    Cfg_CustomPaperEntry& entry = data->Entries[n + k];
    std::memset(&entry, 0, sizeof(entry));
    Cfg_DevicePaperName(&row, entry.szName, 18);
    // Tenths become thousandths, so 2100 is stored as 210000. The product is formed in 64 bits and
    // held at the LONG limits, since a register value above 21474836 would overflow.
    int64_t width = int64_t{row.nWidth} * 100, length = int64_t{row.nLength} * 100;
    entry.nWidth =
        static_cast<LONG>(width > INT32_MAX ? INT32_MAX : (width < INT32_MIN ? INT32_MIN : width));
    entry.nLength = static_cast<LONG>(
        length > INT32_MAX ? INT32_MAX : (length < INT32_MIN ? INT32_MIN : length));
    // Left and top stay 0 from the memset, which makes the imageable area the whole sheet.
    entry.nImageableRight = entry.nWidth;
    entry.nImageableBottom = entry.nLength;
    entry.wPaperId = row.wPaperId;
  }
}

int Cfg_FormFits(const Cfg_DeviceConfig* config, const Cfg_CustomPaperData* data,
                 const FORM_INFO_1W* form, int* fitsPlain) {
  if (fitsPlain) *fitsPlain = 0;
  if (!config || !form || !form->pName || !form->pName[0]) return 0;
  const int64_t w = form->Size.cx, l = form->Size.cy;
  if (w <= 0 || l <= 0) return 0;

  bool plain = false, longPaper = false, large = false, exact = false;
  // This outer range must hold before the plain, long and large ranges are looked at; a size
  // outside it can pass only as an exact model paper.
  if (InRange(w, config->UserPaperMinWidth, config->UserPaperMaxWidth) &&
      InRange(l, config->UserPaperMinLength, config->UserPaperMaxLength)) {
    plain = InRange(w, config->UserPaperWidthMin, config->UserPaperWidthMax) &&
            InRange(l, config->UserPaperLengthMin, config->UserPaperLengthMax);
    longPaper =
        config->UseLongLengthPaper &&
        InRange(w, config->UserLongLengthPaperWidthMin, config->UserLongLengthPaperWidthMax) &&
        InRange(l, config->UserLongLengthPaperLengthMin, config->UserLongLengthPaperLengthMax);
    large = config->UseLargeCustomPaper &&
            InRange(w, config->UserLargePaperWidthMin, config->UserLargePaperWidthMax) &&
            InRange(l, config->UserLargePaperLengthMin, config->UserLargePaperLengthMax);
  }
  // The table ends at the row with an empty keyword. An exact match can change the answer only for
  // sizes that are not plain, so plain ones skip the search.
  if (!plain && config->PaperSize) {
    for (const Cfg_PaperSizeRow* row = config->PaperSize; row->Head.Keyword[0]; ++row) {
      if (int64_t{row->Width} * 100 == w && int64_t{row->Length} * 100 == l) {
        exact = true;
        break;
      }
    }
  }
  // Applies to exact model papers too, so a landscape form is refused here even if its size is in
  // the table.
  if (config->Paper_L_LargerThan_W && l < w) return 0;
  if (!plain && !longPaper && !large && !exact) return 0;

  if (config->PaperSize) {
    for (const Cfg_PaperSizeRow* row = config->PaperSize; row->Head.Keyword[0]; ++row)
      if (SameText(form->pName, row->DisplayName[0], 48)) return 0;
  }
  if (data) {
    int n = 0, m = 0;
    Cfg_CustomPaperCounts(data, &n, &m);
    // User names always block a form. The device names behind them block it only when both
    // settings agree, which is also the dialog value at which Cfg_AddDevicePapersToCustomData adds
    // nothing.
    int named = n;
    if (config->SetCustomPaper_Device && config->DeviceCustomPaperDlgOpen == 2) named += m;
    for (int i = 0; i < named; ++i)
      if (SameText(form->pName, data->Entries[i].szName, CFG_CUSTOM_PAPER_NAME_CHARS)) return 0;
  }
  // A form accepted only as a large or an exact paper returns 1 but leaves this at 0.
  if (fitsPlain) *fitsPlain = (plain || longPaper) ? 1 : 0;
  return 1;
}

BOOL Cfg_ReadFormList(HANDLE printer, Cfg_FormList* list) {
  if (!list) return FALSE;
  *list = Cfg_FormList{};
  if (!printer) return FALSE;
  DWORD needed = 0, returned = 0;
  if (EnumFormsW(printer, 1, nullptr, 0, &needed, &returned)) return TRUE;  // no forms at all
  // Forms added between the size question and the fill make the fill fail
  // for want of room; ask again with the new size a few times.
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Judges the call before it: the size question in the first round, the failed fill in later
    // ones. Errors other than a short buffer end the attempts.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return FALSE;
    BYTE* buffer = static_cast<BYTE*>(std::calloc(1, needed));
    if (!buffer) return FALSE;
    // The call overwrites needed, so the allocated size is kept for the count check below.
    DWORD size = needed;
    if (EnumFormsW(printer, 1, buffer, size, &needed, &returned)) {
      // Each record needs its FORM_INFO_1W slot; a count beyond the buffer
      // cannot be right.
      if (returned > size / sizeof(FORM_INFO_1W)) {
        std::free(buffer);
        return FALSE;
      }
      // The list now owns the block. The form names point into the same block, so they become
      // invalid together with the array when it is freed.
      list->Buffer = buffer;
      list->Forms = reinterpret_cast<FORM_INFO_1W*>(buffer);
      list->Count = returned;
      return TRUE;
    }
    std::free(buffer);
  }
  return FALSE;
}

// The list is emptied after the free, so a second call frees a null pointer and does nothing.
void Cfg_FreeFormList(Cfg_FormList* list) {
  if (!list) return;
  std::free(list->Buffer);
  *list = Cfg_FormList{};
}
