// The engine's fonts: faces from the machine's font files through FreeType.
// A logical font is realised as a FONTOBJ with its IFIMETRICS (from the
// head, hhea, OS/2 and post tables), its notional-to-device transform, and
// glyphs on demand (1-bit GLYPHBITS, 28.4 outline paths, advances); strings
// become STROBJs placed along the advances; EngTextOut draws their glyph
// bitmaps. Glyph handles of these fonts are glyph indexes.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "platform/engine_control.h"
#include "platform/engine_internal.h"
#include "platform/win_base.h"

using eng::Enter;

namespace {

// FreeType objects are not thread-safe; one lock covers them all.
std::recursive_mutex& FtMutex() {
  static std::recursive_mutex m;
  return m;
}

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    return lib;
  }();
  return library;
}

// ---- catalogue of faces ----

struct FaceEntry {
  std::string path;
  FT_Long index = 0;
  std::string family;
  std::string style;
  int weight = 400;
  bool italic = false;
  bool condensed = false;
  bool fixed = false;  // every glyph of one width
  bool serif = false;  // a serif design (by its PANOSE serif style)
};

// A face of the catalogue opened to ask which characters it has.
struct CoverageFace {
  FT_Face face = nullptr;  // null when the file no longer opens
};

struct Catalogue {
  bool scanned = false;
  std::vector<FaceEntry> faces;
  // Changes with every change of the faces; the families below were
  // described for the generation they carry.
  ULONGLONG generation = 1;
  ULONGLONG familiesGeneration = 0;
  std::vector<FNT_FAMILYINFO> families;
  // For the characters a font lacks: the faces opened to look them up, and
  // the face found for each character and kind of design (-1: none has
  // it), for the generation they carry.
  ULONGLONG linkedGeneration = 0;
  std::map<size_t, CoverageFace> coverage;
  std::map<std::pair<char32_t, int>, int> linked;
};
Catalogue& Faces() {
  static Catalogue catalogue;
  return catalogue;
}

std::string Lower(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

// A face opened for the scan reads the file through pread: FreeType takes
// only the few tables it describes a face by, and no mapping of the whole
// file is made and torn down again for each of the folder's files.
unsigned long ReadScanStream(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                             unsigned long count) {
  const int fd = static_cast<int>(stream->descriptor.value);
  if (count == 0) return 0;  // a seek: nothing to read
  size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<unsigned long>(done);
}

void CloseScanStream(FT_Stream) {}

void AddFile(const std::string& path) {
  FT_Library lib = Library();
  if (!lib) return;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size <= 0) {
    close(fd);
    return;
  }
  FT_StreamRec stream{};
  stream.size = static_cast<unsigned long>(info.st_size);
  stream.descriptor.value = fd;
  stream.read = ReadScanStream;
  stream.close = CloseScanStream;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &stream;
  FT_Face face = nullptr;
  FT_Long count = 1;
  for (FT_Long i = 0; i < count; ++i) {
    if (FT_Open_Face(lib, &args, i, &face) != 0) {
      if (i == 0) break;
      continue;
    }
    if (i == 0) count = face->num_faces;
    if (FT_IS_SFNT(face) && FT_IS_SCALABLE(face) && face->family_name) {
      FaceEntry e;
      e.path = path;
      e.index = i;
      e.family = face->family_name;
      e.style = face->style_name ? face->style_name : "";
      auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      e.weight = os2 ? os2->usWeightClass : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400);
      e.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
      e.condensed =
          (os2 && os2->usWidthClass != 5) || Lower(e.style).find("condensed") != std::string::npos;
      e.fixed = FT_IS_FIXED_WIDTH(face);
      e.serif = os2 && os2->panose[1] >= 2 && os2->panose[1] <= 10;
      Faces().faces.push_back(e);
    }
    FT_Done_Face(face);
  }
  close(fd);
}

void ScanFolder(const std::string& folder, int depth) {
  if (depth > 6) return;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> entries;
  while (dirent* d = readdir(dir)) {
    if (d->d_name[0] == '.') continue;
    entries.push_back(folder + "/" + d->d_name);
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end());
  for (const auto& path : entries) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      ScanFolder(path, depth + 1);
    } else {
      std::string ext = Lower(path.substr(path.size() > 4 ? path.size() - 4 : 0));
      if (ext == ".ttf" || ext == ".ttc" || ext == ".otf") AddFile(path);
    }
  }
}

void EnsureScanned() {
  if (Faces().scanned) return;
  Faces().scanned = true;
  ScanFolder("/usr/share/fonts", 0);
  ScanFolder("/usr/local/share/fonts", 0);
  ++Faces().generation;
}

// Face names the documents and the driver's settings use, mapped to the
// families of the machine.
struct Alias {
  const char16_t* name;
  const char* family;
};
const Alias kAliases[] = {
    {u"Arial", "DejaVu Sans"},
    {u"Helvetica", "DejaVu Sans"},
    {u"Microsoft Sans Serif", "DejaVu Sans"},
    {u"MS Sans Serif", "DejaVu Sans"},
    {u"Tahoma", "DejaVu Sans"},
    {u"Verdana", "DejaVu Sans"},
    {u"Segoe UI", "DejaVu Sans"},
    {u"Times New Roman", "DejaVu Serif"},
    {u"Times", "DejaVu Serif"},
    {u"Century", "DejaVu Serif"},
    {u"MS Serif", "DejaVu Serif"},
    {u"Courier New", "DejaVu Sans Mono"},
    {u"Courier", "DejaVu Sans Mono"},
    {u"Lucida Console", "DejaVu Sans Mono"},
    {u"MS Gothic", "IPAGothic"},
    {u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", "IPAGothic"},
    {u"MS UI Gothic", "IPAGothic"},
    {u"MS PGothic", "IPAPGothic"},
    {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", "IPAPGothic"},
    {u"MS Mincho", "IPAMincho"},
    {u"\uFF2D\uFF33 \u660E\u671D", "IPAMincho"},
    {u"MS PMincho", "IPAPMincho"},
};

// The best face of a family for a weight and slant; -1 when the family is
// not there.
int PickFace(const std::string& family, int weight, bool italic) {
  int best = -1;
  int bestScore = 1 << 30;
  const auto& faces = Faces().faces;
  for (size_t i = 0; i < faces.size(); ++i) {
    if (Lower(faces[i].family) != Lower(family)) continue;
    int score = std::abs(faces[i].weight - weight) + (faces[i].italic != italic ? 1000 : 0) +
                (faces[i].condensed ? 500 : 0);
    if (score < bestScore) {
      bestScore = score;
      best = (int)i;
    }
  }
  return best;
}

// ---- faces for the characters a font lacks ----

// Whether face `index` of the catalogue has a glyph for `ch`; the face is
// opened the first time it is asked and kept for the generation.
bool FaceHas(size_t index, char32_t ch) {
  Catalogue& catalogue = Faces();
  auto found = catalogue.coverage.find(index);
  if (found == catalogue.coverage.end()) {
    CoverageFace opened;
    const FaceEntry& entry = catalogue.faces[index];
    if (FT_New_Face(Library(), entry.path.c_str(), entry.index, &opened.face) == 0)
      FT_Select_Charmap(opened.face, FT_ENCODING_UNICODE);
    else
      opened.face = nullptr;
    found = catalogue.coverage.emplace(index, opened).first;
  }
  return found->second.face && FT_Get_Char_Index(found->second.face, ch) != 0;
}

// The face of another family that has `ch`, for text in a face of the
// family, pitch and design given: the upright regular face of each family,
// those of the same pitch and then of the same design first, in the
// catalogue's order. -1 when no face has it.
int LinkedFace(const std::string& family, bool fixed, bool serif, char32_t ch) {
  Catalogue& catalogue = Faces();
  if (catalogue.linkedGeneration != catalogue.generation) {
    for (auto& [index, opened] : catalogue.coverage)
      if (opened.face) FT_Done_Face(opened.face);
    catalogue.coverage.clear();
    catalogue.linked.clear();
    catalogue.linkedGeneration = catalogue.generation;
  }
  const int kind = (fixed ? 2 : 0) | (serif ? 1 : 0);
  const auto key = std::make_pair(ch, kind);
  if (auto known = catalogue.linked.find(key); known != catalogue.linked.end())
    return known->second;
  // Each family once, by the face a plain request picks, ranked by how far
  // its pitch and design are from the font's.
  std::vector<std::pair<int, int>> candidates;  // rank, face
  std::vector<std::string> seen{Lower(family)};
  for (const FaceEntry& face : catalogue.faces) {
    const std::string name = Lower(face.family);
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    const int pick = PickFace(face.family, FW_NORMAL, false);
    if (pick < 0) continue;
    const FaceEntry& picked = catalogue.faces[(size_t)pick];
    const int rank = (picked.fixed != fixed ? 2 : 0) + (picked.serif != serif ? 1 : 0);
    candidates.emplace_back(rank, pick);
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  int answer = -1;
  for (const auto& [rank, face] : candidates)
    if (FaceHas((size_t)face, ch)) {
      answer = face;
      break;
    }
  catalogue.linked.emplace(key, answer);
  return answer;
}

// ---- realised fonts ----

struct Glyph {
  GLYPHDATA data{};
  GLYPHDEF bitsDef{};
  GLYPHDEF pathDef{};
  std::vector<ULONG> bits;  // GLYPHBITS, ULONG-aligned
  PATHOBJ* outline = nullptr;
  bool loaded = false;
  bool haveBits = false;
};

// The bytes of a font file, read whole into pages of their own, which go
// back to the system with the last font made from them. (A mapping of the
// file would spare the copy, but a file cut short by another program while
// a job uses it would then kill the process on the next touch of a page
// past its end.)
struct FontFileBytes {
  BYTE* data = nullptr;
  size_t size = 0;    // the bytes read
  size_t mapped = 0;  // the mapping's length
  FontFileBytes() = default;
  FontFileBytes(const FontFileBytes&) = delete;
  FontFileBytes& operator=(const FontFileBytes&) = delete;
  ~FontFileBytes() {
    if (data != nullptr) munmap(data, mapped);
  }
};

struct Font {
  FONTOBJ fo{};
  FaceEntry entry;
  FT_Face face = nullptr;
  double emPixels = 0;
  XFORML matrix{};
  XFORMOBJ* xform = nullptr;
  bool simBold = false;
  bool simItalic = false;
  BYTE charSet = 0;
  std::vector<ULONG> ifi;  // IFIMETRICS and its names, ULONG-aligned
  std::map<HGLYPH, Glyph> glyphs;
  std::shared_ptr<const FontFileBytes> file;  // the face's file, shared
  bool fileRead = false;
  LONG ascentPixels = 0;
  LONG descentPixels = 0;
  // What made the font (the request, the resolution and the catalogue's
  // generation) and its FONTOBJ as made, for handing it out again.
  std::string request;
  FONTOBJ made{};
};

eng::Registry<FONTOBJ, Font>& Fonts() {
  static eng::Registry<FONTOBJ, Font> registry;
  return registry;
}
std::atomic<ULONG> g_fontUniq{1};

void DestroyFont(Font* f) {
  for (auto& [hg, g] : f->glyphs)
    if (g.outline) eng::DeletePath(g.outline);
  Eng_DeleteXform(f->xform);
  FT_Done_Face(f->face);
  delete f;
}

// Fonts deleted lately, kept whole with the glyphs they loaded: a caller
// that makes and deletes the same font for each drawing would otherwise
// open and size the face and load its glyphs again every time. A request
// of the same font, at the same resolution and with the same catalogue,
// takes one back under a number of its own. Guarded by FtMutex.
constexpr size_t kKeptFonts = 8;
std::deque<Font*>& KeptFonts() {
  static auto* kept = new std::deque<Font*>;
  return *kept;
}

std::string FontRequest(const LOGFONTW* lf, ULONG dpi, ULONGLONG generation) {
  std::string request(reinterpret_cast<const char*>(lf), sizeof *lf);
  request.append(reinterpret_cast<const char*>(&dpi), sizeof dpi);
  request.append(reinterpret_cast<const char*>(&generation), sizeof generation);
  return request;
}

void PutName(std::vector<ULONG>& block, size_t& used, PTRDIFF* field, const std::u16string& name) {
  *field = (PTRDIFF)used;
  size_t bytes = (name.size() + 1) * 2;
  size_t needed = (used + bytes + 3) / 4;
  if (block.size() < needed) block.resize(needed, 0);
  memcpy(reinterpret_cast<BYTE*>(block.data()) + used, name.c_str(), bytes);
  used = needed * 4;
}

void BuildMetrics(Font* f, ULONG dpi) {
  FT_Face face = f->face;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));

  std::u16string family = plat::ToU16(f->entry.family);
  std::u16string style = plat::ToU16(f->entry.style);
  std::u16string faceName = family;
  if (!style.empty() && style != u"Regular" && style != u"Book") faceName += u" " + style;

  f->ifi.assign((sizeof(IFIMETRICS) + 3) / 4, 0);
  size_t used = sizeof(IFIMETRICS);
  PTRDIFF offsets[4];
  PutName(f->ifi, used, &offsets[0], family);
  PutName(f->ifi, used, &offsets[1], style);
  PutName(f->ifi, used, &offsets[2], faceName);
  PutName(f->ifi, used, &offsets[3], faceName);
  auto* m = reinterpret_cast<IFIMETRICS*>(f->ifi.data());
  m->cjThis = (ULONG)used;
  m->dpwszFamilyName = offsets[0];
  m->dpwszStyleName = offsets[1];
  m->dpwszFaceName = offsets[2];
  m->dpwszUniqueName = offsets[3];
  m->jWinCharSet = f->charSet;
  bool fixed = FT_IS_FIXED_WIDTH(face);
  BYTE familyBits = FF_SWISS;
  if (os2) {
    BYTE serif = os2->panose[1];
    if (fixed)
      familyBits = FF_MODERN;
    else if (serif >= 2 && serif <= 10)
      familyBits = FF_ROMAN;
  }
  m->jWinPitchAndFamily = (BYTE)((fixed ? FIXED_PITCH : VARIABLE_PITCH) | familyBits);
  m->usWinWeight = (USHORT)(f->simBold ? FW_BOLD : f->entry.weight);
  m->flInfo = FM_INFO_TECH_TRUETYPE | FM_INFO_ARB_XFORMS | FM_INFO_1BPP | FM_INFO_RETURNS_OUTLINES |
              FM_INFO_RETURNS_BITMAPS | FM_INFO_RIGHT_HANDED | (fixed ? FM_INFO_CONSTANT_WIDTH : 0);
  USHORT sel = 0;
  if (f->entry.italic || f->simItalic) sel |= FM_SEL_ITALIC;
  if (f->entry.weight >= 600 || f->simBold) sel |= FM_SEL_BOLD;
  m->fsSelection = sel ? sel : FM_SEL_REGULAR;
  m->fsType = os2 ? (USHORT)(os2->fsType & 0x000E) : 0;
  m->fwdUnitsPerEm = (FWORD)face->units_per_EM;
  m->fwdLowestPPEm = head ? (FWORD)head->Lowest_Rec_PPEM : 0;
  m->fwdWinAscender = os2 ? (FWORD)os2->usWinAscent : (FWORD)face->ascender;
  m->fwdWinDescender = os2 ? (FWORD)os2->usWinDescent : (FWORD)-face->descender;
  m->fwdMacAscender = hhea ? hhea->Ascender : face->ascender;
  m->fwdMacDescender = hhea ? hhea->Descender : face->descender;
  m->fwdMacLineGap = hhea ? hhea->Line_Gap : 0;
  m->fwdTypoAscender = os2 ? os2->sTypoAscender : face->ascender;
  m->fwdTypoDescender = os2 ? os2->sTypoDescender : face->descender;
  m->fwdTypoLineGap = os2 ? os2->sTypoLineGap : 0;
  m->fwdAveCharWidth = os2 ? os2->xAvgCharWidth : (FWORD)(face->max_advance_width / 2);
  m->fwdMaxCharInc = (FWORD)face->max_advance_width;
  m->fwdCapHeight = (os2 && os2->version >= 2) ? os2->sCapHeight : (FWORD)(face->ascender * 7 / 10);
  m->fwdXHeight = (os2 && os2->version >= 2) ? os2->sxHeight : (FWORD)(face->ascender / 2);
  if (os2) {
    m->fwdSubscriptXSize = os2->ySubscriptXSize;
    m->fwdSubscriptYSize = os2->ySubscriptYSize;
    m->fwdSubscriptXOffset = os2->ySubscriptXOffset;
    m->fwdSubscriptYOffset = os2->ySubscriptYOffset;
    m->fwdSuperscriptXSize = os2->ySuperscriptXSize;
    m->fwdSuperscriptYSize = os2->ySuperscriptYSize;
    m->fwdSuperscriptXOffset = os2->ySuperscriptXOffset;
    m->fwdSuperscriptYOffset = os2->ySuperscriptYOffset;
    m->fwdStrikeoutSize = os2->yStrikeoutSize;
    m->fwdStrikeoutPosition = os2->yStrikeoutPosition;
    memcpy(m->achVendId, os2->achVendID, 4);
    memcpy(&m->panose, os2->panose, sizeof(PANOSE));
  }
  m->fwdUnderscoreSize = post ? post->underlineThickness : (FWORD)(face->units_per_EM / 20);
  m->fwdUnderscorePosition = post ? post->underlinePosition : (FWORD)(-face->units_per_EM / 10);
  if (post) m->lItalicAngle = (LONG)(post->italicAngle / 6554);  // tenths of a degree from 16.16
  USHORT first = os2 ? os2->usFirstCharIndex : 0x20;
  USHORT last = os2 ? os2->usLastCharIndex : 0xFF;
  m->wcFirstChar = first;
  m->wcLastChar = last;
  m->wcDefaultChar =
      (os2 && os2->version >= 2 && os2->usDefaultChar) ? os2->usDefaultChar : (WCHAR)0x25A1;
  m->wcBreakChar = (os2 && os2->version >= 2 && os2->usBreakChar) ? os2->usBreakChar : (WCHAR)0x20;
  m->chFirstChar = (BYTE)std::min<USHORT>(first, 0xFF);
  m->chLastChar = (BYTE)std::min<USHORT>(last, 0xFF);
  m->chDefaultChar = (BYTE)(m->chFirstChar > 0 ? m->chFirstChar - 1 : 0x1F);
  m->chBreakChar = 0x20;
  m->ptlBaseline = POINTL{1, 0};
  m->ptlAspect = POINTL{(LONG)dpi, (LONG)dpi};
  m->ptlCaret = POINTL{0, 1};
  if (hhea && hhea->caret_Slope_Rise != 0)
    m->ptlCaret = POINTL{hhea->caret_Slope_Run, hhea->caret_Slope_Rise};
  m->rclFontBox = RECTL{(LONG)face->bbox.xMin, (LONG)face->bbox.yMax, (LONG)face->bbox.xMax,
                        (LONG)face->bbox.yMin};
}

// The transform of the realised font in FreeType's y-up space: turned by
// the escapement, widened by the width ratio, slanted for a simulated
// italic.
void SetTransform(Font* f, double angle, double widthRatio) {
  double c = std::cos(angle), s = std::sin(angle);
  double shear = f->simItalic ? 0.2 : 0.0;
  // [c -s; s c] * [w shear; 0 1]
  double xx = c * widthRatio, xy = c * shear - s, yx = s * widthRatio, yy = s * shear + c;
  FT_Matrix m;
  m.xx = (FT_Fixed)std::lround(xx * 65536);
  m.xy = (FT_Fixed)std::lround(xy * 65536);
  m.yx = (FT_Fixed)std::lround(yx * 65536);
  m.yy = (FT_Fixed)std::lround(yy * 65536);
  FT_Set_Transform(f->face, &m, nullptr);
  // The notional-to-device transform: font units to device pixels, device
  // y pointing down. A simulated italic is not part of it: the font says
  // FO_SIM_ITALIC, and a driver that draws the text itself slants it.
  double k = f->emPixels / f->face->units_per_EM;
  f->matrix.eM11 = (FLOATL)(k * xx);
  f->matrix.eM12 = (FLOATL)(-k * yx);
  f->matrix.eM21 = (FLOATL)(k * s);
  f->matrix.eM22 = (FLOATL)(k * c);
}

Font* FontOf(FONTOBJ* fo) {
  return fo ? Fonts().Find(fo) : nullptr;
}

FIX ToFix(FT_Pos v26) {
  return (FIX)((v26 >= 0 ? v26 + 2 : v26 - 2) / 4);
}

struct OutlineBuilder {
  PATHOBJ* path;
  bool open = false;
  FT_Vector last{0, 0};
  static POINTFIX Pt(const FT_Vector* v) { return POINTFIX{ToFix(v->x), -ToFix(v->y)}; }
};

int MoveTo(const FT_Vector* to, void* user) {
  auto* b = static_cast<OutlineBuilder*>(user);
  if (b->open) eng::PathClose(b->path);
  eng::PathMoveTo(b->path, OutlineBuilder::Pt(to));
  b->open = true;
  b->last = *to;
  return 0;
}
int LineTo(const FT_Vector* to, void* user) {
  auto* b = static_cast<OutlineBuilder*>(user);
  POINTFIX p = OutlineBuilder::Pt(to);
  eng::PathLinesTo(b->path, &p, 1);
  b->last = *to;
  return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
  auto* b = static_cast<OutlineBuilder*>(user);
  // A quadratic segment is the cubic with controls two thirds of the way
  // towards the quadratic control point.
  FT_Vector c1{b->last.x + 2 * (control->x - b->last.x) / 3,
               b->last.y + 2 * (control->y - b->last.y) / 3};
  FT_Vector c2{to->x + 2 * (control->x - to->x) / 3, to->y + 2 * (control->y - to->y) / 3};
  POINTFIX pts[3] = {OutlineBuilder::Pt(&c1), OutlineBuilder::Pt(&c2), OutlineBuilder::Pt(to)};
  eng::PathBeziersTo(b->path, pts, 3);
  b->last = *to;
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* b = static_cast<OutlineBuilder*>(user);
  POINTFIX pts[3] = {OutlineBuilder::Pt(c1), OutlineBuilder::Pt(c2), OutlineBuilder::Pt(to)};
  eng::PathBeziersTo(b->path, pts, 3);
  b->last = *to;
  return 0;
}

// Loads a glyph's metrics and, on request, its bitmap or outline. NULL for a
// glyph index the face does not have.
Glyph* LoadGlyph(Font* f, HGLYPH hg, ULONG mode) {
  if (hg >= (HGLYPH)f->face->num_glyphs) return nullptr;
  Glyph& g = f->glyphs[hg];
  bool needBits = mode == FO_GLYPHBITS && !g.haveBits;
  bool needPath = mode == FO_PATHOBJ && !g.outline;
  if (g.loaded && !needBits && !needPath) {
    g.data.gdf = mode == FO_PATHOBJ ? g.pathDef : g.bitsDef;
    return &g;
  }
  if (FT_Load_Glyph(f->face, hg, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0) {
    f->glyphs.erase(hg);
    return nullptr;
  }
  FT_GlyphSlot slot = f->face->glyph;
  if (f->simBold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
    FT_Outline_Embolden(&slot->outline, (FT_Pos)std::max(64.0, f->emPixels * 64 / 24));
  g.loaded = true;
  g.data.hg = hg;
  g.data.fxD = (FIX)std::lround(std::hypot((double)slot->advance.x, (double)slot->advance.y) / 4);
  g.data.ptqD.x.HighPart = ToFix(slot->advance.x);
  g.data.ptqD.y.HighPart = -ToFix(slot->advance.y);
  FT_BBox box;
  FT_Outline_Get_CBox(&slot->outline, &box);
  g.data.fxA = ToFix(box.xMin);
  g.data.fxAB = ToFix(box.xMax);
  g.data.fxInkTop = ToFix(box.yMax);
  g.data.fxInkBottom = ToFix(box.yMin);
  g.data.rclInk = RECTL{(LONG)(box.xMin >> 6), (LONG)(-((box.yMax + 63) >> 6)),
                        (LONG)((box.xMax + 63) >> 6), (LONG)(-(box.yMin >> 6))};
  if (needPath) {
    g.outline = eng::NewPath();
    OutlineBuilder builder{g.outline};
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    FT_Outline_Decompose(&slot->outline, &funcs, &builder);
    if (builder.open) eng::PathClose(g.outline);
    g.pathDef.ppo = g.outline;
  }
  if (needBits) {
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return nullptr;
    const FT_Bitmap& bm = slot->bitmap;
    ULONG rowBytes = (bm.width + 7) / 8;
    size_t bytes = offsetof(GLYPHBITS, aj) + std::max<size_t>(1, (size_t)rowBytes * bm.rows);
    g.bits.assign((bytes + 3) / 4, 0);
    auto* gb = reinterpret_cast<GLYPHBITS*>(g.bits.data());
    gb->ptlOrigin = POINTL{slot->bitmap_left, -slot->bitmap_top};
    gb->sizlBitmap = SIZEL{(LONG)bm.width, (LONG)bm.rows};
    for (unsigned y = 0; y < bm.rows; ++y)
      memcpy(gb->aj + (size_t)y * rowBytes, bm.buffer + (ptrdiff_t)y * bm.pitch, rowBytes);
    g.bitsDef.pgb = gb;
    g.haveBits = true;
  }
  g.data.gdf = mode == FO_PATHOBJ ? g.pathDef : g.bitsDef;
  return &g;
}

// The whole of a file in one read, or null when it cannot be read or is
// empty.
std::shared_ptr<const FontFileBytes> ReadWholeFile(const std::string& path, size_t size) {
  if (size == 0) return nullptr;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // The pages are made present in one go: a face's file runs to megabytes,
  // and taking them one fault at a time as the read fills them costs more
  // than the copy itself.
  auto bytes = std::make_shared<FontFileBytes>();
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
  if (memory != MAP_FAILED) {
    bytes->data = static_cast<BYTE*>(memory);
    bytes->mapped = size;
  }
  size_t done = 0;
  while (bytes->data != nullptr && done < size) {
    const ssize_t n = read(fd, bytes->data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  if (done == 0) return nullptr;
  bytes->size = done;
  return bytes;
}

// Font files read before, kept for the next fonts made from them: a
// document realises the same faces again and again. A file changed since
// (its size or time) is read anew; the oldest file read goes when the
// cache is full.
std::shared_ptr<const FontFileBytes> CachedFontFile(const std::string& path) {
  struct Entry {
    std::string path;
    off_t size;
    struct timespec changed;
    std::shared_ptr<const FontFileBytes> bytes;
  };
  constexpr size_t kKept = 16;
  static std::deque<Entry> cache;  // guarded by FtMutex
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->path != path) continue;
    if (it->size == info.st_size && it->changed.tv_sec == info.st_mtim.tv_sec &&
        it->changed.tv_nsec == info.st_mtim.tv_nsec)
      return it->bytes;
    cache.erase(it);
    break;
  }
  auto bytes = ReadWholeFile(path, static_cast<size_t>(info.st_size));
  if (!bytes) return nullptr;
  if (cache.size() >= kKept) cache.pop_front();
  cache.push_back(Entry{path, info.st_size, info.st_mtim, bytes});
  return bytes;
}

bool ReadFile(Font* f) {
  if (f->fileRead) return f->file != nullptr;
  f->fileRead = true;
  f->file = CachedFontFile(f->entry.path);
  return f->file != nullptr;
}

}  // namespace

// ---- font controls ----

namespace {

// One row per family of the catalogue, then per alias whose family is
// there; each from the face a plain upright request would pick. Reads every
// such face's file: the caller keeps the answer for the generation.
std::vector<FNT_FAMILYINFO> DescribeFamilies() {
  std::vector<FNT_FAMILYINFO> all;
  auto add = [&](const std::u16string& name, const FaceEntry& face, bool alias) {
    for (const auto& known : all)
      if (plat::EqualsNoCase(std::u16string_view(known.name), name)) return;
    FNT_FAMILYINFO info{};
    std::copy_n(name.begin(), std::min<size_t>(name.size(), LF_FACESIZE - 1), info.name);
    FT_Face ft = nullptr;
    if (FT_New_Face(Library(), face.path.c_str(), face.index, &ft) == 0) {
      auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
      bool japanese = os2 && (os2->ulCodePageRange1 & (1u << 17));
      info.charSet = japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
      info.fixedPitch = FT_IS_FIXED_WIDTH(ft) ? 1 : 0;
      info.serif = os2 && os2->panose[1] >= 2 && os2->panose[1] <= 10 ? 1 : 0;
      FT_Done_Face(ft);
    }
    info.alias = alias ? 1 : 0;
    all.push_back(info);
  };
  for (const FaceEntry& face : Faces().faces) {
    int pick = PickFace(face.family, FW_NORMAL, false);
    if (pick >= 0) add(plat::ToU16(face.family), Faces().faces[pick], false);
  }
  for (const Alias& a : kAliases) {
    int pick = PickFace(a.family, FW_NORMAL, false);
    if (pick >= 0) add(a.name, Faces().faces[pick], true);
  }
  return all;
}

}  // namespace

PLATAPI ULONG Fnt_GetFamilies(FNT_FAMILYINFO* families, ULONG count) {
  std::lock_guard<std::recursive_mutex> lock(FtMutex());
  EnsureScanned();
  Catalogue& catalogue = Faces();
  if (catalogue.familiesGeneration != catalogue.generation) {
    catalogue.families = DescribeFamilies();
    catalogue.familiesGeneration = catalogue.generation;
  }
  const std::vector<FNT_FAMILYINFO>& all = catalogue.families;
  for (ULONG i = 0; families && i < count && i < all.size(); ++i) families[i] = all[i];
  return (ULONG)all.size();
}

PLATAPI ULONGLONG Fnt_GetFamiliesGeneration(void) {
  std::lock_guard<std::recursive_mutex> lock(FtMutex());
  EnsureScanned();
  return Faces().generation;
}

PLATAPI BOOL Fnt_AddFontFile(const char* path) {
  if (!path) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(FtMutex());
  EnsureScanned();
  size_t before = Faces().faces.size();
  AddFile(path);
  if (Faces().faces.size() == before) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // A file added later is preferred for its family names.
  std::rotate(Faces().faces.begin(), Faces().faces.begin() + (ptrdiff_t)before,
              Faces().faces.end());
  ++Faces().generation;
  return TRUE;
}

PLATAPI FONTOBJ* Fnt_CreateFont(const LOGFONTW* lf, ULONG dpi) {
  if (!lf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (dpi == 0) dpi = 600;
  std::lock_guard<std::recursive_mutex> lock(FtMutex());
  EnsureScanned();
  std::string request = FontRequest(lf, dpi, Faces().generation);
  auto& kept = KeptFonts();
  for (auto it = kept.begin(); it != kept.end(); ++it) {
    Font* again = *it;
    if (again->request != request) continue;
    kept.erase(it);
    again->fo = again->made;
    again->fo.iUniq = again->fo.iTTUniq = g_fontUniq++;
    Fonts().Add(&again->fo, again);
    return &again->fo;
  }
  size_t nameLength = 0;
  while (nameLength < LF_FACESIZE && lf->lfFaceName[nameLength]) ++nameLength;
  std::u16string name(lf->lfFaceName, nameLength);
  if (!name.empty() && name[0] == u'@') name.erase(0, 1);
  int weight = lf->lfWeight == FW_DONTCARE ? FW_NORMAL : lf->lfWeight;
  bool italic = lf->lfItalic != 0;
  int pick = PickFace(plat::ToU8(name), weight, italic);
  for (const Alias& a : kAliases)
    if (pick < 0 && plat::EqualsNoCase(name, a.name)) pick = PickFace(a.family, weight, italic);
  if (pick < 0)
    pick =
        PickFace(lf->lfCharSet == SHIFTJIS_CHARSET ? "IPAGothic" : "DejaVu Sans", weight, italic);
  if (pick < 0 && !Faces().faces.empty()) pick = 0;
  if (pick < 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto font = std::make_unique<Font>();
  font->entry = Faces().faces[pick];
  if (FT_New_Face(Library(), font->entry.path.c_str(), font->entry.index, &font->face) != 0) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  FT_Face face = font->face;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  font->simBold = weight >= 600 && font->entry.weight < 600;
  font->simItalic = italic && !font->entry.italic;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  double upem = face->units_per_EM;
  double cell =
      os2 ? (double)os2->usWinAscent + os2->usWinDescent : (double)face->ascender - face->descender;
  if (lf->lfHeight < 0)
    font->emPixels = -(double)lf->lfHeight;
  else if (lf->lfHeight > 0)
    font->emPixels = lf->lfHeight * upem / (cell > 0 ? cell : upem);
  else
    font->emPixels = 12.0 * dpi / 72;
  double widthRatio = 1;
  if (lf->lfWidth > 0 && os2 && os2->xAvgCharWidth > 0)
    widthRatio = lf->lfWidth / (os2->xAvgCharWidth * font->emPixels / upem);
  FT_Set_Char_Size(face, 0, (FT_F26Dot6)std::lround(font->emPixels * 64), 72, 72);
  SetTransform(font.get(), lf->lfEscapement * M_PI / 1800.0, widthRatio);

  // The character set asked for when the face covers it (Japanese, Latin 1),
  // else the one it covers.
  bool latin = !os2 || (os2->ulCodePageRange1 & 1);
  bool japanese = os2 && (os2->ulCodePageRange1 & (1u << 17));
  if (lf->lfCharSet == SHIFTJIS_CHARSET && japanese)
    font->charSet = SHIFTJIS_CHARSET;
  else if (latin)
    font->charSet = ANSI_CHARSET;
  else
    font->charSet = japanese ? SHIFTJIS_CHARSET : ANSI_CHARSET;
  BuildMetrics(font.get(), dpi);

  double k = font->emPixels / upem;
  font->ascentPixels = (LONG)std::lround((os2 ? os2->usWinAscent : face->ascender) * k);
  font->descentPixels = (LONG)std::lround((os2 ? os2->usWinDescent : -face->descender) * k);
  font->xform = Eng_CreateXform(&font->matrix);
  FONTOBJ& fo = font->fo;
  fo.iUniq = g_fontUniq++;
  fo.iFace = 0;
  fo.cxMax = (ULONG)std::lround(face->max_advance_width * k * widthRatio);
  fo.flFontType = FO_TYPE_TRUETYPE | (font->simBold ? FO_SIM_BOLD : 0) |
                  (font->simItalic ? FO_SIM_ITALIC : 0) |
                  (font->charSet == SHIFTJIS_CHARSET ? FO_DBCS_FONT : 0) |
                  (lf->lfHeight < 0 ? FO_EM_HEIGHT : 0);
  fo.iTTUniq = fo.iUniq;
  fo.iFile = (ULONG_PTR)pick + 1;
  fo.sizLogResPpi = SIZE{(LONG)dpi, (LONG)dpi};
  fo.pvProducer = font.get();
  font->request = std::move(request);
  font->made = fo;
  Font* raw = font.release();
  Fonts().Add(&raw->fo, raw);
  return &raw->fo;
}

PLATAPI void Fnt_DeleteFont(FONTOBJ* fo) {
  Font* f = FontOf(fo);
  if (!f) return;
  Fonts().Remove(fo);
  std::lock_guard<std::recursive_mutex> lock(FtMutex());
  auto& kept = KeptFonts();
  kept.push_back(f);
  if (kept.size() > kKeptFonts) {
    DestroyFont(kept.front());
    kept.pop_front();
  }
}

PLATAPI BOOL Fnt_GetFontFilePath(FONTOBJ* fo, char* path, DWORD size) {
  Font* f = FontOf(fo);
  if (!f || !path || size <= f->entry.path.size()) {
    SetLastError(f ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  memcpy(path, f->entry.path.c_str(), f->entry.path.size() + 1);
  return TRUE;
}

PLATAPI DWORD Fnt_GetFontData(FONTOBJ* fo, DWORD table, DWORD offset, LPVOID buffer, DWORD length) {
  Font* f = FontOf(fo);
  if (!f) return GDI_ERROR;
  std::lock_guard<std::recursive_mutex> lock(FtMutex());
  if (table == 0) {
    if (!ReadFile(f) || offset > f->file->size) return GDI_ERROR;
    DWORD available = (DWORD)(f->file->size - offset);
    if (!buffer) return available;
    DWORD n = std::min(length, available);
    memcpy(buffer, f->file->data + offset, n);
    return n;
  }
  FT_ULong tag =
      FT_MAKE_TAG(table & 0xFF, (table >> 8) & 0xFF, (table >> 16) & 0xFF, (table >> 24) & 0xFF);
  FT_ULong size = 0;
  if (FT_Load_Sfnt_Table(f->face, tag, 0, nullptr, &size) != 0 || offset > size) return GDI_ERROR;
  DWORD available = (DWORD)(size - offset);
  if (!buffer) return available;
  FT_ULong n = std::min<FT_ULong>(length, available);
  if (n > 0 && FT_Load_Sfnt_Table(f->face, tag, offset, static_cast<FT_Byte*>(buffer), &n) != 0)
    return GDI_ERROR;
  return (DWORD)n;
}

PLATAPI ULONG Fnt_GetGlyphIndices(FONTOBJ* fo, LPCWSTR text, ULONG count, HGLYPH* glyphs) {
  Font* f = FontOf(fo);
  if (!f || !text || !glyphs) return 0;
  std::lock_guard<std::recursive_mutex> lock(FtMutex());
  for (ULONG i = 0; i < count; ++i) {
    FT_UInt index = FT_Get_Char_Index(f->face, text[i]);
    glyphs[i] = index ? index : 0xFFFF;
  }
  return count;
}

PLATAPI BOOL Fnt_GetLinkedFamily(FONTOBJ* fo, UINT character, LPWSTR family, ULONG size) {
  Font* f = FontOf(fo);
  if (!f || !family || size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::recursive_mutex> lock(FtMutex());
  EnsureScanned();
  const int face = LinkedFace(f->entry.family, f->entry.fixed, f->entry.serif, character);
  if (face < 0) {
    SetLastError(ERROR_NOT_FOUND);
    return FALSE;
  }
  const std::u16string name = plat::ToU16(Faces().faces[(size_t)face].family);
  if (name.size() >= size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::copy(name.begin(), name.end(), family);
  family[name.size()] = 0;
  return TRUE;
}

// ---- FONTOBJ services ----

PLATAPI IFIMETRICS* WINAPI FONTOBJ_pifi(FONTOBJ* fo) {
  if (!Enter("FONTOBJ_pifi")) return nullptr;
  Font* f = FontOf(fo);
  return f ? reinterpret_cast<IFIMETRICS*>(f->ifi.data()) : nullptr;
}

PLATAPI XFORMOBJ* WINAPI FONTOBJ_pxoGetXform(FONTOBJ* fo) {
  if (!Enter("FONTOBJ_pxoGetXform")) return nullptr;
  Font* f = FontOf(fo);
  return f ? f->xform : nullptr;
}

PLATAPI ULONG WINAPI FONTOBJ_cGetGlyphs(FONTOBJ* fo, ULONG mode, ULONG count, HGLYPH* glyphs,
                                        PVOID* glyph) {
  if (!Enter("FONTOBJ_cGetGlyphs")) return 0;
  Font* f = FontOf(fo);
  if (!f || !glyphs || !glyph || count == 0 || mode > FO_PATHOBJ) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard<std::recursive_mutex> lock(FtMutex());
  Glyph* g = LoadGlyph(f, glyphs[0], mode);
  if (!g) return 0;
  *glyph = &g->data;
  return 1;
}

PLATAPI PVOID WINAPI FONTOBJ_pvTrueTypeFontFile(FONTOBJ* fo, ULONG* size) {
  if (!Enter("FONTOBJ_pvTrueTypeFontFile")) return nullptr;
  Font* f = FontOf(fo);
  if (size) *size = 0;
  if (!f) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(FtMutex());
  if (!ReadFile(f)) return nullptr;
  if (size) *size = (ULONG)f->file->size;
  return f->file->data;
}

PLATAPI void WINAPI FONTOBJ_vGetInfo(FONTOBJ* fo, ULONG size, FONTINFO* info) {
  Enter("FONTOBJ_vGetInfo");
  Font* f = FontOf(fo);
  if (!f || !info) return;
  FONTINFO fi{};
  fi.cjThis = sizeof(FONTINFO);
  fi.flCaps = FO_OUTLINE_CAPABLE;
  fi.cGlyphsSupported = (ULONG)f->face->num_glyphs;
  double k = f->emPixels / f->face->units_per_EM;
  ULONG w = (ULONG)std::ceil((f->face->bbox.xMax - f->face->bbox.xMin) * k) + 1;
  ULONG h = (ULONG)std::ceil((f->face->bbox.yMax - f->face->bbox.yMin) * k) + 1;
  ULONG cell = (ULONG)offsetof(GLYPHBITS, aj);
  fi.cjMaxGlyph1 = cell + h * ((w + 7) / 8);
  fi.cjMaxGlyph4 = cell + h * ((w + 1) / 2);
  fi.cjMaxGlyph8 = cell + h * w;
  fi.cjMaxGlyph32 = cell + h * w * 4;
  memcpy(info, &fi, std::min<ULONG>(size, sizeof(FONTINFO)));
}

PLATAPI ULONG WINAPI FONTOBJ_cGetAllGlyphHandles(FONTOBJ* fo, HGLYPH* glyphs) {
  if (!Enter("FONTOBJ_cGetAllGlyphHandles")) return 0;
  Font* f = FontOf(fo);
  if (!f) return 0;
  ULONG n = (ULONG)f->face->num_glyphs;
  for (ULONG i = 0; glyphs && i < n; ++i) glyphs[i] = i;
  return n;
}

// ---- strings ----

namespace {

struct String {
  STROBJ so{};
  FONTOBJ* font = nullptr;
  std::vector<GLYPHPOS> positions;
  std::u16string text;
  DWORD codePage = 0;
  bool enumerated = false;
};
eng::Registry<STROBJ, String>& Strings() {
  static eng::Registry<STROBJ, String> registry;
  return registry;
}

}  // namespace

PLATAPI STROBJ* Fnt_CreateString(FONTOBJ* fo, LPCWSTR text, ULONG count, LONG x, LONG y,
                                 DWORD codePage, FLONG flags) {
  Font* f = FontOf(fo);
  if (!f || (!text && count)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> lock(FtMutex());
  auto s = std::make_unique<String>();
  s->font = fo;
  s->codePage = codePage;
  s->text.assign(text ? text : u"", count);
  bool indexes = flags & FNT_STRING_GLYPH_INDEXES;
  int64_t penX = (int64_t)x * 16, penY = (int64_t)y * 16;
  RECTL bk{0, 0, 0, 0};
  bool haveBk = false;
  // The baseline's direction in device space: where the font's x axis goes.
  double len = std::hypot(f->matrix.eM11, f->matrix.eM12);
  double ux = len ? f->matrix.eM11 / len : 1, uy = len ? f->matrix.eM12 / len : 0;
  for (ULONG i = 0; i < count; ++i) {
    HGLYPH hg;
    if (indexes) {
      hg = text[i];
    } else {
      char32_t ch = text[i];
      if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 &&
          text[i + 1] < 0xE000) {
        ch = 0x10000 + ((ch - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      }
      hg = FT_Get_Char_Index(f->face, ch);  // 0 (.notdef) for a missing character
    }
    Glyph* g = LoadGlyph(f, hg, FO_GLYPHBITS);
    if (!g) g = LoadGlyph(f, 0, FO_GLYPHBITS);
    GLYPHPOS gp{};
    gp.hg = hg;
    gp.pgdf = g ? &g->bitsDef : nullptr;
    gp.ptl = POINTL{(LONG)((penX + 8) >> 4), (LONG)((penY + 8) >> 4)};
    s->positions.push_back(gp);
    double adv = g ? g->data.fxD / 16.0 : 0;
    // The glyph's cell: along the baseline by its advance, across from the
    // ascent (up, perpendicular to the baseline) to the descent.
    double upx = uy, upy = -ux;
    double ax = upx * f->ascentPixels, ay = upy * f->ascentPixels;
    double dx = -upx * f->descentPixels, dy = -upy * f->descentPixels;
    double corners[4][2] = {{gp.ptl.x + ax, gp.ptl.y + ay},
                            {gp.ptl.x + dx, gp.ptl.y + dy},
                            {gp.ptl.x + ux * adv + ax, gp.ptl.y + uy * adv + ay},
                            {gp.ptl.x + ux * adv + dx, gp.ptl.y + uy * adv + dy}};
    for (auto& cn : corners) {
      RECTL pt{(LONG)std::floor(cn[0]), (LONG)std::floor(cn[1]), (LONG)std::ceil(cn[0]),
               (LONG)std::ceil(cn[1])};
      if (!haveBk) {
        bk = pt;
        haveBk = true;
      }
      bk.left = std::min(bk.left, pt.left);
      bk.top = std::min(bk.top, pt.top);
      bk.right = std::max(bk.right, pt.right);
      bk.bottom = std::max(bk.bottom, pt.bottom);
    }
    if (g) {
      penX += g->data.ptqD.x.HighPart;
      penY += g->data.ptqD.y.HighPart;
    }
  }
  STROBJ& so = s->so;
  so.cGlyphs = (ULONG)s->positions.size();
  so.flAccel = SO_FLAG_DEFAULT_PLACEMENT | (f->matrix.eM12 == 0 ? SO_HORIZONTAL : 0) |
               (indexes ? SO_GLYPHINDEX_TEXTOUT : 0);
  so.ulCharInc = 0;
  so.rclBkGround = bk;
  so.pgp = (flags & FNT_STRING_NO_POSITIONS) ? nullptr : s->positions.data();
  so.pwszOrg = s->text.empty() ? nullptr : s->text.data();
  String* raw = s.release();
  Strings().Add(&raw->so, raw);
  return &raw->so;
}

PLATAPI void Fnt_DeleteString(STROBJ* so) {
  String* s = Strings().Find(so);
  if (!s) return;
  Strings().Remove(so);
  delete s;
}

PLATAPI void WINAPI STROBJ_vEnumStart(STROBJ* so) {
  Enter("STROBJ_vEnumStart");
  if (String* s = Strings().Find(so)) s->enumerated = false;
}

PLATAPI BOOL WINAPI STROBJ_bEnum(STROBJ* so, ULONG* count, GLYPHPOS** glyphs) {
  if (!Enter("STROBJ_bEnum")) return DDI_ERROR;
  if (!so || !count || !glyphs) return DDI_ERROR;
  String* s = Strings().Find(so);
  // All glyphs come in one batch; the answer says that none follow.
  if (!s) {
    *count = so->pgp ? so->cGlyphs : 0;
    *glyphs = so->pgp;
    return FALSE;
  }
  if (s->enumerated) {
    *count = 0;
    *glyphs = nullptr;
    return FALSE;
  }
  s->enumerated = true;
  *count = (ULONG)s->positions.size();
  *glyphs = s->positions.data();
  return FALSE;
}

PLATAPI DWORD WINAPI STROBJ_dwGetCodePage(STROBJ* so) {
  Enter("STROBJ_dwGetCodePage");
  String* s = Strings().Find(so);
  return s ? s->codePage : 0;
}

// ---- drawing text ----

PLATAPI BOOL WINAPI EngTextOut(SURFOBJ* target, STROBJ* so, FONTOBJ* fo, CLIPOBJ* clip,
                               RECTL* extraRects, RECTL* opaqueRect, BRUSHOBJ* foreBrush,
                               BRUSHOBJ* opaqueBrush, POINTL* brushOrigin, MIX mix) {
  if (!Enter("EngTextOut")) return FALSE;
  if (!target || !so || !foreBrush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!eng::HasPixels(target)) return TRUE;
  ULONG mask = eng::PixelMask(target);
  RECTL whole{0, 0, target->sizlBitmap.cx, target->sizlBitmap.cy};
  auto rects = eng::ClipRects(target, clip, whole);
  auto inside = [&](LONG x, LONG y) {
    for (const RECTL& r : rects)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  };
  auto paint = [&](BRUSHOBJ* brush, BYTE rop3, LONG x, LONG y) {
    if (!inside(x, y)) return;
    ULONG p = 0;
    eng::BrushPixel(brush, x, y, brushOrigin, &p);
    eng::WritePixel(target, x, y, eng::ApplyRop3(rop3, p, 0, eng::ReadPixel(target, x, y)) & mask);
  };
  if (opaqueRect && opaqueBrush) {
    RECTL r = eng::Ordered(*opaqueRect);
    for (LONG y = r.top; y < r.bottom; ++y)
      for (LONG x = r.left; x < r.right; ++x) paint(opaqueBrush, 0xF0, x, y);
  }
  BYTE rop3 = eng::MixToRop3(mix);
  GLYPHPOS* glyphs = nullptr;
  ULONG count = 0;
  String* s = Strings().Find(so);
  if (s) {
    glyphs = s->positions.data();
    count = (ULONG)s->positions.size();
  } else {
    glyphs = so->pgp;
    count = so->pgp ? so->cGlyphs : 0;
  }
  Font* f = FontOf(fo ? fo : (s ? s->font : nullptr));
  std::lock_guard<std::recursive_mutex> lock(FtMutex());
  for (ULONG i = 0; i < count; ++i) {
    const GLYPHBITS* gb = nullptr;
    if (f) {
      if (Glyph* g = LoadGlyph(f, glyphs[i].hg, FO_GLYPHBITS)) gb = g->bitsDef.pgb;
    } else if (glyphs[i].pgdf) {
      gb = glyphs[i].pgdf->pgb;
    }
    if (!gb) continue;
    LONG rowBytes = (gb->sizlBitmap.cx + 7) / 8;
    for (LONG y = 0; y < gb->sizlBitmap.cy; ++y)
      for (LONG x = 0; x < gb->sizlBitmap.cx; ++x)
        if (gb->aj[y * rowBytes + x / 8] & (0x80 >> (x & 7)))
          paint(foreBrush, rop3, glyphs[i].ptl.x + gb->ptlOrigin.x + x,
                glyphs[i].ptl.y + gb->ptlOrigin.y + y);
  }
  // Underlines and strike-outs: rectangles up to an empty one.
  for (RECTL* r = extraRects; r && r->left < r->right && r->top < r->bottom; ++r)
    for (LONG y = r->top; y < r->bottom; ++y)
      for (LONG x = r->left; x < r->right; ++x) paint(foreBrush, rop3, x, y);
  return TRUE;
}

// ---- glyph sets and text conversion ----

PLATAPI FD_GLYPHSET* WINAPI EngComputeGlyphSet(INT codePage, INT first, INT count) {
  if (!Enter("EngComputeGlyphSet")) return nullptr;
  if (count <= 0 || first < 0 || count > 0x10000 || first > 0xFFFF - (count - 1)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  UINT cp = codePage == 0 ? GetACP() : (UINT)codePage;
  std::vector<std::pair<WCHAR, HGLYPH>> map;
  for (INT code = first; code < first + count; ++code) {
    char bytes[2];
    int n = 0;
    if (code > 0xFF) bytes[n++] = (char)(code >> 8);
    bytes[n++] = (char)(code & 0xFF);
    WCHAR wc[2];
    if (MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, bytes, n, wc, 2) == 1)
      map.emplace_back(wc[0], (HGLYPH)code);
  }
  std::sort(map.begin(), map.end());
  map.erase(
      std::unique(map.begin(), map.end(), [](auto& a, auto& b) { return a.first == b.first; }),
      map.end());
  std::vector<std::pair<size_t, size_t>> runs;  // start index, length
  for (size_t i = 0; i < map.size(); ++i) {
    if (!runs.empty() && map[i].first == map[i - 1].first + 1)
      ++runs.back().second;
    else
      runs.emplace_back(i, 1);
  }
  size_t header = offsetof(FD_GLYPHSET, awcrun) + std::max<size_t>(1, runs.size()) * sizeof(WCRUN);
  size_t total = header + map.size() * sizeof(HGLYPH);
  auto* gs = static_cast<FD_GLYPHSET*>(calloc(1, total));
  if (!gs) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* handles = reinterpret_cast<HGLYPH*>(reinterpret_cast<BYTE*>(gs) + header);
  gs->cjThis = (ULONG)total;
  gs->flAccel = GS_8BIT_HANDLES;
  gs->cGlyphsSupported = (ULONG)map.size();
  gs->cRuns = (ULONG)runs.size();
  for (size_t r = 0; r < runs.size(); ++r) {
    gs->awcrun[r].wcLow = map[runs[r].first].first;
    gs->awcrun[r].cGlyphs = (USHORT)runs[r].second;
    gs->awcrun[r].phg = handles + runs[r].first;
  }
  for (size_t i = 0; i < map.size(); ++i) handles[i] = map[i].second;
  return gs;
}

PLATAPI void WINAPI EngMultiByteToUnicodeN(LPWSTR unicode, ULONG maxBytes, ULONG* bytesWritten,
                                           PCHAR text, ULONG textBytes) {
  Enter("EngMultiByteToUnicodeN");
  ULONG written = 0;
  if (unicode && text && textBytes > 0 && maxBytes >= 2) {
    int needed = MultiByteToWideChar(CP_ACP, 0, text, (int)textBytes, nullptr, 0);
    if (needed > 0) {
      std::vector<WCHAR> tmp(needed);
      MultiByteToWideChar(CP_ACP, 0, text, (int)textBytes, tmp.data(), needed);
      ULONG chars = std::min<ULONG>((ULONG)needed, maxBytes / 2);
      memcpy(unicode, tmp.data(), chars * 2);
      written = chars * 2;
    }
  }
  if (bytesWritten) *bytesWritten = written;
}

PLATAPI void WINAPI EngUnicodeToMultiByteN(PCHAR text, ULONG maxBytes, ULONG* bytesWritten,
                                           LPWSTR unicode, ULONG unicodeBytes) {
  Enter("EngUnicodeToMultiByteN");
  ULONG written = 0;
  if (text && unicode && unicodeBytes >= 2 && maxBytes > 0) {
    int chars = (int)(unicodeBytes / 2);
    int needed = WideCharToMultiByte(CP_ACP, 0, unicode, chars, nullptr, 0, nullptr, nullptr);
    if (needed > 0) {
      std::vector<char> tmp(needed);
      WideCharToMultiByte(CP_ACP, 0, unicode, chars, tmp.data(), needed, nullptr, nullptr);
      written = std::min<ULONG>((ULONG)needed, maxBytes);
      memcpy(text, tmp.data(), written);
    }
  }
  if (bytesWritten) *bytesWritten = written;
}
