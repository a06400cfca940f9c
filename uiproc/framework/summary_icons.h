// The feature summary below the paper picture: a grid of five by three
// small icons, one per special feature the model offers, each showing the
// feature's current state, with a tip of view-tip texts over its cell.
#pragma once

#include "common/device_config.h"
#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_types.h"

#define PRV_SUMMARY_CONTROL 1123
#define PRV_SUMMARY_COLUMNS 5
#define PRV_SUMMARY_ROWS 3
#define PRV_SUMMARY_CELLS (PRV_SUMMARY_COLUMNS * PRV_SUMMARY_ROWS)
// The most layers an icon is drawn from, and the most tip lines it has.
#define PRV_SUMMARY_LAYERS 5
#define PRV_SUMMARY_TIPS 5

// One cell: the (image, mask) pairs drawn one over the other, and the
// ViewTipsStr slots of its tip, one a line. A cell without layers is left
// empty and gets no tip.
struct Prv_SummaryIcon {
  int nLayers;
  int Image[PRV_SUMMARY_LAYERS];
  int Mask[PRV_SUMMARY_LAYERS];
  int nTips;
  int Tips[PRV_SUMMARY_TIPS];
};

// The icons of the settings, cell by cell (row by row from the top left),
// on the model described by config with the device settings options (may
// be null: user authentication and account tracking then count as off).
// pluginHost: the sheet record is a plug-in host's, which hides the
// watermark of a booklet built by the driver.
void Prv_GetSummaryIcons(const OEMDEV* record, const Cfg_DeviceConfig* config,
                         const DMode_DeviceOptionBlock* options, BOOL pluginHost,
                         Prv_SummaryIcon cells[PRV_SUMMARY_CELLS]);

// From WM_DRAWITEM of control 1123: forwards to Prv_DrawSummaryButtons.
void Prv_DrawSummaryIcons(HDC dc, const RECT* button, HWND dialog, HWND tooltip);
// Draws the grid of the dialog's private settings off screen, white behind,
// registers each icon's tip over its cell (when tooltip is given), frames
// the button sunken and copies it to dc.
void Prv_DrawSummaryButtons(HDC dc, const RECT* button, HWND dialog, HWND tooltip);
// An icon pair into a cell: at its own size at the cell's top-left corner
// when it fits, else scaled down by the smaller of the two ratios and
// centred. Mask with AND, then image with XOR. FALSE when a bitmap is
// missing.
BOOL Prv_DrawIconFit(HDC dc, int left, int top, int right, int bottom, int imageId, int maskId);
