/*
 * Turns a settings record and the model's device configuration into finishing marks on the paper
 * picture. The drawing functions first drop out on a missing argument or a setting that rules the
 * mark out, then choose a bitmap id from the sheet's shape, the feed code and the modes, and place
 * it against the page or sheet rectangle. Id 0 means no picture, and a masked image has its mask
 * under the next id. No state is kept between calls, and the functions need no order among
 * themselves.
 */
#include "uiproc/framework/preview_marks.h"

#include <memory>

#include "common/sheet_feed.h"
#include "uiproc/framework/loaded_config.h"
#include "uiproc/framework/preview_drawing.h"
#include "uiproc/framework/settings_normalizers.h"

namespace {

bool IsBooklet(const OEMDEV* r) {
  return r->nDuplex == 3 || r->nDuplex == 4;
}

// When true, the booklet marks take the front half from nBookletOrder; when false, as also without
// a configuration, they go by nBinding or the feed code.
bool BookletByDriver() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->BookletPrint;
}

bool FourEdgeModel() {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  return config && config->BindingEdge;
}

int FeedCode(const OEMDEV* r) {
  return Ui_GetEffectiveFeedCode(Ui_GetDeviceConfig(), r->nOrientation, r);
}

RECT Shrunk(const RECT& page) {
  return RECT{page.left + 1, page.top + 1, page.right - 1, page.bottom - 1};
}

LONG CentreX(const RECT& r) {
  return r.left + (r.right - r.left) / 2;
}
LONG CentreY(const RECT& r) {
  return r.top + (r.bottom - r.top) / 2;
}

// Corners of the shrunk page a mark is anchored to.
enum class Anchor { TopLeft, TopRight, Bottom, Right };

// Right and bottom anchors are measured back from the far edge, hence the size: area.right 99 and
// a 20-pixel image give x = 79. Right moves only x and Bottom only y. A missing image draws
// nothing.
void DrawAt(HDC dc, int image, int mask, const RECT& area, Anchor anchor) {
  SIZE size;
  if (!Prv_GetBitmapSize(image, &size)) return;
  LONG x = area.left;
  LONG y = area.top;
  if (anchor == Anchor::TopRight || anchor == Anchor::Right) x = area.right - size.cx;
  if (anchor == Anchor::Bottom) y = area.bottom - size.cy;
  Prv_DrawMaskedBitmap(dc, image, mask, x, y);
}

// A mark pair centred on the page, moved by (dx, dy).
void DrawCentred(HDC dc, int image, const RECT& page, LONG dx, LONG dy) {
  SIZE size;
  if (!Prv_GetBitmapSize(image, &size)) return;
  Prv_DrawMaskedBitmap(dc, image, image + 1, CentreX(page) - size.cx / 2 + dx,
                       CentreY(page) - size.cy / 2 + dy);
}

// Marks along the binding side of models without four edges: at the
// top-left of the shrunk page, at its top-right for right-edge binding.
Anchor BindingSide(const OEMDEV* r) {
  // Reads nBinding itself, not the code from FeedCode, so only an explicit right-edge setting
  // moves a mark to the right.
  return r->nBinding == UI_FEED_LONG_RIGHT ? Anchor::TopRight : Anchor::TopLeft;
}

// ---- binding edge ----

void DrawBookletFold(HDC dc, const OEMDEV* r, BOOL landscape, const RECT& page) {
  // bBinding and the sheet's shape select the picture. It is shifted 4 pixels from the page centre
  // towards the front half, in x on a landscape sheet and in y on a portrait one.
  const int image = landscape ? (r->bBinding ? 11023 : 11063) : (r->bBinding ? 11022 : 11062);
  LONG dx;
  LONG dy;
  if (BookletByDriver()) {
    if (landscape)
      dy = -2, dx = r->nBookletOrder == 2 ? 4 : -4;
    else
      dx = -2, dy = r->nBookletOrder == 4 ? 4 : -4;
  } else if (landscape) {
    dy = -2, dx = r->nBinding == UI_FEED_LONG_RIGHT ? 4 : -4;
  } else {
    dx = -2, dy = -4;
  }
  SIZE size;
  if (!Prv_GetBitmapSize(image, &size)) return;
  Prv_DrawAndBitmap(dc, image, CentreX(page) - size.cx / 2 + dx, CentreY(page) - size.cy / 2 + dy);
}

// Each image starts a run of four ids: image, mask, and the same pair for bBinding, so 433 covers
// 433 to 436. An odd binding code uses the picture of the even code before it, on the opposite
// side.
struct EdgeBar {
  int binding;
  int image;
  Anchor anchor;
};
constexpr EdgeBar kFourEdgeBars[] = {
    {0, 437, Anchor::TopLeft}, {1, 437, Anchor::Right},   {2, 433, Anchor::TopLeft},
    {3, 433, Anchor::Bottom},  {4, 445, Anchor::TopLeft}, {5, 445, Anchor::Right},
    {6, 441, Anchor::TopLeft}, {7, 441, Anchor::Bottom},
};

// ---- staples ----

struct StapleCase {
  int mode;
  int image;
};
// Edge staples by feed code group, on a landscape sheet and on a portrait
// one (mode 0 ends a list).
struct StapleRow {
  // Unused slots hold -1, so the feed code looked up must not be -1. A real code stands in one row
  // only, which lets the lookup stop at the first matching row.
  int feeds[3];
  StapleCase landscape[5];
  StapleCase portrait[5];
};
constexpr StapleRow kEdgeStaples[] = {
    {{0, 14, 15},
     {{1, 9988}, {3, 9988}, {2, 10004}, {5, 10004}},
     {{1, 9990}, {3, 9990}, {2, 9998}, {5, 9998}}},
    {{2, -1, -1}, {{4, 9992}}, {}},
    {{5, 16, -1},
     {{1, 9992}, {4, 9992}, {2, 10006}, {6, 10006}},
     {{1, 9994}, {4, 9994}, {2, 10000}, {6, 10000}}},
    {{6, -1, -1}, {}, {{3, 9988}}},
    {{17, -1, -1},
     {{1, 9988}, {3, 9988}, {2, 9996}, {7, 9996}, {4, 9992}},
     {{1, 9990}, {3, 9990}, {2, 10002}, {7, 10002}, {4, 9994}}},
};

// Feed 14 on a landscape sheet with mode 5 gives 10004; feed 2 on a portrait sheet meets an empty
// list and gives 0, so no staple is drawn. All five slots are scanned, as feed 17 fills them
// without a closing zero.
int EdgeStapleImage(int feed, BOOL landscape, int mode) {
  for (const StapleRow& row : kEdgeStaples) {
    if (row.feeds[0] != feed && row.feeds[1] != feed && row.feeds[2] != feed) continue;
    for (const StapleCase& c : landscape ? row.landscape : row.portrait)
      if (c.mode && c.mode == mode) return c.image;
    return 0;
  }
  return 0;
}

// Where an edge staple goes. Codes 0 and 5 outside the modes the pictures
// were made for keep to the side their picture shows (left for 0, right
// for 5).
Anchor EdgeStapleAnchor(int feed, BOOL landscape, int mode) {
  switch (feed) {
    case 16:
    case 2:
    case 5:
      return Anchor::TopRight;
    case 17:
      // On a portrait sheet mode 4 of feed 17 uses 9994, the picture of feeds 5 and 16, and so
      // takes their right-hand anchor.
      return (mode == 4 && !landscape) ? Anchor::TopRight : Anchor::TopLeft;
    default:
      return Anchor::TopLeft;
  }
}

// The staples sit 4 or 5 pixels to one side of the page centre. Without the driver's booklet, a
// landscape sheet goes by the feed code, and an unlisted code draws nothing; a portrait sheet
// keeps both flags false and always gets 10002 above the centre.
void DrawSaddleStaples(HDC dc, const OEMDEV* r, BOOL landscape, const RECT& page) {
  bool orderTwo = false;  // landscape: the right half is the front
  bool orderFour = false;
  if (BookletByDriver()) {
    orderTwo = r->nBookletOrder == 2;
    orderFour = r->nBookletOrder == 4;
  } else if (landscape) {
    const int feed = FeedCode(r);
    if (feed == UI_FEED_LONG_RIGHT)
      orderTwo = true;
    else if (feed != UI_FEED_AUTO && feed != UI_FEED_LONG_LEFT && feed != UI_FEED_TOP)
      return;
  }
  if (landscape) {
    if (orderTwo)
      DrawCentred(dc, 10006, page, 5, 0);
    else
      DrawCentred(dc, 10004, page, -4, 0);
  } else if (orderFour) {
    DrawCentred(dc, 11064, page, 0, 5);
  } else {
    DrawCentred(dc, 10002, page, 0, -4);
  }
}

void DrawCentreStaples(HDC dc, const OEMDEV* r, BOOL landscape, const RECT& area) {
  // The single picture needs centre stapling alone with a count of exactly 1; otherwise the
  // pictures of the saddle staples, 10004 and 10002, serve here too.
  const bool single = r->bCenterStapleFold && !r->bStaple && r->nCenterStapleCount == 1;
  const int image = landscape ? (single ? 10062 : 10004) : (single ? 10064 : 10002);
  SIZE size;
  if (!Prv_GetBitmapSize(image, &size)) return;
  if (landscape)
    Prv_DrawMaskedBitmap(dc, image, image + 1, area.left + (area.right - area.left - size.cx) / 2,
                         area.top);
  else
    Prv_DrawMaskedBitmap(dc, image, image + 1, area.left,
                         area.top + (area.bottom - area.top - size.cy) / 2);
}

// ---- punch ----

struct PunchCase {
  int numbers[3];
  int image;
};
struct PunchRow {
  int feeds[3];
  PunchCase landscape[4];
  PunchCase portrait[4];
};
// Two, three, four holes and a stream, per feed code group and sheet.
constexpr PunchRow kPunches[] = {
    {{10, -1, -1},
     {{{1, 6, -1}, 10008}, {{2, 9, -1}, 10012}, {{3, 12, -1}, 10016}, {{15, -1, -1}, 10054}},
     {{{1, 4, 5}, 10010}, {{2, 7, 8}, 10014}, {{3, 10, 11}, 10018}, {{13, 14, -1}, 10056}}},
    {{11, -1, -1},
     {{{1, 6, -1}, 10020}, {{2, 9, -1}, 10024}, {{3, 12, -1}, 10028}},
     {{{1, 4, 5}, 10022}, {{2, 7, 8}, 10026}, {{3, 10, 11}, 10030}}},
    {{14, 15, 16},
     {{{1, 4, 5}, 10022}, {{2, 7, 8}, 10026}, {{3, 10, 11}, 10030}, {{13, 14, -1}, 10060}},
     {{{1, 4, 5}, 10010}, {{2, 7, 8}, 10014}, {{3, 10, 11}, 10018}, {{13, 14, -1}, 10056}}},
    {{17, -1, -1},
     {{{1, 6, -1}, 10008}, {{2, 9, -1}, 10012}, {{3, 12, -1}, 10016}, {{15, -1, -1}, 10054}},
     {{{1, 6, -1}, 10020}, {{2, 9, -1}, 10024}, {{3, 12, -1}, 10028}, {{15, -1, -1}, 10058}}},
};

// Searches like EdgeStapleImage, with up to three numbers to an entry: feed 14, portrait, number 7
// gives 10014. Feed 11 has no entry for 13 to 15, so these give 0.
int PunchImage(int feed, BOOL landscape, int number) {
  for (const PunchRow& row : kPunches) {
    if (row.feeds[0] != feed && row.feeds[1] != feed && row.feeds[2] != feed) continue;
    for (const PunchCase& c : landscape ? row.landscape : row.portrait)
      if (c.image && (c.numbers[0] == number || c.numbers[1] == number || c.numbers[2] == number))
        return c.image;
    return 0;
  }
  return 0;
}

// The finishing marks that stand aside for perfect binding.
bool EdgeFinishingShown(const OEMDEV* r) {
  // Asked by the binding edge, punch, staple and ring marks; creases, the two-sided strip and the
  // booklet marks do not look at bMusenToji.
  return !r->bMusenToji;
}

}  // namespace

void Prv_DrawBookletHalfMarker(HDC dc, const OEMDEV* r, BOOL landscape, const RECT* sheet) {
  if (!dc || !r || !sheet || !IsBooklet(r)) return;
  const RECT& s = *sheet;
  bool second;  // the marker over the second half (right or lower)
  if (BookletByDriver())
    second = landscape ? r->nBookletOrder == 2 : r->nBookletOrder == 4;
  else
    second = landscape && r->nBinding == UI_FEED_LONG_RIGHT;
  if (landscape) {
    if (second)
      Prv_DrawMaskedBitmap(dc, 11014, 11015, CentreX(s) - 3, s.top - 2);
    else
      Prv_DrawMaskedBitmap(dc, 11012, 11013, s.left, s.top - 2);
  } else if (second) {
    Prv_DrawMaskedBitmap(dc, 11052, 11053, s.left - 2, CentreY(s) - 3);
  } else {
    Prv_DrawMaskedBitmap(dc, 11016, 11017, s.left - 2, s.top);
  }
}

void Prv_DrawBindingEdge(HDC dc, const OEMDEV* r, BOOL landscape, const RECT* page) {
  if (!dc || !r || !page || !EdgeFinishingShown(r)) return;
  if (IsBooklet(r)) {
    DrawBookletFold(dc, r, landscape, *page);
    return;
  }
  const int bound = r->bBinding ? 2 : 0;
  const RECT area = Shrunk(*page);
  if (FourEdgeModel()) {
    int image = 0;
    Anchor anchor = Anchor::TopLeft;
    for (const EdgeBar& bar : kFourEdgeBars)
      if (bar.binding == r->nBinding) image = bar.image, anchor = bar.anchor;
    // Codes 10 and 11 are not in the table, so the anchor is still the top-left corner. Their
    // picture follows the sheet's shape, just as Prv_GetDuplexEdgeCode turns 10 into code 2 or 0
    // and 11 into 4 or 6.
    if (r->nBinding == 10) image = landscape ? 433 : 437;
    if (r->nBinding == 11) image = landscape ? 445 : 441;
    // Tested before bound is added, because an unknown binding code leaves 0 and 0 + 2 would pass
    // for a picture id.
    if (image) DrawAt(dc, image + bound, image + bound + 1, area, anchor);
    return;
  }
  int image = 0;
  switch (FeedCode(r)) {
    case UI_FEED_AUTO:
    case UI_FEED_LONG_LEFT:
    case UI_FEED_LONG_RIGHT:
      image = landscape ? 445 : 437;
      break;
    case UI_FEED_TOP:
      image = landscape ? 433 : 441;
      break;
    default:
      return;
  }
  DrawAt(dc, image + bound, image + bound + 1, area, BindingSide(r));
}

void Prv_DrawPunchMark(HDC dc, const OEMDEV* r, BOOL landscape, const RECT* page) {
  if (!dc || !r || !page || !r->bPunch || IsBooklet(r) || FourEdgeModel() || !EdgeFinishingShown(r))
    return;
  // The replacement position is worked out on a copy: the picture never
  // changes the settings it shows.
  auto copy = std::make_unique<OEMDEV>(*r);
  // Only the punch number is taken from the copy; the feed code below still comes from r.
  Ui_AdjustPunchPosition(copy.get());
  const int image = PunchImage(FeedCode(r), landscape, copy->nPunchNum);
  if (image) DrawAt(dc, image, image + 1, Shrunk(*page), BindingSide(r));
}

void Prv_DrawStapleMark(HDC dc, const OEMDEV* r, BOOL landscape, const RECT* page) {
  if (!dc || !r || !page || !(r->bStaple || r->bCenterStapleFold) || !EdgeFinishingShown(r)) return;
  if (IsBooklet(r)) {
    DrawSaddleStaples(dc, r, landscape, *page);
    return;
  }
  const RECT area = Shrunk(*page);
  // The opening check ensures one of the two flags, so the first test comes down to bStaple.
  // bStaple with mode 2 is an edge staple and with mode 8 a centre one; bCenterStapleFold alone is
  // a centre one in any mode.
  if ((r->bStaple || !r->bCenterStapleFold) && r->nStapleMode != 8) {
    const int feed = FeedCode(r);
    const int image = EdgeStapleImage(feed, landscape, r->nStapleMode);
    if (image)
      DrawAt(dc, image, image + 1, area, EdgeStapleAnchor(feed, landscape, r->nStapleMode));
    return;
  }
  DrawCentreStaples(dc, r, landscape, area);
}

void Prv_DrawRingBinding(HDC dc, const OEMDEV* r, BOOL landscape, const RECT* page) {
  if (!dc || !r || !page || !r->bRingBinding || IsBooklet(r) || FourEdgeModel() ||
      !EdgeFinishingShown(r))
    return;
  int image = 0;
  const int feed = FeedCode(r);
  // Rings have pictures for three cases: left (or auto) and right edge on a portrait sheet, top
  // edge on a landscape one. Elsewhere image stays 0.
  if ((feed == UI_FEED_AUTO || feed == UI_FEED_LONG_LEFT) && !landscape) image = 11313;
  if (feed == UI_FEED_LONG_RIGHT && !landscape) image = 11315;
  if (feed == UI_FEED_TOP && landscape) image = 11317;
  if (image) DrawAt(dc, image, image + 1, Shrunk(*page), BindingSide(r));
}

void Prv_DrawCreaseMarks(HDC dc, const OEMDEV* r, BOOL landscape, const RECT* page) {
  const Cfg_DeviceConfig* config = Ui_GetDeviceConfig();
  if (!dc || !r || !page || !config || !config->Crease || !r->bCrease) return;
  const int image = landscape ? 11330 : 11332;
  SIZE size;
  if (!Prv_GetBitmapSize(image, &size)) return;
  int creases = 1;
  if (r->nCreasePos >= 1 && r->nCreasePos <= 3) creases = r->nCreasePos + 1;
  const int parts = creases + 1;
  const RECT area = Shrunk(*page);
  // Each crease is centred on the border between two equal parts. nCreasePos 1 means 2 creases and
  // 3 parts: over 98 pixels a part is 98 / 3 = 32, so they stand at 32 and 64, and the 2 spare
  // pixels fall into the last part.
  for (int k = 1; k <= creases; ++k) {
    if (landscape)
      Prv_DrawMaskedBitmap(dc, image, image + 1,
                           area.left + k * ((area.right - area.left) / parts) - size.cx / 2,
                           area.top);
    else
      Prv_DrawMaskedBitmap(dc, image, image + 1, area.left,
                           area.top + k * ((area.bottom - area.top) / parts) - size.cy / 2);
  }
}

// Brings booklet order, binding code and feed code down to the one numbering that indexes the
// strips; an unlisted booklet order falls back to the binding code.
int Prv_GetDuplexEdgeCode(const OEMDEV* r, BOOL landscape) {
  if (!r) return -1;
  if (IsBooklet(r) && BookletByDriver()) {
    switch (r->nBookletOrder) {
      case 1:
        return landscape ? 4 : 0;  // as binding code 15
      case 2:
        return landscape ? 5 : 1;  // as 16
      case 3:
        return landscape ? 2 : 6;  // as 17
      case 4:
        return landscape ? 3 : 7;
      default:
        break;
    }
  }
  int g = r->nBinding;
  if (g == UI_FEED_AUTO) g = FeedCode(r);
  switch (g) {
    case 10:
      return landscape ? 2 : 0;
    case 11:
      return landscape ? 4 : 6;
    case UI_FEED_LONG_LEFT:
      return landscape ? 4 : 0;
    case UI_FEED_LONG_RIGHT:
      return landscape ? 5 : 1;
    case UI_FEED_TOP:
      return landscape ? 2 : 6;
    default:
      // A binding that matches no case goes out as stored; the caller draws nothing for a value
      // outside 0 to 7.
      return r->nBinding;
  }
}

void Prv_DrawDuplexEdge(HDC dc, const OEMDEV* r, BOOL landscape, const RECT* page) {
  if (!dc || !r || !page || r->nDuplex < 2 || r->nDuplex > 4) return;
  struct Strip {
    int image;
    bool right;   // x from the page's right edge
    bool bottom;  // y from the page's bottom edge
    LONG top;     // offset from the page's top otherwise
  };
  static constexpr Strip kStrips[] = {
      {11008, true, false, -2},  {11006, false, false, -2}, {11004, false, true, 0},
      {11048, false, false, -4}, {11002, true, false, -2},  {11000, false, false, -2},
      {11010, false, true, 0},   {11050, false, false, -4},
  };
  // The strip lies on the side away from the edge the code names: 0, the left edge of a portrait
  // sheet, takes 11008 at the page's right; 2, the top edge of a landscape one, takes 11004 at the
  // bottom.
  const int code = Prv_GetDuplexEdgeCode(r, landscape);
  if (code < 0 || code > 7) return;
  const Strip& s = kStrips[code];
  SIZE size;
  if (!Prv_GetBitmapSize(s.image, &size)) return;
  const RECT& p = *page;
  // The strip overhangs the page, by 6 pixels at the right or bottom and by 2 at the left: a page
  // ending at 100 and a 20-pixel image give x = 86.
  const LONG x = s.right ? p.right - size.cx + 6 : p.left - 2;
  const LONG y = s.bottom ? p.bottom - size.cy + 6 : p.top + s.top;
  Prv_DrawMaskedBitmap(dc, s.image, s.image + 1, x, y);
}

void Prv_DrawBookletIndicator(HDC dc, const OEMDEV* r, BOOL landscape, const RECT* sheet) {
  if (!dc || !r || !sheet || !IsBooklet(r)) return;
  int column = 0;
  // The combination is tested first, since either single flag would match it as well.
  if ((r->bStaple && r->bFolding) || r->bCenterStapleFold)
    column = 3;
  else if (r->bStaple)
    column = 1;
  else if (r->bFolding)
    column = 2;
  // Rows 0 and 1 are landscape with the first or second half in front, 2 and 3 the same for
  // portrait. Landscape with booklet order 2 and bStaple alone is row 1, column 1: 11042.
  int row;
  if (BookletByDriver())
    row = landscape ? (r->nBookletOrder == 2 ? 1 : 0) : (r->nBookletOrder == 4 ? 3 : 2);
  else
    row = landscape ? (r->nBinding == UI_FEED_LONG_RIGHT ? 1 : 0) : 2;
  static constexpr int kIcons[4][4] = {{11032, 11034, 11036, 11038},
                                       {11040, 11042, 11044, 11046},
                                       {11024, 11026, 11028, 11030},
                                       {11054, 11056, 11058, 11060}};
  const int image = kIcons[row][column];
  Prv_DrawMaskedBitmap(dc, image, image + 1, 5, sheet->top);
}
