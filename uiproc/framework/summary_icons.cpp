/*
 * Turns the settings of a sheet record into a grid of layered icons with tip slots, and paints
 * that grid on a button. Prv_GetSummaryIcons empties the cells, then fills them from the record,
 * mostly for features the device configuration offers; its helpers only append bitmap ids and
 * slots through a Cell and draw nothing. Prv_DrawSummaryButtons fetches record, configuration and
 * options for a dialog, has the cells filled and paints them into a memory bitmap. Layers are
 * painted in the order they were added, so the order of calls in a helper decides what ends up on
 * top.
 */
#include "uiproc/framework/summary_icons.h"

#include <algorithm>

#include "common/device_options.h"
#include "common/page_context.h"
#include "common/ui_controls.h"
#include "platform/win_gdi.h"
#include "platform/win_user_draw.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/module_instances.h"
#include "uiproc/framework/preview_drawing.h"
#include "uiproc/framework/stop_icons.h"

namespace {

// Builds one cell: layers first, then tip lines.
class Cell {
 public:
  // A Cell is only a pointer to the caller's icon, so helpers can take it by value and still fill
  // the same icon. Constructing one empties that icon, so a second Cell for the same position
  // drops what the first one added.
  explicit Cell(Prv_SummaryIcon* icon) : icon_(icon) { *icon_ = Prv_SummaryIcon{}; }
  Cell& Layer(int image, int mask) {
    // Layers past the limit are dropped silently. Covers can reach it exactly: 881, back cover,
    // middle picture, front cover and 883 make five.
    if (icon_->nLayers < PRV_SUMMARY_LAYERS) {
      icon_->Image[icon_->nLayers] = image;
      icon_->Mask[icon_->nLayers] = mask;
      ++icon_->nLayers;
    }
    return *this;
  }
  // A pair whose mask is the next bitmap.
  Cell& Pair(int image) { return Layer(image, image + 1); }
  Cell& Tip(int slot) {
    // Tips are cut off the same way; Covers can use all five lines too.
    if (icon_->nTips < PRV_SUMMARY_TIPS) icon_->Tips[icon_->nTips++] = slot;
    return *this;
  }
  // No picture: the cell stays empty, without a tip.
  void Clear() { *icon_ = Prv_SummaryIcon{}; }

 private:
  Prv_SummaryIcon* icon_;
};

// Which field counts depends on the dialog type: type 1 reads the flag, type 2 the switch
// operation, and other types never create forms.
bool FormCreation(const OEMDEV& r, const Cfg_DeviceConfig& c) {
  return (c.Overlay_DlgType == 1 && r.bCreateForm) ||
         (c.Overlay_DlgType == 2 && (r.nOverlay_Switch_op == 1 || r.nOverlay_Switch_op == 4));
}

// With type 1, bCreateForm and bOverlay may both be set. OverlayAndWatermark asks FormCreation
// first, so form creation wins.
bool OverlayInUse(const OEMDEV& r, const Cfg_DeviceConfig& c) {
  return ((c.Overlay_DlgType == 0 || c.Overlay_DlgType == 1) && r.bOverlay) ||
         (c.Overlay_DlgType == 2 && (r.nOverlay_Switch_op == 2 || r.nOverlay_Switch_op == 3));
}

bool WatermarkShown(const OEMDEV& r, const Cfg_DeviceConfig& c, BOOL pluginHost) {
  // Duplex values 3 and 4 count as a driver booklet only on a model with BookletPrint; elsewhere
  // the watermark stays visible for a plug-in host too.
  const bool driverBooklet = c.BookletPrint && (r.nDuplex == 3 || r.nDuplex == 4);
  return r.bWmk && !(pluginHost && driverBooklet);
}

void OutputMethod(const OEMDEV& r, const Cfg_DeviceConfig& c, Cell cell) {
  const bool tandem = c.Tandem && r.bTandem;
  // The tandem pair goes in first so that the output picture is painted over it, while its tip is
  // added last and forms the bottom line. Output method 3 with tandem gives images 813, 803, 811
  // and tips 4, 7.
  if (tandem) cell.Pair(813);
  // Form creation replaces the output method altogether: nOutputMethod is not looked at.
  if (FormCreation(r, c)) {
    cell.Pair(801).Tip(8);
  } else {
    switch (r.nOutputMethod) {
      case 1:
      case 7:
        cell.Pair(807).Tip(2);
        break;
      case 2:
      case 8:
        cell.Pair(809).Tip(3);
        break;
      case 3:
        cell.Pair(803).Pair(811).Tip(4);
        break;
      case 4:
      case 10:
        cell.Pair(805).Tip(5);
        break;
      case 9:
        cell.Pair(803).Pair(815).Tip(6);
        break;
      case 11:
        cell.Pair(1086).Tip(9);
        break;
      case 12:
        cell.Pair(11146).Tip(332);
        break;
      case 13:
        cell.Pair(11148).Tip(333);
        break;
      case 14:
        cell.Pair(1147).Tip(10);
        break;
      case 15:
        cell.Pair(1149).Tip(11);
        break;
      case 16:
        cell.Pair(1151).Tip(12);
        break;
      // Values without a case, such as 0, 5 and 6, show 803 alone, the picture that methods 3 and
      // 9 use as their base.
      default:
        cell.Pair(803).Tip(1);
        break;
    }
  }
  if (tandem) cell.Tip(7);
}

// The picture and first tip of a folding mode; 0 tip for none.
struct Fold {
  int image;
  int mask;
  int tip;
};

// The flags t and s arrive already combined with what the model can do. Only modes 13 to 16 have
// pictures that vary: 13 and 14 with s, 16 with t, 15 with both. The tip depends on the mode
// alone, because Folding adds the trim and slit lines itself. Mode 15 with t but not s gives 855,
// 856 and tip 65.
Fold FoldingPicture(const OEMDEV& r, bool t, bool s) {
  switch (r.nFoldingMode) {
    case 1:
      return {861, 862, 53};
    case 2:
      return {861, 862, 54};
    case 4:
      return {847, 848, 52};
    case 5:
      return {849, 850, 55};
    case 6:
      return {851, 852, 56};
    case 7:
      return {863, 864, 57};
    case 8:
      return {865, 866, 58};
    case 9:
      return {829, 830, 59};
    case 10:
      return {831, 832, 60};
    case 11:
      return {841, 842, 61};
    case 12:
      return {843, 844, 62};
    case 13:
      return s ? Fold{11346, 11347, 63} : Fold{857, 858, 63};
    case 14:
      return s ? Fold{11348, 11349, 64} : Fold{859, 860, 64};
    case 15:
      if (t && s) return {11352, 11353, 65};
      if (t) return {855, 856, 65};
      if (s) return {11350, 11351, 65};
      return {853, 854, 65};
    case 16:
      return t ? Fold{11215, 11216, 67} : Fold{11213, 11214, 67};
    case 17:
      return {861, 862, 68};
    default:
      return {845, 846, 51};
  }
}

void Folding(const OEMDEV& r, const Cfg_DeviceConfig& c, Cell cell) {
  const bool centre = c.CenterStaple && r.bCenterStapleFold;
  const bool s = c.Slit && r.bSlit;
  const bool t = c.Trim && r.bTrim;
  // With folding off or not offered, the picture is chosen from centre staple, trim and slit
  // instead of the folding mode.
  if (!c.Folding || !r.bFolding) {
    if (centre) {
      if (t && s)
        cell.Pair(11340);
      else if (t)
        cell.Pair(839);
      else if (s)
        cell.Pair(11342);
      else
        cell.Pair(837);
    } else {
      // Trim without the centre-staple fold has no picture here. The return also skips the tips
      // below, so the cell stays wholly empty.
      if (t) return cell.Clear();
      if (s)
        cell.Pair(11344);
      else
        cell.Pair(833);
    }
    if (c.Folding) cell.Tip(50);
  } else {
    const Fold fold = FoldingPicture(r, t, s);
    cell.Layer(fold.image, fold.mask).Tip(fold.tip);
  }
  // Each option the model has adds a line for its state, on or off. Folding mode 4 with staple on,
  // trim off and slit on gives slots 52, 81, 90, 263.
  if (c.CenterStaple) cell.Tip(centre ? 81 : 80);
  if (c.Trim) cell.Tip(t ? 91 : 90);
  if (c.Slit) cell.Tip(s ? 263 : 262);
}

// A result of 0 means that the mode has no text, and Covers then leaves the line out.
int FrontCoverTip(int mode) {
  switch (mode) {
    case 1:
    case 4:
      return 104;
    case 2:
      return 106;
    case 3:
      return 107;
    case 5:
      return 105;
    case 6:
      return 117;
    default:
      return 0;
  }
}

int BackCoverTip(int mode) {
  switch (mode) {
    case 1:
    case 4:
      return 109;
    case 2:
      return 111;
    case 3:
      return 112;
    case 5:
      return 110;
    case 6:
      return 118;
    default:
      return 0;
  }
}

// The cover layer of a mode: printed (1, 4) or blank (2, 3, 5, 6).
int CoverLayer(int mode, int printed, int blank) {
  if (mode == 1 || mode == 4) return printed;
  if (mode == 2 || mode == 3 || mode == 5 || mode == 6) return blank;
  return 0;
}

void Covers(const OEMDEV& r, const Cfg_DeviceConfig& c, Cell cell) {
  const bool f = r.bFrontCover;
  const bool b = r.bBackCover;
  const bool p = c.PerPageSetting && r.CoverMFP.bUsePerPageSet;
  const bool pf = c.PICover && r.CoverMFP.bPIFCover;
  const bool pb = c.PICover && r.CoverMFP.bPIBCover;
  // The pictures are stacked from back to front, so moving one of these calls changes which cover
  // hides the other.
  if (pb) cell.Pair(881);
  if (b)
    if (int layer = CoverLayer(r.nBackCoverMode, 867, 869)) cell.Pair(layer);
  // Per-page settings take precedence over the covers, here and in the first tip.
  cell.Pair(p ? 875 : (f || b) ? 873 : 871);
  if (f)
    if (int layer = CoverLayer(r.nFrontCoverMode, 877, 879)) cell.Pair(layer);
  if (pf) cell.Pair(883);
  if (c.PerPageSetting) cell.Tip(p ? 102 : (f || b) ? 101 : 100);
  // Slots 103 and 108 stand for a cover that is off. With PerPageSetting offered but unused, no
  // PICover, front cover mode 1 and no back cover, the cell gets images 873, 877 and tips 101,
  // 104, 108.
  if (int tip = f ? FrontCoverTip(r.nFrontCoverMode) : 103) cell.Tip(tip);
  if (int tip = b ? BackCoverTip(r.nBackCoverMode) : 108) cell.Tip(tip);
  if (c.PICover) cell.Tip(pf ? 114 : 113).Tip(pb ? 116 : 115);
}

void PerfectBinding(const OEMDEV& r, Cell cell) {
  // Any other cover mode leaves the cell empty, even on a model that offers perfect binding.
  if (r.nCoverMode < 1 || r.nCoverMode > 4) return;
  if (!r.bPerfectBinding)
    cell.Pair(11167).Tip(260);
  else
    cell.Layer(r.nCoverMode == 1 ? 11165 : 11164, 11166).Tip(261);
}

// The three states share mask 898, which is why Layer is used; Pair would take the bitmap after
// the image as its mask.
void Ohp(const OEMDEV& r, Cell cell) {
  if (!r.bOHP)
    cell.Layer(899, 898).Tip(130);
  else if (r.nOHPMode == 2)
    cell.Layer(900, 898).Tip(132);
  else
    cell.Layer(897, 898).Tip(131);
}

void Watermark(const OEMDEV& r, const Cfg_DeviceConfig& c, BOOL pluginHost, Cell cell) {
  if (!WatermarkShown(r, c, pluginHost))
    cell.Layer(907, 906).Tip(150);
  else if (r.WmkInfo.bBkGrnd)
    cell.Layer(909, 906).Tip(151);
  else
    cell.Layer(908, 906).Tip(152);
}

// Each of the three overlay states has one picture with and one without the watermark. The dialog
// type and switch operation 3 only change the tip: type 2, operation 3 and a visible watermark
// give pair 11120 and tip 244.
void OverlayAndWatermark(const OEMDEV& r, const Cfg_DeviceConfig& c, BOOL pluginHost, Cell cell) {
  const bool d = c.Overlay_DlgType == 2;
  const bool op3 = r.nOverlay_Switch_op == 3;
  const bool on = WatermarkShown(r, c, pluginHost);
  if (FormCreation(r, c))
    cell.Pair(on ? 11122 : 11116).Tip(on ? (d ? 242 : 224) : (d ? 238 : 221));
  else if (OverlayInUse(r, c))
    cell.Pair(on ? 11120 : 11114)
        .Tip(on ? (d ? (op3 ? 244 : 243) : 225) : (d ? (op3 ? 240 : 239) : 222));
  else
    cell.Pair(on ? 11118 : 11112).Tip(on ? (d ? 241 : 223) : (d ? 237 : 220));
}

void CopyProtection(const OEMDEV& r, const Cfg_DeviceConfig& c, Cell cell) {
  if (c.CopyProtect == 2) {
    if (!r.bCopyProtect) {
      cell.Pair(1101).Tip(245);
      return;
    }
    const int op = r.nCSE_CopyProtectOp;
    // Images advance by two because each is followed by its mask: operation 3 gives 1093 + 4 =
    // 1097, mask 1098 and tip 248. An operation outside 1 to 4 leaves the cell empty.
    if (op >= 1 && op <= 4) cell.Pair(1093 + 2 * (op - 1)).Tip(245 + op);
    return;
  }
  if (!r.bCopyProtect)
    cell.Pair(956).Tip(226);
  else if (r.bCompositeMethod)
    cell.Pair(11110).Tip(c.CopyProtect == 256 ? 250 : 227);
  else
    cell.Pair(11108).Tip(228);
}

bool OptionIs(const DMode_DeviceOptionBlock* options, LPCSTR option, LPCSTR value) {
  return options && Cfg_IsDeviceOptionValue(options, Ui_GetDeviceOptionList(), option, value);
}

void Stamps(const OEMDEV& r, const Cfg_DeviceConfig& c, Cell cell) {
  const bool date = r.DateTimePageNo.bDateTime;
  const bool page = r.DateTimePageNo.bPageNo;
  const bool numbering = r.DateTimePageNo.bNumbering;
  if (c.DateTimePage_DlgType == 3) {
    if (!date && !page && !numbering) {
      cell.Pair(11126).Tip(229);
      return;
    }
    // All flags off has returned above, so 339 is left for numbering alone. The picture is the
    // same for every combination; only the tip tells them apart, such as 335 for date with
    // numbering.
    int tip = 339;
    if (date && page)
      tip = numbering ? 232 : 334;
    else if (date)
      tip = numbering ? 335 : 336;
    else if (page)
      tip = numbering ? 337 : 338;
    cell.Pair(11128).Tip(tip);
    return;
  }
  // Other dialog types ignore bNumbering: a record with only that flag set shows tip 229.
  if (date && page)
    cell.Pair(11128).Tip(232);
  else if (date)
    cell.Pair(11130).Tip(231);
  else if (page)
    cell.Pair(11124).Tip(230);
  else
    cell.Pair(11126).Tip(229);
}

// Draws bitmap (its own size) stretched to the destination with rop.
void StretchBitmap(HDC dc, HBITMAP bitmap, int x, int y, int w, int h, int bw, int bh, DWORD rop) {
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ previous = SelectObject(memory, bitmap);
  StretchBlt(dc, x, y, w, h, memory, 0, 0, bw, bh, rop);
  // The bitmap must be out of the memory DC before the caller deletes it, since GDI does not
  // delete a selected bitmap.
  SelectObject(memory, previous);
  DeleteDC(memory);
}

// The caller owns the result and must delete it; null when there is no image module or the bitmap
// cannot be loaded.
HBITMAP LoadImageBitmap(int id) {
  HINSTANCE images = GetImgResInst();
  return images ? LoadBitmapW(images, MAKEINTRESOURCEW(id)) : nullptr;
}

}  // namespace

void Prv_GetSummaryIcons(const OEMDEV* record, const Cfg_DeviceConfig* config,
                         const DMode_DeviceOptionBlock* options, BOOL pluginHost,
                         Prv_SummaryIcon cells[PRV_SUMMARY_CELLS]) {
  if (!cells) return;
  // Done before the null checks below, so a caller without a record still gets a valid blank grid.
  for (int i = 0; i < PRV_SUMMARY_CELLS; ++i) cells[i] = Prv_SummaryIcon{};
  if (!record || !config) return;
  const OEMDEV& r = *record;
  const Cfg_DeviceConfig& c = *config;
  // Cells are indexed row by row: at(1, 3) is cell 8. Each call empties its cell, so a position
  // may be asked for only once per pass.
  auto at = [&](int row, int column) { return Cell(&cells[row * PRV_SUMMARY_COLUMNS + column]); };
  // Row 1: output method, image shift, chapters, page loop, folding.
  if (c.JobRetention) OutputMethod(r, c, at(0, 0));
  if (c.ImageShift) at(0, 1).Pair(r.bImgShift ? 819 : 817).Tip(r.bImgShift ? 21 : 20);
  if (c.Chapter) at(0, 2).Pair(r.bChapterMode ? 823 : 821).Tip(r.bChapterMode ? 31 : 30);
  if (c.DivideOutput) at(0, 3).Pair(r.bPageLoop ? 827 : 825).Tip(r.bPageLoop ? 41 : 40);
  if (c.Folding || c.CenterStaple) Folding(r, c, at(0, 4));
  // Row 2: covers, perfect binding, OHP, watermark (and overlay), copy
  // protection.
  Covers(r, c, at(1, 0));
  if (c.PerfectBinding) PerfectBinding(r, at(1, 1));
  if (c.OHP_Interleave) Ohp(r, at(1, 2));
  if (c.Overlay)
    OverlayAndWatermark(r, c, pluginHost, at(1, 3));
  else
    Watermark(r, c, pluginHost, at(1, 3));
  if (c.CopyProtect) CopyProtection(r, c, at(1, 4));
  // Row 3: the first cell stays empty; authentication, account track,
  // stamps, crop marks.
  if (c.UserAuthentication) {
    if (OptionIs(options, "DevUserAuthentication", "DevUserAuthentic_Dis"))
      at(2, 1).Pair(948).Tip(200);
    else
      at(2, 1).Pair(950).Tip(201);
  }
  if (c.AccountTrackSetting) {
    if (OptionIs(options, "DevAccountTrack", "DevAccountTrack_Ena"))
      at(2, 2).Pair(954).Tip(211);
    else
      at(2, 2).Pair(952).Tip(210);
  }
  if (c.DateTimePage) Stamps(r, c, at(2, 3));
  // These slots belong to the view tips; UI_TOOLTIP_LONG_SLOT, also 340, concerns another pool.
  if (c.CropMark) at(2, 4).Layer(r.bCropMark ? 11172 : 11171, 11170).Tip(r.bCropMark ? 340 : 341);
}

BOOL Prv_DrawIconFit(HDC dc, int left, int top, int right, int bottom, int imageId, int maskId) {
  HBITMAP image = LoadImageBitmap(imageId);
  HBITMAP mask = LoadImageBitmap(maskId);
  const BOOL drawn = dc && image && mask;
  if (drawn) {
    int bw = 0, bh = 0;
    Ui_GetBitmapSize(image, &bw, &bh);
    const int cw = right - left;
    const int ch = bottom - top;
    int x = left, y = top, w = bw, h = bh;
    // The ratios are compared by cross-multiplying, in 64 bits so that the products cannot
    // overflow. An 80 by 40 bitmap in a 40 by 30 cell compares 2400 with 1600, so the width
    // decides: w = 40, h = 20, and y moves down by 5.
    if (bw > cw || bh > ch) {
      // Scaled by the smaller ratio (cell / bitmap), kept in proportion.
      if (static_cast<long long>(ch) * bw < static_cast<long long>(cw) * bh) {
        h = ch;
        w = bh ? static_cast<int>(static_cast<long long>(bw) * ch / bh) : 0;
      } else {
        w = cw;
        h = bw ? static_cast<int>(static_cast<long long>(bh) * cw / bw) : 0;
      }
      x = left + (cw - w) / 2;
      y = top + (ch - h) / 2;
    }
    // Rounding down can bring a side to 0, as with a 200 by 1 bitmap in a 50 by 50 cell. Nothing
    // is painted then, yet the result is TRUE.
    if (w > 0 && h > 0) {
      // This mode drops surplus rows and columns instead of merging them, so the scaled mask keeps
      // its pure colours for the AND step.
      SetStretchBltMode(dc, COLORONCOLOR);
      StretchBitmap(dc, mask, x, y, w, h, bw, bh, SRCAND);
      StretchBitmap(dc, image, x, y, w, h, bw, bh, SRCINVERT);
    }
  }
  // Freed one by one, because one bitmap may have loaded when the other did not.
  if (image) DeleteObject(image);
  if (mask) DeleteObject(mask);
  return drawn;
}

void Prv_DrawSummaryIcons(HDC dc, const RECT* button, HWND dialog, HWND tooltip) {
  Prv_DrawSummaryButtons(dc, button, dialog, tooltip);
}

void Prv_DrawSummaryButtons(HDC dc, const RECT* button, HWND dialog, HWND tooltip) {
  if (!dc || !button) return;
  const int width = button->right - button->left;
  const int height = button->bottom - button->top;
  if (width <= 0 || height <= 0) return;
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
  // Covers both failures, as bitmap is also null when the DC could not be created.
  if (!bitmap) {
    if (memory) DeleteDC(memory);
    return;
  }
  HGDIOBJ previous = SelectObject(memory, bitmap);
  const RECT local{0, 0, width, height};
  FillRect(memory, &local, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  const void* context = dialog ? Ui_GetPageContext(dialog) : nullptr;
  Prv_SummaryIcon cells[PRV_SUMMARY_CELLS];
  // Without a record or configuration the grid comes back blank, and only the white ground and the
  // frame are drawn.
  Prv_GetSummaryIcons(Ui_GetPrivateDevMode(context), Ui_GetDeviceConfig(),
                      Ui_GetDeviceSettings(context), Ui_IsNativeSession(context) ? FALSE : TRUE,
                      cells);
  // The 6 leaves a margin of 3 on each side. Division rounds down and the rest falls to the right
  // and bottom: width 209 gives cw = 40, and the columns end at 203.
  const int cw = (width - 6) / PRV_SUMMARY_COLUMNS;
  const int ch = (height - 6) / PRV_SUMMARY_ROWS;
  for (int row = 0; row < PRV_SUMMARY_ROWS; ++row) {
    for (int column = 0; column < PRV_SUMMARY_COLUMNS; ++column) {
      const Prv_SummaryIcon& icon = cells[row * PRV_SUMMARY_COLUMNS + column];
      if (icon.nLayers == 0) continue;
      const int left = 3 + column * cw;
      const int top = 3 + row * ch;
      for (int i = 0; i < icon.nLayers; ++i)
        Prv_DrawIconFit(memory, left, top, left + cw, top + ch, icon.Image[i], icon.Mask[i]);
      // The tip's rectangle is relative to the button's corner, like the drawing; button->left and
      // button->top are not added.
      if (tooltip && icon.nTips > 0)
        UiKit_SetViewTip(dialog, tooltip, left, top, left + cw, top + ch, icon.Tips, icon.nTips);
    }
  }
  // Drawn after the icons so that none of them can cover the frame.
  Prv_DrawSunkenFrame(memory, &local);
  BitBlt(dc, button->left, button->top, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
}
