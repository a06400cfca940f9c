/*
 * Builds two binary descriptions of a printer's device fonts, a metrics record around an
 * IFIMETRICS block and a printer font metrics file, from a built-in table of families. A family
 * and a style from 0 to 3 make a Face, whose names and widths are computed on demand. FiguresOf
 * gathers the numbers that both outputs need, so they agree on weight, widths and vertical
 * proportions. Each builder appends to a ByteWriter, notes where its parts begin and patches those
 * offsets into fields written earlier as zeros. Checks on the fixed layouts throw when a field is
 * added or dropped by mistake.
 */
#include "tools/fontgen/font_faces.h"

#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace fontgen {
namespace {

// Advance widths (1/1000 em) of the printable ASCII codes 0x20-0x7E for a
// grotesque and for a roman text design; the other designs derive from them.
const uint16_t kSansAscii[95] = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // 20-2F
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556,  // 30-3F
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778,  // 40-4F
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556,  // 50-5F
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556,  // 60-6F
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584};      // 70-7E
// Indexed by code minus 0x20, like the table above. The script designs use it with their own
// scale, and the symbol design takes its ASCII part unscaled.
const uint16_t kSerifAscii[95] = {
    250, 333, 408, 500, 500, 833, 778, 180, 333, 333, 500, 564, 250, 333, 250, 278,  // 20-2F
    500, 500, 500, 500, 500, 500, 500, 500, 500, 500, 278, 278, 564, 564, 564, 444,  // 30-3F
    921, 722, 667, 667, 722, 611, 556, 722, 722, 333, 389, 722, 611, 889, 722, 722,  // 40-4F
    556, 722, 667, 556, 611, 722, 722, 944, 722, 722, 611, 333, 278, 333, 469, 500,  // 50-5F
    333, 444, 500, 444, 500, 444, 333, 500, 500, 278, 278, 500, 278, 778, 500, 500,  // 60-6F
    500, 500, 333, 389, 278, 500, 500, 722, 500, 500, 444, 480, 200, 480, 541};      // 70-7E

// Base letters of U+00C0-U+00FF: accented letters take their width.
const char kLatin1Base[] = "AAAAAAACEEEEIIIIDNOOOOO+OUUUUYPbaaaaaaaceeeeiiiidnooooo+ouuuuypy";

// Each entry gives the name, the separate name of the bold styles or null, the Windows character
// set (0 ANSI, 2 symbol, 128 Shift-JIS), the design, fixed pitch, the width scale, the printer's
// base name, and then a style code and emulation marks for regular, bold, italic and bold italic.
// The position in the table becomes the face's ordinal and through it the font id, so inserting or
// moving an entry renumbers the ones after it.
const std::vector<Family> kFamilies = {
    {"ITC AvantGarde Book",
     "ITC AvantGarde Demi",
     0,
     Design::kSans,
     false,
     1.04,
     "ITCAvantGard",
     {"Bk", "Db", "BkOb", "DbOb"},
     {"", "", "", ""}},
    {"Albertus Extra",
     nullptr,
     0,
     Design::kSans,
     false,
     1.06,
     "Albertus",
     {"Xb", "Xb", "Xb", "Xb"},
     {"", "B", "I", "BI"}},
    {"Albertus Medium",
     nullptr,
     0,
     Design::kSans,
     false,
     1.0,
     "Albertus",
     {"Md", "Md", "Md", "Md"},
     {"", "B", "I", "BI"}},
    {"Antique Olive",
     nullptr,
     0,
     Design::kSans,
     false,
     1.08,
     "AntiqueOlive",
     {"", "Bd", "It", "Bd"},
     {"", "", "", "I"}},
    {"Arial",
     nullptr,
     0,
     Design::kSans,
     false,
     1.0,
     "Arial",
     {"", "Bd", "It", "BdIt"},
     {"", "", "", ""}},
    {"ITC Bookman Light",
     "ITC Bookman Demi",
     0,
     Design::kSerif,
     false,
     1.12,
     "ITCBookman",
     {"Lt", "Db", "LtIt", "DbIt"},
     {"", "", "", ""}},
    {"Clarendon Condensed",
     nullptr,
     0,
     Design::kSerif,
     false,
     0.82,
     "Clarendon",
     {"CdBd", "CdBd", "CdBd", "CdBd"},
     {"", "B", "I", "BI"}},
    {"CG Omega",
     nullptr,
     0,
     Design::kSans,
     false,
     0.97,
     "CGOmega",
     {"", "Bd", "It", "BdIt"},
     {"", "", "", ""}},
    {"CG Times",
     nullptr,
     0,
     Design::kSerif,
     false,
     1.0,
     "CGTimes",
     {"", "Bd", "It", "BdIt"},
     {"", "", "", ""}},
    {"Coronet",
     nullptr,
     0,
     Design::kScript,
     false,
     0.74,
     "Coronet",
     {"", "", "", ""},
     {"", "B", "I", "BI"}},
    {"Courier",
     nullptr,
     0,
     Design::kMono,
     true,
     1.0,
     "Courier",
     {"", "Bd", "It", "BdIt"},
     {"", "", "", ""}},
    {"Courier PS",
     nullptr,
     0,
     Design::kMono,
     true,
     1.0,
     "CourierPS",
     {"", "Bd", "Ob", "BdOb"},
     {"", "", "", ""}},
    {"Garamond",
     nullptr,
     0,
     Design::kSerif,
     false,
     0.95,
     "Garamond",
     {"Ant", "Hlb", "Krsv", "KrsvHlb"},
     {"", "", "", ""}},
    {"Helvetica",
     nullptr,
     0,
     Design::kSans,
     false,
     1.0,
     "Helvetica",
     {"", "Bd", "Ob", "BdOb"},
     {"", "", "", ""}},
    {"Helvetica Narrow",
     nullptr,
     0,
     Design::kSans,
     false,
     0.82,
     "HelveticaNr",
     {"", "Bd", "Ob", "BdOb"},
     {"", "", "", ""}},
    {"Letter Gothic",
     nullptr,
     0,
     Design::kMono,
     true,
     1.0,
     "LetterGothic",
     {"", "Bd", "It", "Bd"},
     {"", "", "", "I"}},
    {"Marigold",
     nullptr,
     0,
     Design::kScript,
     false,
     0.8,
     "Marigold",
     {"", "", "", ""},
     {"", "B", "I", "BI"}},
    {"New Century Schoolbook",
     nullptr,
     0,
     Design::kSerif,
     false,
     1.07,
     "NewCenturySb",
     {"Rm", "Bd", "It", "BdIt"},
     {"", "", "", ""}},
    {"Palatino",
     nullptr,
     0,
     Design::kSerif,
     false,
     1.0,
     "Palatino",
     {"Rm", "Bd", "It", "BdIt"},
     {"", "", "", ""}},
    {"Symbol",
     nullptr,
     2,
     Design::kSymbol,
     false,
     1.0,
     "Symbol",
     {"", "", "", ""},
     {"", "B", "I", "BI"}},
    {"Symbol PS",
     nullptr,
     2,
     Design::kSymbol,
     false,
     1.0,
     "SymbolPS",
     {"", "", "", ""},
     {"", "B", "I", "BI"}},
    {"Times",
     nullptr,
     0,
     Design::kSerif,
     false,
     1.0,
     "Times",
     {"Rm", "Bd", "It", "BdIt"},
     {"", "", "", ""}},
    {"Times New Roman",
     nullptr,
     0,
     Design::kSerif,
     false,
     1.0,
     "TimesNewRmn",
     {"", "Bd", "It", "BdIt"},
     {"", "", "", ""}},
    {"Univers",
     nullptr,
     0,
     Design::kSans,
     false,
     1.0,
     "Univers",
     {"Md", "Bd", "MdIt", "BdIt"},
     {"", "", "", ""}},
    {"Univers Condensed",
     nullptr,
     0,
     Design::kSans,
     false,
     0.8,
     "UniversCd",
     {"Md", "Bd", "MdIt", "BdIt"},
     {"", "", "", ""}},
    {"Wingdings",
     nullptr,
     2,
     Design::kPictograph,
     false,
     1.0,
     "Wingdings",
     {"", "", "", ""},
     {"", "B", "I", "BI"}},
    {"ITC Zapf Chancery",
     nullptr,
     0,
     Design::kScript,
     false,
     0.86,
     "ITCZapfChanc",
     {"MdIt", "MdIt", "MdIt", "MdIt"},
     {"", "B", "", "B"}},
    {"ITC Zapf Dingbats",
     nullptr,
     2,
     Design::kPictograph,
     false,
     0.95,
     "ZapfDingbats",
     {"", "", "", ""},
     {"", "B", "I", "BI"}},
    {"HGGothic-Bold",
     nullptr,
     128,
     Design::kGothic,
     true,
     1.0,
     "HGGothicB",
     {"", "", "", ""},
     {"", "B", "I", "BI"}},
    {"HGPGothic-Bold",
     nullptr,
     128,
     Design::kGothic,
     false,
     1.0,
     "HGPGothicB",
     {"", "", "", ""},
     {"", "B", "I", "BI"}},
    {"HGMincho-Light",
     nullptr,
     128,
     Design::kMincho,
     true,
     1.0,
     "HGMinchoL",
     {"", "", "", ""},
     {"", "B", "I", "BI"}},
    {"HGPMincho-Light",
     nullptr,
     128,
     Design::kMincho,
     false,
     1.0,
     "HGPMinchoL",
     {"", "", "", ""},
     {"", "B", "I", "BI"}},
};

// Vertical proportions of a design, in 1/1000 em.
struct VerticalMetrics {
  // The descender is a positive distance below the baseline; writers negate it where a structure
  // wants a signed coordinate.
  int ascender, descender, lineGap, capHeight, xHeight;
};
// Ascender and descender add up to at least 1000 in every row. Fg_PrinterFontMetrics relies on
// that, as it writes the excess over 1000 as an unsigned internal leading.
VerticalMetrics VerticalOf(Design d) {
  switch (d) {
    case Design::kSans:
      return {905, 212, 33, 716, 519};
    case Design::kSerif:
      return {891, 216, 42, 662, 448};
    case Design::kMono:
      return {833, 300, 0, 571, 423};
    case Design::kScript:
      return {880, 280, 40, 620, 400};
    case Design::kSymbol:
      return {1010, 293, 0, 673, 500};
    case Design::kPictograph:
      return {899, 211, 0, 705, 705};
    case Design::kGothic:
      return {859, 141, 0, 730, 520};
    case Design::kMincho:
      return {859, 141, 0, 710, 480};
  }
  // Reached only for a value outside the enumerators handled above.
  return {900, 220, 0, 700, 500};
}

bool TextDesign(Design d) {
  return d != Design::kSymbol && d != Design::kPictograph;
}
bool Japanese(const Family& f) {
  return f.charset == 128;
}

// The Unicode character of an ANSI (code page 1252) code, or 0 when the code
// stands for none.
char16_t Cp1252Char(uint8_t code) {
  // The converter is opened on the first call and kept for the life of the program, so calls share
  // its state.
  static iconv_t cd = iconv_open("UTF-16LE", "CP1252");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no code page 1252");
  char in[1] = {static_cast<char>(code)};
  char out[4];
  char* inPtr = in;
  char* outPtr = out;
  size_t inLeft = 1, outLeft = sizeof out;
  // Passing null buffers returns the shared converter to its initial state, so that an earlier
  // failed conversion cannot affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Exactly one UTF-16 unit must come out: of the four bytes of room, two have to be left. A code
  // that does not convert gives 0, which LatinWidth then treats as a blank.
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 2)
    return 0;
  return static_cast<char16_t>(static_cast<uint8_t>(out[0]) | (static_cast<uint8_t>(out[1]) << 8));
}

uint16_t Scaled(double width, double scale) {
  return static_cast<uint16_t>(std::lround(width * scale));
}

// Gives the unscaled width of a code page 1252 code. ASCII is read straight from the table; other
// codes go through Unicode, where accented letters borrow their base letter's width and the
// remaining signs get a similar character's width or a fixed figure.
uint16_t LatinWidth(const uint16_t (&ascii)[95], uint8_t code) {
  auto of = [&](char c) { return ascii[static_cast<uint8_t>(c) - 0x20]; };
  if (code >= 0x20 && code <= 0x7E) return ascii[code - 0x20];
  char16_t u = Cp1252Char(code);
  if (u >= 0xC0 && u <= 0xFF) {
    char base = kLatin1Base[u - 0xC0];
    // The multiplication and division signs, U+00D7 and U+00F7, are marked by a plus in the base
    // string and are as wide as it.
    if (base == '+') return of('+');
    // A ligature is its first letter plus half the second: in the sans table 667 + 667 / 2 gives
    // 1000. This must come before the base letter lookup, which would answer with the A alone.
    if (u == 0xC6) return static_cast<uint16_t>(of('A') + of('E') / 2);  // AE ligature
    if (u == 0xE6) return static_cast<uint16_t>(of('a') + of('e') / 2);
    return of(base);
  }
  switch (u) {
    case 0:
      return of(' ');
    case 0xA0:
      return of(' ');
    case 0x2013:
      return of('0');
    case 0x2014:
    case 0x2026:
    case 0x2030:
    case 0x2122:
      return 1000;
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2039:
    case 0x203A:
      return of('\'') + 30;
    case 0x201C:
    case 0x201D:
    case 0x201E:
      return of('"');
    case 0x2022:
      return 350;
    case 0x00A9:
    case 0x00AE:
      return 750;
    case 0x00BC:
    case 0x00BD:
    case 0x00BE:
      return 834;
    case 0x00B5:
      return of('u');
    case 0x00B0:
      return 400;
    case 0x00B1:
    case 0x00AC:
      return of('+');
    case 0x0152:
      return static_cast<uint16_t>(of('O') + of('E') / 2);
    case 0x0153:
      return static_cast<uint16_t>(of('o') + of('e') / 2);
    case 0x0160:
      return of('S');
    case 0x0161:
      return of('s');
    case 0x0178:
      return of('Y');
    case 0x017D:
      return of('Z');
    case 0x017E:
      return of('z');
    default:
      return of('0');
  }
}

}  // namespace

const std::vector<Family>& Fg_Families() {
  return kFamilies;
}

// Faces come out family by family, four styles each, with ordinals counted from 1. They hold
// pointers into kFamilies, which stay valid because that table is constant and lives as long as
// the program.
std::vector<Face> Fg_Faces() {
  std::vector<Face> faces;
  for (size_t k = 0; k < kFamilies.size(); ++k)
    for (int style = 0; style < 4; ++style)
      faces.push_back({&kFamilies[k], static_cast<int>(k + 1), style});
  return faces;
}

// Only families with a separate bold name change it by style: the bold and bold italic of ITC
// Bookman Light are called ITC Bookman Demi.
std::string Face::FamilyName() const {
  return bold() && family->boldName ? family->boldName : family->name;
}

// The first 16 characters are the base name, filling blanks and the style code flush right: Arial
// bold italic is "Arial", seven blanks and "BdIt". A style that the printer has to emulate gets
// marks after them.
std::string Face::PrinterFontName() const {
  std::string base = family->pclBase;
  std::string code = family->codes[style];
  // Without this check the subtraction below would wrap around to a huge count of blanks.
  if (base.size() + code.size() > 16)
    throw std::runtime_error("printer font name longer than 16: " + base + code);
  std::string name = base + std::string(16 - base.size() - code.size(), ' ') + code;
  std::string marks = family->emulated[style];
  bool boldMark = marks.find('B') != std::string::npos;
  bool italicMark = marks.find('I') != std::string::npos;
  if (boldMark || italicMark) {
    name += ' ';
    name += boldMark ? 'B' : ' ';
    if (italicMark) name += 'I';
  }
  return name;
}

// Returns 224 widths in 1/1000 em, the entry for a code being at code minus 0x20. The callers
// index the result that way and write it out in that order.
std::vector<uint16_t> Face::Widths() const {
  std::vector<uint16_t> widths;
  const Design d = family->design;
  double scale = family->widthScale;
  // Bold text faces are widened by 6 percent for the sans design and 4 percent for others: a bold
  // Arial A is 667 * 1.06, rounded to 707. The fixed-pitch and Japanese branches below do not use
  // this scale.
  if (bold() && TextDesign(d)) scale *= d == Design::kSans ? 1.06 : 1.04;
  for (int code = 0x20; code <= 0xFF; ++code) {
    const uint8_t c = static_cast<uint8_t>(code);
    uint16_t w;
    switch (d) {
      case Design::kSans:
        w = Scaled(LatinWidth(kSansAscii, c), scale);
        break;
      case Design::kSerif:
        w = Scaled(LatinWidth(kSerifAscii, c), scale);
        break;
      case Design::kScript:
        w = Scaled(LatinWidth(kSerifAscii, c), scale);
        break;
      case Design::kMono:
        w = 600;
        break;
      case Design::kSymbol:
        // ASCII codes take the roman widths, 0x7F to 0x9F are 250, and higher codes get a figure
        // from 600 to 719 computed from the code: 0xA0 gives 600 + 5920 % 120 = 640. The first
        // test also keeps the index inside the 95 entries.
        w = code < 0x7F ? kSerifAscii[code - 0x20] : (code < 0xA0 ? 250 : 600 + (code * 37) % 120);
        break;
      case Design::kPictograph:
        // Apart from the blank, widths are computed from the code and lie between 780 and 999
        // before scaling: 0x21 gives 780 + 1749 % 220 = 989, which the 0.95 of ITC Zapf Dingbats
        // turns into 940.
        w = code == 0x20 ? 278 : Scaled(780 + (code * 53) % 220, scale);
        break;
      // These designs use a constant factor of 0.9 in place of the family's scale, so bold is no
      // wider than regular here: an A in HGPGothic-Bold is 667 * 0.9, rounded to 600.
      case Design::kGothic:
      case Design::kMincho:
        // Single-byte codes are half-width: ASCII proportional in the
        // proportional faces, katakana and the rest half an em.
        if (family->fixedPitch || code > 0x7E)
          w = 500;
        else
          w = Scaled(LatinWidth(d == Design::kGothic ? kSansAscii : kSerifAscii, c), 0.9);
        break;
      default:
        w = 500;
    }
    widths.push_back(w);
  }
  return widths;
}

namespace {

constexpr uint32_t kHeaderSize = 60;
constexpr uint32_t kIfiFixedSize = 184;
constexpr uint32_t kFontDiffSize = 20;
constexpr uint16_t kSelItalic = 0x01, kSelBold = 0x20, kSelRegular = 0x40;
constexpr uint8_t kFixedPitch = 1, kVariablePitch = 2;
constexpr uint8_t kFfRoman = 0x10, kFfSwiss = 0x20, kFfModern = 0x30, kFfScript = 0x40,
                  kFfDecorative = 0x50;

// The derived numbers of one face, in 1/1000 em where they are lengths. Both public builders start
// from it, so a change in FiguresOf shows up in both outputs.
struct FaceFigures {
  VerticalMetrics v;
  std::vector<uint16_t> widths;
  int avgWidth, maxWidth;
  int weight;
  int italicAngle;  // tenths of a degree, clockwise negative
  uint8_t pitchAndFamily;
  uint16_t selection;
};

FaceFigures FiguresOf(const Face& face) {
  const Family& f = *face.family;
  FaceFigures g;
  g.v = VerticalOf(f.design);
  g.widths = face.Widths();
  if (Japanese(f)) {
    // Half-width codes are 500, but the maximum has to cover the full-width characters, which the
    // single-byte width table does not contain.
    g.avgWidth = 500;
    g.maxWidth = 1000;
  } else if (f.fixedPitch) {
    g.avgWidth = g.maxWidth = 600;
  } else {
    // The average follows the lower-case letters and the blank, as the
    // metrics of text faces do; symbol faces average over every code.
    long sum = 0, n = 0;
    for (int c = 0x20; c <= 0xFF; ++c)
      if (!TextDesign(f.design) || c == 0x20 || (c >= 'a' && c <= 'z'))
        sum += g.widths[c - 0x20], ++n;
    // For a text design n is 27, the blank and 26 letters; for a symbol design it is 224. The
    // division drops the fraction.
    g.avgWidth = static_cast<int>(sum / n);
    g.maxWidth = *std::max_element(g.widths.begin(), g.widths.end());
  }
  std::string name = face.FamilyName();
  // The weight is read from words in the family name, with case mattering: "Book" makes ITC
  // AvantGarde Book light at 300, while New Century Schoolbook stays at 400. Bold is tested first,
  // so ITC Bookman Demi gets 600 although it also contains "Book".
  const bool demi = name.find("Demi") != std::string::npos;
  const bool light =
      name.find("Light") != std::string::npos || name.find("Book") != std::string::npos;
  g.weight = face.bold() ? (demi ? 600 : 700) : (light ? 300 : 400);
  if (f.design == Design::kGothic) g.weight = face.bold() ? 800 : 700;
  // Script designs slant in every style, so even their regular face reports an angle. The italic
  // selection bit below still follows the style alone.
  const bool slanted = face.italic() || f.design == Design::kScript;
  g.italicAngle = slanted ? -120 : 0;
  uint8_t familyBits = kFfSwiss;
  switch (f.design) {
    case Design::kSans:
      familyBits = kFfSwiss;
      break;
    case Design::kSerif:
      familyBits = kFfRoman;
      break;
    case Design::kMono:
      familyBits = kFfModern;
      break;
    case Design::kScript:
      familyBits = kFfScript;
      break;
    case Design::kSymbol:
    case Design::kPictograph:
      familyBits = kFfDecorative;
      break;
    case Design::kGothic:
      familyBits = f.fixedPitch ? kFfModern : kFfSwiss;
      break;
    case Design::kMincho:
      familyBits = f.fixedPitch ? kFfModern : kFfRoman;
      break;
  }
  g.pitchAndFamily =
      static_cast<uint8_t>(familyBits | (f.fixedPitch ? kFixedPitch : kVariablePitch));
  g.selection =
      static_cast<uint16_t>((face.bold() ? kSelBold : 0) | (face.italic() ? kSelItalic : 0));
  // The regular bit is set only when neither bold nor italic is.
  if (!g.selection) g.selection = kSelRegular;
  return g;
}

std::u16string Ascii16(const std::string& s) {
  return std::u16string(s.begin(), s.end());
}

const char* StyleName(int style) {
  static const char* const kNames[] = {"Regular", "Bold", "Italic", "Bold Italic"};
  return kNames[style];
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Describes how the face's figures change under simulation; `bold` and `italic` state the look of
// the result, not what is added. Emboldening sets the weight to 700 and widens the average and
// maximum by 20.
void WriteFontDiff(ByteWriter& w, const FaceFigures& g, bool bold, bool italic) {
  const size_t at = w.size();
  w.Zeros(4);
  w.U16(bold ? 700 : g.weight);
  // The regular bit is dropped because a simulated face is bold, italic or both.
  w.U16(static_cast<uint16_t>((bold ? kSelBold : 0) | (italic ? kSelItalic : 0) |
                              (g.selection & ~kSelRegular)));
  w.I16(bold ? g.avgWidth + 20 : g.avgWidth);
  w.I16(bold ? g.maxWidth + 20 : g.maxWidth);
  w.I32(italic ? 1 : 0);  // caret run and rise: a slant of about 11 degrees
  w.I32(italic ? 5 : 1);
  if (w.size() - at != kFontDiffSize) throw std::logic_error("FONTDIFF layout");
}

// The IFIMETRICS block as the graphics engine lays it out, followed by its
// names and font-simulation block; cjThis covers all of it.
Bytes IfiMetricsBlock(const Face& face, const FaceFigures& g) {
  // The fixed part must come first at exactly kIfiFixedSize bytes; the four names and the
  // simulation block follow, reached through offsets counted from the start of this block.
  const Family& f = *face.family;
  const bool symbol = f.charset == 2;
  ByteWriter w;
  w.U32(0);  // cjThis, patched at the end
  w.U32(0);  // cjIfiExtra
  const size_t namesAt = w.size();
  w.Zeros(4 * 5);  // family, style, face, unique names; font simulation
  w.I32(0);        // lEmbedId
  w.I32(g.italicAngle);
  w.I32(symbol ? 0xF000 : 0);  // lCharBias: symbol codes live at U+F0xx
  w.U32(0);                    // dpCharSets
  w.U8(f.charset);
  w.U8(g.pitchAndFamily);
  w.U16(static_cast<uint16_t>(g.weight));
  // One value serves all variable-pitch faces, Japanese ones included; fixed-pitch faces have two,
  // depending on whether they are Japanese.
  const uint32_t info = !f.fixedPitch ? 0x82038u : (Japanese(f) ? 0x10482038u : 0x483038u);
  w.U32(info);
  w.U16(g.selection);
  w.U16(2);     // fsType: licensed for print
  w.I16(1000);  // units per em
  w.I16(3);     // lowest readable size in pixels
  w.I16(g.v.ascender);
  w.I16(g.v.descender);
  w.I16(g.v.ascender);  // the Macintosh and typographic figures agree
  w.I16(-g.v.descender);
  w.I16(g.v.lineGap);
  // The 150 taken from the typographic ascender is added to the typographic line gap below, so the
  // line spacing stays the same: for sans 905 + 33 and 755 + 183 are both 938.
  w.I16(g.v.ascender - 150);
  w.I16(-g.v.descender);
  w.I16(g.v.lineGap + 150);
  w.I16(g.avgWidth);
  w.I16(g.maxWidth);
  w.I16(g.v.capHeight);
  w.I16(g.v.xHeight);
  w.I16(650);  // subscript x and y size, x and y offset
  w.I16(600);
  w.I16(0);
  w.I16(75);
  w.I16(650);  // superscript
  w.I16(600);
  w.I16(0);
  w.I16(350);
  w.I16(50);  // underscore size and position
  w.I16(-100);
  w.I16(50);  // strikeout size and position
  // The middle of the strikeout line is put near half the x-height: 519 / 2 + 25 is 284 for sans.
  w.I16(g.v.xHeight / 2 + 25);
  w.U8(0x20);  // chFirstChar
  w.U8(0xFF);  // chLastChar
  w.U8(0x20);  // chDefaultChar
  w.U8(0x20);  // chBreakChar
  // The same four characters again in Unicode: first, last, default and break. Symbol faces use
  // the range selected by lCharBias, and U+2122 is the highest character of code page 1252.
  if (symbol) {
    w.U16(0xF020);
    w.U16(0xF0FF);
    w.U16(0xF020);
    w.U16(0xF020);
  } else if (Japanese(f)) {
    w.U16(0x0020);
    w.U16(0xFFE5);
    w.U16(0x30FB);
    w.U16(0x0020);
  } else {
    w.U16(0x0020);
    w.U16(0x2122);
    w.U16(0x0020);
    w.U16(0x0020);
  }
  w.I32(1);  // ptlBaseline
  w.I32(0);
  w.I32(300);  // ptlAspect
  w.I32(300);
  w.I32(g.italicAngle ? 1 : 0);  // ptlCaret
  w.I32(g.italicAngle ? 5 : 1);
  // Left, top, right and bottom, with some room beyond the ascender, descender and widest
  // character: for sans the top is 965 and the bottom -232.
  w.I32(-170);  // rclFontBox
  w.I32(g.v.ascender + 60);
  w.I32(g.maxWidth + 80);
  w.I32(-g.v.descender - 20);
  w.Raw("QRTN");  // achVendId
  w.U32(0);       // cKerningPairs
  w.U32(0);       // ulPanoseCulture
  // PANOSE: family kind, serif style, weight, proportion, then six zeros.
  w.U8(TextDesign(f.design) ? 2 : 5);
  w.U8(f.design == Design::kSans || f.design == Design::kGothic ? 11 : 0);
  // PANOSE weight digits run in steps of 100: 400 becomes 5 and 700 becomes 8.
  w.U8(static_cast<uint8_t>(g.weight / 100 + 1));
  w.U8(f.fixedPitch ? 9 : 0);
  w.Zeros(6);
  w.Align(4);
  if (w.size() != kIfiFixedSize) throw std::logic_error("IFIMETRICS layout");

  std::u16string family = Ascii16(face.FamilyName());
  // The family name of a symbol face is moved into the same range as its characters, so S (0x53)
  // becomes U+F053. The style, face and unique names stay plain.
  if (symbol)
    for (char16_t& c : family) c = static_cast<char16_t>(0xF000 | c);
  const std::string faceName =
      face.style ? face.FamilyName() + " " + StyleName(face.style) : face.FamilyName();
  uint32_t offsets[5];
  offsets[0] = static_cast<uint32_t>(w.size());
  w.TextW(family);
  offsets[1] = static_cast<uint32_t>(w.size());
  w.TextW(Ascii16(StyleName(face.style)));
  offsets[2] = static_cast<uint32_t>(w.size());
  w.TextW(Ascii16(faceName));
  offsets[3] = static_cast<uint32_t>(w.size());
  // The unique name is the printer name without its emulation marks, so styles that differ only in
  // marks share it.
  w.TextW(Ascii16(TrimRight(face.PrinterFontName().substr(0, 16))));
  // The names are 16-bit text and may end halfway through a 32-bit word, while the simulation
  // block starts with 32-bit offsets.
  w.Align(4);
  offsets[4] = static_cast<uint32_t>(w.size());
  // The simulations GDI may apply to this face: emboldening for a face that
  // is not bold, slanting for one that is not italic.
  const size_t simAt = w.size();
  // Three offsets, for bold, italic and bold italic, counted from this block and not from the
  // start of the metrics; zero means that there is no such simulation.
  w.Zeros(12);
  uint32_t diff[3] = {0, 0, 0};
  // A regular face gets all three, at offsets 12, 32 and 52. A bold or an italic face gets only
  // the combined one, at 12, and a bold italic face none.
  const bool sims[3] = {!face.bold() && !face.italic(), !face.italic() && !face.bold(),
                        !(face.bold() && face.italic())};
  for (int i = 0; i < 3; ++i) {
    if (!sims[i]) continue;
    diff[i] = static_cast<uint32_t>(w.size() - simAt);
    WriteFontDiff(w, g, i != 1 || face.bold(), i != 0 || face.italic());
  }
  for (int i = 0; i < 3; ++i) w.PatchU32(simAt + 4 * i, diff[i]);
  for (int i = 0; i < 5; ++i) w.PatchU32(namesAt + 4 * i, offsets[i]);
  // Has to be the last patch, once nothing more is appended.
  w.PatchU32(0, static_cast<uint32_t>(w.size()));
  return w.bytes();
}

// Writes 26 16-bit values, and the first is the size of the whole structure, 52 bytes. The slant
// is positive here, unlike in the IFIMETRICS block.
void WriteExtTextMetric(ByteWriter& w, const FaceFigures& g) {
  const int values[26] = {52,
                          240,
                          0,
                          1000,
                          3,
                          1000,
                          1000,
                          g.v.capHeight,
                          g.v.xHeight,
                          g.v.ascender - 150,
                          g.v.descender,
                          g.italicAngle ? 120 : 0,
                          -350,
                          140,
                          650,
                          650,
                          100,
                          50,
                          50,
                          130,
                          25,
                          25,
                          g.v.xHeight / 2 + 25,
                          50,
                          0,
                          0};
  for (int v : values) w.I16(v);
}

// A face's printer font name as the resource records hold it: a u16 length
// and the text, the whole padded to a 20-byte field so that the mark bytes
// 16 to 19 are always inside the record.
void WritePrinterFontName(ByteWriter& w, const std::string& name) {
  // The length counts the name without its padding. The record is always 22 bytes, two for the
  // length and 20 for the text.
  w.U16(static_cast<uint16_t>(name.size()));
  w.Raw(name);
  w.Zeros(20 - name.size());
}

}  // namespace

// Lays out a 60-byte header, the IFIMETRICS block, the printer font name, the widths of
// variable-pitch faces and the extended text metrics. The header is patched last, when the offsets
// are known, and its remaining fields stay zero.
Bytes Fg_MetricsRecord(const Face& face) {
  const FaceFigures g = FiguresOf(face);
  ByteWriter w;
  w.Zeros(kHeaderSize);
  w.Raw(IfiMetricsBlock(face, g));
  w.Align(4);
  // The offset points at the zero word in front of the name, not at the name's length.
  const uint32_t nameAt = static_cast<uint32_t>(w.size());
  w.U32(0);
  WritePrinterFontName(w, face.PrinterFontName());
  // Stays zero for fixed-pitch faces, which have no width table.
  uint32_t widthsAt = 0;
  if (!face.family->fixedPitch) {
    w.Align(4);
    widthsAt = static_cast<uint32_t>(w.size());
    for (uint16_t width : g.widths) w.U16(width);
    w.U16(g.widths.front());  // spare entry after the last code: the default width
  }
  w.Align(4);
  const uint32_t etmAt = static_cast<uint32_t>(w.size());
  WriteExtTextMetric(w, g);

  w.PatchU32(0, kHeaderSize);
  w.PatchU32(8, kHeaderSize);
  w.PatchU32(12, nameAt);
  w.PatchU32(20, widthsAt);
  w.PatchU16(32, 1000);
  w.PatchU16(34, 1000);
  w.PatchU32(48, etmAt);
  return w.bytes();
}

Bytes Fg_PrinterFontMetrics(const Face& face) {
  const FaceFigures g = FiguresOf(face);
  const Family& f = *face.family;
  // Figures at the printer's 300 dpi for a 12-point em of 50 dots.
  auto dots = [](int thousandths) {
    // Adding 500 rounds to the nearest dot: 905 becomes 45750 / 1000 = 45. This works for values
    // that are not negative.
    return static_cast<uint16_t>((thousandths * 50 + 500) / 1000);
  };
  ByteWriter w;
  w.U16(0x0081);  // dfType: device font, scalable
  w.U16(12);      // dfPoints
  w.U16(300);     // dfVertRes
  w.U16(300);     // dfHorizRes
  w.U16(dots(g.v.ascender));
  w.U16(dots(g.v.ascender + g.v.descender - 1000));  // dfInternalLeading
  w.U16(dots(g.v.lineGap));
  w.U8(face.italic() ? 1 : 0);
  w.U8(0);
  w.U8(0);
  w.U16(static_cast<uint16_t>(g.weight));
  w.U8(f.charset);  // offset 19
  w.U16(f.fixedPitch ? dots(g.avgWidth) : 0);
  w.U16(50);  // dfPixHeight
  // The pitch bit of this record is set for variable pitch.
  w.U8(static_cast<uint8_t>((g.pitchAndFamily & 0xF0) | (f.fixedPitch ? 0 : 1)));
  w.U16(dots(g.avgWidth));
  w.U16(dots(g.maxWidth));
  w.U8(0x20);  // dfFirstChar
  w.U8(0xFF);  // dfLastChar
  w.U8(0);     // dfDefaultChar, relative to the first
  w.U8(0);     // dfBreakChar, relative to the first
  w.U16(0);    // dfWidthBytes
  const size_t deviceField = w.size();
  w.U32(0);  // dfDevice
  const size_t faceField = w.size();
  w.U32(0);  // dfFace, offset 39
  w.U32(0);  // dfBitsPointer
  w.U32(0);  // dfBitsOffset
  // The header is packed and 51 bytes long, so what follows starts at an odd offset.
  if (w.size() != 51) throw std::logic_error("printer font header layout");
  if (!f.fixedPitch) {
    for (uint16_t width : g.widths) w.U16(dots(width));
    w.U16(dots(g.widths.front()));
  }
  // The extension comes right after the width table, or after the header when the pitch is fixed.
  // Its offsets are counted from the start of the file.
  const size_t extension = w.size();
  w.U16(30);  // dfSizeFields
  w.Zeros(28);
  const uint32_t deviceAt = static_cast<uint32_t>(w.size());
  w.TextA("PCL XL");
  const uint32_t faceAt = static_cast<uint32_t>(w.size());
  w.TextA(face.FamilyName());  // plain ASCII also for the symbol faces
  w.Align(2);
  const uint32_t etmAt = static_cast<uint32_t>(w.size());
  WriteExtTextMetric(w, g);
  uint32_t extentAt = 0;
  if (!f.fixedPitch) {
    extentAt = static_cast<uint32_t>(w.size());
    // These widths are in 1/1000 em and have no spare entry, unlike the table in dots above.
    for (uint16_t width : g.widths) w.U16(width);
  }
  const uint32_t driverAt = static_cast<uint32_t>(w.size());
  // The 18 bytes are the nine 16-bit fields from here on; the printer font name that follows is
  // not counted.
  w.U16(18);                                  // size of the driver information
  w.U16(0x200);                               // its version
  w.U16(f.charset == 128 ? 0x0003 : 0x0001);  // capabilities: scalable (and double-byte)
  // Ids run from 1 without gaps in the order of Fg_Faces: ordinal 1 and style 0 give 1, ordinal 2
  // and style 1 give 6.
  w.U16(static_cast<uint16_t>(face.ordinal * 4 + face.style - 3));  // font id
  w.I16(0);                                                         // vertical adjustment
  w.I16(0);
  w.U16(0);
  w.I16(0);
  w.U16(f.charset == 128 ? 2 : 1);
  WritePrinterFontName(w, face.PrinterFontName());

  w.PatchU32(deviceField, deviceAt);
  w.PatchU32(faceField, faceAt);
  w.PatchU32(extension + 2, etmAt);
  w.PatchU32(extension + 6, extentAt);
  w.PatchU32(extension + 22, driverAt);
  return w.bytes();
}

}  // namespace fontgen
