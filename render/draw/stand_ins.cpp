// Stand-ins of the drawing side: ordinary definitions of the functions the
// rendering core calls whose bodies are not written yet. Each goes in the
// commit that builds it (the tree test StandIns fails while a stand-in and
// its real definition both exist).
//
// - Draw_ComposeOverlayPage: no copy-protect pattern is built (tile size
//   stays 0, so no page is tiled).
#include "common/devmode_records.h"
#include "render/draw/draw_entries.h"

int Draw_ComposeOverlayPage(Rdr_Pdev* pdev, OEMDEV* privateSettings) {
  (void)pdev;
  (void)privateSettings;
  return 0;
}
