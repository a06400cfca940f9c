// The standard pages that give items to My Tab, in My Tab's order.
#include <iterator>

#include "uiproc/pages/basics_page.h"
#include "uiproc/pages/layout/layout_page.h"
#include "uiproc/pages/mytab_page.h"
#include "uiproc/pages/page_procs.h"

namespace {

// Ties each group id to the page procedure that My Tab runs for it. Position carries meaning: 205
// stands before 203 and 204, so an index cannot be worked out from an id.
const Tab_MyTabPageRow kPageRows[] = {
    {200, Prc_DocPaper1Proc, nullptr, Tab_BasicsDesc},
    {201, Prc_DocPaper2Proc, nullptr, Tab_LayoutDesc},
    {202, Prc_DocFinishingProc_T2, nullptr, nullptr},
    {205, Prc_DocQualityMonoProc, nullptr, nullptr},
    {203, Prc_DocCoverPageProc_T3, nullptr, nullptr},
    {204, Prc_DocWOProc, nullptr, nullptr},
    {206, Prc_DocOtherProc, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr},
};
// The extra row is the zero row that ends the table.
static_assert(std::size(kPageRows) == TAB_MYTAB_PAGE_COUNT + 1);

}  // namespace

const Tab_MyTabPageRow* Tab_GetMyTabPageRows(void) {
  return kPageRows;
}
