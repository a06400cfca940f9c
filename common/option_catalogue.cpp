// The option lists built into the user-interface library, with their rows.
// Each list is laid out once from the definitions below into a pristine
// copy and a live copy; the loader adapts the live rows in place and a
// reset copies the pristine rows back. The live blocks never move, so
// pointers handed out stay valid for the life of the process.
#include "common/option_catalogue.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/win_base.h"

namespace {

// One list's descriptor together with the memory it points into. Publish sets the descriptor's
// pointers into section, condition and live of this same object, so the object must stay at one
// address once published; Catalogue therefore holds it through a unique_ptr.
struct ListStore {
  // Its three pointers stay null until Publish fills them in; row size, capacity and the reorder
  // flag are set when the builder ends.
  Cfg_BuiltinList list;
  std::string section;
  // An empty string stands for no condition and is published as a null pointer.
  std::string condition;
  // Full image of the row block, spare zero row included. It is written while the list is laid out
  // and then serves as the source for Reset.
  std::vector<BYTE> pristine;
  // Same size as pristine. Callers get this block's address and may write to it, so it must not be
  // reallocated.
  std::unique_ptr<BYTE[]> live;
};

// Declared ahead because the builder keeps a pointer to its catalogue, while Catalogue's own List
// method returns a builder by value.
class Catalogue;

// Collects the rows of one list; the list is laid out when the definition
// ends (the builder goes out of scope).
class ListBuilder {
 public:
  // Takes the section by value and copies the condition, so the caller's strings need to live no
  // longer than the statement that defines the list.
  ListBuilder(Catalogue* owner, std::string section, uint32_t rowSize, const char* condition,
              bool reorder)
      : owner_(owner),
        section_(std::move(section)),
        rowSize_(rowSize),
        condition_(condition ? condition : ""),
        reorder_(reorder) {}
  // A copy would run the destructor a second time and add the same list twice. List can still
  // return a builder by value because C++17 constructs the returned object directly in place.
  ListBuilder(const ListBuilder&) = delete;
  ListBuilder& operator=(const ListBuilder&) = delete;
  // Defined below Catalogue because it calls Add, which needs the complete class.
  ~ListBuilder();

  // Appends one row and returns the builder so that calls can be chained; the order of the calls
  // is the order of the rows in memory. Keyword and text are copied, and a null text becomes an
  // empty label. Values and keywords are not checked for duplicates.
  ListBuilder& Row(const char* keyword, int32_t value, const char16_t* text = nullptr,
                   uint16_t field = 0) {
    rows_.push_back({keyword, value, text ? text : u"", field});
    return *this;
  }
  // count rows whose keywords are prefix and firstNumber, firstNumber + 1 ...
  // (zero-padded to width digits) with the values firstValue, firstValue + 1 ...
  ListBuilder& Run(const char* prefix, int firstNumber, int count, int width, int32_t firstValue,
                   uint16_t field = 0) {
    for (int i = 0; i < count; ++i) {
      char keyword[CFG_KEYWORD_SIZE];
      // snprintf cuts an overlong keyword to fit the buffer and still terminates it. The prefix
      // comes first, so a cut would take the digits and could leave several rows with one keyword.
      std::snprintf(keyword, sizeof(keyword), "%s%0*d", prefix, width, firstNumber + i);
      rows_.push_back({keyword, firstValue + i, u"", field});
    }
    return *this;
  }
  // A run of download slots of a profile list: rows that stand for places
  // the download tool fills, marked by their last byte and never listed.
  ListBuilder& Slots(const char* prefix, int count, int32_t firstValue) {
    // Remembers where the run begins, so that the fixed rows defined before it are not marked as
    // slots.
    const size_t first = rows_.size();
    Run(prefix, 1, count, 2, firstValue);
    for (size_t i = first; i < rows_.size(); ++i) rows_[i].slot = true;
    return *this;
  }

 private:
  // A row as defined, before it is packed into bytes. The first four members follow the order of
  // the brace lists in Row and Run, and slot falls back to false there.
  struct RowDef {
    std::string keyword;
    int32_t value;
    std::u16string text;
    // Extra 16-bit number stored behind the text; it reaches the packed row only when the row size
    // has room for it.
    uint16_t field;
    bool slot = false;
  };
  // Not owned. The catalogue outlives the builder, which is a temporary inside one of the
  // catalogue's own constructor statements.
  Catalogue* owner_;
  std::string section_;
  // Bytes from one row to the next, which is also the stride a reader of the block has to use.
  uint32_t rowSize_;
  std::string condition_;
  bool reorder_;
  std::vector<RowDef> rows_;
};

// Owns the lists and the index over them. The constructor defines each list through a temporary
// builder, whose destructor hands the finished store to Add; Publish then fixes the pointers and
// builds the index. After that the set of lists stays the same and only bytes in the live blocks
// change.
class Catalogue {
 public:
  Catalogue();

  // The returned builder is a temporary that dies at the semicolon of the defining statement, and
  // that is the moment the list is added. Keeping it in a named variable would delay the list to
  // the end of the scope and change its place in the catalogue.
  ListBuilder List(const char* section, uint32_t rowSize = 144, const char* condition = nullptr,
                   bool reorder = false) {
    return ListBuilder(this, section, rowSize, condition, reorder);
  }

  // Takes ownership. The order of the calls becomes the catalogue order and so decides the
  // occurrence numbers that Find uses.
  void Add(std::unique_ptr<ListStore> store) { stores_.push_back(std::move(store)); }

  // Runs once, after the last list has been added. A second run would append the descriptors
  // again, and the growing vector could move those already handed out.
  void Publish() {
    for (auto& store : stores_) {
      // The pointers can be set safely here because the strings already sit in their final heap
      // object; short strings keep their characters inside the string object, so moving it would
      // invalidate them.
      store->list.Section = store->section.c_str();
      store->list.Condition = store->condition.empty() ? nullptr : store->condition.c_str();
      store->list.Rows = store->live.get();
      // Copies the descriptor but not the rows: the copy and the store share the one live block.
      lists_.push_back(store->list);
    }
    std::string folded;
    // Indexes are stored rather than addresses. Going upwards keeps each section's entries in
    // catalogue order, so entry 0 is the first list defined under that name.
    for (size_t i = 0; i < lists_.size(); ++i) {
      Fold(lists_[i].Section, &folded);
      bySection_[folded].push_back(i);
    }
  }

  // Restores the whole block, spare row included, so rows that were added, blanked or reordered in
  // place all go back. The copy is made into the existing memory, so pointers into it stay valid
  // while the contents under them change.
  void Reset() {
    for (auto& store : stores_)
      std::memcpy(store->live.get(), store->pristine.data(), store->pristine.size());
  }

  const std::vector<Cfg_BuiltinList>& lists() const { return lists_; }

  // The occurrence-th list of a section, the name's case ignored.
  const Cfg_BuiltinList* Find(LPCSTR section, int occurrence) const {
    std::string folded;
    // The index holds folded names, so the name looked up has to go through the same folding or it
    // would not match.
    Fold(section, &folded);
    auto it = bySection_.find(folded);
    if (it == bySection_.end() || static_cast<size_t>(occurrence) >= it->second.size())
      return nullptr;
    // Points into lists_, which does not change after Publish, so the address stays good as long
    // as the catalogue does.
    return &lists_[it->second[static_cast<size_t>(occurrence)]];
  }

 private:
  // A name as Kpd_KeywordEquals compares it: ASCII letters in upper case.
  static void Fold(const char* name, std::string* folded) {
    folded->assign(name);
    for (char& c : *folded)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }

  // The unique_ptrs may move when this vector grows; the stores they point to do not.
  std::vector<std::unique_ptr<ListStore>> stores_;
  // Contiguous copies of the descriptors, in the same order as stores_, so that callers can walk
  // them as a plain array.
  std::vector<Cfg_BuiltinList> lists_;
  // The lists of each section name (folded), in catalogue order.
  std::unordered_map<std::string, std::vector<size_t>> bySection_;
};

// Packs the collected rows into one block of equal-sized records: the head first, then the UTF-16
// text, then the field and the slot mark where the row size has them. It makes the live copy last,
// once the image is complete, and passes the store to the catalogue.
ListBuilder::~ListBuilder() {
  auto store = std::make_unique<ListStore>();
  store->section = section_;
  store->condition = condition_;
  // One row more than defined; it stays zero and marks the end. ServerSetting has 20 rows of 145
  // bytes, so its capacity is 21 and its block 3045 bytes. The block never grows, so whatever is
  // written to it later has to fit this capacity.
  const uint32_t capacity = static_cast<uint32_t>(rows_.size()) + 1;
  // Section, Condition and Rows are null for now, since Publish sets them once the store has
  // reached its final place.
  store->list = {nullptr, nullptr, rowSize_, capacity, reorder_ ? TRUE : FALSE, nullptr};
  // Zero filling matters: it supplies the end row as well as the unused tail of each keyword, text
  // and field.
  store->pristine.assign(static_cast<size_t>(capacity) * rowSize_, 0);
  // Room for the text in UTF-16 units, terminator included: 31 characters can be used in rows of
  // 240 bytes and 47 in the others.
  const size_t textChars = rowSize_ == 240 ? 32 : 48;
  for (size_t i = 0; i < rows_.size(); ++i) {
    BYTE* at = store->pristine.data() + i * rowSize_;
    // Rows of odd sizes lie at odd addresses: fill them by copying.
    Cfg_OptionRow head = {};
    Cfg_SetRowHead(&head, rowSize_, rows_[i].keyword.c_str(), rows_[i].value);
    std::memcpy(at, &head, sizeof(head));
    // Cuts the text one unit short of the room to leave space for the terminator.
    std::u16string text = rows_[i].text.substr(0, textChars - 1);
    // The extra unit copies the terminator: "2up" takes 4 units, that is 8 bytes.
    std::memcpy(at + sizeof(Cfg_OptionRow), text.c_str(), (text.size() + 1) * sizeof(char16_t));
    // A row too short for the two bytes loses its field without notice, since writing it would run
    // into the next row. A list that uses fields therefore needs a row size that reaches past
    // them.
    if (rowSize_ >= CFG_ROW_FIELD_OFFSET + 2)
      std::memcpy(at + CFG_ROW_FIELD_OFFSET, &rows_[i].field, 2);
    // Both tests are needed, because the offset lies inside the row only for the profile row size.
    if (rows_[i].slot && rowSize_ == CFG_PROFILE_ROW_SIZE) at[CFG_PROFILE_ROW_SLOT_OFFSET] = 1;
  }
  // A separate allocation of the same length, so changes made to the live rows cannot reach the
  // pristine image.
  store->live = std::make_unique<BYTE[]>(store->pristine.size());
  std::memcpy(store->live.get(), store->pristine.data(), store->pristine.size());
  // The move transfers the pointer only; the store and its blocks keep their addresses.
  owner_->Add(std::move(store));
}

// Defines the lists in catalogue order. A list inserted ahead of another with the same section
// name shifts the occurrence numbers that callers pass. Section names and keywords are lookup
// data, so even odd spellings such as TrimPostion must stay as they are, or lookups by that name
// fail.
Catalogue::Catalogue() {
  Catalogue& c = *this;
  // ---- lists adapted by relabelling or reordering ----
  c.List("ServerSetting", 145).Run("Server", 1, 20, 2, 1);
  c.List("InterimSSC", 144).Row("InterimSSCNone", 0);
  // The values are codes, not page counts: 6up is 3 and 16up is 5, and 6 is not used. The rows
  // with a field number are the first five; the others leave it at 0.
  c.List("Nup", 146)
      .Row("2up", 1, u"2up", 64866)
      .Row("4up", 2, u"4up", 64867)
      .Row("6up", 3, u"6up", 64868)
      .Row("9up", 4, u"9up", 64869)
      .Row("16up", 5, u"16up", 64870)
      .Row("2x2", 7, u"2 x 2")
      .Row("3x3", 8, u"3 x 3")
      .Row("4x4", 9, u"4 x 4");
  c.List("NupStyle", 144)
      .Row("LeftToRight", 0, u"Left to Right")
      .Row("RightToLeft", 1, u"Right to Left")
      .Row("TopToBottom", 2, u"Top to Bottom")
      .Row("BottomToTop", 3, u"Bottom to Top")
      .Row("UpperLeft_Rows", 4, u"Right then Down")
      .Row("UpperLeft_Colum", 5, u"Down then Right")
      .Row("UpperRight_Rows", 6, u"Left then Down")
      .Row("UpperRight_Colum", 7, u"Down then Left");
  // Uses 14 to 17, clear of the 0 to 7 that the two BindingEdge_PRN lists share out.
  c.List("BindingEdge_MFP", 144)
      .Row("AutoBinding", 14)
      .Row("LeftBinding", 15)
      .Row("RightBinding", 16)
      .Row("TopBinding", 17);
  c.List("BorderLine", 144)
      .Row("BorderLine_Frame", 1, u"Frame Each Page")
      .Row("BorderLine_Line", 2, u"Lines Between Pages");
  c.List("BookletBinding_Port", 144)
      .Row("BookletLeft", 1, u"Opens to the Left")
      .Row("BookletRight", 2, u"Opens to the Right");
  c.List("BookletBinding_Land", 144)
      .Row("BookletTop", 3, u"Opens at the Top")
      .Row("BookletBottom", 4, u"Opens at the Bottom");
  c.List("PBCoverMode", 144)
      .Row("Cover_Blank", 1)
      .Row("Cover_Print_1", 2)
      .Row("Cover_Print_2", 3)
      .Row("Cover_Print_3", 4);
  c.List("CenterStapleCount", 144).Row("TwoCenterStaple", 0).Row("FourCenterStaple", 1);
  c.List("TrimPostion", 144).Row("Trim", 0).Row("Slit_Trim", 1).Row("All_Trim", 2);
  c.List("Slit_cb", 144).Row("Slit_All", 1).Row("Slit_CoverOnly", 2);
  c.List("Crease_cb", 144)
      .Row("Crease_One", 0)
      .Row("Crease_Two", 1)
      .Row("Crease_Tri", 2)
      .Row("Crease_For", 3);
  c.List("CreaseSide", 144).Row("Crease_Front", 0).Row("Crease_Back", 1);
  c.List("PBCoverCreaseSide", 144)
      .Row("PBCoverCreaseSpine", 0)
      .Row("PBCoverCreaseGutter", 1)
      .Row("PBCoverCreaseSpineAndGutter", 2);
  c.List("FrontCover", 144)
      .Row("Blank_FCover", 1)
      .Row("Print_S_FCover", 2)
      .Row("Print_D_FCover", 3);
  c.List("BackCover", 144).Row("Blank_BCover", 1).Row("Print_S_BCover", 2).Row("Print_D_BCover", 3);
  c.List("SeparatePage", 144)
      .Row("HeaderEachJob", 1)
      .Row("HeaderEachCopy", 2)
      .Row("TrailerEachCopy", 3);
  c.List("PerPageSetting", 144).Run("PerPageList", 1, 10, 0, 1);
  c.List("PerPageListStapleEnd", 144).Row("PPSStapling_OFF", 0).Row("PPSStapling_ON", 1);
  // The row listed first has the value 255, outside the plain off and on values 0 and 1, so the
  // value cannot be treated as a flag.
  c.List("PerPageListHolePunch", 144)
      .Row("PPSHolePunchSameAsBody", 255)
      .Row("PPSHolePunch_OFF", 0)
      .Row("PPSHolePunch_ON", 1);
  c.List("PPSFeedDirectionNoSet", 144).Row("PPSFeedDirectionNoSet", 0);
  c.List("PerPageListTabPaper", 144)
      .Row("PPSTabNotUse", 0)
      .Row("PPSTabUse_TAB1", 1)
      .Row("PPSTabUse_TAB2", 2);
  c.List("TabPaperNumofTab", 144).Run("TabNumber", 1, 15, 0, 1);
  c.List("PerPageTabPosition", 144).Row("TabContinue", 0);
  c.List("TabTextOrientation", 144).Row("TabNormal", 0).Row("TabFlipped", 1).Row("Tabvertical", 2);
  // Row position and value differ here: the centre row comes first with the value 1, while top is
  // 0. Code that maps between the two has to read the value from the row.
  c.List("TabTextPositionV", 144).Row("TabCenterV", 1).Row("TabTop", 0).Row("TabBottom", 2);
  c.List("TabTextPositionH", 144).Row("TabCenterH", 1).Row("TabRight", 2).Row("TabLeft", 0);
  c.List("TabTextFontStyle", 144)
      .Row("TabTextRegular", 0)
      .Row("TabTextBold", 1)
      .Row("TabTextItalic", 2)
      .Row("TabTextBoldItalic", 3);
  // Packed colours with red in the lowest byte, then green, then blue: TabTextRed is 255
  // (0x0000FF), TabTextBlue is 16711680 (0xFF0000) and TabTextTeal is 8421376 (0x808000).
  c.List("TabTextColor", 144)
      .Row("TabTextBlack", 0)
      .Row("TabTextSilver", 12632256)
      .Row("TabTextGray", 8421504)
      .Row("TabTextMarron", 128)
      .Row("TabTextRed", 255)
      .Row("TabTextPurple", 8388736)
      .Row("TabTextMagenta", 16711935)
      .Row("TabTextGreen", 32768)
      .Row("TabTextLime", 65280)
      .Row("TabTextOlive", 32896)
      .Row("TabTextYellow", 65535)
      .Row("TabTextNavy", 8388608)
      .Row("TabTextBlue", 16711680)
      .Row("TabTextTeal", 8421376)
      .Row("TabTextCyan", 16776960);
  c.List("TabIndexType", 144).Row("TabIndexTypeTAB1", 0).Row("TabIndexTypeTAB2", 1);
  c.List("CM_Position", 144)
      .Row("CM_Position_Corner", 1)
      .Row("CM_Position_Center", 2)
      .Row("CM_Position_CornerCenter", 3);
  c.List("CM_CornerType", 144)
      .Row("CM_CornerType_1", 1)
      .Row("CM_CornerType_2", 2)
      .Row("CM_CornerType_3", 3);
  c.List("CM_WithImposition", 144)
      .Row("CM_WithImposition_Auto", 1)
      .Row("CM_WithImposition_Page", 2)
      .Row("CM_WithImposition_Sheet", 3);
  c.List("HFE_SelectDevSetting", 145).Run("HFE_DevSetting", 1, 20, 2, 1);
  c.List("HFE_PagetoPrint", 144).Row("HFE_AllPages", 0).Row("HFE_1stPageOnly", 1);
  c.List("HFE_TextColor", 144)
      .Row("HFE_Black", 1)
      .Row("HFE_Red", 2)
      .Row("HFE_Green", 3)
      .Row("HFE_Blue", 4)
      .Row("HFE_Yellow", 5)
      .Row("HFE_Magenta", 6)
      .Row("HFE_Cyan", 7);
  c.List("HFE_HeaderPosition", 144)
      .Row("HFE_HeaderLeft", 1)
      .Row("HFE_HeaderCenter", 2)
      .Row("HFE_HeaderRight", 3);
  c.List("HFE_FooterPosition", 144)
      .Row("HFE_FooterLeft", 1)
      .Row("HFE_FooterCenter", 2)
      .Row("HFE_FooterRight", 3);
  // Ovl_FirstPageOnly is listed last but has the value 0, and 1 is not used.
  c.List("Ovl_Pages", 144)
      .Row("Ovl_AllPage", 2)
      .Row("Ovl_FirstPage", 3)
      .Row("Ovl_EvenPage", 4)
      .Row("Ovl_OddPage", 5)
      .Row("Ovl_FirstPageOnly", 0);
  c.List("Ovl_Placement", 144).Row("Ovl_Back", 0).Row("Ovl_Front", 1);
  // Two lists under one name, reached as occurrence 0 and 1. Each has its own live block, so a
  // change to one does not show in the other. The keywords run from DevOvlDevSetting01 to
  // DevOvlDevSetting100.
  c.List("DevOvlSurfaceSelName", 144).Run("DevOvlDevSetting", 1, 100, 2, 1);
  c.List("DevOvlSurfaceSelName", 144).Run("DevOvlDevSetting", 1, 100, 2, 1);
  c.List("DevOvlSurfaceSelColor", 144)
      .Row("DevOvlSurfaceDevSetting", 0)
      .Row("DevOvlSurfaceFull", 1)
      .Row("DevOvlSurfaceBlack", 2)
      .Row("DevOvlSurfaceRed", 3)
      .Row("DevOvlSurfaceGreen", 4)
      .Row("DevOvlSurfaceBlue", 5)
      .Row("DevOvlSurfaceYellow", 6)
      .Row("DevOvlSurfaceMagenta", 7)
      .Row("DevOvlSurfaceCyan", 8);
  c.List("DevOvlSurfaceSelPlacement", 144)
      .Row("DevOvlSurfacePlacement", 0)
      .Row("DevOvlSurfaceBack", 1)
      .Row("DevOvlSurfaceFront", 2);
  c.List("DevOvlBackSelColor", 144)
      .Row("DevOvlBackDevSetting", 0)
      .Row("DevOvlBackFull", 1)
      .Row("DevOvlBackBlack", 2)
      .Row("DevOvlBackRed", 3)
      .Row("DevOvlBackGreen", 4)
      .Row("DevOvlBackBlue", 5)
      .Row("DevOvlBackYellow", 6)
      .Row("DevOvlBackMagenta", 7)
      .Row("DevOvlBackCyan", 8);
  c.List("DevOvlBackSelPlacement", 144)
      .Row("DevOvlBackPlacement", 0)
      .Row("DevOvlBackBack", 1)
      .Row("DevOvlBackFront", 2);
  c.List("DevOvlPages", 144).Row("DevOvlAllPage", 0).Row("DevOvlFirstPage", 1);
  c.List("FCover_PaperProfile", 144).Row("FCover_PaperProfileNoSet", 0);
  c.List("BCover_PaperProfile", 144).Row("BCover_PaperProfileNoSet", 0);
  c.List("WM_Style", 144)
      .Row("WM_Style_R", 1)
      .Row("WM_Style_I", 2)
      .Row("WM_Style_B", 3)
      .Row("WM_Style_BI", 4);
  // Packed like TabTextColor, with red in the lowest byte. WM_ColorSetting is -1, which no packed
  // 24-bit colour can equal, so it cannot be mistaken for one.
  c.List("WM_Color", 144)
      .Row("WM_Red", 255)
      .Row("WM_Yellow", 65535)
      .Row("WM_Blue", 16711680)
      .Row("WM_Green", 65280)
      .Row("WM_Magenta", 16711935)
      .Row("WM_Cyan", 16776960)
      .Row("WM_Black", 0)
      .Row("WM_ColorSetting", -1);
  c.List("WM_Box", 144).Row("WM_NoBox", 1).Row("WM_Circle", 2).Row("WM_Square", 3);
  c.List("HF_Type", 144).Row("Type_Stamp", 0).Row("Type_WM", 1);
  c.List("HF_PagetoPrint", 144).Row("NumAllPages", 0).Row("1stPageOnly", 1);
  c.List("HF_Color", 144)
      .Row("NumberingColor_Black", 0)
      .Row("NumberingColor_Red", 1)
      .Row("NumberingColor_Blue", 2);
  c.List("HF_DatePagetoPrint", 144).Row("DateAllPages", 0).Row("DateFCoverOnly", 1);
  c.List("HF_PrintPage", 144)
      .Row("PageAllPages", 0)
      .Row("PageNotFCover", 1)
      .Row("PageNotFBCover", 2);
  c.List("NME_Type", 144).Row("NME_Type_Stamp", 0).Row("NME_Type_WM", 1);
  c.List("NME_PagetoPrint", 144).Row("NME_PTP_AllPages", 0).Row("NME_PTP_1stPageOnly", 1);
  c.List("NME_Color", 144)
      .Row("NME_Color_Black", 0)
      .Row("NME_Color_Red", 1)
      .Row("NME_Color_Blue", 2);
  c.List("CP_FixedStamp", 144)
      .Row("FixedDuplication", 1)
      .Row("FixedCopy", 2)
      .Row("FixedInvalidity", 3)
      .Row("FixedSecret", 4)
      .Row("FixedConfidential", 5)
      .Row("FixedDraft", 6)
      .Row("FixedTopSecret", 7)
      .Row("FixedAttention", 8);
  // The keywords are numbered from 101 while the values run from 1: RecordStamp_103 is 3.
  c.List("CP_RecordStamp", 144).Run("RecordStamp_", 101, 8, 0, 1);
  c.List("CP_Date", 144)
      .Row("DateYYMMDD", 0)
      .Row("DateMDDYYYY", 1)
      .Row("DateMMDDYY", 2)
      .Row("DateDDMYYYY", 3)
      .Row("DateDDMMYY", 4);
  c.List("CP_Time", 144).Row("TimeNone", 0).Row("TimeHMMI", 1).Row("TimeHHMM", 2);
  // The values have gaps because they match the numbering of HFE_TextColor, where black is 1,
  // magenta 6 and cyan 7. Renumbering them from 1 to 3 would break that agreement.
  c.List("CP_Color", 144).Row("ProtectBlack", 1).Row("ProtectMagenta", 6).Row("ProtectCyan", 7);
  c.List("CP_Pattern", 144).Row("PatternFloat", 0).Row("PatternWhiteOut", 1);
  // Goes from 1 to 3 without a 2, as do the CPDE, CPE and CSE text size lists.
  c.List("CP_PatternSize", 144)
      .Row("PatternSizeS", 0)
      .Row("PatternSizeN", 1)
      .Row("PatternSizeL", 3);
  // On is 0 and off is 1 here, the reverse of a usual flag.
  c.List("CP_PatternOverWrite", 144).Row("PatternOW_ON", 0).Row("PatternOW_OFF", 1);
  c.List("CP_Angle", 144).Row("AngleP45", 0).Row("Angle0", 1).Row("AngleM45", 2);
  // The same values as CP_Date in another row order, so a value means the same format in both
  // lists while a row index does not.
  c.List("DateFormat", 144)
      .Row("DateFormat_YYMMDD", 0)
      .Row("DateFormat_DDMYYYY", 3)
      .Row("DateFormat_MDDYYYY", 1)
      .Row("DateFormat_DDMMYY", 4)
      .Row("DateFormat_MMDDYY", 2);
  c.List("TimeFormat", 144).Row("TimeFormat_HMMI", 1).Row("TimeFormat_HHMM", 2);
  c.List("DateTimeFont", 144).Row("DateTimeFont_Gothic", 1).Row("DateTimeFont_Ming", 2);
  c.List("DateTimeFontSize", 144)
      .Row("DateTimeFontSize_8pt", 1)
      .Row("DateTimeFontSize_10pt", 2)
      .Row("DateTimeFontSize_12pt", 3)
      .Row("DateTimeFontSize_14pt", 4);
  c.List("DPE_Numbering_PagetoPrint", 144)
      .Row("DPE_Numbering_AllPages", 0)
      .Row("DPE_Numbering_1stPageOnly", 1);
  // Green is 3 and blue is 2, whereas the DPE date and page number colour lists start at 1 and
  // give blue 4. A colour value cannot be carried from one list to another.
  c.List("DPE_NumberingColor", 144)
      .Row("DPE_NumberingBlack", 0)
      .Row("DPE_NumberingRed", 1)
      .Row("DPE_NumberingGreen", 3)
      .Row("DPE_NumberingBlue", 2)
      .Row("DPE_NumberingYellow", 4)
      .Row("DPE_NumberingMagenta", 5)
      .Row("DPE_NumberingCyan", 6);
  c.List("DPE_NumberingPosition", 144)
      .Row("DPE_NumberingTopLeft", 1)
      .Row("DPE_NumberingTop", 2)
      .Row("DPE_NumberingTopRight", 3)
      .Row("DPE_NumberingLeft", 4)
      .Row("DPE_NumberingCenter", 5)
      .Row("DPE_NumberingRight", 6)
      .Row("DPE_NumberingBottomLeft", 7)
      .Row("DPE_NumberingBottom", 8)
      .Row("DPE_NumberingBottomRight", 9);
  c.List("DPE_PN_Font", 144).Row("DPE_PN_Font_Gothic", 1).Row("DPE_PN_Font_Ming", 2);
  c.List("DPE_PN_FontSize", 144)
      .Row("DPE_PN_FontSize_8pt", 1)
      .Row("DPE_PN_FontSize_10pt", 2)
      .Row("DPE_PN_FontSize_12pt", 3)
      .Row("DPE_PN_FontSize_14pt", 4);
  c.List("NME2_Style", 144)
      .Row("NME2_Style_000N", 1)
      .Row("NME2_Style_000NperTOTAL", 2)
      .Row("NME2_Style_N", 3)
      .Row("NME2_Style_NperTOTAL", 4);
  c.List("NME2_FontSize", 144).Row("NME2_FontSize_20pt", 1).Row("NME2_FontSize_36pt", 2);
  c.List("DPE_DateTimePagetoPrint", 144)
      .Row("DPE_DateTimeAllPages", 1)
      .Row("DPE_DateTime1stPageOnly", 2);
  c.List("DPE_DateTimeColor", 144)
      .Row("DPE_DateTimeBlack", 1)
      .Row("DPE_DateTimeRed", 2)
      .Row("DPE_DateTimeGreen", 3)
      .Row("DPE_DateTimeBlue", 4)
      .Row("DPE_DateTimeYellow", 5)
      .Row("DPE_DateTimeMagenta", 6)
      .Row("DPE_DateTimeCyan", 7);
  c.List("DPE_DateTimePosition", 144)
      .Row("DPE_DateTimeTopLeft", 1)
      .Row("DPE_DateTimeTop", 2)
      .Row("DPE_DateTimeTopRight", 3)
      .Row("DPE_DateTimeLeft", 4)
      .Row("DPE_DateTimeCenter", 5)
      .Row("DPE_DateTimeRight", 6)
      .Row("DPE_DateTimeBottomLeft", 7)
      .Row("DPE_DateTimeBottom", 8)
      .Row("DPE_DateTimeBottomRight", 9);
  c.List("DPE_PageNumColor", 144)
      .Row("DPE_PageNumBlack", 1)
      .Row("DPE_PageNumRed", 2)
      .Row("DPE_PageNumGreen", 3)
      .Row("DPE_PageNumBlue", 4)
      .Row("DPE_PageNumYellow", 5)
      .Row("DPE_PageNumMagenta", 6)
      .Row("DPE_PageNumCyan", 7);
  c.List("DPE_PageNumPosition", 144)
      .Row("DPE_PageNumTopLeft", 1)
      .Row("DPE_PageNumTop", 2)
      .Row("DPE_PageNumTopRight", 3)
      .Row("DPE_PageNumLeft", 4)
      .Row("DPE_PageNumCenter", 5)
      .Row("DPE_PageNumRight", 6)
      .Row("DPE_PageNumBottomLeft", 7)
      .Row("DPE_PageNumBottom", 8)
      .Row("DPE_PageNumBottomRight", 9);
  // The reorder flag is set for this list; this file only records it in the descriptor. The run
  // gives 1 to 8, and CPDE_Custom at 100 stays well clear of them.
  c.List("CPDE_String", 146, nullptr, true).Run("CPDE_String", 1, 8, 0, 1).Row("CPDE_Custom", 100);
  c.List("CPDE_TextSize", 144)
      .Row("CPDE_TextSize_Small", 0)
      .Row("CPDE_TextSize_Normal", 1)
      .Row("CPDE_TextSize_Large", 3);
  c.List("CPDE_TextAngle", 144)
      .Row("CPDE_TextAngle_P45", 0)
      .Row("CPDE_TextAngle_0", 1)
      .Row("CPDE_TextAngle_M45", 2);
  c.List("CPDE_Effect", 144).Row("CPDE_EmbossText", 0).Row("CPDE_EmbossBackground", 1);
  c.List("CPDE_Placement", 144).Row("CPDE_Front", 0).Row("CPDE_Back", 1);
  // The last argument gives each of the eight rows the field value 1, in contrast to CPDE_String,
  // whose rows keep 0.
  c.List("CPDE_Pattern", 146, nullptr, true).Run("CPDE_Pattern", 1, 8, 0, 1, 1);
  c.List("CPE_TextSize", 144)
      .Row("CPE_TextSize_Small", 0)
      .Row("CPE_TextSize_Normal", 1)
      .Row("CPE_TextSize_Large", 3);
  c.List("CPE_TextAngle", 144)
      .Row("CPE_TextAngle_P45", 0)
      .Row("CPE_TextAngle_0", 1)
      .Row("CPE_TextAngle_M45", 2);
  c.List("CPE_CP_Effect", 144).Row("CPE_CP_EmbossText", 0).Row("CPE_CP_EmbossBackground", 1);
  c.List("CPE_CP_Placement", 144).Row("CPE_CP_Front", 0).Row("CPE_CP_Back", 1);
  c.List("CPE_CP_Pattern", 146, nullptr, true).Run("CPE_CP_Pattern", 1, 8, 0, 1, 1);
  c.List("CPE_CP_Color", 144).Row("CPE_CP_Black", 1).Row("CPE_CP_Magenta", 6).Row("CPE_CP_Cyan", 7);
  c.List("CPE_SS_Placement", 144).Row("CPE_SS_Front", 0).Row("CPE_SS_Back", 1);
  c.List("CPE_SS_Color", 144).Row("CPE_SS_Black", 1).Row("CPE_SS_Magenta", 6).Row("CPE_SS_Cyan", 7);
  c.List("CopyProtect_op", 144, nullptr, true)
      .Row("CP_CopyGuard", 1)
      .Row("CP_PasswordCopy", 2)
      .Row("CP_CopyProtect", 3)
      .Row("CP_RepeatableStamp", 4);
  c.List("CSE_TextSize", 144)
      .Row("CSE_TextSize_Small", 0)
      .Row("CSE_TextSize_Normal", 1)
      .Row("CSE_TextSize_Large", 3);
  c.List("CSE_TextAngle", 144)
      .Row("CSE_TextAngle_P45", 0)
      .Row("CSE_TextAngle_0", 1)
      .Row("CSE_TextAngle_M45", 2);
  c.List("CSE_CP_Color", 144).Row("CSE_CP_Black", 1).Row("CSE_CP_Magenta", 6).Row("CSE_CP_Cyan", 7);
  c.List("CSE_CP_Placement", 144).Row("CSE_CP_Front", 0).Row("CSE_CP_Back", 1);
  c.List("CSE_CP_Pattern", 146, nullptr, true).Run("CSE_CP_Pattern", 1, 8, 0, 1, 1);
  // The slots take 256 to 265 because the fixed rows already use values from 128 to 141; slots
  // starting at 128, as in the next two lists, would collide with them.
  c.List("ColAdj_RGBProf", 241)
      .Row("ColAdj_DeviceRGB", 0)
      .Row("ColAdj_sRGB", 1)
      .Row("ColAdj_AppleRGB", 129)
      .Row("ColAdj_AdobeRGB1998", 128)
      .Row("ColAdj_ColorMatchRGB", 131)
      .Row("ColAdj_BlueAdjust", 141)
      .Slots("ColAdj_RGBProf_DL", 10, 256);
  // The slots have the values 128 to 137, the same as in ColAdj_SimulationProf. Values are unique
  // within a list, not across lists.
  c.List("ColAdj_DestinationProf", 241)
      .Row("ColAdj_DestAuto", 0)
      .Slots("ColAdj_DestProf_DL", 10, 128);
  c.List("ColAdj_SimulationProf", 241)
      .Row("ColAdj_Simu_None", 0)
      .Row("ColAdj_Simu_SWOP", 1)
      .Row("ColAdj_Simu_Euroscale", 2)
      .Row("ColAdj_Simu_CommercialPress", 3)
      .Row("ColAdj_Simu_TOYO", 4)
      .Row("ColAdj_Simu_DIC", 5)
      .Slots("ColAdj_SimuProf_DL", 10, 128);
  c.List("ColAdj_Simu_CMYKGray", 144)
      .Row("ColAdj_Simu_4Color", 0)
      .Row("ColAdj_Simu_BandG", 1)
      .Row("ColAdj_Simu_BlackOnly", 2);
  c.List("ColAdj_ToneCrv", 144).Row("ColAdj_ToneCrv_NoSet", 101);
  c.List("CCD_RGBSrcProf", 144).Row("CCD_RGBSrcProf_Dev", 101);
  c.List("CCD_DestProfMethod", 144)
      .Row("CCD_DestProfMethod_Dev", 0)
      .Row("CCD_DestProfMethod_Sel", 1)
      .Row("CCD_DestProfMethod_PTLink", 2);
  c.List("CCD_SelectDestProf", 144).Row("CCD_SelectDestProf_Dev", 101);
  c.List("CCD_RGBDevLink_Img", 144).Row("CCD_RGBDevLink_Img_Dev", 101);
  c.List("CCD_RGBDevLink_Graph", 144).Row("CCD_RGBDevLink_Graph_Dev", 101);
  c.List("CCD_RGBDevLink_Text", 144).Row("CCD_RGBDevLink_Text_Dev", 101);
  c.List("CCD_ToneCrv", 144).Row("CCD_ToneCrv_NoSet", 101);
  c.List("CCD_AltCol", 144).Row("CCD_AltCol_OFF", 1).Row("CCD_AltCol_ON", 2);
  c.List("ColAdj_EachObject", 144)
      .Row("CM_ObjectText", 0)
      .Row("CM_ObjectPhoto", 1)
      .Row("CM_ObjectFigure", 2);
  c.List("ColAdj_ColorMatchType", 144)
      .Row("CM_TypeAuto", 0)
      .Row("CM_TypeVivid", 1)
      .Row("CM_TypePhoto", 2)
      .Row("CM_TypeColor", 3);
  c.List("ColAdj_Screen", 144)
      .Row("OT_ScreenAuto", 0)
      .Row("OT_ScreenGrad", 1)
      .Row("OT_ScreenReso", 2)
      .Row("OT_ScreenHiReso", 3);
  c.List("ColAdj_Smoothing", 144)
      .Row("OT_SmoothAuto", 0)
      .Row("OT_Smooth_OFF", 1)
      .Row("OT_SmoothDark", 2)
      .Row("OT_SmoothMedium", 3)
      .Row("OT_SmoothLight", 4);
  c.List("ColAdj_MatchBalance", 144)
      .Row("Each_MB_Auto", 1)
      .Row("Each_MB_Text", 2)
      .Row("Each_MB_Photo", 3);
  c.List("ColAdj_ScreenSmooth", 144)
      .Row("Each_SS_Auto", 1)
      .Row("Each_SS_Text", 2)
      .Row("Each_SS_Photo", 3);
  c.List("TwoColors", 144)
      .Row("BlackRed", 0)
      .Row("BlackGreen", 1)
      .Row("BlackBlue", 2)
      .Row("BlackCyan", 3)
      .Row("BlackMagenta", 4)
      .Row("BlackYellow", 5);
  c.List("Pattern", 144).Row("Pattern_Fine", 0).Row("Pattern_Coarse", 1);
  c.List("EdgeType_op", 144, nullptr, true).Row("EdgeB", 0).Row("EdgeC", 1).Row("EdgeD", 2);
  c.List("ImageCompression", 144).Row("Comp_DeltaRow", 3).Row("Comp_JPEG", 4);
  c.List("FontDownload", 144, nullptr, true)
      .Row("FontDownloadAuto", 0)
      .Row("OutlineDownload", 1)
      .Row("BitmapDownload", 2)
      .Row("NativeTTDownload", 3);
  c.List("SelectEntryPaperName", 144).Row("EntryNameNoSet", 0);
  c.List("PerPageListPaperProFile", 144).Row("PPSPaperProfileNoSet", 0);
  // Here the value does not identify a row, since SelectList_Name and SelectList_Type are both
  // 120; tell rows apart by keyword or position.
  c.List("SelectViewName", 240)
      .Row("SelectList_No", 42)
      .Row("SelectList_Name", 120)
      .Row("SelectList_Type", 120)
      .Row("SelectList_Weight", 110)
      .Row("SelectList_Color", 48)
      .Row("SelectList_Hole", 60)
      .Row("SelectList_Tray", 40);
  c.List("PaperProFileViewName", 240)
      .Row("PaperProfile_No", 42)
      .Row("PaperProfile_Name", 120)
      .Row("PaperProfile_Size", 120)
      .Row("PaperProfile_Dir", 60)
      .Row("PaperProfile_Type", 120)
      .Row("PaperProfile_Weight", 110)
      .Row("PaperProfile_Color", 48)
      .Row("PaperProfile_Hole", 60);
  c.List("PaperProFileNoSet", 144).Row("PaperProfileNoSet", 0);
  c.List("PaperProfile_Dir", 144)
      .Row("MediaDir_SEF", 1)
      .Row("MediaDir_LEF", 2)
      .Row("PaperProfile_DirAuto", 0);
  c.List("PaperProFile_UserPaper", 144)
      .Row("PaperProfile_UserPaper_MM", 1)
      .Row("PaperProfile_UserPaper_Inch", 2);
  c.List("MediaTypeList_PaperPrf", 144).Row("MediaTypeList_PaperPrf_Unknown", 0);
  c.List("Lanternix", 144).Row("WebConnection", 0);
  // The condition is stored as text for whoever picks the list; nothing in this file evaluates it.
  // This list and the next have different section names, so each is occurrence 0 of its own.
  c.List("DPE_PageNumPrintCover", 144, "DateTimePage_DlgType 1")
      .Row("DPE_PageNumPrintFBCover", 1)
      .Row("DPE_PageNumPrintBCover", 2);
  c.List("DPE_PageNumSkipPages", 144, "other DateTimePage_DlgType")
      .Row("DPE_PageNumSkipNoPages", 0)
      .Row("DPE_PageNumSkip1st", 1)
      .Row("DPE_PageNumSkip1stLast", 2);
  // Occurrence 0 of this section has four rows; occurrence 1, defined next, repeats them and adds
  // DPE_PN_PageNum_n-n. Swapping the two definitions would give callers the other list for the
  // same number.
  c.List("DPE_PN_PageNumFormat", 144, "DateTimePage_DlgType 3")
      .Row("DPE_PN_PageNum_Pn", 0)
      .Row("DPE_PN_PageNum_n_n", 1)
      .Row("DPE_PN_PageNum_n", 2)
      .Row("DPE_PN_PageNum_-n-", 3);
  c.List("DPE_PN_PageNumFormat", 144, "other DateTimePage_DlgType")
      .Row("DPE_PN_PageNum_Pn", 0)
      .Row("DPE_PN_PageNum_n_n", 1)
      .Row("DPE_PN_PageNum_n", 2)
      .Row("DPE_PN_PageNum_-n-", 3)
      .Row("DPE_PN_PageNum_n-n", 4);
  // The fixed texts use 1 to 8 with field 0, and the CSE_MachineSetting rows use 101 to 108 with
  // field 1.
  c.List("CSE_String", 146, "CopyProtect 2")
      .Row("CSE_InvalidCopy", 1)
      .Row("CSE_COPY", 2)
      .Row("CSE_Invalid", 3)
      .Row("CSE_InternalUse", 4)
      .Row("CSE_Confidential", 5)
      .Row("CSE_DRAFT", 6)
      .Row("CSE_TopSecret", 7)
      .Row("CSE_IllegalCopy", 8)
      .Run("CSE_MachineSetting", 1, 8, 0, 101, 1);
  // The CPE_MachineSetting rows reuse the values 1 to 8, so a value alone is ambiguous:
  // CPE_InvalidCopy is 1 with field 0, and CPE_MachineSetting1 is 1 with field 1.
  c.List("CPE_String", 146,
         "other CopyProtect; CPE_StringTYPE3_op reorders this list when CopyProtect_DlgType is 3")
      .Row("CPE_InvalidCopy", 1)
      .Row("CPE_COPY", 2)
      .Row("CPE_Invalid", 3)
      .Row("CPE_InternalUse", 4)
      .Row("CPE_Confidential", 5)
      .Row("CPE_DRAFT", 6)
      .Row("CPE_TopSecret", 7)
      .Row("CPE_IllegalCopy", 8)
      .Run("CPE_MachineSetting", 1, 8, 0, 1, 1);
  c.List("CPDE_Color", 144, "CopyProtect 256")
      .Row("CPDE_Black", 1)
      .Row("CPDE_Magenta", 6)
      .Row("CPDE_Cyan", 7);
  c.List("CSE_CP_Effect", 144).Row("CSE_CP_EmbossText", 0).Row("CSE_CP_EmbossBackground", 1);

  // ---- lists the loader rebuilds from their sections ----
  c.List("BindingEdge_PRN_Portrait")
      .Row("LongEdgeLeft", 0)
      .Row("LongEdgeRight", 1)
      .Row("ShortEdgeTop", 6)
      .Row("ShortEdgeBottom", 7);
  c.List("BindingEdge_PRN_Landscape")
      .Row("LongEdgeTop", 2)
      .Row("LongEdgeBottom", 3)
      .Row("ShortEdgeLeft", 4)
      .Row("ShortEdgeRight", 5);
  c.List("ColAdj_PureBlack").Row("OT_Auto", 0).Row("OT_PureBlack_OFF", 1).Row("OT_PureBlack_ON", 2);
  c.List("Overlay_Switch")
      .Row("Ovl_Nosetting", 0)
      .Row("Ovl_Host_CreateShare", 4)
      .Row("Ovl_Host_Create", 1)
      .Row("Ovl_Host_Print", 2)
      .Row("Ovl_Device_Print", 3);
  c.List("PrintWithBlack_op")
      .Row("PrnBk_Text", 2)
      .Row("PrnBk_TextAndGraphics", 0)
      .Row("PrnBk_All", 1);
  c.List("BlackOverPrint_op").Row("BlackOverPrintText", 0).Row("BlackOverPrintTextAndGraphics", 1);
  // The value is the number in the keyword, not an index.
  c.List("ChkBlankRatio_op").Row("ChkBlankRatio_75", 75).Row("ChkBlankRatio_50", 50);
  c.List("SimulationProf")
      .Row("Simu_None", 0)
      .Row("Simu_SWOP", 1)
      .Row("Simu_Euroscale", 2)
      .Row("Simu_CommercialPress", 3)
      .Row("Simu_TOYO", 4)
      .Row("Simu_DIC", 5)
      .Row("Simu_JapanColor", 6);
  c.List("ColorSetting")
      .Row("Color_Auto", 0)
      .Row("Color_Doc", 1)
      .Row("Color_Photo", 2)
      .Row("Color_Presen", 3)
      .Row("Color_DTP", 4)
      .Row("Color_Web", 5)
      .Row("Color_CAD", 6)
      .Row("Color_ICM", 7)
      .Row("Color_Custom", 8);
  // Each pass adds six lists, among them Text_RGBProf twice, so the three passes make 18.
  for (const char* prefix : {"Text_", "Img_", "Graph_"}) {
    const std::string p = prefix;
    // Returns a temporary string. Its c_str() lives until the end of the statement, which is long
    // enough because List and Row copy what they are given.
    auto k = [&p](const char* name) { return p + name; };
    // The full RGB-profile list, then the short one holding its first rows.
    c.List((k("RGBProf")).c_str())
        .Row(k("DeviceRGB").c_str(), 0)
        .Row(k("sRGB").c_str(), 1)
        .Row(k("AdobeRGB1998").c_str(), 128)
        .Row(k("AppleRGB").c_str(), 129)
        .Row(k("CIERGB").c_str(), 130)
        .Row(k("ColorMatchRGB").c_str(), 131)
        .Row(k("NTSC1953").c_str(), 132)
        .Row(k("PAL").c_str(), 133)
        .Row(k("SMPTE_C").c_str(), 134)
        .Row(k("sRGB_MS").c_str(), 135)
        .Row(k("WideGamutRGB").c_str(), 136)
        .Row(k("SMPTE_240M").c_str(), 137)
        .Row(k("EFIRGB").c_str(), 138)
        .Row(k("sRGB_Standard").c_str(), 139)
        .Row(k("ProPhotoRGB").c_str(), 140)
        .Row(k("BlueAdjust").c_str(), 141);
    c.List((k("RGBProf")).c_str()).Row(k("DeviceRGB").c_str(), 0).Row(k("sRGB").c_str(), 1);
    c.List((k("RGBColorMatch")).c_str())
        .Row(k("Vivid").c_str(), 0)
        .Row(k("Photographic").c_str(), 1)
        .Row(k("Proof").c_str(), 2)
        .Row(k("Match").c_str(), 3);
    c.List((k("RGBGray")).c_str())
        .Row(k("4Color").c_str(), 0)
        .Row(k("BandG").c_str(), 1)
        .Row(k("BlackOnly").c_str(), 2);
    // The graphics list offers two more rows, valued 3 and 4 and placed first. Ultra detail,
    // detail and smooth keep 0, 1 and 2 as in the text and image lists, so those values agree
    // across the three prefixes.
    if (p == "Graph_") {
      c.List("Graph_Halftone")
          .Row("Graph_HalftoneText", 3, u"Same as Text Setting")
          .Row("Graph_HalftoneImage", 4, u"Same as Image Setting")
          .Row("Graph_UltraDetail", 0, u"UltraDetail")
          .Row("Graph_Detail", 1, u"Detail")
          .Row("Graph_Smooth", 2, u"Smooth");
    } else {
      c.List((k("Halftone")).c_str())
          .Row(k("UltraDetail").c_str(), 0)
          .Row(k("Detail").c_str(), 1)
          .Row(k("Smooth").c_str(), 2);
    }
    // Destination profile lists: the automatic row and room for the end.
    c.List((k("Destination")).c_str()).Row(k("DestAuto").c_str(), 0, u"Auto");
  }
  c.List("RGBProf").Row("DeviceRGB", 0).Row("sRGB", 1);
  c.List("DestinationProf").Row("Dest_Auto", 0);
  c.List("Simu_CMYKGray").Row("Simu_4Color", 0).Row("Simu_BandG", 1).Row("Simu_BlackOnly", 2);
  // Must stay the last statement: a list added after it would have null pointers and be missing
  // from lists() and the index.
  Publish();
}

Catalogue& TheCatalogue() {
  // Built on the first call, and since C++11 the language makes sure that this happens once even
  // when several threads arrive together. Later calls return the same object.
  static Catalogue catalogue;
  return catalogue;
}

}  // namespace

// The count is optional. The descriptors are read-only to the caller, but their Rows pointers lead
// to the live blocks.
const Cfg_BuiltinList* Cfg_GetBuiltinLists(size_t* count) {
  const auto& lists = TheCatalogue().lists();
  if (count) *count = lists.size();
  return lists.data();
}

const Cfg_BuiltinList* Cfg_FindBuiltinList(LPCSTR section, int occurrence) {
  // Null would break the string assignment in Fold, so it is turned away here and answered like an
  // unknown section.
  if (!section || occurrence < 0) return nullptr;
  return TheCatalogue().Find(section, occurrence);
}

// Returns the live rows themselves, not a copy: what a caller writes is seen by everyone who holds
// the pointer until the next reset. Step through them by the list's row size, which differs
// between lists.
BYTE* Cfg_GetBuiltinRows(LPCSTR section, int occurrence) {
  const Cfg_BuiltinList* list = Cfg_FindBuiltinList(section, occurrence);
  return list ? list->Rows : nullptr;
}

// Drops the changes made to the rows of every list at once; a single list cannot be reset alone.
// If nothing has used the catalogue yet, this call builds it first.
void Cfg_ResetBuiltinLists(void) {
  TheCatalogue().Reset();
}
