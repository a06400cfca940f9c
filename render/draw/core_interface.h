// What the drawing side asks of the rendering core, as a small interface the
// core fills in: the drawing side includes nothing of the core, and the core
// lends it these answers when the library is loaded (render/core/
// draw_lending.cpp). Every entry is set before any drawing call runs.
#pragma once

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/win_ddi.h"
#include "platform/win_types.h"

struct Rdr_Pdev;

struct Draw_CoreServices {
  // ---- settings in use ----
  // 0 without N-up; else nNup, with 7, 8 and 9 (posters) read as 0.
  int (*NupMode)(const Udc_WorkDevMode* settings);
  // Non-zero for a booklet job.
  int (*IsBookletMode)(const OEMDEV* oemdev);

  // ---- page extents ----
  // The page extent in pixels: the physical size less twice the larger
  // margin of each axis; width and height exchanged when the page is turned
  // on the sheet (2-up, 6-up, booklet).
  void (*PageExtent)(Rdr_Pdev* pdev, LONG* width, LONG* height);
  // The printable size in pixels of a page at the job's zoom: reduced when
  // the asked zoom does not fit the output paper, else the page's printable
  // size.
  void (*ZoomedPrintableSize)(Rdr_Pdev* pdev, WORD* x, WORD* y);
  // Percent that fits the document paper into the output paper of an N-up
  // or booklet job (100 when none applies).
  LONG (*FitScale)(Rdr_Pdev* pdev);

  // ---- brushes and the printed area ----
  // 0 without a brush. A brush that has no realisation yet: 1 when it is
  // solid (not realised then), else it is realised now and 1 answered when
  // that fails. A realised brush: 1 when its record is valid and of a kind
  // the brush selection draws (solid, hatch or pattern), else 0.
  int (*IsDrawableBrush)(Rdr_Pdev* pdev, BRUSHOBJ* brush);
  // Adds a rectangle to the page's printed-area list when the job keeps
  // one; 1 when added.
  int (*AddRectToList)(Rdr_Pdev* pdev, const RECTL* rect);
  // Records the area of one text call in the printed-area list when the job
  // keeps one: the string's background rectangle cut to the clip's bounds,
  // when the text has a character that leaves ink and the brush or pen inks.
  void (*AddTextCoverageRect)(Rdr_Pdev* pdev, BOOL wide, BOOL untestable, BOOL doubleByte,
                              const void* text, DWORD count, CLIPOBJ* clip, STROBJ* string);
};

// The core hands its services down (kept by address; it lives as long as
// the library).
void Draw_LendCoreServices(const Draw_CoreServices* services);
// The services the core lent.
const Draw_CoreServices& Draw_Core(void);
