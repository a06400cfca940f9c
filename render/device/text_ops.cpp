/*
 * Writes the PCL XL operators that download, select and remove fonts and draw text, and looks up
 * the TrueType tables a download needs. Attributes go to the output sink before the operator that
 * uses them, so the order of the write calls is part of the format. The download functions add
 * their cost to dwDownloadBytes in the device record, and dwCharBlockOpen there pairs Xl_BeginChar
 * with Xl_EndChar. Rdr_RemoveDownloadedFonts ends in Rdr_ResetTextState, so that the remembered
 * font does not outlive its removal. The table lookups work either on an engine font or on a file
 * image, and only write to the caller's buffer.
 */
#include "render/device/text_ops.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/engine_control.h"
#include "platform/win_base.h"
#include "platform/win_gdi_types.h"
#include "render/device/output_sink.h"
#include "render/device/pclxl_writer.h"
#include "render/device/pdev.h"
#include "render/device/row_compression.h"

namespace {

// The download tables of a TrueType header, in the order their sizes are
// summed.
constexpr char kDownloadTables[6][5] = {"cvt ", "fpgm", "gdir", "head", "maxp", "prep"};

// The cap keeps the length within a WORD, so the cast cannot turn a very long name into a short
// one.
WORD NameLength(LPCSTR name) {
  return name == nullptr ? 0 : static_cast<WORD>(strnlen(name, 0xFFFF));
}

void WriteName(Rdr_Pdev* pdev, LPCSTR name) {
  Xl_WriteUByteArrayAttr(Rdr_OutputOf(pdev), reinterpret_cast<const BYTE*>(name), NameLength(name),
                         Xl_Attr::FontName);
}

void AddDownload(Rdr_Pdev* pdev, DWORD bytes) {
  // Saturates: a wrapped counter would tell the text core the printer has
  // room again.
  pdev->dwDownloadBytes =
      pdev->dwDownloadBytes > 0xFFFFFFFFu - bytes ? 0xFFFFFFFFu : pdev->dwDownloadBytes + bytes;
}

DWORD ReadBigEndian32(const BYTE* p) {
  return (DWORD{p[0]} << 24) | (DWORD{p[1]} << 16) | (DWORD{p[2]} << 8) | DWORD{p[3]};
}

// The sum is taken in 64 bits: start 0xFFFFFFF0 with length 0x20 would wrap to 0x10 in 32 bits and
// pass the test.
bool InsideFile(DWORD fileSize, int64_t start, DWORD length) {
  return start >= 0 && start + static_cast<int64_t>(length) <= static_cast<int64_t>(fileSize);
}

}  // namespace

// First step of a header download, followed by Xl_ReadFontHeader and Xl_EndFontHeader. A 500-byte
// header sent in one read adds 7 + 500 + 1 = 508 to the counter.
void Xl_BeginFontHeader(Rdr_Pdev* pdev, LPCSTR name) {
  WriteName(pdev, name);
  Xl_WriteUByteOperator(Rdr_OutputOf(pdev), 0, Xl_Attr::FontFormat, Xl_Op::BeginFontHeader);
  AddDownload(pdev, RDR_FONT_HEADER_COST);
}

BOOL Xl_ReadFontHeader(Rdr_Pdev* pdev, const BYTE* data, DWORD length) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  // Tested before the first write, so a refusal leaves no half-written operator in the stream.
  // Null data with length 0 passes and writes an empty block.
  if ((data == nullptr && length != 0) || length > 0xFFFF) return FALSE;
  Xl_WriteUInt16Attr(out, static_cast<WORD>(length), Xl_Attr::FontHeaderLength);
  Xl_EmitOperator(out, Xl_Op::ReadFontHeader);
  Xl_WriteDataLengthLong(out, length);
  Xl_WriteRaw(out, data, length);
  AddDownload(pdev, length);
  return TRUE;
}

void Xl_EndFontHeader(Rdr_Pdev* pdev) {
  Xl_EmitOperator(Rdr_OutputOf(pdev), Xl_Op::EndFontHeader);
  AddDownload(pdev, RDR_FONT_HEADER_END_COST);
}

void Xl_BeginChar(Rdr_Pdev* pdev, LPCSTR name) {
  // Two calls in a row followed by one Xl_EndChar write a single operator pair but count 3 + 3 + 1
  // = 7 bytes. The name of the second call is not written.
  if (pdev->dwCharBlockOpen == 0) {
    WriteName(pdev, name);
    Xl_EmitOperator(Rdr_OutputOf(pdev), Xl_Op::BeginChar);
    pdev->dwCharBlockOpen = 1;
  }
  AddDownload(pdev, RDR_CHAR_BEGIN_COST);
}

void Xl_EndChar(Rdr_Pdev* pdev) {
  if (pdev->dwCharBlockOpen == 0) return;
  Xl_EmitOperator(Rdr_OutputOf(pdev), Xl_Op::EndChar);
  pdev->dwCharBlockOpen = 0;
  AddDownload(pdev, RDR_CHAR_END_COST);
}

void Xl_RemoveFont(Rdr_Pdev* pdev, LPCSTR name) {
  WriteName(pdev, name);
  Xl_EmitOperator(Rdr_OutputOf(pdev), Xl_Op::RemoveFont);
}

void Xl_SetFont(Rdr_Pdev* pdev, const Rdr_FontSelection* selection, BOOL wide) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  if (selection == nullptr) return;
  if (wide) {
    WORD chars[32];
    WORD count = 0;
    // 32 characters of two bytes, low byte first, fill the 64 bytes of Name. The count leaves out
    // the NUL, and a name without one gives 32 characters.
    for (; count < 32; ++count) {
      chars[count] =
          static_cast<WORD>(selection->Name[2 * count] | (selection->Name[2 * count + 1] << 8));
      if (chars[count] == 0) break;
    }
    Xl_WriteUInt16Array(out, chars, count);
  } else {
    Xl_WriteUByteArray(out, selection->Name,
                       static_cast<WORD>(strnlen(reinterpret_cast<const char*>(selection->Name),
                                                 sizeof selection->Name)));
  }
  Xl_WriteAttr(out, Xl_Attr::FontName);
  Xl_WriteUInt16Attr(out, selection->wCharSize, Xl_Attr::CharSize);
  Xl_WriteUInt16Attr(out, selection->wSymbolSet, Xl_Attr::SymbolSet);
  Xl_EmitOperator(out, Xl_Op::SetFont);
}

int Rdr_TextHasInk(BOOL wide, BOOL untestable, BOOL doubleByte, const void* text, DWORD count) {
  if (untestable) return 1;
  if (text == nullptr) return 0;
  auto blank = [](unsigned code) { return code == ' ' || (code >= 9 && code <= 13); };
  for (DWORD i = 0; i < count; ++i) {
    unsigned code;
    if (wide) {
      const BYTE* p = static_cast<const BYTE*>(text) + 2 * static_cast<size_t>(i);
      code = p[0] | (p[1] << 8);
      // These two codes are blank only in a wide double-byte string; in other wide strings the
      // same values count as ink.
      if (doubleByte && (code == 0x8140 || code == 0x0D0A)) continue;
    } else {
      code = static_cast<const BYTE*>(text)[i];
    }
    if (!blank(code)) return 1;
  }
  return 0;
}

int Rdr_AnyNonZero(DWORD count, const SHORT* values) {
  if (values == nullptr) return 0;
  for (DWORD i = 0; i < count; ++i) {
    if (values[i] != 0) return 1;
  }
  return 0;
}

void Xl_Text(Rdr_Pdev* pdev, BOOL wide, BOOL untestable, BOOL doubleByte, const void* text,
             const SHORT* xSpacing, const SHORT* ySpacing, WORD count) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  // A null text is written as an empty array, and the Text operator still follows.
  if (text == nullptr) count = 0;
  // The character scan comes after the cheaper tests and is skipped once the page's text bit is
  // set. Text drawn with a white brush does not set the bit, so a later string can still do so.
  if (Rdr_GetSettings(pdev)->DevMode.oemPrivate.bStopBlankPaper &&
      (pdev->dwInkMask & RDR_INK_TEXT) == 0 && pdev->dwHostDrawing == 0 &&
      Rdr_TextHasInk(wide, untestable, doubleByte, text, count) && pdev->byBrushWhite == 0) {
    pdev->dwInkMask |= RDR_INK_TEXT;
  }
  if (wide) {
    // Copied out: the caller's text need not be aligned for 16-bit reads.
    std::vector<WORD> codes(count);
    if (count != 0) std::memcpy(codes.data(), text, 2 * static_cast<size_t>(count));
    Xl_WriteUInt16Array(out, codes.data(), count);
  } else {
    Xl_WriteUByteArray(out, static_cast<const BYTE*>(text), count);
  }
  Xl_WriteAttr(out, Xl_Attr::TextData);
  // A spacing array that is all zero is left out. Three characters with x spacing 50, 50, 0 and y
  // spacing 0, 0, 0 write XSpacingData alone.
  if (count > 1) {
    if (Rdr_AnyNonZero(count, xSpacing)) {
      Xl_WriteSInt16ArrayAttr(out, xSpacing, count, Xl_Attr::XSpacingData);
    }
    if (Rdr_AnyNonZero(count, ySpacing)) {
      Xl_WriteSInt16ArrayAttr(out, ySpacing, count, Xl_Attr::YSpacingData);
    }
  }
  Xl_EmitOperator(out, Xl_Op::Text);
}

DWORD Rdr_SwapUInt32(DWORD value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

DWORD Rdr_GetTrueTypeTableData(FONTOBJ* font, const BYTE* file, DWORD fileSize, DWORD tag,
                               DWORD offset, BYTE* buffer, DWORD length, DWORD base) {
  if (font != nullptr) {
    if (file != nullptr) return 0;
    return Fnt_GetFontData(font, tag, offset, buffer, length);
  }
  if (file == nullptr) return 0;

  // Tag 0 addresses the file as a whole, so offset counts from its first byte and base plays no
  // part.
  if (tag == 0) {
    if (buffer == nullptr) return 0;
    if (!InsideFile(fileSize, offset, length)) return GDI_ERROR;
    std::memcpy(buffer, file + offset, length);
    return length;
  }

  // The directory and each entry are checked against the file before use.
  if (fileSize < 12) return GDI_ERROR;
  const DWORD tables = static_cast<DWORD>((file[4] << 8) | file[5]);
  // The directory is 12 bytes plus 16 for each table: 10 tables need a file of at least 172 bytes.
  // The product cannot wrap, as the table count has 16 bits.
  if (!InsideFile(fileSize, 12, tables * 16)) return GDI_ERROR;
  BYTE tagBytes[4];
  std::memcpy(tagBytes, &tag, 4);
  // The low byte of tag is the first character of the table name. A big-endian host stores that
  // byte last, so the value is swapped before the bytes are compared.
  if constexpr (std::endian::native == std::endian::big) {
    tag = Rdr_SwapUInt32(tag);
    std::memcpy(tagBytes, &tag, 4);
  }
  for (DWORD t = 0; t < tables; ++t) {
    const BYTE* entry = file + 12 + 16 * static_cast<size_t>(t);
    if (std::memcmp(entry, tagBytes, 4) != 0) continue;
    const DWORD tableOffset = ReadBigEndian32(entry + 8);
    const DWORD tableLength = ReadBigEndian32(entry + 12);
    // Also tested when only the size is asked for, so a null buffer does not get the length of a
    // table that runs past the file.
    if (!InsideFile(fileSize, tableOffset, tableLength)) return GDI_ERROR;
    if (buffer != nullptr) {
      // With the table at 1000 and offset 20, base 0 reads from 1020, while base 1000 cancels the
      // table start and reads from 20. A base that is too large makes start negative, which
      // InsideFile refuses.
      const int64_t start = static_cast<int64_t>(tableOffset) + offset - base;
      if (!InsideFile(fileSize, start, length)) return GDI_ERROR;
      std::memcpy(buffer, file + start, length);
    }
    // The answer is the length of the whole table, even when fewer bytes were copied.
    return tableLength;
  }
  return 0;
}

DWORD Rdr_SumTrueTypeTableSizes(FONTOBJ* font, const BYTE* file, DWORD fileSize) {
  uint64_t sum = 0;
  for (const char* name : kDownloadTables) {
    DWORD size = Rdr_GetTrueTypeTableData(
        font, file, fileSize, FNT_TABLE_TAG(name[0], name[1], name[2], name[3]), 0, nullptr, 0, 0);
    // GDI_ERROR is 0xFFFFFFFF and would otherwise be summed as a size of almost 4 GB.
    if (size == GDI_ERROR) continue;
    // Rounds up to a multiple of four: 54 becomes 57 / 4 * 4 = 56. The 64-bit type keeps the + 3
    // from wrapping on a huge size.
    sum += (uint64_t{size} + 3) / 4 * 4;
  }
  return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(sum);
}

LONG Rdr_Hypot(LONG a, LONG b) {
  // llabs widens first, because the absolute value of -2^31 does not fit in a LONG.
  const uint64_t x = static_cast<uint64_t>(std::llabs(a)), y = static_cast<uint64_t>(std::llabs(b));
  if (a == 0) return static_cast<LONG>(std::min<uint64_t>(y, 0x7FFFFFFF));
  if (b == 0) return static_cast<LONG>(std::min<uint64_t>(x, 0x7FFFFFFF));
  // The first i from the larger side upwards with i * i >= a * a + b * b:
  // an estimate from the square root, then corrected by whole steps so that
  // rounding of the estimate cannot change the answer. Unsigned, as the
  // squares of two 2^31 sides exceed a signed 64-bit value.
  const uint64_t target = x * x + y * y;
  // For sides 1 and 1 the target is 2 and the estimate 1; as 1 * 1 is below 2, the second loop
  // steps up to 2.
  uint64_t i = static_cast<uint64_t>(std::sqrt(static_cast<long double>(target)));
  while (i > 0 && (i - 1) * (i - 1) >= target) --i;
  while (i * i < target) ++i;
  // Above LONG's range only for sides near 2^31; the largest value is kept.
  return i > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<LONG>(i);
}

void Rdr_RemoveDownloadedFonts(Rdr_Pdev* pdev) {
  const Rdr_Sink out = Rdr_OutputOf(pdev);
  auto* groups = static_cast<Rdr_FontGroup*>(Rdr_LiveOf(pdev)->pFontTable);
  if (groups != nullptr) {
    // The table has grown past RDR_FONT_GROUPS groups when more fonts are
    // in use: every group in use is removed.
    const WORD count = pdev->wFontGroupCount;
    for (WORD g = 0; g < count; ++g) {
      Rdr_FontGroup& group = groups[g];
      // The name is text of at most 64 bytes; an unterminated one is cut.
      const size_t length = strnlen(reinterpret_cast<const char*>(group.Entry), sizeof group.Entry);
      // The operator is written once for each block, with the same name every time: a group of
      // three blocks gives three RemoveFont operators.
      for (WORD b = 0; b < group.wBlockCount; ++b) {
        Xl_WriteUByteArrayAttr(out, group.Entry, static_cast<WORD>(length), Xl_Attr::FontName);
        Xl_EmitOperator(out, Xl_Op::RemoveFont);
        // The blocks go before the array, since the array holds the only pointers used here to
        // reach them.
        if (group.ppBlocks != nullptr) GlobalFree(group.ppBlocks[b]);
      }
      GlobalFree(group.ppBlocks);
      // Cleared together with the count, so a later pass over this group finds nothing to free
      // twice. The table itself stays allocated.
      group.ppBlocks = nullptr;
      group.wBlockCount = 0;
    }
  }
  // The counters and the text state are reset even when there is no table.
  pdev->wFontGroupCount = 0;
  pdev->wFontCount2 = 0;
  pdev->wFontSearch1 = 0xFFFF;
  pdev->wFontSearch2 = 0xFFFF;
  Rdr_ResetTextState(pdev);
}

void Rdr_ResetTextState(Rdr_Pdev* pdev) {
  pdev->dwLastFontId = 0;
  pdev->wLastFontSlot = 0;
  std::memset(pdev->TextState, 0, sizeof pdev->TextState);
  pdev->CharScaleX = 0.0f;
  pdev->CharScaleY = 0.0f;
  pdev->wLastCharAngle = 0;
  pdev->byLastSimulation = 0;
}

void Rdr_ResetPageTextState(Rdr_Pdev* pdev) {
  static constexpr WORD kWords1[7] = {0, 0, 1, 0, 1, 0, 0};
  static constexpr WORD kWords2[3] = {1, 0, 0};
  pdev->dwPageTextState1 = 0;
  // The copy sizes come from the constants, so TextWords1 must hold at least seven WORDs and
  // TextWords2 at least three.
  std::memcpy(pdev->TextWords1, kWords1, sizeof kWords1);
  pdev->dwPageTextState2 = 0;
  std::memcpy(pdev->TextWords2, kWords2, sizeof kWords2);
}
