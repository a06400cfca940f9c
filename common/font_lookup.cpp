/*
 * Asks GDI to enumerate the fonts of one face and keeps the first TrueType one that fits. A
 * FaceQuery on the lookup's stack carries the wanted face and flag into the callback through
 * lParam, and the found LOGFONTW back out. A second enumeration, with the italic test off, runs
 * only when the first found nothing.
 */
#include "common/font_lookup.h"

#include <cstring>

namespace {

struct FaceQuery {
  const WCHAR* face;
  bool matchItalic;  // the first pass also asks for the italic flag
  BYTE italic;
  bool found;
  LOGFONTW font;
};

// Compares exactly, case included; names that fill all LF_FACESIZE units without a NUL still end
// the loop.
bool SameFace(const WCHAR* a, const WCHAR* b) {
  for (int i = 0; i < LF_FACESIZE; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == 0) return true;
  }
  return true;
}

}  // namespace

// The enumeration callback: takes the first TrueType face that the query
// accepts and stops.
int CALLBACK UiKit_FontMatchProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD type,
                                 LPARAM lParam) {
  auto* query = reinterpret_cast<FaceQuery*>(lParam);
  if (!(type & TRUETYPE_FONTTYPE) || !SameFace(font->lfFaceName, query->face)) return 1;
  if (query->matchItalic && (font->lfItalic != 0) != (query->italic != 0)) return 1;
  query->font = *font;
  query->found = true;
  return 0;
}

int UiKit_FindFontByFace(HDC dc, int, LPCWSTR face, BOOL italic, LOGFONTW* font) {
  if (!dc || !face || !font) return 0;
  WCHAR name[LF_FACESIZE] = {};
  // Copies at most 31 units, so the zeroed last one stays as the terminator.
  for (int i = 0; i < LF_FACESIZE - 1 && face[i] != 0; ++i) name[i] = face[i];
  LOGFONTW asked{};
  asked.lfCharSet = DEFAULT_CHARSET;
  std::memcpy(asked.lfFaceName, name, sizeof name);
  FaceQuery query{name, true, static_cast<BYTE>(italic ? 1 : 0), false, {}};
  EnumFontFamiliesExW(dc, &asked, UiKit_FontMatchProc, reinterpret_cast<LPARAM>(&query), 0);
  if (!query.found) {
    query.matchItalic = false;
    EnumFontFamiliesExW(dc, &asked, UiKit_FontMatchProc, reinterpret_cast<LPARAM>(&query), 0);
  }
  if (!query.found) return 0;
  *font = query.font;
  font->lfItalic = italic ? 1 : 0;
  font->lfWidth = 0;
  font->lfWeight = 0;
  return 1;
}
