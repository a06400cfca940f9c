// Stand-ins of the drawing side: ordinary definitions of the functions the
// rendering core calls whose bodies are not written yet. Each goes in the
// commit that builds it (the tree test StandIns fails while a stand-in and
// its real definition both exist).
//
// - Draw_TextOutCore: text is not drawn.
// - Draw_ComposeOverlayPage: no copy-protect pattern is built (tile size
//   stays 0, so no page is tiled).
#include "common/devmode_records.h"
#include "render/draw/draw_entries.h"

BOOL Draw_TextOutCore(SURFOBJ* target, STROBJ* string, FONTOBJ* font, CLIPOBJ* clip,
                      RECTL* extraRects, RECTL* opaqueRect, BRUSHOBJ* foreBrush,
                      BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix) {
  (void)target;
  (void)string;
  (void)font;
  (void)clip;
  (void)extraRects;
  (void)opaqueRect;
  (void)foreBrush;
  (void)opaqueBrush;
  (void)brushOrigin;
  (void)mix;
  return TRUE;
}

int Draw_ComposeOverlayPage(Rdr_Pdev* pdev, OEMDEV* privateSettings) {
  (void)pdev;
  (void)privateSettings;
  return 0;
}
