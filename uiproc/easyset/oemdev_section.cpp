/*
 * Moves the fields of one packed OEMDEV record to or from the keys of a settings text, driven by a
 * constant table in which a row gives a key name, a kind, a width, a byte offset and the
 * conditions for moving it. SetFile_OEMDevSection checks its arguments, has MakePlan turn the
 * model, the mode and the restore flags into a set of yes/no answers, and hands a private copy of
 * the record to SectionMover. The mover walks the rows in table order, drops those the plan rules
 * out and passes the others to WriteField or ReadField. Failures collect in one SetFile_Outcome,
 * and a read reaches the caller's record only when none was noted.
 */
#include "uiproc/easyset/oemdev_section.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

#include "common/sheet_feed.h"
#include "platform/win_base.h"
#include "uiproc/framework/loaded_config.h"

namespace {

// ---- the key table ----

// How a field is written: U unsigned and S signed numbers of `size` bytes,
// W UTF-16 text of `size` units, A 8-bit text of `size` bytes in the system
// ANSI code page (both with their terminator).
enum class Kind : uint8_t { U, S, W, A };

// When a key is moved.
enum : uint16_t {
  // The bits combine in a row's `when`. Carried tests kM0, kM1 and kC2 in both directions;
  // Restored tests kF0, kF1, kF2 and kFixedColor on reads alone. The remaining bits are handled
  // where the rows are walked or stored: kLayoutA and kTrayGroup in Run, kTrayRule in MoveIndex,
  // kCopies in ReadField. A row with 0 moves in both modes, whatever the flags say.
  kM0 = 1 << 0,          // preset form only
  kM1 = 1 << 1,          // settings-file form only
  kF0 = 1 << 2,          // read only with the paper restore flag
  kF1 = 1 << 3,          // read only with the copies restore flag
  kF2 = 1 << 4,          // read only with the paper-type restore flag
  kC2 = 1 << 5,          // only with colour adjustment of type 2
  kLayoutA = 1 << 6,     // image shift layout A (the other layout has its own keys)
  kTrayRule = 1 << 7,    // the media type may follow the tray instead
  kFixedColor = 1 << 8,  // not read when the administrator fixed the colour choice
  kTrayGroup = 1 << 9,   // written index by index with the other keys of its group
  kCopies = 1 << 10,     // held to the model's range of copies when read
};

// One row of the key table. Offsets count bytes from the start of OEMDEV, so the field of an index
// lies at offset + index * stride: "PTInfoEach[%d].nValue" starts at 212 with stride 45, which
// puts index 3 at 212 + 135 = 347. Plain keys have count 1 and stride 0, so their index is 0 and
// adds nothing.
struct OemDevKey {
  const char16_t* key;  // "%d" stands for the index of an array key
  Kind kind;
  uint16_t size;
  uint16_t offset;
  uint16_t when;
  uint8_t count;    // indexes of an array key; 1 for a plain key
  uint16_t stride;  // bytes from one index's field to the next
};

// Bytes a field of the kind takes.
constexpr size_t FieldBytes(Kind kind, size_t size) {
  // Only W counts in two-byte units. InTrayPPFValue.szPPFName has size 64 and so takes 128 bytes,
  // which is why the field behind it, nPPFIndex, sits at 675 + 128 = 803.
  return kind == Kind::W ? size * 2 : size;
}

// Compile-time proof that a row names the field of the record layout it
// says: same offset, same width.
template <size_t Offset, size_t MemberOffset>
constexpr uint16_t At() {
  // A field inserted, removed or resized ahead of this one shifts its real offset and stops the
  // build here. Without the check the key would go on compiling and would read or write the bytes
  // of a neighbouring field.
  static_assert(Offset == MemberOffset, "key offset differs from the record layout");
  return Offset;
}
// Gives back the size in the kind's own units, not in bytes, after checking it against the member.
// The result goes into OemDevKey::size, which the text getters receive as a capacity in characters
// for W and in bytes for A.
template <Kind K, size_t Size, size_t MemberBytes>
constexpr uint16_t Sized() {
  // The comparison is made in bytes: a W row of 129 units needs a member of 258 bytes. Giving a
  // text's byte count where its unit count belongs therefore fails to compile for W rows.
  static_assert(FieldBytes(K, Size) == MemberBytes, "key width differs from the record layout");
  // Numbers may be one, two or four bytes wide and nothing else. ReadNumber and FieldRange rely on
  // this, since their default branch takes whatever is neither 1 nor 2 to be 4.
  static_assert(K == Kind::W || K == Kind::A || Size == 1 || Size == 2 || Size == 4);
  return Size;
}
// The operand of sizeof is not evaluated, so std::declval can name a member of a record that is
// never created, nested members and array elements included.
#define MEMBER_BYTES(member) sizeof(std::declval<OEMDEV&>().member)
// Builds the row of a plain key. Pasting u in front of the key makes it a char16_t literal, and
// the member is named separately from the key text because the two can differ: the "[nIndex]" in
// some keys is not part of the member's path. The offset is written out as a number and checked,
// so the row itself documents the layout.
#define KEY(key, kind, size, member, offset, when)                                \
  OemDevKey {                                                                     \
    u##key, Kind::kind, Sized<Kind::kind, size, MEMBER_BYTES(member)>(),          \
        At<offset, offsetof(OEMDEV, member)>(), static_cast<uint16_t>(when), 1, 0 \
  }
// An array key names its first and last field, so that the whole run of
// indexes is checked against the layout.
#define ARRAY_KEY(key, kind, size, member, offset, last, lastOffset, count, stride, when) \
  OemDevKey {                                                                             \
    u##key, Kind::kind, Sized<Kind::kind, size, MEMBER_BYTES(member)>(),                  \
        At<offset, offsetof(OEMDEV, member)>(), static_cast<uint16_t>(when), count,       \
        (static_cast<void>(At<lastOffset, offsetof(OEMDEV, last)>()), stride)             \
  }

// Every key in the order it is written.
constexpr OemDevKey kKeys[] = {
    KEY("bPassthruOff", S, 4, bPassthruOff, 52, kM0),
    KEY("nOrientation", U, 1, nOrientation, 72, kF0),
    KEY("nPaperSize", S, 2, nPaperSize, 74, kF0),
    KEY("sizPaper.cx", S, 2, sizPaper.cx, 76, kF0),
    KEY("sizPaper.cy", S, 2, sizPaper.cy, 78, kF0),
    KEY("rcMargin.left", S, 2, rcMargin.left, 80, kF0),
    KEY("rcMargin.top", S, 2, rcMargin.top, 82, kF0),
    KEY("rcMargin.right", S, 2, rcMargin.right, 84, kF0),
    KEY("rcMargin.bottom", S, 2, rcMargin.bottom, 86, kF0),
    KEY("byUnitInUserDefPaper", U, 1, byUnitInUserDefPaper, 88, 0),
    KEY("sizInUserDefPaperMM.cx", S, 2, sizInUserDefPaperMM.cx, 89, 0),
    KEY("sizInUserDefPaperMM.cy", S, 2, sizInUserDefPaperMM.cy, 91, 0),
    KEY("sizInUserDefPaperIN.cx", S, 4, sizInUserDefPaperIN.cx, 96, 0),
    KEY("sizInUserDefPaperIN.cy", S, 4, sizInUserDefPaperIN.cy, 100, 0),
    KEY("nOutPaperSize", S, 2, nOutPaperSize, 104, 0),
    KEY("sizOutPaper.cx", S, 2, sizOutPaper.cx, 106, 0),
    KEY("sizOutPaper.cy", S, 2, sizOutPaper.cy, 108, 0),
    KEY("byUnitOutUserDefPaper", U, 1, byUnitOutUserDefPaper, 110, 0),
    KEY("sizOutUserDefPaperMM.cx", S, 2, sizOutUserDefPaperMM.cx, 111, 0),
    KEY("sizOutUserDefPaperMM.cy", S, 2, sizOutUserDefPaperMM.cy, 113, 0),
    KEY("sizOutUserDefPaperIN.cx", S, 4, sizOutUserDefPaperIN.cx, 116, 0),
    KEY("sizOutUserDefPaperIN.cy", S, 4, sizOutUserDefPaperIN.cy, 120, 0),
    KEY("InTrayPPFValue.szPPFName", W, 64, InTrayPPFValue.szPPFName, 675, 0),
    KEY("InTrayPPFValue.nPPFIndex", S, 2, InTrayPPFValue.nPPFIndex, 803, 0),
    KEY("InTrayPPFValue.nPPFPaper", S, 2, InTrayPPFValue.nPPFPaper, 805, 0),
    KEY("InTrayPPFValue.szPPFPaperSize.cx", S, 4, InTrayPPFValue.szPPFPaperSize.cx, 807, 0),
    KEY("InTrayPPFValue.szPPFPaperSize.cy", S, 4, InTrayPPFValue.szPPFPaperSize.cy, 811, 0),
    KEY("InTrayPPFValue.nPPFFeedDirection", S, 2, InTrayPPFValue.nPPFFeedDirection, 815, 0),
    KEY("InTrayPPFValue.nPPFType", S, 2, InTrayPPFValue.nPPFType, 817, 0),
    KEY("InTrayPPFValue.nPPFWeightUnit", S, 2, InTrayPPFValue.nPPFWeightUnit, 819, 0),
    KEY("InTrayPPFValue.nPPFWeight", S, 2, InTrayPPFValue.nPPFWeight, 821, 0),
    KEY("InTrayPPFValue.nPPFColor", S, 2, InTrayPPFValue.nPPFColor, 823, 0),
    KEY("InTrayPPFValue.nPPFHole", U, 1, InTrayPPFValue.nPPFHole, 825, 0),
    KEY("bScaleAuto", U, 1, bScaleAuto, 124, 0),
    KEY("nScale", S, 2, nScale, 126, 0),
    KEY("nDefaultSource", S, 2, nDefaultSource, 128, 0),
    KEY("nMediaType", S, 2, nMediaType, 130, kTrayRule),
    KEY("nFeedDirection", S, 2, nFeedDirection, 132, 0),
    KEY("PTInfoAuto.szKey", A, 32, PTInfoAuto.szKey, 135, kF2),
    KEY("PTInfoAuto.nValue", S, 4, PTInfoAuto.nValue, 167, kF2),
    KEY("PTInfoAuto.nPaperType2", S, 2, PTInfoAuto.nPaperType2, 171, kF2),
    KEY("PTInfoAuto.nPaperWeight", S, 2, PTInfoAuto.nPaperWeight, 173, kF2),
    KEY("PTInfoAuto.nPaperWeightUnit", S, 2, PTInfoAuto.nPaperWeightUnit, 175, kF2),
    KEY("PTInfoAuto.nPaperColor", S, 2, PTInfoAuto.nPaperColor, 177, kF2),
    KEY("PTInfoAuto.nPaperPrePunched", U, 1, PTInfoAuto.nPaperPrePunched, 179, kF2),
    ARRAY_KEY("PTInfoEach[%d].szKey", A, 32, PTInfoEach[0].szKey, 180, PTInfoEach[10].szKey, 630,
              11, 45, kF2 | kTrayGroup),
    ARRAY_KEY("PTInfoEach[%d].nValue", S, 4, PTInfoEach[0].nValue, 212, PTInfoEach[10].nValue, 662,
              11, 45, kF2 | kTrayGroup),
    ARRAY_KEY("PTInfoEach[%d].nPaperType2", S, 2, PTInfoEach[0].nPaperType2, 216,
              PTInfoEach[10].nPaperType2, 666, 11, 45, kF2 | kTrayGroup),
    ARRAY_KEY("PTInfoEach[%d].nPaperWeight", S, 2, PTInfoEach[0].nPaperWeight, 218,
              PTInfoEach[10].nPaperWeight, 668, 11, 45, kF2 | kTrayGroup),
    ARRAY_KEY("PTInfoEach[%d].nPaperWeightUnit", S, 2, PTInfoEach[0].nPaperWeightUnit, 220,
              PTInfoEach[10].nPaperWeightUnit, 670, 11, 45, kF2 | kTrayGroup),
    ARRAY_KEY("PTInfoEach[%d].nPaperColor", S, 2, PTInfoEach[0].nPaperColor, 222,
              PTInfoEach[10].nPaperColor, 672, 11, 45, kF2 | kTrayGroup),
    ARRAY_KEY("PTInfoEach[%d].nPaperPrePunched", U, 1, PTInfoEach[0].nPaperPrePunched, 224,
              PTInfoEach[10].nPaperPrePunched, 674, 11, 45, kF2 | kTrayGroup),
    KEY("nCopies", U, 2, nCopies, 826, kF1 | kCopies),
    KEY("bCollate", U, 1, bCollate, 828, 0),
    KEY("bJobOffset", U, 1, bJobOffset, 829, 0),
    KEY("bOffset_SortOn", U, 1, bOffset_SortOn, 11318, 0),
    KEY("Offset_SortOnCopies", U, 2, Offset_SortOnCopies, 11320, 0),
    KEY("Offset_SortOnSheets", U, 2, Offset_SortOnSheets, 11322, 0),
    KEY("bOffset_SortOnSheetsCopies", U, 1, bOffset_SortOnSheetsCopies, 11324, 0),
    KEY("Offset_SortOffSheets", U, 2, Offset_SortOffSheets, 11326, 0),
    KEY("bOffset_SortOffCopiesRelay", U, 1, bOffset_SortOffCopiesRelay, 11328, 0),
    KEY("nPrintPosition", U, 1, nPrintPosition, 830, 0),
    KEY("nOutputMethod", U, 1, nOutputMethod, 831, kM1),
    KEY("bPaperOption1", U, 1, bPaperOption1, 1560, 0),
    KEY("bPaperOption2", U, 1, bPaperOption2, 1561, 0),
    KEY("bUserAuth", U, 1, bUserAuth, 1562, 0),
    KEY("nBoxHoldType", U, 1, nBoxHoldType, 1563, 0),
    KEY("szZLUserName", A, 193, szZLUserName, 1564, 0),
    KEY("szZLUserKey", A, 73, szZLUserKey, 1757, 0),
    KEY("bAccountTrack", U, 1, bAccountTrack, 1830, 0),
    KEY("szZLSectionName", A, 9, szZLSectionName, 1831, 0),
    KEY("szZLSectionKey", A, 17, szZLSectionKey, 1840, 0),
    KEY("nFullBleed", S, 2, nFullBleed, 2116, 0),
    KEY("TrayEntryNameSetInfo.InTaryEntryName[nIndex].nEntryNameIndex", S, 2,
        TrayEntryNameSetInfo.InTaryEntryName.nEntryNameIndex, 9678, 0),
    KEY("TrayEntryNameSetInfo.InTaryEntryName[nIndex].szValueEntryName", W, 128,
        TrayEntryNameSetInfo.InTaryEntryName.szValueEntryName, 9680, 0),
    KEY("TrayEntryNameSetInfo.InTaryEntryName[nIndex].nValueTray", S, 2,
        TrayEntryNameSetInfo.InTaryEntryName.nValueTray, 9936, 0),
    KEY("TrayEntryNameSetInfo.InTaryEntryName[nIndex].nValueMediaType", S, 2,
        TrayEntryNameSetInfo.InTaryEntryName.nValueMediaType, 9938, 0),
    KEY("TrayEntryNameSetInfo.InTaryEntryName[nIndex].nValueMediaWeight", S, 2,
        TrayEntryNameSetInfo.InTaryEntryName.nValueMediaWeight, 9940, 0),
    KEY("TrayEntryNameSetInfo.InTaryEntryName[nIndex].nValueMediaColor", S, 2,
        TrayEntryNameSetInfo.InTaryEntryName.nValueMediaColor, 9942, 0),
    KEY("TrayEntryNameSetInfo.InTaryEntryName[nIndex].nValueMediaPunch", U, 1,
        TrayEntryNameSetInfo.InTaryEntryName.nValueMediaPunch, 9944, 0),
    KEY("bFullBleed_PostCard", U, 1, bFullBleed_PostCard, 2118, 0),
    KEY("bHDDSave", U, 1, bHDDSave, 1038, 0),
    KEY("bPopupDocNameDlg", U, 1, bPopupDocNameDlg, 1039, 0),
    KEY("bNup", U, 1, bNup, 2119, 0),
    KEY("nNup", U, 1, nNup, 2120, 0),
    KEY("nPageLayout", U, 1, nPageLayout, 2121, 0),
    KEY("bNupBorder_ui", U, 1, bNupBorder_ui, 2122, 0),
    KEY("bPageBorder", U, 1, bPageBorder, 2123, 0),
    KEY("nPosterMarginLine", U, 1, nPosterMarginLine, 2124, 0),
    KEY("bRotate180", U, 1, bRotate180, 2125, 0),
    KEY("bStopBlankPaper", U, 1, bStopBlankPaper, 2126, 0),
    KEY("bChapterMode", U, 1, bChapterMode, 2127, 0),
    KEY("szChapterPage", W, 512, szChapterPage, 2128, 0),
    KEY("nDuplex", U, 1, nDuplex, 3152, 0),
    KEY("nBookletOrder", U, 1, nBookletOrder, 3154, 0),
    KEY("bBookletBorder", U, 1, bBookletBorder, 3155, 0),
    KEY("bPrintOrder", U, 1, bPrintOrder, 3156, 0),
    KEY("byNupPages", U, 1, byNupPages, 3157, 0),
    KEY("byNupOrder", U, 1, byNupOrder, 3158, 0),
    KEY("bNupBorder", U, 1, bNupBorder, 3159, 0),
    KEY("byPosterPages", U, 1, byPosterPages, 3160, 0),
    KEY("bPosterBorder", U, 1, bPosterBorder, 3161, 0),
    KEY("byBookletOrder", U, 1, byBookletOrder, 3162, 0),
    KEY("wBookletSheets", U, 2, wBookletSheets, 3164, 0),
    KEY("wBookletMargin", U, 2, wBookletMargin, 3166, 0),
    KEY("bBinding", U, 1, bBinding, 3168, 0),
    KEY("nBinding", U, 1, nBinding, 3169, 0),
    KEY("bBindingSame", U, 1, bBindingSame, 3170, 0),
    KEY("byBindingUnit", U, 1, byBindingUnit, 3171, 0),
    KEY("nBindingUp", S, 2, nBindingUp, 3172, 0),
    KEY("nBindingDown", S, 2, nBindingDown, 3174, 0),
    KEY("nBindingUp_Inch", S, 2, nBindingUp_Inch, 3176, 0),
    KEY("nBindingDown_Inch", S, 2, nBindingDown_Inch, 3178, 0),
    KEY("nBindingMode", U, 1, nBindingMode, 3180, 0),
    KEY("bImgShift", U, 1, bImgShift, 3181, 0),
    KEY("byImageShiftUnit", U, 1, byImageShiftUnit, 3182, 0),
    KEY("nImgShiftSetting", U, 1, nImgShiftSetting, 3183, kLayoutA),
    KEY("ImgShiftFronSide.byHShift", U, 1, ImgShiftFronSide.byHShift, 3184, kLayoutA),
    KEY("ImgShiftFronSide.byVShift", U, 1, ImgShiftFronSide.byVShift, 3185, kLayoutA),
    KEY("ImgShiftFronSide.nX", S, 2, ImgShiftFronSide.nX, 3186, kLayoutA),
    KEY("ImgShiftFronSide.nY", S, 2, ImgShiftFronSide.nY, 3188, kLayoutA),
    KEY("ImgShiftFronSide.nInterval", S, 2, ImgShiftFronSide.nInterval, 3190, kLayoutA),
    KEY("ImgShiftFronSide.nOffset", S, 2, ImgShiftFronSide.nOffset, 3192, kLayoutA),
    KEY("ImgShiftFronSide.nX_Inch", S, 2, ImgShiftFronSide.nX_Inch, 3194, kLayoutA),
    KEY("ImgShiftFronSide.nY_Inch", S, 2, ImgShiftFronSide.nY_Inch, 3196, kLayoutA),
    KEY("ImgShiftFronSide.nInterval_Inch", S, 2, ImgShiftFronSide.nInterval_Inch, 3198, kLayoutA),
    KEY("ImgShiftFronSide.nOffset_Inch", S, 2, ImgShiftFronSide.nOffset_Inch, 3200, kLayoutA),
    KEY("ImgShiftBackSide.byHShift", U, 1, ImgShiftBackSide.byHShift, 3209, kLayoutA),
    KEY("ImgShiftBackSide.byVShift", U, 1, ImgShiftBackSide.byVShift, 3210, kLayoutA),
    KEY("ImgShiftBackSide.nX", S, 2, ImgShiftBackSide.nX, 3211, kLayoutA),
    KEY("ImgShiftBackSide.nY", S, 2, ImgShiftBackSide.nY, 3213, kLayoutA),
    KEY("ImgShiftBackSide.nInterval", S, 2, ImgShiftBackSide.nInterval, 3215, kLayoutA),
    KEY("ImgShiftBackSide.nOffset", S, 2, ImgShiftBackSide.nOffset, 3217, kLayoutA),
    KEY("ImgShiftBackSide.nX_Inch", S, 2, ImgShiftBackSide.nX_Inch, 3219, kLayoutA),
    KEY("ImgShiftBackSide.nY_Inch", S, 2, ImgShiftBackSide.nY_Inch, 3221, kLayoutA),
    KEY("ImgShiftBackSide.nInterval_Inch", S, 2, ImgShiftBackSide.nInterval_Inch, 3223, kLayoutA),
    KEY("ImgShiftBackSide.nOffset_Inch", S, 2, ImgShiftBackSide.nOffset_Inch, 3225, kLayoutA),
    KEY("bImgShiftBackAuto", U, 1, bImgShiftBackAuto, 3234, kLayoutA),
    KEY("nFrontImgShiftGap", S, 2, nFrontImgShiftGap, 3236, 0),
    KEY("nFrontImgShiftOutOfs", S, 2, nFrontImgShiftOutOfs, 3238, 0),
    KEY("nBackImgShiftGap", S, 2, nBackImgShiftGap, 3240, 0),
    KEY("nBackImgShiftOutOfs", S, 2, nBackImgShiftOutOfs, 3242, 0),
    KEY("bStaple", U, 1, bStaple, 3244, 0),
    KEY("nStapleMode", U, 1, nStapleMode, 3245, 0),
    KEY("bPunch", U, 1, bPunch, 3247, 0),
    KEY("nPunchNum", U, 1, nPunchNum, 3248, 0),
    KEY("nOutBin", S, 2, nOutBin, 3250, 0),
    KEY("nOutputMode", U, 1, nOutputMode, 3252, 0),
    KEY("bCenterStapleFold", U, 1, bCenterStapleFold, 3253, 0),
    KEY("nCenterStapleCount", S, 2, nCenterStapleCount, 11336, 0),
    KEY("bSquareFold", S, 4, bSquareFold, 11340, 0),
    KEY("nSquareFoldSpin", S, 2, nSquareFoldSpin, 11344, 0),
    KEY("bCenterErase", U, 1, bCenterErase, 3254, 0),
    KEY("bFolding", U, 1, bFolding, 3255, 0),
    KEY("nFoldingMode", U, 1, nFoldingMode, 3256, 0),
    KEY("bMusenToji", U, 1, bMusenToji, 3153, 0),
    KEY("bTrim", U, 1, bTrim, 3257, 0),
    KEY("bSlit", S, 4, bSlit, 11348, 0),
    KEY("nSlit", S, 2, nSlit, 11354, 0),
    KEY("nTopSlitPostionMM", S, 2, nTopSlitPostionMM, 11356, 0),
    KEY("nBottomSlitPostionMM", S, 2, nBottomSlitPostionMM, 11360, 0),
    KEY("nBodySlitPostionMM", S, 2, nBodySlitPostionMM, 11364, 0),
    KEY("bLayout", U, 1, bLayout, 3258, 0),
    KEY("nLayoutMode", U, 1, nLayoutMode, 3259, 0),
    KEY("bPageLoop", U, 1, bPageLoop, 3260, 0),
    KEY("nPageLoopNum", S, 2, nPageLoopNum, 3262, 0),
    KEY("nTabPaperEjection", U, 1, nTabPaperEjection, 3266, 0),
    KEY("bPileMode", U, 1, bPileMode, 3267, 0),
    KEY("bTandem", U, 1, bTandem, 3268, 0),
    KEY("bPerfectBinding", U, 1, bPerfectBinding, 3272, 0),
    KEY("bTABImageShift", U, 1, bTABImageShift, 3273, 0),
    KEY("bCrease", S, 4, bCrease, 11372, 0),
    KEY("bCreaseSide", S, 4, bCreaseSide, 11376, 0),
    KEY("nCreasePos", S, 2, nCreasePos, 11382, 0),
    KEY("nCrease_One_Pos_MM", S, 2, nCrease_One_Pos_MM, 11384, 0),
    KEY("nCrease_Two_Pos_MM", S, 2, nCrease_Two_Pos_MM, 11388, 0),
    KEY("nCrease_Tri_Pos_MM", S, 2, nCrease_Tri_Pos_MM, 11392, 0),
    KEY("nCrease_For_Pos_MM", S, 2, nCrease_For_Pos_MM, 11396, 0),
    KEY("bRingBinding", U, 1, bRingBinding, 3269, 0),
    KEY("bRB_FrontFace", U, 1, bRB_FrontFace, 3270, 0),
    KEY("bRB_BackFace", U, 1, bRB_BackFace, 3271, 0),
    KEY("nStapleWidth", U, 1, nStapleWidth, 3246, 0),
    KEY("nPBCoverCrease", S, 2, nPBCoverCrease, 11400, 0),
    KEY("nPBCoverCreaseSide", S, 2, nPBCoverCreaseSide, 11402, 0),
    KEY("bPaperArrangement", U, 1, bPaperArrangement, 3274, 0),
    KEY("nCoverMode", U, 1, nCoverMode, 3275, 0),
    KEY("nCoverTray", U, 1, nCoverTray, 3276, 0),
    KEY("PBCoverPPFValue.szPPFName", W, 64, PBCoverPPFValue.szPPFName, 3277, 0),
    KEY("PBCoverPPFValue.nPPFIndex", S, 2, PBCoverPPFValue.nPPFIndex, 3405, 0),
    KEY("PBCoverPPFValue.nPPFPaper", S, 2, PBCoverPPFValue.nPPFPaper, 3407, 0),
    KEY("PBCoverPPFValue.szPPFPaperSize.cx", S, 4, PBCoverPPFValue.szPPFPaperSize.cx, 3409, 0),
    KEY("PBCoverPPFValue.szPPFPaperSize.cy", S, 4, PBCoverPPFValue.szPPFPaperSize.cy, 3413, 0),
    KEY("PBCoverPPFValue.nPPFFeedDirection", S, 2, PBCoverPPFValue.nPPFFeedDirection, 3417, 0),
    KEY("PBCoverPPFValue.nPPFType", S, 2, PBCoverPPFValue.nPPFType, 3419, 0),
    KEY("PBCoverPPFValue.nPPFWeightUnit", S, 2, PBCoverPPFValue.nPPFWeightUnit, 3421, 0),
    KEY("PBCoverPPFValue.nPPFWeight", S, 2, PBCoverPPFValue.nPPFWeight, 3423, 0),
    KEY("PBCoverPPFValue.nPPFColor", S, 2, PBCoverPPFValue.nPPFColor, 3425, 0),
    KEY("PBCoverPPFValue.nPPFHole", U, 1, PBCoverPPFValue.nPPFHole, 3427, 0),
    KEY("byPB_UserPaperUnit", U, 1, byPB_UserPaperUnit, 3428, 0),
    KEY("sizPB_UserPaperMM.cx", S, 2, sizPB_UserPaperMM.cx, 3429, 0),
    KEY("sizPB_UserPaperMM.cy", S, 2, sizPB_UserPaperMM.cy, 3431, 0),
    KEY("sizPB_UserPaperIN.cx", S, 4, sizPB_UserPaperIN.cx, 3436, 0),
    KEY("sizPB_UserPaperIN.cy", S, 4, sizPB_UserPaperIN.cy, 3440, 0),
    KEY("bCoverDuplex", U, 1, bCoverDuplex, 3444, 0),
    KEY("bCoverTrim", U, 1, bCoverTrim, 3445, 0),
    KEY("nSpinWidth_mm", S, 2, nSpinWidth_mm, 3448, 0),
    KEY("nTABWidth_mm", S, 2, nTABWidth_mm, 3450, 0),
    KEY("bCoverGlossyMode", U, 1, bCoverGlossyMode, 3446, 0),
    KEY("TrayEntryNameSetInfo.PBTaryEntryName[nIndex].nEntryNameIndex", S, 2,
        TrayEntryNameSetInfo.PBTaryEntryName.nEntryNameIndex, 9946, 0),
    KEY("TrayEntryNameSetInfo.PBTaryEntryName[nIndex].szValueEntryName", W, 128,
        TrayEntryNameSetInfo.PBTaryEntryName.szValueEntryName, 9948, 0),
    KEY("TrayEntryNameSetInfo.PBTaryEntryName[nIndex].nValueTray", S, 2,
        TrayEntryNameSetInfo.PBTaryEntryName.nValueTray, 10204, 0),
    KEY("TrayEntryNameSetInfo.PBTaryEntryName[nIndex].nValueMediaType", S, 2,
        TrayEntryNameSetInfo.PBTaryEntryName.nValueMediaType, 10206, 0),
    KEY("TrayEntryNameSetInfo.PBTaryEntryName[nIndex].nValueMediaWeight", S, 2,
        TrayEntryNameSetInfo.PBTaryEntryName.nValueMediaWeight, 10208, 0),
    KEY("TrayEntryNameSetInfo.PBTaryEntryName[nIndex].nValueMediaColor", S, 2,
        TrayEntryNameSetInfo.PBTaryEntryName.nValueMediaColor, 10210, 0),
    KEY("TrayEntryNameSetInfo.PBTaryEntryName[nIndex].nValueMediaPunch", U, 1,
        TrayEntryNameSetInfo.PBTaryEntryName.nValueMediaPunch, 10212, 0),
    KEY("bFrontCover", U, 1, bFrontCover, 3452, 0),
    KEY("nFrontCoverMode", U, 1, nFrontCoverMode, 3453, 0),
    KEY("nFrontCoverTray", S, 2, nFrontCoverTray, 3454, 0),
    KEY("bBackCover", U, 1, bBackCover, 3607, 0),
    KEY("nBackCoverMode", U, 1, nBackCoverMode, 3608, 0),
    KEY("nBackCoverTray", S, 2, nBackCoverTray, 3610, 0),
    KEY("bOHP", U, 1, bOHP, 3763, 0),
    KEY("nOHPMode", U, 1, nOHPMode, 3764, 0),
    KEY("nOHPTray", S, 2, nOHPTray, 3766, 0),
    KEY("CoverMFP.bPIFCover", U, 1, CoverMFP.bPIFCover, 3768, 0),
    KEY("CoverMFP.nPIFCoverTray", S, 2, CoverMFP.nPIFCoverTray, 3769, 0),
    KEY("CoverMFP.nPIFCoverNum", S, 2, CoverMFP.nPIFCoverNum, 3771, 0),
    KEY("CoverMFP.bPIBCover", U, 1, CoverMFP.bPIBCover, 3773, 0),
    KEY("CoverMFP.nPIBCoverTray", S, 2, CoverMFP.nPIBCoverTray, 3774, 0),
    KEY("CoverMFP.nPIBCoverNum", S, 2, CoverMFP.nPIBCoverNum, 3776, 0),
    KEY("CoverMFP.bUsePerPageSet", U, 1, CoverMFP.bUsePerPageSet, 3778, 0),
    KEY("CoverMFP.nPerPageList", S, 2, CoverMFP.nPerPageList, 3779, 0),
    KEY("TrayEntryNameSetInfo.FCTaryEntryName[nIndex].nEntryNameIndex", S, 2,
        TrayEntryNameSetInfo.FCTaryEntryName.nEntryNameIndex, 10214, 0),
    KEY("TrayEntryNameSetInfo.FCTaryEntryName[nIndex].szValueEntryName", W, 128,
        TrayEntryNameSetInfo.FCTaryEntryName.szValueEntryName, 10216, 0),
    KEY("TrayEntryNameSetInfo.FCTaryEntryName[nIndex].nValueTray", S, 2,
        TrayEntryNameSetInfo.FCTaryEntryName.nValueTray, 10472, 0),
    KEY("TrayEntryNameSetInfo.FCTaryEntryName[nIndex].nValueMediaType", S, 2,
        TrayEntryNameSetInfo.FCTaryEntryName.nValueMediaType, 10474, 0),
    KEY("TrayEntryNameSetInfo.FCTaryEntryName[nIndex].nValueMediaWeight", S, 2,
        TrayEntryNameSetInfo.FCTaryEntryName.nValueMediaWeight, 10476, 0),
    KEY("TrayEntryNameSetInfo.FCTaryEntryName[nIndex].nValueMediaColor", S, 2,
        TrayEntryNameSetInfo.FCTaryEntryName.nValueMediaColor, 10478, 0),
    KEY("TrayEntryNameSetInfo.FCTaryEntryName[nIndex].nValueMediaPunch", U, 1,
        TrayEntryNameSetInfo.FCTaryEntryName.nValueMediaPunch, 10480, 0),
    KEY("TrayEntryNameSetInfo.BCTaryEntryName[nIndex].nEntryNameIndex", S, 2,
        TrayEntryNameSetInfo.BCTaryEntryName.nEntryNameIndex, 10482, 0),
    KEY("TrayEntryNameSetInfo.BCTaryEntryName[nIndex].szValueEntryName", W, 128,
        TrayEntryNameSetInfo.BCTaryEntryName.szValueEntryName, 10484, 0),
    KEY("TrayEntryNameSetInfo.BCTaryEntryName[nIndex].nValueTray", S, 2,
        TrayEntryNameSetInfo.BCTaryEntryName.nValueTray, 10740, 0),
    KEY("TrayEntryNameSetInfo.BCTaryEntryName[nIndex].nValueMediaType", S, 2,
        TrayEntryNameSetInfo.BCTaryEntryName.nValueMediaType, 10742, 0),
    KEY("TrayEntryNameSetInfo.BCTaryEntryName[nIndex].nValueMediaWeight", S, 2,
        TrayEntryNameSetInfo.BCTaryEntryName.nValueMediaWeight, 10744, 0),
    KEY("TrayEntryNameSetInfo.BCTaryEntryName[nIndex].nValueMediaColor", S, 2,
        TrayEntryNameSetInfo.BCTaryEntryName.nValueMediaColor, 10746, 0),
    KEY("TrayEntryNameSetInfo.BCTaryEntryName[nIndex].nValueMediaPunch", U, 1,
        TrayEntryNameSetInfo.BCTaryEntryName.nValueMediaPunch, 10748, 0),
    KEY("FCoverPPFValue.szPPFName", W, 64, FCoverPPFValue.szPPFName, 3456, 0),
    KEY("FCoverPPFValue.nPPFIndex", S, 2, FCoverPPFValue.nPPFIndex, 3584, 0),
    KEY("FCoverPPFValue.nPPFPaper", S, 2, FCoverPPFValue.nPPFPaper, 3586, 0),
    KEY("FCoverPPFValue.szPPFPaperSize.cx", S, 4, FCoverPPFValue.szPPFPaperSize.cx, 3588, 0),
    KEY("FCoverPPFValue.szPPFPaperSize.cy", S, 4, FCoverPPFValue.szPPFPaperSize.cy, 3592, 0),
    KEY("FCoverPPFValue.nPPFFeedDirection", S, 2, FCoverPPFValue.nPPFFeedDirection, 3596, 0),
    KEY("FCoverPPFValue.nPPFType", S, 2, FCoverPPFValue.nPPFType, 3598, 0),
    KEY("FCoverPPFValue.nPPFWeightUnit", S, 2, FCoverPPFValue.nPPFWeightUnit, 3600, 0),
    KEY("FCoverPPFValue.nPPFWeight", S, 2, FCoverPPFValue.nPPFWeight, 3602, 0),
    KEY("FCoverPPFValue.nPPFColor", S, 2, FCoverPPFValue.nPPFColor, 3604, 0),
    KEY("FCoverPPFValue.nPPFHole", U, 1, FCoverPPFValue.nPPFHole, 3606, 0),
    KEY("BCoverPPFValue.szPPFName", W, 64, BCoverPPFValue.szPPFName, 3612, 0),
    KEY("BCoverPPFValue.nPPFIndex", S, 2, BCoverPPFValue.nPPFIndex, 3740, 0),
    KEY("BCoverPPFValue.nPPFPaper", S, 2, BCoverPPFValue.nPPFPaper, 3742, 0),
    KEY("BCoverPPFValue.szPPFPaperSize.cx", S, 4, BCoverPPFValue.szPPFPaperSize.cx, 3744, 0),
    KEY("BCoverPPFValue.szPPFPaperSize.cy", S, 4, BCoverPPFValue.szPPFPaperSize.cy, 3748, 0),
    KEY("BCoverPPFValue.nPPFFeedDirection", S, 2, BCoverPPFValue.nPPFFeedDirection, 3752, 0),
    KEY("BCoverPPFValue.nPPFType", S, 2, BCoverPPFValue.nPPFType, 3754, 0),
    KEY("BCoverPPFValue.nPPFWeightUnit", S, 2, BCoverPPFValue.nPPFWeightUnit, 3756, 0),
    KEY("BCoverPPFValue.nPPFWeight", S, 2, BCoverPPFValue.nPPFWeight, 3758, 0),
    KEY("BCoverPPFValue.nPPFColor", S, 2, BCoverPPFValue.nPPFColor, 3760, 0),
    KEY("BCoverPPFValue.nPPFHole", U, 1, BCoverPPFValue.nPPFHole, 3762, 0),
    KEY("bWmk", U, 1, bWmk, 3791, 0),
    KEY("wWmkListPos", U, 2, wWmkListPos, 3792, 0),
    KEY("WmkInfo.szKey", A, 32, WmkInfo.szKey, 3794, 0),
    KEY("WmkInfo.szWmkTitle", W, 32, WmkInfo.szWmkTitle, 3826, 0),
    KEY("WmkInfo.szWmkStr", W, 129, WmkInfo.szWmkStr, 3890, 0),
    KEY("WmkInfo.szFontName", W, 32, WmkInfo.szFontName, 4148, 0),
    KEY("WmkInfo.nStyle", S, 2, WmkInfo.nStyle, 4212, 0),
    KEY("WmkInfo.wSize", U, 2, WmkInfo.wSize, 4214, 0),
    KEY("WmkInfo.crColor", S, 4, WmkInfo.crColor, 4216, 0),
    KEY("WmkInfo.nAngle", S, 2, WmkInfo.nAngle, 4220, 0),
    KEY("WmkInfo.ptWmkPos.x", S, 4, WmkInfo.ptWmkPos.x, 4222, 0),
    KEY("WmkInfo.ptWmkPos.y", S, 4, WmkInfo.ptWmkPos.y, 4226, 0),
    KEY("WmkInfo.ptStrPOS.x", S, 4, WmkInfo.ptStrPOS.x, 4230, 0),
    KEY("WmkInfo.ptStrPOS.y", S, 4, WmkInfo.ptStrPOS.y, 4234, 0),
    KEY("WmkInfo.wFrame", U, 2, WmkInfo.wFrame, 4238, 0),
    KEY("WmkInfo.bBkGrnd", U, 1, WmkInfo.bBkGrnd, 4240, 0),
    KEY("WmkInfo.bFstPg", U, 1, WmkInfo.bFstPg, 4241, 0),
    KEY("WmkInfo.bMultiStamp", U, 1, WmkInfo.bMultiStamp, 4242, 0),
    KEY("bHeadFooter", U, 1, bHeadFooter, 4243, 0),
    KEY("bNumbering", U, 1, bNumbering, 4244, 0),
    KEY("nNumberingType", U, 1, nNumberingType, 4245, 0),
    KEY("nNumberingDensity", U, 1, nNumberingDensity, 4246, 0),
    KEY("nNumberingColor", U, 1, nNumberingColor, 4247, 0),
    KEY("nNumberingMode", U, 1, nNumberingMode, 4248, 0),
    KEY("nNumberingStartNum", S, 2, nNumberingStartNum, 4250, 0),
    KEY("bDateStamp", U, 1, bDateStamp, 4252, 0),
    KEY("nDateStampType", U, 1, nDateStampType, 4253, 0),
    KEY("nDateStampMode", U, 1, nDateStampMode, 4254, 0),
    KEY("bPageStamp", U, 1, bPageStamp, 4255, 0),
    KEY("nPageStampMode", U, 1, nPageStampMode, 4256, 0),
    KEY("nPageStampStartPage", S, 2, nPageStampStartPage, 4258, 0),
    KEY("nPageStampStartNum", S, 2, nPageStampStartNum, 4260, 0),
    KEY("nHFE_DevSetting", S, 2, nHFE_DevSetting, 4262, 0),
    KEY("bHFE_PrintHeader", U, 1, bHFE_PrintHeader, 4264, 0),
    KEY("bHFE_PrintFooter", U, 1, bHFE_PrintFooter, 4265, 0),
    KEY("dwHFE_StartNumber", S, 4, dwHFE_StartNumber, 4268, 0),
    KEY("bHFE_Digit", U, 1, bHFE_Digit, 4272, 0),
    KEY("nHFE_PagetoPrint", U, 1, nHFE_PagetoPrint, 4273, 0),
    KEY("nHFE_TextColor", S, 2, nHFE_TextColor, 4274, 0),
    KEY("nHFE_HeaderPos", U, 1, nHFE_HeaderPos, 4276, 0),
    KEY("nHFE_FooterPos", U, 1, nHFE_FooterPos, 4277, 0),
    KEY("bCopyProtect", U, 1, bCopyProtect, 4278, 0),
    KEY("nCSE_CopyProtectOp", U, 1, nCSE_CopyProtectOp, 4279, 0),
    KEY("bStamp", U, 1, bStamp, 4356, 0),
    KEY("nStampType", U, 1, nStampType, 4357, 0),
    KEY("nFixedStamp", U, 1, nFixedStamp, 4358, 0),
    KEY("nRecordStamp", U, 1, nRecordStamp, 4359, 0),
    KEY("bTimeDate", U, 1, bTimeDate, 4360, 0),
    KEY("nDateFormat", U, 1, nDateFormat, 4361, 0),
    KEY("nTimeFormat", U, 1, nTimeFormat, 4362, 0),
    KEY("nPattern", U, 1, nPattern, 4363, 0),
    KEY("nPatternSize", U, 1, nPatternSize, 4364, 0),
    KEY("nAngle", S, 2, nAngle, 4366, 0),
    KEY("bSerialNo", U, 1, bSerialNo, 4368, 0),
    KEY("bDistributionNumber", U, 1, bDistributionNumber, 4369, 0),
    KEY("bJobNumber", U, 1, bJobNumber, 4370, 0),
    KEY("bCompositeMethod", U, 1, bCompositeMethod, 4371, 0),
    KEY("nCPE_CP_Placement", U, 1, nCPE_CP_Placement, 4372, 0),
    KEY("nCPE_SS_Placement", U, 1, nCPE_SS_Placement, 4373, 0),
    KEY("nBackPattern", U, 1, nBackPattern, 4374, 0),
    KEY("nCPE_CP_Color", S, 2, nCPE_CP_Color, 4376, 0),
    KEY("nCPE_CP_Density", S, 2, nCPE_CP_Density, 4378, 0),
    KEY("nCPE_CP_Contrast", S, 2, nCPE_CP_Contrast, 4380, 0),
    KEY("nCPE_SS_Color", S, 2, nCPE_SS_Color, 4382, 0),
    KEY("nCPE_SS_Density", S, 2, nCPE_SS_Density, 4384, 0),
    KEY("DateTimePageNo.bNumbering", U, 1, DateTimePageNo.bNumbering, 4418, 0),
    KEY("DateTimePageNo.nNM_StartNum", S, 2, DateTimePageNo.nNM_StartNum, 4419, 0),
    KEY("DateTimePageNo.nNM_PagetoPrint", S, 2, DateTimePageNo.nNM_PagetoPrint, 4421, 0),
    KEY("DateTimePageNo.nNM_Color", S, 2, DateTimePageNo.nNM_Color, 4423, 0),
    KEY("DateTimePageNo.nNM_Position", S, 2, DateTimePageNo.nNM_Position, 4425, 0),
    KEY("DateTimePageNo.nNM_Style", U, 1, DateTimePageNo.nNM_Style, 4427, 0),
    KEY("DateTimePageNo.nNM_FontSize", U, 1, DateTimePageNo.nNM_FontSize, 4428, 0),
    KEY("DateTimePageNo.nDT_Font", U, 1, DateTimePageNo.nDT_Font, 4393, 0),
    KEY("DateTimePageNo.nDT_FontSize", U, 1, DateTimePageNo.nDT_FontSize, 4394, 0),
    KEY("DateTimePageNo.nPN_Font", U, 1, DateTimePageNo.nPN_Font, 4416, 0),
    KEY("DateTimePageNo.nPN_FontSize", U, 1, DateTimePageNo.nPN_FontSize, 4417, 0),
    KEY("DateTimePageNo.bDateTime", U, 1, DateTimePageNo.bDateTime, 4386, 0),
    KEY("DateTimePageNo.nDT_PagetoPrint", S, 2, DateTimePageNo.nDT_PagetoPrint, 4387, 0),
    KEY("DateTimePageNo.nDT_Color", S, 2, DateTimePageNo.nDT_Color, 4389, 0),
    KEY("DateTimePageNo.nDT_Position", S, 2, DateTimePageNo.nDT_Position, 4391, 0),
    KEY("DateTimePageNo.bPageNo", U, 1, DateTimePageNo.bPageNo, 4395, 0),
    KEY("DateTimePageNo.nPN_StartPage", S, 4, DateTimePageNo.nPN_StartPage, 4396, 0),
    KEY("DateTimePageNo.nPN_StartNum", S, 4, DateTimePageNo.nPN_StartNum, 4400, 0),
    KEY("DateTimePageNo.nPN_ChapterNum", S, 4, DateTimePageNo.nPN_ChapterNum, 4404, 0),
    KEY("DateTimePageNo.bPN_PageNumFormat", U, 1, DateTimePageNo.bPN_PageNumFormat, 4408, 0),
    KEY("DateTimePageNo.bPN_PrintCoverCK", U, 1, DateTimePageNo.bPN_PrintCoverCK, 4409, 0),
    KEY("DateTimePageNo.nPN_PrintCover", S, 2, DateTimePageNo.nPN_PrintCover, 4410, 0),
    KEY("DateTimePageNo.nPN_PrintNumColor", S, 2, DateTimePageNo.nPN_PrintNumColor, 4412, 0),
    KEY("DateTimePageNo.nPN_PrintNumPos", S, 2, DateTimePageNo.nPN_PrintNumPos, 4414, 0),
    KEY("CP_DateTime.wDateFormat", U, 2, CP_DateTime.wDateFormat, 4429, 0),
    KEY("CP_DateTime.bTimeFormat", S, 4, CP_DateTime.bTimeFormat, 4431, 0),
    KEY("CP_DateTime.wTimeFormat", U, 2, CP_DateTime.wTimeFormat, 4435, 0),
    KEY("DPE_DateTime.wDateFormat", U, 2, DPE_DateTime.wDateFormat, 4437, 0),
    KEY("DPE_DateTime.bTimeFormat", S, 4, DPE_DateTime.bTimeFormat, 4439, 0),
    KEY("DPE_DateTime.wTimeFormat", U, 2, DPE_DateTime.wTimeFormat, 4443, 0),
    KEY("dwStartNumber", S, 4, dwStartNumber, 4448, 0),
    KEY("bDigit", S, 4, bDigit, 4452, 0),
    KEY("szCPText", W, 32, szCPText, 4456, 0),
    KEY("szCPFontName", W, 32, szCPFontName, 4520, 0),
    KEY("bCropMark", U, 1, bCropMark, 4695, 0),
    KEY("nCM_Position", S, 2, nCM_Position, 4696, 0),
    KEY("nCM_CornerType", S, 2, nCM_CornerType, 4698, 0),
    KEY("nCM_CornerLength", S, 2, nCM_CornerLength, 4700, 0),
    KEY("nCM_OffsetX", S, 2, nCM_OffsetX, 4702, 0),
    KEY("nCM_OffsetY", S, 2, nCM_OffsetY, 4704, 0),
    KEY("nCM_WithImposition", S, 2, nCM_WithImposition, 4706, 0),
    KEY("bCM_WithDuplex", U, 1, bCM_WithDuplex, 4708, 0),
    KEY("bOverlay", U, 1, bOverlay, 4584, 0),
    KEY("nFormListPos", S, 2, nFormListPos, 4586, 0),
    KEY("bCreateForm", U, 1, bCreateForm, 4588, 0),
    KEY("szOvlFname_PS", W, 41, szOvlFname_PS, 4590, 0),
    KEY("dwOvlSrcType", S, 4, dwOvlSrcType, 4672, 0),
    KEY("nOverlay", U, 1, nOverlay, 4676, 0),
    KEY("nFormLaying", U, 1, nFormLaying, 4677, 0),
    KEY("nOverlay_Switch_op", U, 1, nOverlay_Switch_op, 4678, 0),
    KEY("nFormListPos2p", S, 2, nFormListPos2p, 4692, 0),
    KEY("bEnable2p", U, 1, bEnable2p, 4694, 0),
    KEY("DevOvlInfo.bDevOvlSurfacePrint", U, 1, DevOvlInfo.bDevOvlSurfacePrint, 4679, 0),
    KEY("DevOvlInfo.DevOvlSurface.nDevOvlNo", U, 1, DevOvlInfo.DevOvlSurface.nDevOvlNo, 4680, 0),
    KEY("DevOvlInfo.DevOvlSurface.nDevOvlColor", U, 1, DevOvlInfo.DevOvlSurface.nDevOvlColor, 4681,
        0),
    KEY("DevOvlInfo.DevOvlSurface.nDevOvlDensity", U, 1, DevOvlInfo.DevOvlSurface.nDevOvlDensity,
        4682, 0),
    KEY("DevOvlInfo.DevOvlSurface.nDevOvlPlacement", U, 1,
        DevOvlInfo.DevOvlSurface.nDevOvlPlacement, 4683, 0),
    KEY("DevOvlInfo.bDevOvlBackPrint", U, 1, DevOvlInfo.bDevOvlBackPrint, 4684, 0),
    KEY("DevOvlInfo.DevOvlBack.nDevOvlNo", U, 1, DevOvlInfo.DevOvlBack.nDevOvlNo, 4685, 0),
    KEY("DevOvlInfo.DevOvlBack.nDevOvlColor", U, 1, DevOvlInfo.DevOvlBack.nDevOvlColor, 4686, 0),
    KEY("DevOvlInfo.DevOvlBack.nDevOvlDensity", U, 1, DevOvlInfo.DevOvlBack.nDevOvlDensity, 4687,
        0),
    KEY("DevOvlInfo.DevOvlBack.nDevOvlPlacement", U, 1, DevOvlInfo.DevOvlBack.nDevOvlPlacement,
        4688, 0),
    KEY("DevOvlInfo.bDevOvlSameSurface", U, 1, DevOvlInfo.bDevOvlSameSurface, 4689, 0),
    KEY("DevOvlInfo.nDevOvlPages", U, 1, DevOvlInfo.nDevOvlPages, 4690, 0),
    KEY("nColorMode", U, 1, nColorMode, 5509, kFixedColor),
    KEY("nColorMatch", U, 1, nColorMatch, 5510, 0),
    KEY("ColorAdjustMFP.nMatchSettings", U, 1, ColorAdjustMFP.nMatchSettings, 5515, 0),
    KEY("ColorAdjustMFP.nMatchType", U, 1, ColorAdjustMFP.nMatchType, 5516, 0),
    KEY("ColorAdjustMFP.MatchAll.nType", U, 1, ColorAdjustMFP.MatchAll.nType, 5517, 0),
    KEY("ColorAdjustMFP.MatchAll.nBrightness", S, 1, ColorAdjustMFP.MatchAll.nBrightness, 5518, 0),
    KEY("ColorAdjustMFP.MatchAll.nContrast", S, 1, ColorAdjustMFP.MatchAll.nContrast, 5519, 0),
    KEY("ColorAdjustMFP.MatchAll.nSaturation", S, 1, ColorAdjustMFP.MatchAll.nSaturation, 5520, 0),
    KEY("ColorAdjustMFP.BalanceAll.nCyan", S, 1, ColorAdjustMFP.BalanceAll.nCyan, 5521, 0),
    KEY("ColorAdjustMFP.BalanceAll.nMagenta", S, 1, ColorAdjustMFP.BalanceAll.nMagenta, 5522, 0),
    KEY("ColorAdjustMFP.BalanceAll.nYellow", S, 1, ColorAdjustMFP.BalanceAll.nYellow, 5523, 0),
    KEY("ColorAdjustMFP.BalanceAll.nBlack", S, 1, ColorAdjustMFP.BalanceAll.nBlack, 5524, 0),
    KEY("ColorAdjustMFP.OthersAll.nPureBlack", S, 1, ColorAdjustMFP.OthersAll.nPureBlack, 5525, 0),
    KEY("ColorAdjustMFP.OthersAll.nScreen", S, 1, ColorAdjustMFP.OthersAll.nScreen, 5526, 0),
    KEY("ColorAdjustMFP.OthersAll.nSmoothing", S, 1, ColorAdjustMFP.OthersAll.nSmoothing, 5527, 0),
    KEY("ColorAdjustMFP.EachText.Match.nType", U, 1, ColorAdjustMFP.EachText.Match.nType, 5528, 0),
    KEY("ColorAdjustMFP.EachText.Match.nBrightness", S, 1,
        ColorAdjustMFP.EachText.Match.nBrightness, 5529, 0),
    KEY("ColorAdjustMFP.EachText.Match.nContrast", S, 1, ColorAdjustMFP.EachText.Match.nContrast,
        5530, 0),
    KEY("ColorAdjustMFP.EachText.Match.nSaturation", S, 1,
        ColorAdjustMFP.EachText.Match.nSaturation, 5531, 0),
    KEY("ColorAdjustMFP.EachText.Balance.nCyan", S, 1, ColorAdjustMFP.EachText.Balance.nCyan, 5532,
        0),
    KEY("ColorAdjustMFP.EachText.Balance.nMagenta", S, 1, ColorAdjustMFP.EachText.Balance.nMagenta,
        5533, 0),
    KEY("ColorAdjustMFP.EachText.Balance.nYellow", S, 1, ColorAdjustMFP.EachText.Balance.nYellow,
        5534, 0),
    KEY("ColorAdjustMFP.EachText.Balance.nBlack", S, 1, ColorAdjustMFP.EachText.Balance.nBlack,
        5535, 0),
    KEY("ColorAdjustMFP.EachText.Others.nPureBlack", S, 1,
        ColorAdjustMFP.EachText.Others.nPureBlack, 5536, 0),
    KEY("ColorAdjustMFP.EachText.Others.nScreen", S, 1, ColorAdjustMFP.EachText.Others.nScreen,
        5537, 0),
    KEY("ColorAdjustMFP.EachText.Others.nSmoothing", S, 1,
        ColorAdjustMFP.EachText.Others.nSmoothing, 5538, 0),
    KEY("ColorAdjustMFP.EachPhoto.Match.nType", U, 1, ColorAdjustMFP.EachPhoto.Match.nType, 5539,
        0),
    KEY("ColorAdjustMFP.EachPhoto.Match.nBrightness", S, 1,
        ColorAdjustMFP.EachPhoto.Match.nBrightness, 5540, 0),
    KEY("ColorAdjustMFP.EachPhoto.Match.nContrast", S, 1, ColorAdjustMFP.EachPhoto.Match.nContrast,
        5541, 0),
    KEY("ColorAdjustMFP.EachPhoto.Match.nSaturation", S, 1,
        ColorAdjustMFP.EachPhoto.Match.nSaturation, 5542, 0),
    KEY("ColorAdjustMFP.EachPhoto.Balance.nCyan", S, 1, ColorAdjustMFP.EachPhoto.Balance.nCyan,
        5543, 0),
    KEY("ColorAdjustMFP.EachPhoto.Balance.nMagenta", S, 1,
        ColorAdjustMFP.EachPhoto.Balance.nMagenta, 5544, 0),
    KEY("ColorAdjustMFP.EachPhoto.Balance.nYellow", S, 1, ColorAdjustMFP.EachPhoto.Balance.nYellow,
        5545, 0),
    KEY("ColorAdjustMFP.EachPhoto.Balance.nBlack", S, 1, ColorAdjustMFP.EachPhoto.Balance.nBlack,
        5546, 0),
    KEY("ColorAdjustMFP.EachPhoto.Others.nPureBlack", S, 1,
        ColorAdjustMFP.EachPhoto.Others.nPureBlack, 5547, 0),
    KEY("ColorAdjustMFP.EachPhoto.Others.nScreen", S, 1, ColorAdjustMFP.EachPhoto.Others.nScreen,
        5548, 0),
    KEY("ColorAdjustMFP.EachPhoto.Others.nSmoothing", S, 1,
        ColorAdjustMFP.EachPhoto.Others.nSmoothing, 5549, 0),
    KEY("ColorAdjustMFP.EachEtc.nMatchBalance", S, 1, ColorAdjustMFP.EachEtc.nMatchBalance, 5550,
        0),
    KEY("ColorAdjustMFP.EachEtc.nScreenSmooth", S, 1, ColorAdjustMFP.EachEtc.nScreenSmooth, 5551,
        0),
    KEY("ColorAdjustMFP.EachEtcType2.Match.nType", U, 1, ColorAdjustMFP.EachEtcType2.Match.nType,
        5552, kC2),
    KEY("ColorAdjustMFP.EachEtcType2.Match.nBrightness", S, 1,
        ColorAdjustMFP.EachEtcType2.Match.nBrightness, 5553, kC2),
    KEY("ColorAdjustMFP.EachEtcType2.Match.nContrast", S, 1,
        ColorAdjustMFP.EachEtcType2.Match.nContrast, 5554, kC2),
    KEY("ColorAdjustMFP.EachEtcType2.Match.nSaturation", S, 1,
        ColorAdjustMFP.EachEtcType2.Match.nSaturation, 5555, kC2),
    KEY("ColorAdjustMFP.EachEtcType2.Balance.nCyan", S, 1,
        ColorAdjustMFP.EachEtcType2.Balance.nCyan, 5556, kC2),
    KEY("ColorAdjustMFP.EachEtcType2.Balance.nMagenta", S, 1,
        ColorAdjustMFP.EachEtcType2.Balance.nMagenta, 5557, kC2),
    KEY("ColorAdjustMFP.EachEtcType2.Balance.nYellow", S, 1,
        ColorAdjustMFP.EachEtcType2.Balance.nYellow, 5558, kC2),
    KEY("ColorAdjustMFP.EachEtcType2.Balance.nBlack", S, 1,
        ColorAdjustMFP.EachEtcType2.Balance.nBlack, 5559, kC2),
    KEY("ColorAdjustMFP.EachEtcType2.Others.nPureBlack", S, 1,
        ColorAdjustMFP.EachEtcType2.Others.nPureBlack, 5560, kC2),
    KEY("ColorAdjustMFP.EachEtcType2.Others.nScreen", S, 1,
        ColorAdjustMFP.EachEtcType2.Others.nScreen, 5561, kC2),
    KEY("ColorAdjustMFP.EachEtcType2.Others.nSmoothing", S, 1,
        ColorAdjustMFP.EachEtcType2.Others.nSmoothing, 5562, kC2),
    KEY("nMonoDensity", S, 1, nMonoDensity, 5563, 0),
    KEY("nMonoBrightness", S, 1, nMonoBrightness, 5564, 0),
    KEY("nMonoContrast", S, 1, nMonoContrast, 5565, 0),
    KEY("nSelectTwoColors", U, 1, nSelectTwoColors, 5566, 0),
    KEY("ColorICM.nMethod", U, 1, ColorICM.nMethod, 5567, 0),
    KEY("ColorICM.nIntent", U, 1, ColorICM.nIntent, 5568, 0),
    KEY("byResolution", U, 1, byResolution, 5569, 0),
    KEY("nResoH", S, 2, nResoH, 5570, 0),
    KEY("nResoV", S, 2, nResoV, 5572, 0),
    KEY("nResoHV", S, 2, nResoHV, 5574, 0),
    KEY("nBitsPixel", S, 2, nBitsPixel, 5576, 0),
    KEY("bAutoTrapping", U, 1, bAutoTrapping, 5594, 0),
    KEY("bBlackOverPrint", U, 1, bBlackOverPrint, 5595, 0),
    KEY("nBlackOverPrint", U, 1, nBlackOverPrint, 5596, 0),
    KEY("nColorPattern", U, 1, nColorPattern, 5578, 0),
    KEY("nCompressMode", U, 1, nCompressMode, 5579, 0),
    KEY("bGlossyMode", U, 1, bGlossyMode, 5580, 0),
    KEY("bTonerSave", U, 1, bTonerSave, 5581, 0),
    KEY("bPoint4Char", U, 1, bPoint4Char, 5582, 0),
    KEY("bDiminBarcode", U, 1, bDiminBarcode, 5583, 0),
    KEY("bColorSeparation", U, 1, bColorSeparation, 5584, 0),
    KEY("bSmoothing", U, 1, bSmoothing, 5585, 0),
    KEY("bThinning", U, 1, bThinning, 5588, 0),
    KEY("nThinning", U, 1, nThinning, 5589, 0),
    KEY("nThinningArea", U, 1, nThinningArea, 11329, 0),
    KEY("bPrintBlack", U, 1, bPrintBlack, 5590, 0),
    KEY("nPrintBlack", U, 1, nPrintBlack, 5591, 0),
    KEY("bEdgeType", U, 1, bEdgeType, 5592, 0),
    KEY("nEdgeType", U, 1, nEdgeType, 5593, 0),
    KEY("nOutlineArea", S, 2, nOutlineArea, 8888, 0),
    KEY("nColAdj_ScrImage", S, 2, nColAdj_ScrImage, 4710, 0),
    KEY("nColAdj_ScrTextGraph", S, 2, nColAdj_ScrTextGraph, 4712, 0),
    KEY("ColAdj_ColConfInfo.nIndex", S, 2, ColAdj_ColConfInfo.nIndex, 4714, 0),
    KEY("ColAdj_ColConfInfo.szName", W, 48, ColAdj_ColConfInfo.szName, 4716, 0),
    KEY("ColAdj_ToneCrvInfo.nIndex", S, 2, ColAdj_ToneCrvInfo.nIndex, 4812, 0),
    KEY("ColAdj_ToneCrvInfo.szName", W, 48, ColAdj_ToneCrvInfo.szName, 4814, 0),
    KEY("nCCD_RGBConv", S, 2, nCCD_RGBConv, 4910, 0),
    KEY("CCD_RGBSrcProfInfo.nIndex", S, 2, CCD_RGBSrcProfInfo.nIndex, 4912, 0),
    KEY("CCD_RGBSrcProfInfo.szName", W, 48, CCD_RGBSrcProfInfo.szName, 4914, 0),
    KEY("nCCD_RGBRender_Img", S, 2, nCCD_RGBRender_Img, 5010, 0),
    KEY("nCCD_RGBRender_Graph", S, 2, nCCD_RGBRender_Graph, 5012, 0),
    KEY("nCCD_RGBRender_Text", S, 2, nCCD_RGBRender_Text, 5014, 0),
    KEY("nCCD_DestProfMethod", S, 2, nCCD_DestProfMethod, 5016, 0),
    KEY("CCD_SelectDestProfInfo.nIndex", S, 2, CCD_SelectDestProfInfo.nIndex, 5018, 0),
    KEY("CCD_SelectDestProfInfo.szName", W, 48, CCD_SelectDestProfInfo.szName, 5020, 0),
    KEY("CCD_RGBDevLink_Img.nIndex", S, 2, CCD_RGBDevLink_Img.nIndex, 5116, 0),
    KEY("CCD_RGBDevLink_Img.szName", W, 48, CCD_RGBDevLink_Img.szName, 5118, 0),
    KEY("CCD_RGBDevLink_Graph.nIndex", S, 2, CCD_RGBDevLink_Graph.nIndex, 5214, 0),
    KEY("CCD_RGBDevLink_Graph.szName", W, 48, CCD_RGBDevLink_Graph.szName, 5216, 0),
    KEY("CCD_RGBDevLink_Text.nIndex", S, 2, CCD_RGBDevLink_Text.nIndex, 5312, 0),
    KEY("CCD_RGBDevLink_Text.szName", W, 48, CCD_RGBDevLink_Text.szName, 5314, 0),
    KEY("CCD_ToneCrvInfo.nIndex", S, 2, CCD_ToneCrvInfo.nIndex, 5410, 0),
    KEY("CCD_ToneCrvInfo.szName", W, 48, CCD_ToneCrvInfo.szName, 5412, 0),
    KEY("bCCD_AltCol", U, 1, bCCD_AltCol, 5508, 0),
    KEY("ColorImage.nColorChg", U, 1, ColorImage.nColorChg, 5597, 0),
    KEY("ColorImage.nScreen", U, 1, ColorImage.nScreen, 5598, 0),
    KEY("ColorImage.nMkBlack", U, 1, ColorImage.nMkBlack, 5599, 0),
    KEY("ColorImage.nDestProfile", U, 1, ColorImage.nDestProfile, 5600, 0),
    KEY("ColorChar.nColorChg", U, 1, ColorChar.nColorChg, 5601, 0),
    KEY("ColorChar.nScreen", U, 1, ColorChar.nScreen, 5602, 0),
    KEY("ColorChar.nMkBlack", U, 1, ColorChar.nMkBlack, 5603, 0),
    KEY("ColorChar.nDestProfile", U, 1, ColorChar.nDestProfile, 5604, 0),
    KEY("ColorGraphics.nColorChg", U, 1, ColorGraphics.nColorChg, 5605, 0),
    KEY("ColorGraphics.nScreen", U, 1, ColorGraphics.nScreen, 5606, 0),
    KEY("ColorGraphics.nMkBlack", U, 1, ColorGraphics.nMkBlack, 5607, 0),
    KEY("ColorGraphics.nDestProfile", U, 1, ColorGraphics.nDestProfile, 5608, 0),
    KEY("nColorGraphics", U, 1, nColorGraphics, 5609, 0),
    KEY("nSimProfileMode", S, 2, nSimProfileMode, 5610, 0),
    KEY("SimProfile.szProfileName", W, 41, SimProfile.szProfileName, 5612, 0),
    KEY("SimProfile.szDownloadName", W, 41, SimProfile.szDownloadName, 5694, 0),
    KEY("SimProfile.dwSrcType", S, 4, SimProfile.dwSrcType, 5776, 0),
    KEY("nDestProfileMode", S, 2, nDestProfileMode, 5784, 0),
    KEY("DestProfile.szProfileName", W, 41, DestProfile.szProfileName, 5786, 0),
    KEY("DestProfile.szDownloadName", W, 41, DestProfile.szDownloadName, 5868, 0),
    KEY("DestProfile.dwSrcType", S, 4, DestProfile.dwSrcType, 5950, 0),
    KEY("dwProfSrcType", S, 4, dwProfSrcType, 5960, 0),
    KEY("nCommonRGBColor", S, 2, nCommonRGBColor, 5964, 0),
    KEY("nImageRGBColor", S, 2, nImageRGBColor, 5966, 0),
    KEY("nCharRGBColor", S, 2, nCharRGBColor, 5968, 0),
    KEY("nGraphicsRGBColor", S, 2, nGraphicsRGBColor, 5970, 0),
    KEY("CharRGBSc.szProfileName", W, 41, CharRGBSc.szProfileName, 5972, 0),
    KEY("CharRGBSc.szDownloadName", W, 41, CharRGBSc.szDownloadName, 6054, 0),
    KEY("CharRGBSc.dwSrcType", S, 4, CharRGBSc.dwSrcType, 6136, 0),
    KEY("ImageRGBSc.szProfileName", W, 41, ImageRGBSc.szProfileName, 6144, 0),
    KEY("ImageRGBSc.szDownloadName", W, 41, ImageRGBSc.szDownloadName, 6226, 0),
    KEY("ImageRGBSc.dwSrcType", S, 4, ImageRGBSc.dwSrcType, 6308, 0),
    KEY("GraphRGBSc.szProfileName", W, 41, GraphRGBSc.szProfileName, 6316, 0),
    KEY("GraphRGBSc.szDownloadName", W, 41, GraphRGBSc.szDownloadName, 6398, 0),
    KEY("GraphRGBSc.dwSrcType", S, 4, GraphRGBSc.dwSrcType, 6480, 0),
    KEY("nCharDestColor", S, 2, nCharDestColor, 6488, 0),
    KEY("nImageDestColor", S, 2, nImageDestColor, 6490, 0),
    KEY("nGraphDestColor", S, 2, nGraphDestColor, 6492, 0),
    KEY("CharDestSc.szProfileName", W, 41, CharDestSc.szProfileName, 6494, 0),
    KEY("CharDestSc.szDownloadName", W, 41, CharDestSc.szDownloadName, 6576, 0),
    KEY("CharDestSc.dwSrcType", S, 4, CharDestSc.dwSrcType, 6658, 0),
    KEY("ImageDestSc.szProfileName", W, 41, ImageDestSc.szProfileName, 6666, 0),
    KEY("ImageDestSc.szDownloadName", W, 41, ImageDestSc.szDownloadName, 6748, 0),
    KEY("ImageDestSc.dwSrcType", S, 4, ImageDestSc.dwSrcType, 6830, 0),
    KEY("GraphDestSc.szProfileName", W, 41, GraphDestSc.szProfileName, 6838, 0),
    KEY("GraphDestSc.szDownloadName", W, 41, GraphDestSc.szDownloadName, 6920, 0),
    KEY("GraphDestSc.dwSrcType", S, 4, GraphDestSc.dwSrcType, 7002, 0),
    KEY("bImageEdgeEnhance", U, 1, bImageEdgeEnhance, 7010, 0),
    KEY("bCharEdgeEnhance", U, 1, bCharEdgeEnhance, 7011, 0),
    KEY("bGraphEdgeEnhance", U, 1, bGraphEdgeEnhance, 7012, 0),
    KEY("bMatchPaperColor", U, 1, bMatchPaperColor, 7013, 0),
    KEY("nSimCMYKGray", S, 2, nSimCMYKGray, 7014, 0),
    KEY("nJpegCompressRatio", U, 1, nJpegCompressRatio, 7016, 0),
    KEY("nJpegSamplingRate", U, 1, nJpegSamplingRate, 7017, 0),
    KEY("nTTFont", U, 1, nTTFont, 7018, 0),
    KEY("nFontDownLoad", U, 1, nFontDownLoad, 7019, 0),
    ARRAY_KEY("SubTTFontName[%d]", A, 32, SubTTFontName[0], 7020, SubTTFontName[26], 7852, 27, 32,
              0),
    ARRAY_KEY("bySubPrnFontIndex[%d]", U, 1, bySubPrnFontIndex[0], 7884, bySubPrnFontIndex[26],
              7910, 27, 1, 0),
    ARRAY_KEY("SubPrnFontName[%d]", A, 32, SubPrnFontName[0], 7911, SubPrnFontName[26], 8743, 27,
              32, 0),
    KEY("SubFontEntryNum", U, 2, SubFontEntryNum, 8776, 0),
    ARRAY_KEY("SubTTFontNameNumber[%d]", S, 4, SubTTFontNameNumber[0], 8780,
              SubTTFontNameNumber[26], 8884, 27, 4, 0),
    KEY("bPPTRmvWhiteBkg", S, 4, bPPTRmvWhiteBkg, 8892, 0),
    KEY("bRectOutMode", U, 1, bRectOutMode, 8896, 0),
    KEY("b2ColorGradation", U, 1, b2ColorGradation, 8897, 0),
    KEY("bChkBlankRatio", U, 1, bChkBlankRatio, 8898, 0),
    KEY("nChkBlankRatio", U, 1, nChkBlankRatio, 8899, 0),
    KEY("bDraftPrint", U, 1, bDraftPrint, 5587, 0),
    KEY("nLowDensity", U, 1, nLowDensity, 9565, 0),
    KEY("nSmoothing", U, 1, nSmoothing, 5586, 0),
    KEY("sizServerPaper.cx", S, 2, sizServerPaper.cx, 9566, 0),
    KEY("sizServerPaper.cy", S, 2, sizServerPaper.cy, 9568, 0),
};

// The rows that replace the kLayoutA rows of kKeys on a model with image shift layout B. Shared
// fields keep the same key names and offsets, but the order differs, and this list adds the
// nInterval2 and bImgShiftPOD_Precision keys while leaving out nImgShiftSetting, byHShift and
// byVShift. The rows carry no condition bits because Run picks the list as a whole. A change to
// the offset of a shared field has to be made in both tables.
constexpr OemDevKey kImageShiftB[] = {
    KEY("ImgShiftFronSide.nX", S, 2, ImgShiftFronSide.nX, 3186, 0),
    KEY("ImgShiftFronSide.nX_Inch", S, 2, ImgShiftFronSide.nX_Inch, 3194, 0),
    KEY("ImgShiftFronSide.nY", S, 2, ImgShiftFronSide.nY, 3188, 0),
    KEY("ImgShiftFronSide.nY_Inch", S, 2, ImgShiftFronSide.nY_Inch, 3196, 0),
    KEY("ImgShiftBackSide.nX", S, 2, ImgShiftBackSide.nX, 3211, 0),
    KEY("ImgShiftBackSide.nX_Inch", S, 2, ImgShiftBackSide.nX_Inch, 3219, 0),
    KEY("ImgShiftBackSide.nY", S, 2, ImgShiftBackSide.nY, 3213, 0),
    KEY("ImgShiftBackSide.nY_Inch", S, 2, ImgShiftBackSide.nY_Inch, 3221, 0),
    KEY("bImgShiftBackAuto", U, 1, bImgShiftBackAuto, 3234, 0),
    KEY("ImgShiftFronSide.nInterval", S, 2, ImgShiftFronSide.nInterval, 3190, 0),
    KEY("ImgShiftFronSide.nInterval_Inch", S, 2, ImgShiftFronSide.nInterval_Inch, 3198, 0),
    KEY("ImgShiftBackSide.nInterval", S, 2, ImgShiftBackSide.nInterval, 3215, 0),
    KEY("ImgShiftBackSide.nInterval_Inch", S, 2, ImgShiftBackSide.nInterval_Inch, 3223, 0),
    KEY("ImgShiftFronSide.nInterval2", S, 2, ImgShiftFronSide.nInterval2, 3203, 0),
    KEY("ImgShiftFronSide.nInterval2_Inch", S, 4, ImgShiftFronSide.nInterval2_Inch, 3205, 0),
    KEY("ImgShiftFronSide.bImgShiftPOD_Precision", U, 1, ImgShiftFronSide.bImgShiftPOD_Precision,
        3202, 0),
    KEY("ImgShiftFronSide.nOffset", S, 2, ImgShiftFronSide.nOffset, 3192, 0),
    KEY("ImgShiftFronSide.nOffset_Inch", S, 2, ImgShiftFronSide.nOffset_Inch, 3200, 0),
    KEY("ImgShiftBackSide.nInterval2", S, 2, ImgShiftBackSide.nInterval2, 3228, 0),
    KEY("ImgShiftBackSide.nInterval2_Inch", S, 4, ImgShiftBackSide.nInterval2_Inch, 3230, 0),
};

#undef KEY
#undef ARRAY_KEY
#undef MEMBER_BYTES

// ARRAY_KEY checks the offsets of the first and last index but not the stride and count written
// beside them. These asserts tie the literals 45, 11 and 27 to the record's own constants. The
// offsets agree with them: PTInfoEach[10].szKey lies at 630 = 180 + 10 * 45, and SubTTFontName[26]
// at 7852 = 7020 + 26 * 32.
static_assert(sizeof(OemDev_PaperTypeInfo) == 45 && OEMDEV_TRAY_PAPER_TYPES == 11 &&
              OEMDEV_FONT_SUBSTITUTES == 27);

// Array keys have at most two-digit indexes and short names (KeyOf).
constexpr bool ArrayKeysFit() {
  // Walks kKeys alone. kImageShiftB holds nothing but plain rows made by KEY, and KeyOf returns
  // those without using its buffer.
  for (const OemDevKey& row : kKeys) {
    // Counts the units of the key by hand because this has to run in a constant expression. The
    // terminator is not included.
    size_t length = 0;
    while (row.key[length]) ++length;
    // A count of 100 means indexes 0 to 99, the most that the two digits of KeyOf can show.
    // Replacing "%d" by one or two digits never lengthens a key, so an array key of at most 119
    // units needs 120 with its terminator and fits the 128 of KeyText. Plain keys may be longer,
    // as they are not copied.
    if (row.count > 100 || (row.count > 1 && length >= 120)) return false;
  }
  // Reached when no row broke a limit. The answer is needed at compile time, so a new array key
  // that is too long stops the build rather than overrunning the buffer at run time.
  return true;
}
static_assert(ArrayKeysFit());

// ---- fields ----

constexpr LPCWSTR kSection = SETFILE_OEMDEV_SECTION;
// The nDefaultSource value that names no particular tray. MediaTypeFollowsTray compares against
// it, because without a fixed tray there is no single tray paper type to take over.
constexpr SHORT kAutomaticSource = 7;
// The nOutPaperSize values for which FinishRead replaces sizOutPaper by sizPaper once a read has
// gone through the keys. Another id keeps the output size that was read or was already in the
// record.
constexpr SHORT kOutPaperFromDocument[] = {356, 357};

// The key of one index of a row: "%d" replaced by the index in decimal
// (a plain key is the row's own text).
struct KeyText {
  // The length is bound to the limit of 120 in ArrayKeysFit. If it is made smaller, that limit has
  // to come down with it, since KeyOf writes here without checking the room.
  WCHAR text[128];
};
// The result points either to the row's literal or into the caller's buffer, so the buffer has to
// live as long as the key is used. WriteField and ReadField keep it as a local next to the
// pointer. For example, "PTInfoEach[%d].nValue" with index 10 gives "PTInfoEach[10].nValue".
LPCWSTR KeyOf(const OemDevKey& row, int index, KeyText* buffer) {
  // Plain keys are not searched for a placeholder. The "[nIndex]" in keys such as
  // "TrayEntryNameSetInfo.InTaryEntryName[nIndex].nValueTray" is therefore literal text and
  // appears in the settings text exactly so.
  if (row.count == 1) return row.key;
  WCHAR* out = buffer->text;
  for (const char16_t* p = row.key; *p; ++p) {
    if (p[0] == u'%' && p[1] == u'd') {
      // The tens digit is written only when there is one: index 7 gives "7" and index 26 gives "2"
      // then "6". An index of 100 or more would produce a character that is not a digit, which
      // ArrayKeysFit rules out.
      if (index >= 10) *out++ = static_cast<WCHAR>(u'0' + index / 10);
      *out++ = static_cast<WCHAR>(u'0' + index % 10);
      // Steps over the "%" here and leaves the "d" to the loop's own increment, so neither
      // character reaches the output.
      ++p;
    } else {
      *out++ = *p;
    }
  }
  *out = 0;
  // The loop stops at the literal's terminator without copying it, which is why one is added
  // before the buffer is handed back.
  return buffer->text;
}

// Puts the number together byte by byte, lowest byte first, because fields of the packed record
// can start at odd addresses, such as nPPFIndex at 803. StoreNumber is the exact counterpart and
// must keep the same byte order.
int32_t ReadNumber(const BYTE* field, const OemDevKey& row) {
  uint32_t bits = 0;
  // The cast to uint32_t comes before the shift. A BYTE would otherwise be promoted to int, and a
  // top byte of 0x80 or more shifted by 24 would run into the sign bit.
  for (size_t i = 0; i < row.size; ++i) bits |= static_cast<uint32_t>(field[i]) << (8 * i);
  // One- and two-byte unsigned fields stay non-negative here, as the upper bits are zero: the
  // bytes FE FF give 65534. Four bytes of FF would come out as -1, the signed reading that
  // FieldRange accepts again.
  if (row.kind == Kind::U) return static_cast<int32_t>(bits);
  // Signed fields narrower than four bytes have to be cut to their own width first so that the
  // sign carries over. The bytes FE FF in a two-byte field make bits 0x0000FFFE, and the int16_t
  // cast turns that into -2; without it the text would get 65534.
  switch (row.size) {
    case 1:
      return static_cast<int8_t>(bits);
    case 2:
      return static_cast<int16_t>(bits);
    default:
      return static_cast<int32_t>(bits);
  }
}

// The numbers a field can hold, as the text gives them: a four-byte
// unsigned field is written as its signed reading, so both are taken.
struct NumberRange {
  // Both ends are inclusive. They are 64 bits wide because the range of a four-byte unsigned field
  // runs from INT32_MIN to UINT32_MAX, which no 32-bit type can hold.
  int64_t minimum, maximum;
};
// Meant for U and S rows; for a text row the size is a length and the result would mean nothing.
// ReadField calls it only in the branch for numbers.
NumberRange FieldRange(const OemDevKey& row) {
  switch (row.size) {
    case 1:
      // A one-byte unsigned field takes 0 to 255, so a text value of 256 is refused instead of
      // being stored as 0. The signed colour adjustment fields take -128 to 127.
      return row.kind == Kind::U ? NumberRange{0, UINT8_MAX} : NumberRange{INT8_MIN, INT8_MAX};
    case 2:
      return row.kind == Kind::U ? NumberRange{0, UINT16_MAX} : NumberRange{INT16_MIN, INT16_MAX};
    default:
      // Accepts both spellings of the same four bytes: 4294967295 and -1 each stand for FF FF FF
      // FF. The signed kind stops at INT32_MAX.
      return row.kind == Kind::U ? NumberRange{INT32_MIN, UINT32_MAX}
                                 : NumberRange{INT32_MIN, INT32_MAX};
  }
}

// The copies as the Basics page takes them: within the model's range.
int32_t ModelCopies(int32_t copies) {
  // Without a device configuration there is no range to hold the number to, and it goes through as
  // the text gave it.
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!config) return copies;
  // A model minimum of zero or less is raised to 1, so a text asking for 0 copies ends up with 1
  // whenever the range is applied.
  const int32_t fewest = std::max<int32_t>(1, config->CopiesMin);
  const int32_t most = config->CopiesMax;
  // std::clamp is undefined when its lower bound exceeds the upper one, so an empty range such as
  // a CopiesMax of 0 leaves the number alone. With a minimum of 1 and a maximum of 999, 2000
  // becomes 999 and 5 stays 5.
  return most < fewest ? copies : std::clamp(copies, fewest, most);
}

// A number keeps its low bytes.
void StoreNumber(BYTE* field, const OemDevKey& row, int32_t value) {
  // Shifting is done on the unsigned form so that a negative number yields its two's complement
  // bytes: -2 in a two-byte field is stored as FE then FF. The caller must have checked the range,
  // since higher bytes are dropped without notice.
  uint32_t bits = static_cast<uint32_t>(value);
  for (size_t i = 0; i < row.size; ++i) field[i] = static_cast<BYTE>(bits >> (8 * i));
}

// Texts are copied out of the record: it is packed, and a field may lack
// its terminator.
void WriteField(SetFile_Text* text, const BYTE* record, const OemDevKey& row, int index,
                SetFile_Outcome* outcome) {
  // Moves one index of one row into the text. A failed key is noted in the outcome and nothing
  // more, so the keys after it are still written and the failure shows up when the whole section
  // is done.
  KeyText buffer;
  LPCWSTR key = KeyOf(row, index, &buffer);
  // The address is worked out in bytes from the start of the record. The index must be below
  // row.count, because nothing here checks it; MoveRow and the tray loop in Run keep to that.
  const BYTE* field = record + row.offset + static_cast<size_t>(index) * row.stride;
  switch (row.kind) {
    case Kind::U:
    case Kind::S:
      // U and S share one call since ReadNumber has already applied the sign rule of the kind and
      // hands over a plain int32_t.
      outcome->Note(SetFile_SetInt(text, kSection, key, ReadNumber(field, row)));
      break;
    case Kind::W: {
      // The buffer starts zeroed and must stay longer than the widest W row, the 512 units of
      // szChapterPage. A field filled to its last unit then still ends in a zero behind the copied
      // units.
      WCHAR value[SETFILE_STRING_BUFFER_CHARS] = {};
      // Copying bytes avoids reading the field through a WCHAR pointer, which could be misaligned:
      // InTrayPPFValue.szPPFName starts at the odd offset 675.
      std::memcpy(value, field, row.size * sizeof(WCHAR));
      outcome->Note(SetFile_SetString(text, kSection, key, value));
      break;
    }
    case Kind::A: {
      // The same precaution for byte texts, whose widest row is szZLUserName with 193 bytes. A new
      // A row must also leave room for the added zero.
      CHAR value[SETFILE_STRING_BUFFER_CHARS] = {};
      std::memcpy(value, field, row.size);
      outcome->Note(SetFile_SetAnsiString(text, kSection, key, value));
      break;
    }
  }
}

// Whether the text held the key (and so it was tried).
bool ReadField(SetFile_Text* text, BYTE* record, const OemDevKey& row, int index,
               SetFile_Outcome* outcome) {
  // Moves one index of one row out of the text. The field changes only after its value has been
  // fetched successfully into a local, so a refused value leaves the old bytes of the field whole.
  KeyText buffer;
  LPCWSTR key = KeyOf(row, index, &buffer);
  // A key without a value is not a failure: nothing is noted, the field keeps what it had, and the
  // caller does not count the key. Texts that lack some keys of the table can therefore still be
  // read.
  if (!SetFile_HasValue(text, kSection, key)) return false;
  BYTE* field = record + row.offset + static_cast<size_t>(index) * row.stride;
  BOOL ok = FALSE;
  switch (row.kind) {
    case Kind::U:
    case Kind::S: {
      // A number the field cannot hold is refused, not cut to its low bytes.
      const NumberRange range = FieldRange(row);
      // Receives the checked number. It stays 32 bits wide for every field width, and StoreNumber
      // cuts it to the field's bytes afterwards.
      int32_t value = 0;
      // The range comes from the field's width, not from the meaning of the setting. For a
      // one-byte unsigned field, 255 passes and 300 fails; the failure later makes
      // SetFile_OEMDevSection discard the entire read.
      ok = SetFile_GetIntInRange(text, kSection, key, range.minimum, range.maximum, &value);
      // The width check comes first and the model's range second, so the two behave differently:
      // for nCopies, 70000 does not fit two bytes and fails the read, while 5000 on a model with
      // at most 999 copies is accepted and lowered to 999.
      if (ok && (row.when & kCopies)) value = ModelCopies(value);
      // Runs only after a successful fetch; otherwise the zero that `value` started with would
      // overwrite the field.
      if (ok) StoreNumber(field, row, value);
      break;
    }
    case Kind::W: {
      // The whole field is copied from this zeroed buffer, not just the characters of the new
      // text, so the tail of a longer earlier text does not stay behind the new terminator.
      WCHAR value[SETFILE_STRING_BUFFER_CHARS] = {};
      // The capacity passed is the field's size in units, not the length of the larger buffer.
      // Room for the terminator is part of it: a row of 64 units can take a text of 63. Passing
      // the buffer's length would let a text through that the next line would cut off without its
      // terminator.
      ok = SetFile_GetString(text, kSection, key, value, row.size);
      // The multiplication turns units into bytes again. Leaving it out would copy half of the
      // field and keep old characters in the rest.
      if (ok) std::memcpy(field, value, row.size * sizeof(WCHAR));
      break;
    }
    case Kind::A: {
      CHAR value[SETFILE_STRING_BUFFER_CHARS] = {};
      // Here the capacity is in bytes of the ANSI code page. In a double-byte code page a
      // character can take two of them, so a 32-byte field may hold fewer than 31 characters.
      ok = SetFile_GetAnsiString(text, kSection, key, value, row.size);
      if (ok) std::memcpy(field, value, row.size);
      break;
    }
  }
  // A present key counts as tried even when its value was refused. The two results stay apart: the
  // return value feeds the mover's count of keys, and the outcome decides whether the section
  // fails.
  outcome->Note(ok);
  return true;
}

// ---- what the model, the mode and the flags include ----

struct Plan {
  // MakePlan fills the plan once before the first key moves, so every row is judged by the same
  // answers. SETFILE_READ or SETFILE_WRITE; SetFile_OEMDevSection has ruled out other values.
  int direction;
  // SETFILE_MODE_PRESET or SETFILE_MODE_SETTINGS. It selects the keys that only one of the two
  // forms carries and, through `restore`, whether the restore flags count at all.
  int mode;
  // Lets the ColorAdjustMFP.EachEtcType2 keys through, in both directions.
  bool colorAdjustType2;
  // Makes Run move kImageShiftB in place of the kLayoutA rows of kKeys.
  bool imageShiftLayoutB;
  // Looked at by SetFile_OEMDevSection when writing, before the mover is built; no row depends on
  // it.
  bool copyProtectType2;
  // Together with paperSourceTraySetting this serves MediaTypeFollowsTray alone. When it is true,
  // the nMediaType key is read like an ordinary one.
  bool mediaTypeDetail;
  // Needed for the media type to follow the tray; false when there is no device configuration.
  bool paperSourceTraySetting;
  // Indexed by the SETFILE_RESTORE_* constants. Meaningful for reads, since a write never asks
  // Restored.
  bool restore[SETFILE_RESTORE_FLAG_COUNT];
  // True when the list of fixed settings names the colour selection. It keeps a read from changing
  // nColorMode but does not keep a write from storing it.
  bool colorFixed;
};

// Turns the outside conditions into the answers of a Plan. Both pointers may be null: without
// restoreFlags a preset read restores none of the flagged groups, and without `fixed` the colour
// mode counts as free.
Plan MakePlan(int direction, int mode, const BYTE* restoreFlags, const Cfg_FixSettingList* fixed) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  // Zeroing matters when no device configuration is available: the model answers then stay false,
  // which means image shift layout A, no EachEtcType2 keys and no media type taken from the tray.
  Plan plan = {};
  plan.direction = direction;
  plan.mode = mode;
  if (config) {
    // Both settings are needed. A Dlg_ColorAdjust_Type of 2 does not bring in the type 2 keys
    // while Dlg_ColorAdjust itself is 0.
    plan.colorAdjustType2 = config->Dlg_ColorAdjust != 0 && config->Dlg_ColorAdjust_Type == 2;
    plan.imageShiftLayoutB = config->ImageShiftType == 2;
    plan.copyProtectType2 = config->CopyProtect == 2;
    plan.mediaTypeDetail = config->MediaTypeDetail != 0;
    plan.paperSourceTraySetting = config->PaperSourceTraySetting != 0;
  }
  // In settings mode every flag is taken as set and the caller's array is not looked at. In preset
  // mode the array must have SETFILE_RESTORE_FLAG_COUNT entries, and a nonzero byte means restore.
  for (int i = 0; i < SETFILE_RESTORE_FLAG_COUNT; ++i)
    plan.restore[i] = mode == SETFILE_MODE_SETTINGS || (restoreFlags && restoreFlags[i] != 0);
  // The null check comes first, so the lookup is made only with a list at hand. This answer is
  // independent of the mode: a fixed colour choice also holds against a settings file.
  plan.colorFixed = fixed && Cfg_FixSettingHasItem(fixed, "SelectColor");
  return plan;
}

// Whether the mode and the model carry the key at all.
bool Carried(const Plan& plan, const OemDevKey& row) {
  // The mode tests work in both directions, so what a form does not write it also does not read.
  // bPassthruOff belongs to presets and nOutputMethod to settings files; if a text of the other
  // form holds such a key, it is passed over.
  if ((row.when & kM0) && plan.mode != SETFILE_MODE_PRESET) return false;
  if ((row.when & kM1) && plan.mode != SETFILE_MODE_SETTINGS) return false;
  // Keeps the type 2 adjustment keys out of the texts written for other models and ignores them
  // when a text from a type 2 model is read on one of those.
  if ((row.when & kC2) && !plan.colorAdjustType2) return false;
  return true;
}

// Whether a read takes the key over.
bool Restored(const Plan& plan, const OemDevKey& row) {
  // Asked for reads alone, after Carried has agreed. A row left out here is skipped without a
  // failure and without being counted, so its field keeps the caller's value. With the paper flag
  // off, for instance, nPaperSize and the margins stay while nOutPaperSize, which has no flag, is
  // still read.
  if ((row.when & kF0) && !plan.restore[SETFILE_RESTORE_PAPER]) return false;
  if ((row.when & kF1) && !plan.restore[SETFILE_RESTORE_COPIES]) return false;
  if ((row.when & kF2) && !plan.restore[SETFILE_RESTORE_PAPER_TYPES]) return false;
  // Not tied to a restore flag, so it applies in settings mode too, where the three tests above
  // always pass.
  if ((row.when & kFixedColor) && plan.colorFixed) return false;
  return true;
}

// The media type follows the tray's paper type instead of its key when the
// preset keeps the tray table, the model sets paper types per tray without
// media type detail, and the source is a fixed tray.
bool MediaTypeFollowsTray(const Plan& plan, const OEMDEV& record) {
  // The first condition also shuts the rule off in settings mode, where every restore flag is set.
  // In a preset read that keeps the tray table, the PTInfoEach fields are the caller's own, since
  // their rows are then not restored. The source compared here is the one just read, because the
  // nDefaultSource row stands before the nMediaType row in kKeys; moving it behind would make the
  // rule act on the old source.
  return !plan.restore[SETFILE_RESTORE_PAPER_TYPES] && !plan.mediaTypeDetail &&
         plan.paperSourceTraySetting && record.nDefaultSource != kAutomaticSource;
}

// Carries one section through in the direction of its plan. It owns neither the text nor the
// record, so both must outlive it, and it works on the record directly. Run is meant to be called
// once per object: the outcome and the key count build up from construction and are not reset.
class SectionMover {
 public:
  // Stores the record twice, as a typed pointer for the rules that name members and as a byte
  // pointer for the offsets of the table. The plan is copied, so the caller's may go away.
  SectionMover(SetFile_Text* text, OEMDEV* record, const Plan& plan)
      : text_(text),
        record_(record),
        bytes_(reinterpret_cast<BYTE*>(record)),
        plan_(plan),
        // A text without the section holds none of its keys: a read then
        // looks none of them up.
        sectionThere_(plan.direction != SETFILE_READ || SetFile_HasSection(text, kSection)) {}

  // Walks kKeys from front to back, which fixes the order in which keys are written and also the
  // order in which a read fills the record. The media type rule depends on that order, so rows
  // cannot be rearranged freely.
  void Run() {
    // Remembers that the layout B rows have been moved. The kLayoutA rows form a long run in
    // kKeys, and without this flag each of them would set off another pass over kImageShiftB.
    bool imageShiftDone = false;
    for (size_t i = 0; i < std::size(kKeys); ++i) {
      // Held as a reference to the row at the starting index. In the tray branch `i` moves on
      // afterwards, but row still names the first row of the group.
      const OemDevKey& row = kKeys[i];
      if (row.when & kLayoutA) {
        if (!plan_.imageShiftLayoutB) {
          // Layout A treats its rows like ordinary ones, each at its own place in the table.
          MoveRow(row);
        } else if (!imageShiftDone) {
          // The first kLayoutA row, nImgShiftSetting, only marks the place: the complete B list
          // goes in there and the A row itself is not moved. Later kLayoutA rows find the flag set
          // and do nothing.
          for (const OemDevKey& other : kImageShiftB) MoveRow(other);
          imageShiftDone = true;
        }
      } else if (row.when & kTrayGroup) {
        // Finds the end of the neighbouring rows that share the tray bit. They must stand together
        // in kKeys and have equal counts, because the count of the first row is used for the whole
        // group.
        size_t end = i;
        while (end < std::size(kKeys) && (kKeys[end].when & kTrayGroup)) ++end;
        // Index outside, key inside: the text gets the seven keys of PTInfoEach[0], from szKey to
        // nPaperPrePunched, then the seven of PTInfoEach[1], and so on up to index 10. MoveRow
        // would write one key for all 11 indexes before turning to the next.
        for (int index = 0; index < row.count; ++index)
          for (size_t k = i; k < end; ++k) MoveIndex(kKeys[k], index);
        // Leaves `i` on the last row of the group; the loop's increment then goes to the first row
        // after it. Setting it to `end` would skip that row.
        i = end - 1;
      } else {
        // Takes plain rows and the array rows without the tray bit. The latter go key by key, so
        // the 27 SubTTFontName entries come before the first bySubPrnFontIndex entry.
        MoveRow(row);
      }
    }
    // Has to wait until the rows are through, as it compares and copies fields that the rows have
    // just filled. It also runs when some keys failed, which does no harm to the caller's record
    // because the mover then works on a copy that is dropped.
    if (plan_.direction == SETFILE_READ) FinishRead();
  }

  // Complete once Run has returned. The reference points into the mover and is valid no longer
  // than it.
  const SetFile_Outcome& outcome() const { return outcome_; }
  // Keys of the text that a read tried.
  int keysRead() const { return keysRead_; }

 private:
  // A plain row has count 1 and so makes a single pass with index 0, where KeyOf ignores the index
  // and the stride adds nothing.
  void MoveRow(const OemDevKey& row) {
    for (int index = 0; index < row.count; ++index) MoveIndex(row, index);
  }

  // The single gate for every field moved, whichever branch of Run it comes from. The tests go
  // from general to special: mode and model, then direction, then the restore flags, then the
  // media type rule, and last the lookup in the text.
  void MoveIndex(const OemDevKey& row, int index) {
    if (!Carried(plan_, row)) return;
    if (plan_.direction == SETFILE_WRITE) {
      // A write stops its tests here. Restore flags, the fixed colour choice and the media type
      // rule have no influence on what a text receives.
      WriteField(text_, bytes_, row, index, &outcome_);
      return;
    }
    if (!Restored(plan_, row)) return;
    // When the rule applies, the nMediaType key of the text is ignored even if it has a value.
    // This comes before the test for the section, so the media type is brought in line with the
    // tray even when the text has no such section.
    if ((row.when & kTrayRule) && MediaTypeFollowsTray(plan_, *record_)) {
      // The configuration is present here: the rule needs paperSourceTraySetting, which MakePlan
      // sets only from a non-null one. The index is checked against the 11 entries of PTInfoEach,
      // and a source with no matching entry leaves nMediaType as it was.
      int tray = Ui_FindTrayIndex(Ui_GetDeviceConfig(), record_->nDefaultSource, record_);
      if (tray >= 0 && tray < OEMDEV_TRAY_PAPER_TYPES)
        record_->nMediaType = record_->PTInfoEach[tray].nPaperType2;
      // Returns whether or not a tray was found, so the text's key is no fallback. The key is not
      // counted in keysRead_ either, as it was never looked up.
      return;
    }
    // The order of the two conditions matters: with the section absent, ReadField is not called
    // and no key is looked up. A missing key does not raise the count.
    if (sectionThere_ && ReadField(text_, bytes_, row, index, &outcome_)) ++keysRead_;
  }

  // An output paper that follows the document's takes the document's size.
  void FinishRead() {
    // At most one id can match. With nOutPaperSize 356 and sizPaper 2100 by 2970, sizOutPaper
    // becomes 2100 by 2970 even if the text's own sizOutPaper keys said otherwise. When the paper
    // flag is off, sizPaper is still the caller's, so the output size follows the paper that
    // remains in force.
    for (SHORT id : kOutPaperFromDocument) {
      if (record_->nOutPaperSize == id) {
        record_->sizOutPaper.cx = record_->sizPaper.cx;
        record_->sizOutPaper.cy = record_->sizPaper.cy;
      }
    }
  }

  // Borrowed from the caller: written to in one direction and searched in the other.
  SetFile_Text* text_;
  // Borrowed as well. SetFile_OEMDevSection passes its working copy here, not the caller's record.
  OEMDEV* record_;
  // The same memory as record_, so a field stored through an offset is visible at once to the
  // rules that read members by name, such as the nDefaultSource test.
  BYTE* bytes_;
  // A copy that stays unchanged while the keys are moved.
  Plan plan_;
  // Always true for a write, where the section need not exist beforehand. For a read it is
  // determined once, at construction.
  bool sectionThere_;
  // Gathers the result of each key tried. A failure does not end the walk; SetFile_OEMDevSection
  // looks at it after Run.
  SetFile_Outcome outcome_;
  // Stays 0 for a write. After a read in settings mode, 0 means that the text held nothing of this
  // section, which SetFile_OEMDevSection refuses.
  int keysRead_ = 0;
};

}  // namespace

// Does the work for both forms and both directions; the two functions below are its preset
// entrances. On FALSE the caller's record is as it was. A text being written can already hold some
// of the keys by then, because a failed key does not undo the others.
BOOL SetFile_OEMDevSection(SetFile_Text* text, OEMDEV* oemdev, int direction, int mode,
                           const BYTE* restoreFlags, const Cfg_FixSettingList* fixed) {
  // Null restoreFlags and null `fixed` are allowed and have defined meanings in MakePlan. The
  // direction and mode are checked because later code tests for one value and takes the rest to be
  // the other.
  if (!text || !oemdev || (direction != SETFILE_READ && direction != SETFILE_WRITE) ||
      (mode != SETFILE_MODE_PRESET && mode != SETFILE_MODE_SETTINGS)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Made before the copy, as the copy protection step below needs the model's answer.
  Plan plan = MakePlan(direction, mode, restoreFlags, fixed);
  // Both directions work on a copy: a write may show the copy protection
  // off without touching the caller's record, and a read changes the
  // caller's record only once every key has been read.
  auto work = std::make_unique<OEMDEV>();
  // Starting from the caller's values is what lets a read leave out keys: a field whose key is
  // missing, not restored or not carried is copied back at the end with the value it came with.
  // The copy takes more than 11 KB, going by the highest offset in the table, and is released on
  // every return path.
  std::memcpy(work.get(), oemdev, sizeof(OEMDEV));
  // Applies when the model has CopyProtect type 2, the record has copy protection on and the
  // operation is 2. The text then gets bCopyProtect 0 next to nCSE_CopyProtectOp 2, so a later
  // read of it brings the operation back with the protection switched off. Reading makes no change
  // in the other direction.
  if (direction == SETFILE_WRITE && plan.copyProtectType2 && work->bCopyProtect != 0 &&
      work->nCSE_CopyProtectOp == 2)
    work->bCopyProtect = 0;
  // Built after the adjustment above so that the mover writes the adjusted value. It points into
  // `work`, which is declared earlier and thus outlives it.
  SectionMover mover(text, work.get(), plan);
  mover.Run();
  // Comes before the test for an empty settings file, so a key with an unusable value reports its
  // own failure and not ERROR_INVALID_DATA. Leaving here also skips the copy back, which is what
  // makes a read all or nothing.
  if (mover.outcome().failed) return mover.outcome().Finish();
  // A settings file holds its settings: one without a single setting of
  // this section (no section, or none of its keys) is not one.
  if (direction == SETFILE_READ && mode == SETFILE_MODE_SETTINGS && mover.keysRead() == 0) {
    // Applies to settings files alone. A preset text without the section, or with none of its
    // keys, is read successfully and leaves the record as it was apart from what the media type
    // rule and FinishRead derive.
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  // The one place where the caller's record changes. A write must not come here: it would put the
  // switched-off copy protection into a record that SetFile_WriteOEMDev received as const.
  if (direction == SETFILE_READ) std::memcpy(oemdev, work.get(), sizeof(OEMDEV));
  return TRUE;
}

// Reads the preset form. It is stricter than the general function: restoreFlags must be given,
// where SetFile_OEMDevSection would take null as eight cleared flags and silently keep the paper,
// copies and tray fields. `fixed` may still be null.
BOOL SetFile_ReadOEMDev(SetFile_Text* text, OEMDEV* oemdev, const BYTE* restoreFlags,
                        const Cfg_FixSettingList* fixed) {
  if (!text || !oemdev || !restoreFlags) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Preset mode makes the flags count and skips the test for a text without keys, so TRUE does not
  // prove that the text held this section.
  return SetFile_OEMDevSection(text, oemdev, SETFILE_READ, SETFILE_MODE_PRESET, restoreFlags,
                               fixed);
}

// Writes the preset form. The flags and the list of fixed settings are passed as null because a
// write consults neither, so paper, copies and colour mode are always part of what it puts into
// the text.
BOOL SetFile_WriteOEMDev(SetFile_Text* text, const OEMDEV* oemdev) {
  if (!text || !oemdev) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Casting const away holds good only as long as SetFile_OEMDevSection changes its own copy when
  // writing and copies back after reads alone. Code added there must keep to that, or a caller's
  // constant record would be modified.
  return SetFile_OEMDevSection(text, const_cast<OEMDEV*>(oemdev), SETFILE_WRITE,
                               SETFILE_MODE_PRESET, nullptr, nullptr);
}
