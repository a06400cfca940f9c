// The stored DEVMODE records against the places where the rest of the system
// reaches their fields by byte offset: the model defaults (template offsets),
// the rendering core (PDEV record offsets and its settings copy), the escape
// blocks, the constraint bindings, the authentication record and the popups.
// Each row is one such use; the row says where the number comes from, and
// the test checks that the header puts a field of that width there. The
// checks that the named fields do not overlap catch a field placed at the
// right offset with the wrong width.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/devmode_records.h"
#include "common/oemdev.h"

namespace {

// Holds one field twice: as the header lays it out and as the rest of the system expects it. The
// order of the members matters, because OEM, BLK and WORK expand to the first three of them and a
// row adds the other three by hand.
struct FieldRow {
  const char* name;
  size_t offset;  // where the header puts it
  size_t size;    // how wide the header makes it
  // Written out as numbers instead of being taken from the header, so a change to the header
  // cannot move the expectation along with the field.
  size_t wantOffset;
  size_t wantSize;
  const char* source;  // who reaches the field at that offset
};

// Expands to the text of the path, its offset and its width. The null pointer is only named inside
// sizeof, which does not evaluate its operand, so no object is needed. The path may run through
// array elements and nested members, as in PTInfoEach[10].nPaperPrePunched, and its text matters
// beyond messages: ExpectNoOverlap reads from it which row is a member of which.
#define OEM(path) #path, offsetof(OEMDEV, path), sizeof(static_cast <OEMDEV*>(nullptr)->path)
// The same three members for the option block, counted from the start of the block and not of the
// record around it. TrayRows[1].TrayInfo.nFeed gives 564 + 38 = 602.
#define BLK(path)                                 \
#path, offsetof(DMode_DeviceOptionBlock, path), \
      sizeof(static_cast <DMode_DeviceOptionBlock*>(nullptr)->path)
// Counts from the start of the whole working copy, so DevMode.oemPrivate.nCompressMode comes out
// as 5,803, which is 224 more than its offset inside OEMDEV.
#define WORK(path) \
#path, offsetof(Udc_WorkDevMode, path), sizeof(static_cast <Udc_WorkDevMode*>(nullptr)->path)

// Uses EXPECT and not ASSERT, so one run reports all the rows that are off. That helps when an
// inserted field has moved everything behind it.
void ExpectRowsMatch(const std::vector<FieldRow>& rows) {
  for (const FieldRow& row : rows) {
    EXPECT_EQ(row.offset, row.wantOffset) << row.name << " (" << row.source << ")";
    // The offset alone would miss a field that grew into padding behind it, since its neighbours
    // then stay where they were.
    EXPECT_EQ(row.size, row.wantSize) << row.name << " (" << row.source << ")";
  }
}

// Rows must not share bytes, except where one row is a record that holds
// the other (its name is the other's prefix).
void ExpectNoOverlap(std::vector<FieldRow> rows, size_t recordSize) {
  // Sorts its own copy, as the parameter is taken by value; the shared tables keep their grouping
  // by source.
  std::sort(rows.begin(), rows.end(), [](const FieldRow& a, const FieldRow& b) {
    // At equal offsets the wider row comes first. A record then precedes its own first member,
    // which the nesting test below needs, as it takes the earlier row for the outer one.
    return a.wantOffset != b.wantOffset ? a.wantOffset < b.wantOffset : a.wantSize > b.wantSize;
  });
  for (size_t i = 0; i < rows.size(); ++i) {
    // Works on the wanted numbers, which equal the real ones once ExpectRowsMatch passes. A row
    // may end exactly at the end of the record: dwChecksum does so at 11,404 + 4 = 11,408.
    EXPECT_LE(rows[i].wantOffset + rows[i].wantSize, recordSize) << rows[i].name;
    for (size_t j = i + 1; j < rows.size(); ++j) {
      // The rows are sorted by offset, so once one starts at or behind the end of row i, the later
      // ones do too. nOrientation covers byte 72 alone, and nPaperSize at 74 already ends its
      // search.
      if (rows[j].wantOffset >= rows[i].wantOffset + rows[i].wantSize) break;
      // The dot limits the match to real members. Without it SubTTFontNameNumber would pass as a
      // part of SubTTFontName just because its name begins the same way.
      const std::string outer = std::string(rows[i].name) + ".";
      // The name has to start with the outer path and the bytes have to end inside the outer row.
      // WmkInfo covers 3,794 up to 4,243, so WmkInfo.crColor, which ends at 4,220, is accepted; a
      // member reaching past 4,243 would be reported.
      const bool nested =
          std::string(rows[j].name).rfind(outer, 0) == 0 &&
          rows[j].wantOffset + rows[j].wantSize <= rows[i].wantOffset + rows[i].wantSize;
      EXPECT_TRUE(nested) << rows[i].name << " overlaps " << rows[j].name;
    }
  }
}

// Fields of the private settings as the other parts of the system reach them.
const std::vector<FieldRow>& OemDevRows() {
  // Built on first use and shared by both layout tests. Sums show how a number is derived. A tray
  // paper type entry has 45 bytes and its pre-punched byte is the last, so entry 10 has it at 180
  // + 450 + 44 = 674. PTInfoAuto has the same shape and starts at 135, which puts its last byte at
  // 179, right before PTInfoEach. The mask follows six selection records of 268 bytes: 9,678 +
  // 1,608 = 11,286. Rows need not be in order of offset, but a member's path must begin with that
  // of the record holding it.
  static const std::vector<FieldRow> rows = {
      // The header every library checks before it trusts a DEVMODE.
      {OEM(dwSize), 0, 4, "record header"},
      {OEM(szSignature), 4, 4, "record header"},
      {OEM(dwVersion), 8, 4, "record header"},
      {OEM(dwSize2), 12, 4, "validity test: second size field"},
      {OEM(szModelCode), 16, 16, "validity test: model code"},
      {OEM(szPDL), 32, 20,
       "validity test: language name (its last 12 bytes carry bPassthruOff and spare bytes)"},
      {OEM(hPrinter), 64, 4, "printer handle slot filled before every settings export"},
      {OEM(dwChecksum), 11404, 4, "checksum dword"},
      // Model defaults written into the template (T+n).
      {OEM(nOrientation), 72, 1, "model defaults T+72"},
      {OEM(nPaperSize), 74, 2, "model defaults T+74"},
      {OEM(sizPaper.cy), 78, 2, "model defaults T+78"},
      {OEM(rcMargin.bottom), 86, 2, "model defaults T+86"},
      {OEM(sizInUserDefPaperIN.cy), 100, 4, "model defaults T+100, 32-bit"},
      {OEM(sizOutUserDefPaperMM.cx), 111, 2, "model defaults T+111"},
      {OEM(nScale), 126, 2, "model defaults T+126"},
      {OEM(nMediaType), 130, 2, "model defaults T+130"},
      {OEM(byDocWeightUnit), 134, 1, "model defaults T+134, the byte before PTInfoAuto"},
      {OEM(PTInfoAuto.nPaperType2), 171, 2, "model defaults T+171"},
      {OEM(PTInfoAuto.nPaperPrePunched), 179, 1, "model defaults T+179"},
      {OEM(PTInfoEach[0].szKey), 180, 32, "tray paper types: 45-byte entries from T+180"},
      {OEM(PTInfoEach[10].nPaperPrePunched), 180 + 45 * 10 + 44, 1,
       "tray paper types: entry 10, + 44"},
      {OEM(nCopies), 826, 2, "model defaults T+826"},
      {OEM(nPrintPosition), 830, 1, "model defaults T+830"},
      {OEM(nStapleWidth), 3246, 1, "model defaults T+3246"},
      {OEM(nBindingUp_Inch), 3176, 2, "model defaults T+3176"},
      {OEM(nPageLoopNum), 3262, 2, "model defaults T+3262"},
      {OEM(byPB_UserPaperUnit), 3428, 1, "model defaults T+3428"},
      {OEM(sizPB_UserPaperIN.cy), 3440, 4, "model defaults T+3440, 32-bit"},
      {OEM(CoverMFP.nPIBCoverTray), 3774, 2, "model defaults T+3774"},
      {OEM(WmkInfo.szWmkStr), 3890, 258, "watermark default: 129 characters at T+3890"},
      {OEM(WmkInfo.crColor), 4216, 4, "watermark default: colour at T+4216"},
      {OEM(dwOvlSrcType), 4672, 4, "model defaults T+4672"},
      {OEM(DateTimePageNo.nPN_PrintCover), 4410, 2, "model defaults T+4410"},
      {OEM(nColorMode), 5509, 1, "model defaults T+5509"},
      {OEM(ColorAdjustMFP.EachEtcType2.Others.nPureBlack), 5560, 1, "model defaults T+5560"},
      {OEM(nResoHV), 5574, 2, "model defaults T+5574"},
      {OEM(ColorChar.nMkBlack), 5603, 1, "model defaults T+5603"},
      {OEM(CharRGBSc.szProfileName), 5972, 82, "model defaults T+5972"},
      {OEM(DestProfile.dwSrcType), 5950, 4, "model defaults T+5950"},
      {OEM(nSimCMYKGray), 7014, 2, "model defaults T+7014"},
      {OEM(nOutlineArea), 8888, 2, "model defaults T+8888"},
      {OEM(nChkBlankRatio), 8899, 1, "model defaults T+8899"},
      {OEM(sizServerPaper.cy), 9568, 2, "model defaults T+9568"},
      {OEM(nThinningArea), 11329, 1, "model defaults T+11329"},
      // The font substitution table.
      {OEM(SubTTFontName), 7020, 27 * 32, "font substitution table"},
      {OEM(bySubPrnFontIndex), 7884, 27, "font substitution table"},
      {OEM(SubPrnFontName), 7911, 27 * 32, "font substitution table"},
      {OEM(SubFontEntryNum), 8776, 2, "font substitution table"},
      {OEM(SubTTFontNameNumber), 8780, 27 * 4, "font substitution table"},
      // The rendering core and the escapes that write into its copy.
      {OEM(nOutputMethod), 831, 1, "authentication record escape: output method"},
      {OEM(szSecurePrintID), 832, 34, "PDEV reset: secure-print values"},
      {OEM(bySecurePrintPass), 866, 73, "PDEV reset: secure-print values"},
      {OEM(nSecurePrintPassLen), 940, 2, "PDEV reset: secure-print values"},
      {OEM(szBoxFileName), 942, 62, "PDEV reset: box file name"},
      {OEM(szBoxNumber), 1004, 34, "PDEV reset: box number"},
      {OEM(szDocName), 1040, 520, "document name escape: 259 characters and a terminator"},
      {OEM(nUserServerSetting), 1858, 2, "user-authentication escape, input 347"},
      {OEM(szTreeDomainName), 1860, 162, "user-authentication escape: terminated at 2,020"},
      {OEM(szExpenseCode), 2022, 18, "user-authentication escape: terminated at 2,038"},
      {OEM(byExpenseCodePass), 2040, 73, "user-authentication escape, input 529"},
      {OEM(nExpenseCodePassLen), 2114, 2, "user-authentication escape, input 602"},
      {OEM(wWmkListPos), 3792, 2, "watermark escape: list position"},
      {OEM(WmkInfo), 3794, 449, "watermark escape: 449-byte record"},
      {OEM(bCopyProtect), 4278, 1, "copy-protect escape: byte 4,278 of the input"},
      {OEM(nPrintBlack), 5591, 1, "drawing: the byte behind bPrintBlack"},
      {OEM(byUserKind), 9164, 1, "user-authentication escape, input 0"},
      {OEM(szUserName), 9166, 162, "user-authentication escape: terminated at 9,326"},
      {OEM(szUserPassword), 9328, 81, "user-authentication escape, input 163"},
      {OEM(nUserPasswordLen), 9410, 2, "user-authentication escape, input 244"},
      {OEM(szDeptName), 9412, 26, "user-authentication escape: terminated at 9,436"},
      {OEM(szDeptPassword), 9438, 73, "user-authentication escape, input 272"},
      {OEM(nDeptPasswordLen), 9512, 2, "user-authentication escape, input 345"},
      {OEM(byLandscapeRotation), 9570, 1, "device capabilities: landscape rotation byte"},
      {OEM(byDevFontCount), 9571, 1, "device fonts: count byte"},
      {OEM(wszAppName), 9638, 32, "DEVMODE builder: 16 wide characters"},
      {OEM(dwAppVersion), 9672, 4, "DEVMODE builder: major version"},
      // The authentication record copies these byte for byte.
      {OEM(bHDDSave), 1038, 1, "authentication record, byte 637"},
      {OEM(bPopupDocNameDlg), 1039, 1, "authentication record, byte 638"},
      {OEM(byPassCopyPass), 4280, 73, "authentication record, bytes 462-534"},
      {OEM(nPassCopyPassLen), 4354, 2, "authentication record, byte 536"},
      {OEM(byAuthCarried), 9520, 1, "authentication record, byte 636"},
      // The constraint bindings (offset and width code).
      {OEM(ImgShiftFronSide.bImgShiftPOD_Precision), 3202, 1,
       "constraint binding ImgShiftPOD_Precision"},
      {OEM(ImgShiftBackSide.byHShift), 3209, 1, "constraint binding ImgShiftMFP_BackH_op"},
      {OEM(ImgShiftBackSide.nOffset_Inch), 3225, 2, "shift group: back side outer shift in inches"},
      {OEM(nTABWidth_mm), 3450, 2, "constraint binding TABImageShift_MM"},
      {OEM(CoverMFP.nPerPageList), 3779, 2, "constraint binding PerPageListName"},
      {OEM(DevOvlInfo.DevOvlBack.nDevOvlDensity), 4687, 1,
       "constraint binding DevOvlBackSelDensity"},
      {OEM(ColorAdjustMFP.MatchAll.nType), 5517, 1, "colour adjustment group: block at 5,517"},
      {OEM(ColorAdjustMFP.EachPhoto.Match.nType), 5539, 1, "colour adjustment group: photo block"},
      {OEM(bPPTRmvWhiteBkg), 8892, 4, "constraint binding OverlayForPPT, code 3"},
      {OEM(bAttestation), 8902, 1, "constraint binding UserAuthentication"},
      {OEM(bDeptAdmin), 8903, 1, "constraint binding AccountTrack"},
      {OEM(bEmailNotify), 8904, 1, "constraint binding EmailNotify"},
      {OEM(bSetCenterStaple), 11332, 4, "constraint binding SetCenterStaple, code 3"},
      {OEM(nCenterStapleCount), 11336, 2, "constraint binding CenterStapleCount"},
      {OEM(bSquareFold), 11340, 4, "constraint binding SquareFold, code 3"},
      {OEM(nSquareFoldSpin), 11344, 2, "constraint binding SquareFoldSpin"},
      // Popups that edit fields without a settings-file key.
      {OEM(szEmailAddress), 8906, 258, "e-mail popup: 129 characters, just before byUserKind"},
      {OEM(nSlitTrimPosition), 11352, 2, "slit popup: first of nine 16-bit fields after bSlit"},
      {OEM(nTopSlitPostionIN), 11358, 2, "slit popup"},
      {OEM(nSlitUnit), 11368, 2, "slit popup: last of the nine"},
      {OEM(nCreaseUnit), 11380, 2, "crease popup: first of ten 16-bit fields"},
      {OEM(nCrease_For_Pos_IN), 11398, 2, "crease popup: last of the ten"},
      {OEM(szOvlFname_PS), 4590, 82, "registered form selection, 82 bytes"},
      // Entry paper name selections, 268 bytes each, then the mask.
      {OEM(TrayEntryNameSetInfo.InTaryEntryName), 9678, 268,
       "entry paper name selection of the input tray"},
      {OEM(TrayEntryNameSetInfo.InTaryEntryName.nValueMediaType), 9678 + 260, 2,
       "constraint media group: + 260"},
      {OEM(TrayEntryNameSetInfo.PBTaryEntryName), 9946, 268,
       "entry paper name selection, cover tray"},
      {OEM(TrayEntryNameSetInfo.FCTaryEntryName.nValueMediaWeight), 10214 + 262, 2,
       "constraint media group: + 262"},
      {OEM(TrayEntryNameSetInfo.BCTaryEntryName.nValueMediaPunch), 10482 + 266, 1,
       "constraint media group: + 266"},
      {OEM(byEntryNameMask), 9678 + 6 * 268, 32, "mask behind the six selection records"},
  };
  return rows;
}

// Some 16-bit fields sit at odd offsets, such as nPaperType2 at 171, so the record depends on
// packing; with natural alignment that field and those behind it would move. The wanted numbers
// belong to other code and stored data, so a failing row speaks for a change to the header and not
// to the row.
TEST(OemDevLayout, fields_sit_where_the_rest_of_the_system_reaches_them) {
  ExpectRowsMatch(OemDevRows());
}

// Rows may touch: nSecurePrintPassLen ends at 942, where szBoxFileName begins. Gaps are not
// reported either, such as byte 939 between bySecurePrintPass and nSecurePrintPassLen, so passing
// does not mean that the table covers the whole record.
TEST(OemDevLayout, named_fields_share_no_bytes) {
  ExpectNoOverlap(OemDevRows(), OEMDEV_SIZE);
}

// The language name is compared as text: a preset that sets bPassthruOff must
// not make its own DEVMODE fail the validity test.
TEST(OemDevLayout, passthru_switch_leaves_the_language_name_readable) {
  OEMDEV oem{};
  // The size includes the terminator, so the name ends where the comparison below expects it.
  std::memcpy(oem.szPDL, OEMDEV_PDL_NAME, sizeof(OEMDEV_PDL_NAME));
  // Sets all bits of the switch, so a byte it shared with the name would change the text.
  oem.bPassthruOff = -1;
  EXPECT_STREQ(oem.szPDL, OEMDEV_PDL_NAME);
  // bPassthruOff lies within the 20 bytes of szPDL, among its last 12, so it may only start behind
  // the name and its terminator. A longer language name would break this rule. The switch has no
  // row of its own in OemDevRows, where it would count as an overlap with szPDL.
  EXPECT_GE(offsetof(OEMDEV, bPassthruOff), offsetof(OEMDEV, szPDL) + sizeof(OEMDEV_PDL_NAME));
}

// The device-option block as the model defaults, the device option list, the
// escapes, the constraint bindings, the Configure page and the device query
// reach it.
const std::vector<FieldRow>& OptionBlockRows() {
  // The tray checks are spread over several rows of the array, so a wrong row size shows as a
  // growing shift. A row has 564 bytes: a 32-byte keyword, a 4-byte id, then TrayInfo from + 36,
  // which puts the tray name of row 6 at 36 + 3,384 + 12 = 3,432. The profile name of row 11
  // starts at 6,204 + 308 = 6,512 and its 256 bytes end at 6,768, where nEncryptionKey begins. A
  // tray row more or less would therefore move all the fields behind the array.
  static const std::vector<FieldRow> rows = {
      {BLK(TrayRows[0].szTrayKey), 0, 32, "device query: tray keyword at row + 0"},
      {BLK(TrayRows[0].nTrayId), 32, 4, "device query: tray id at row + 32"},
      {BLK(TrayRows[0].TrayInfo.nPaperSize), 36, 2, "tray defaults: paper id at row + 36"},
      {BLK(TrayRows[1].TrayInfo.nFeed), 564 + 38, 2, "tray defaults: orientation at row + 38"},
      {BLK(TrayRows[2].TrayInfo.nMediaType), 2 * 564 + 40, 2,
       "tray defaults: media type at row + 40"},
      {BLK(TrayRows[3].TrayInfo.nWeight), 3 * 564 + 42, 2, "tray defaults: weight at row + 42"},
      {BLK(TrayRows[4].TrayInfo.nColor), 4 * 564 + 44, 2, "tray defaults: colour at row + 44"},
      {BLK(TrayRows[5].TrayInfo.byPunched), 5 * 564 + 46, 1,
       "tray defaults: pre-punched byte at row + 46"},
      {BLK(TrayRows[6].TrayInfo.szTrayName), 36 + 6 * 564 + 12, 256,
       "Configure page: TrayInfo[n] at 36 + 564 n, + 12"},
      {BLK(TrayRows[7].TrayInfo.byDefMediaType), 7 * 564 + 304, 1,
       "device query: weight unit at row + 304"},
      {BLK(TrayRows[10].TrayInfo.nPaperProfile), 10 * 564 + 306, 2,
       "tray defaults: 16-bit value at row + 306"},
      {BLK(TrayRows[11].TrayInfo.szPaperProfileName), 11 * 564 + 308, 256,
       "device query: profile name at row + 308"},
      {BLK(nEncryptionKey), 6768, 2, "model defaults: EncryptionKey"},
      {BLK(szEncryptionKey), 6770, 73, "Configure page: encoded key"},
      {BLK(nEncryptionKeyLen), 6844, 2, "Configure page: key length"},
      {BLK(byWebConnect), 6846, 1, "constraint binding Lanternix, code 4"},
      {BLK(nAutoAcquisition), 6848, 2, "model defaults: AutoAcquisition"},
      {BLK(byFixedAddress), 6850, 1, "constraint binding DestCustomize, code 4"},
      {BLK(szFixedAddress), 6852, 128, "device query: address, 64 units"},
      {BLK(nDeviceOptionCount), 6980, 4, "device option list: count"},
      {BLK(nOptionValue), 6984, 256, "device option list: 64 current values"},
      {BLK(nEMFSpool), 7240, 2, "model defaults: EMFSpool"},
      {BLK(nShowConstraintMsg), 7242, 2, "constraint binding DisplayConstMsg"},
      {BLK(nUseServerForms), 7244, 2, "paper lists: server forms offered"},
      {BLK(nFirstSheetAll), 7246, 2, "constraint binding FirstSheetAll"},
      {BLK(nHardSecurity), 7248, 2, "constraint binding HardSecurityMode"},
      {BLK(nVerifyAuthentic), 7250, 2, "escape 0x30014 clears 7,250"},
      {BLK(nPopupAuthenticDlg), 7252, 2, "escape 0x30014 clears 7,252"},
      {BLK(nConfirmFaxNumber), 7254, 2, "model defaults: ConfirmFaxNumber"},
      {BLK(nFixSecurePrint), 7256, 2, "fixed secure print setting"},
      {BLK(nPopupUserSettingDlg), 7258, 2, "model defaults: PopupUserSettingDlg"},
      {BLK(nPreserveOutputMethod), 7260, 2, "authentication load: preserve output method"},
      {BLK(nSecurePrintModeChoice), 7262, 2, "model defaults: SecurePrintModeChoice"},
      {BLK(nChkFixUserName), 7264, 2, "model defaults: ChkFixUserName"},
      {BLK(nChkFixPassword), 7266, 2, "model defaults: ChkFixPassword"},
      {BLK(MT_MngOpen), 7268, 1, "My Tab management switches 7,268-7,271"},
      {BLK(MT_MngGuide), 7271, 1, "My Tab management switches 7,268-7,271"},
      {BLK(nTrayNameEmpty), 7272, 24, "twelve 16-bit values from 7,272"},
      {BLK(nWeightUnit), 7296, 1, "model defaults: MediaType_WeightUnitDev"},
      {BLK(nSharedForm), 7298, 2, "model defaults: Overlay_Shared"},
      {BLK(szSharedFolder), 7300, 520, "shared overlay folder, 260 characters"},
      {BLK(dwSharedFolderState), 7820, 4, "shared folder state, last field of the block"},
  };
  return rows;
}

// These offsets count from the start of the block. In the working copy the block starts at 11,780,
// so nEMFSpool is at 7,240 here and at 19,020 there.
TEST(DeviceOptionBlockLayout, fields_sit_where_the_rest_of_the_system_reaches_them) {
  ExpectRowsMatch(OptionBlockRows());
}

TEST(DeviceOptionBlockLayout, named_fields_share_no_bytes) {
  // The last two rows fill the block to its end: the folder text runs from 7,300 to 7,820 and the
  // state behind it ends at 7,824. A field added after them would need a larger block.
  ExpectNoOverlap(OptionBlockRows(), DMODE_DEVICE_OPTION_BLOCK_SIZE);
}

// The working copy: the same bytes as the rendering core's settings copy at
// PDEV offset 8, the escape blocks and the records stored in printer data.
TEST(WorkDevModeLayout, parts_sit_where_the_settings_copy_has_them) {
  // Sources that quote PDEV offsets are 8 higher than the wanted offsets in the rows: 11,788 there
  // is 11,780 here.
  constexpr size_t kCopyInPdev = 8;  // the settings copy inside the PDEV record
  // The parts follow from each other. The private settings start at 224, four bytes behind the
  // public part, and 224 + 11,408 gives the signature at 11,632. The device settings run from
  // 11,648 to 19,748: 12 bytes of integers, 120 of colour description, 7,824 of option block and
  // 144 of tail add up to 8,100. A change in the size of one part moves the parts behind it, so
  // several rows tend to fail together.
  const std::vector<FieldRow> rows = {
      {WORK(DevMode.dmPublic), 0, 220, "public DEVMODEW, dmSize 220"},
      {WORK(DevMode.oemPrivate), 224, 11408, "PDEV record offset 232 = copy + 224"},
      {WORK(DevMode.dwSignature), 11632, 4, "signature"},
      {WORK(DevMode.dwTail), 11636, 4, "private tail copied with the signature"},
      {WORK(DevSettings), 11648, 8100, "device settings, printer data \"Private DevMode\""},
      {WORK(DevSettings.dwHead), 11648, 12, "three leading integers"},
      {WORK(DevSettings.ColorInfo), 11660, 120, "COLORINFO behind the three integers"},
      {WORK(DevSettings.ColorInfo.Cyan.Y), 11648 + 12 + 3 * 12 + 8, 4,
       "cyan Y of the default colour description"},
      {WORK(DevSettings.OptionBlock), 11780, 7824, "option block at PDEV record offset 11,788"},
      {WORK(DevMode.oemPrivate.nCompressMode), 5803, 1, "compression phase: S + 5,803"},
      {WORK(DevSettings.reserved_0x1F14), 19748 - 144, 144,
       "zero tail; its last 24 bytes are S + 19,724"},
  };
  ExpectRowsMatch(rows);
  // Adds the 8 back and checks the sums against the numbers the rendering core uses, which ties
  // the constant to the rows above.
  EXPECT_EQ(kCopyInPdev + offsetof(Udc_WorkDevMode, DevMode.oemPrivate), 232u);
  EXPECT_EQ(kCopyInPdev + offsetof(Udc_WorkDevMode, DevSettings.OptionBlock), 11788u);
  // Four bytes more than the end of the device settings at 19,748, so the total cannot be had by
  // adding up the two parts.
  EXPECT_EQ(sizeof(Udc_WorkDevMode), 19752u);
}

// Sizes that other records and protocols carry as numbers.
TEST(RecordSizes, match_the_sizes_that_travel_with_them) {
  // Whole sizes need a check of their own: a field appended at the end of a record moves no other
  // field, so the offset tests would still pass while the length no longer matched the stored data
  // and escape inputs.
  struct SizeRow {
    const char* name;
    size_t size;
    size_t want;
    const char* source;
  };
  // Two rows are sums. The driver's DEVMODE is the 220 public bytes plus the driver extra. The
  // watermark escape carries a 16-bit list position in front of the 449-byte record, 2 + 449 =
  // 451, just as wWmkListPos at 3,792 stands directly before WmkInfo at 3,794 in OEMDEV.
  const SizeRow rows[] = {
      {"OEMDEV", sizeof(OEMDEV), 11408, "escapes 0x30015, 0x40004: 11,408-byte input"},
      {"DMode_DriverDevMode", sizeof(DMode_DriverDevMode), 220 + DMODE_DRIVER_EXTRA,
       "dmSize + dmDriverExtra"},
      {"DMode_DeviceSettings", sizeof(DMode_DeviceSettings), 8100,
       "printer data \"Private DevMode\" parts add to 8,100"},
      {"DMode_DeviceOptionBlock", sizeof(DMode_DeviceOptionBlock), 7824,
       "escape 0x40020: 7,824-byte input"},
      {"Udc_WorkDevMode", sizeof(Udc_WorkDevMode), 19752, "builder size query answers 19,752"},
      {"Tab_WatermarkRecord", sizeof(Tab_WatermarkRecord) + sizeof(WORD), 451,
       "escape 0x30018: position and record"},
      {"OemDev_PaperProfile", sizeof(OemDev_PaperProfile), 151, "paper profile value"},
      {"OemDev_EntryName", sizeof(OemDev_EntryName), 268, "entry paper name selection"},
      {"OemDev_PaperTypeInfo", sizeof(OemDev_PaperTypeInfo), 45, "tray paper type entry"},
      {"DMode_TrayRow", sizeof(DMode_TrayRow), 564, "tray row of the option block"},
      {"COLORINFO", sizeof(COLORINFO), 120, "30 signed 32-bit values"},
  };
  for (const SizeRow& row : rows)
    EXPECT_EQ(row.size, row.want) << row.name << " (" << row.source << ")";
}

}  // namespace
