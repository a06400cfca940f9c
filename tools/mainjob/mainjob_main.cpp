// The main job: sets up a printer of this driver in the state root (when it
// is not there yet), prints the sample document as an application does (a
// printer DC whose document and page calls report their events to the
// driver's user-interface library, drawing through the graphics engine's
// print session into the rendering driver), and reports where the spooled job
// is with a summary read back from the job itself.
//
//   mainjob [--printer NAME] [--driver-dir DIR] [--port ADDRESS]
//           [--copy-to FILE [--overwrite]] [--reference DIR [--dpi N]]
//           [--pages FIRST[-LAST]] [--form-file PATH [--form-name NAME]]
//           [--document-name NAME] [--secure-id ID] [--secure-password PASSWORD]
//           [--user-name NAME] [--user-password PASSWORD]
//
// The state root is taken from QUARTEN_ROOT. Exit status 0 when the job was
// printed and reads back without a fault, 1 otherwise, 2 for a wrong command
// line. A copy is written whole or not at all, and an existing file is
// replaced only with --overwrite. With --reference the graphics engine also
// draws the document by itself, on the pages the driver gave, and each page
// is written to DIR as page-001.png... at N dots per inch (100 unless
// given): the picture of the printed page as the application drew it, with
// page-001-mean.png and page-001-darkest.png beside it (the mean and the
// darkest of the device pixels each pixel covers).
//
// The questions the driver asks while a job starts (the file and name of
// an overlay form the job creates, the document's name, the secure print
// ID and password) are answered from the command line, as the user would
// answer them; one left unanswered is cancelled, and the tool says which
// one stopped the job. --help explains each option.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/devmode_records.h"
#include "common/devmode_reset.h"
#include "common/font_substitution.h"
#include "common/overlay_form.h"
#include "platform/gdi_session.h"
#include "platform/plat_control.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_ddiui.h"
#include "platform/win_gdi.h"
#include "platform/win_spool.h"
#include "tools/common/error_text.h"
#include "tools/common/input_file.h"
#include "tools/common/output_file.h"
#include "tools/common/printer_setup.h"
#include "tools/common/rgb_png.h"
#include "tools/common/tool_options.h"
#include "tools/mainjob/print_questions.h"
#include "tools/mainjob/reference_pages.h"
#include "tools/mainjob/sample_document.h"
#include "tools/pclxl_reader/pclxl_reader.h"

namespace {

const char kUsage[] =
    "usage: mainjob [--printer NAME] [--driver-dir DIR] [--port ADDRESS]\n"
    "               [--copy-to FILE [--overwrite]] [--reference DIR [--dpi N]]\n"
    "               [--pages FIRST[-LAST]] [--form-file PATH [--form-name NAME]]\n"
    "               [--document-name NAME] [--secure-id ID] [--secure-password PASSWORD]\n"
    "               [--user-name NAME] [--user-password PASSWORD]\n"
    "The state root is taken from QUARTEN_ROOT. mainjob --help explains the options.\n";

const char kHelp[] =
    "Prints the sample document through the driver as an application does and\n"
    "reads the spooled job back. The state root is taken from QUARTEN_ROOT.\n"
    "\n"
    "  --printer NAME         the printer (\"Office Colour MFP\"); it is added when it\n"
    "                         is new, with the model's default settings\n"
    "  --driver-dir DIR       the driver's libraries and model files (the build's\n"
    "                         driver folder)\n"
    "  --port ADDRESS         the port a new printer is added on (127.0.0.1)\n"
    "  --copy-to FILE         also writes the job to FILE; --overwrite replaces a\n"
    "                         file that is there\n"
    "  --reference DIR        also draws each page with the graphics engine alone,\n"
    "                         into DIR as page-001.png..., at --dpi N (100)\n"
    "  --pages FIRST[-LAST]   prints only these of the sample's four pages (1 title,\n"
    "                         2 chart, 3 lines and shapes, 4 pictures)\n"
    "\n"
    "The driver may ask questions while the job starts, as it asks the user of an\n"
    "application. These options answer them; a question left unanswered is\n"
    "cancelled, which stops the job, and the tool says which one it was.\n"
    "  --form-file PATH       when the settings create an overlay form from the\n"
    "                         document: the form file to create, as the Create New\n"
    "                         Overlay Form File dialog asks for it (a path on the\n"
    "                         state root's drive, such as C:\\Forms\\report.zfo)\n"
    "  --form-name NAME       the overlay name typed in that dialog (left empty\n"
    "                         unless given)\n"
    "  --document-name NAME   the name the Document Name dialog asks for, when the\n"
    "                         settings ask for it at printing\n"
    "  --secure-id ID         the secure print ID the User Setting dialog asks for,\n"
    "  --secure-password PASSWORD\n"
    "                         and its password; \"-\" reads the password from the\n"
    "                         first line of the standard input, out of sight of\n"
    "                         the system's process list\n"
    "  --user-name NAME       the user's name the Authentication dialog asks for,\n"
    "  --user-password PASSWORD\n"
    "                         and the user's password, when the device\n"
    "                         authenticates its users and the settings ask at\n"
    "                         printing\n"
    "\n"
    "Exit status: 0 printed, 1 not printed (the reason is on standard error),\n"
    "2 a wrong command line.\n";

struct Options {
  std::string printer = "Office Colour MFP";
  std::string driverDir;
  std::string port = "127.0.0.1";
  std::string copyTo;
  bool overwrite = false;
  std::string reference;
  unsigned dpi = 100;
  int firstPage = 1;
  int lastPage = SAMPLE_PAGES;
  // Answers to the driver's questions; unset when not given.
  std::optional<std::string> formFile, formName, documentName, secureId, securePassword;
  std::optional<std::string> userName, userPassword;
};

std::u16string W(const std::string& text) {
  return Tool_Wide(text);
}

// The build's driver folder beside bin/ when it holds the driver, else the
// build's own.
std::string DefaultDriverDir(const char* argv0) {
  const std::string beside = Tool_DriverDirBesideProgram(argv0);
  struct stat info {};
  if (stat((beside + "/QUARTENX.DLL").c_str(), &info) == 0) return beside;
  return QUARTEN_DEFAULT_DRIVER_DIR;
}

// "N" or "N-M", pages of the sample document, blanks around the numbers
// aside. Answers why the text is refused, or an empty text when it is
// taken.
std::string ParsePages(const std::string& text, Options* options) {
  const auto number = [](const std::string& part, long* value) {
    const std::string digits = Tool_Trimmed(part);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
      return false;
    *value = std::strtol(digits.c_str(), nullptr, 10);
    return true;
  };
  const size_t dash = text.find('-');
  long first = 0, last = 0;
  const bool read = dash == std::string::npos ? number(text, &first) && number(text, &last)
                                              : number(text.substr(0, dash), &first) &&
                                                    number(text.substr(dash + 1), &last);
  const std::string quoted = "\"" + text + "\"";
  if (!read) return quoted + " is not a page number or range (1, 2-3)";
  if (first < 1 || last > SAMPLE_PAGES)
    return quoted + " names a page the sample does not have (its pages are 1 to " +
           std::to_string(SAMPLE_PAGES) + ")";
  if (last < first) return quoted + " ends before it begins";
  options->firstPage = static_cast<int>(first);
  options->lastPage = static_cast<int>(last);
  return "";
}

// False with the problem in words for a wrong command line.
bool ParseOptions(int argc, char** argv, Options* options, std::string* problem) {
  long dpi = options->dpi;
  if (!Tool_ParseOptions(
          argc, argv,
          {{.name = "--printer", .text = &options->printer},
           {.name = "--driver-dir", .text = &options->driverDir},
           {.name = "--port", .text = &options->port},
           {.name = "--copy-to", .text = &options->copyTo},
           {.name = "--overwrite", .flag = &options->overwrite},
           {.name = "--reference", .text = &options->reference},
           {.name = "--dpi", .number = &dpi, .low = 10, .high = 1200},
           {.name = "--pages",
            .read = [options](const std::string& text) { return ParsePages(text, options); }},
           {.name = "--form-file", .answer = &options->formFile},
           {.name = "--form-name", .answer = &options->formName},
           {.name = "--document-name", .answer = &options->documentName},
           {.name = "--secure-id", .answer = &options->secureId},
           {.name = "--secure-password", .answer = &options->securePassword},
           {.name = "--user-name", .answer = &options->userName},
           {.name = "--user-password", .answer = &options->userPassword}},
          problem))
    return false;
  options->dpi = static_cast<unsigned>(dpi);
  if (options->driverDir.empty()) options->driverDir = DefaultDriverDir(argv[0]);
  const char* wrong = nullptr;
  if (options->overwrite && options->copyTo.empty())
    wrong = "--overwrite goes with --copy-to FILE";
  else if (options->formName && !options->formFile)
    wrong = "--form-name goes with --form-file PATH";
  else if (options->formFile && options->formFile->empty())
    wrong = "--form-file: the path is empty";
  else if (options->printer.empty())
    wrong = "--printer: the name is empty";
  else if (options->port.empty())
    wrong = "--port: the address is empty";
  if (wrong != nullptr) *problem = wrong;
  return wrong == nullptr;
}

// "-" as the password: its first line of the standard input.
bool ReadPasswordFromInput(Options* options) {
  if (!options->securePassword || *options->securePassword != "-") return true;
  std::string line;
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
    line.push_back(static_cast<char>(c));
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) {
    std::fputs("mainjob: --secure-password -: no password on the standard input\n", stderr);
    return false;
  }
  options->securePassword = line;
  return true;
}

// Says why a step failed, as one line.
bool Failed(const std::string& what, DWORD error) {
  std::fprintf(stderr, "mainjob: %s: %s\n", what.c_str(), Tool_ErrorText(error).c_str());
  return false;
}

// The document's settings: the printer's, with font substitution on and the
// machine's monospaced face paired with the printer's Courier, as a user sets
// them in the font settings, so that the document's text reaches a resident
// font as well as downloaded ones. Null (the printer's settings are used)
// when the printer has no settings of this driver's size.
std::unique_ptr<DMode_DriverDevMode> DocumentSettings(const std::u16string& printerName) {
  std::unique_ptr<DMode_DriverDevMode> devmode = Tool_StoredSettings(printerName);
  if (!devmode) return nullptr;
  OEMDEV& settings = devmode->oemPrivate;
  settings.nTTFont = 0;
  if (settings.SubFontEntryNum < OEMDEV_FONT_SUBSTITUTES) {
    const WORD row = settings.SubFontEntryNum++;
    std::memset(settings.SubTTFontName[row], 0, OEMDEV_FONT_NAME_SIZE);
    std::memset(settings.SubPrnFontName[row], 0, OEMDEV_FONT_NAME_SIZE);
    std::strcpy(settings.SubTTFontName[row], "DejaVu Sans Mono");
    std::strcpy(settings.SubPrnFontName[row], "Courier");
    settings.bySubPrnFontIndex[row] = 11;  // the Courier family of the font list
    settings.SubTTFontNameNumber[row] = Kpd_FontNameByteSum(settings.SubTTFontName[row]);
  }
  DMode_StoreChecksum(&settings);
  return devmode;
}

// The pages as an application prints them: on the printer DC, with a
// reset of its settings when the orientation changes. Keeps what the
// driver answered for each page's device.
class PrinterPages : public Sample_Device {
 public:
  PrinterPages(HDC app, HDC session, const DMode_DriverDevMode* settings)
      : app_(app), session_(session) {
    if (settings != nullptr) {
      settings_.resize(sizeof *settings);
      std::memcpy(settings_.data(), settings, sizeof *settings);
    } else {
      settings_.resize(sizeof(DEVMODEW));
      reinterpret_cast<DEVMODEW*>(settings_.data())->dmSize = sizeof(DEVMODEW);
    }
  }
  HDC BeginPage(bool landscape) override {
    if (landscape != landscape_) {
      auto* devmode = reinterpret_cast<DEVMODEW*>(settings_.data());
      devmode->dmFields |= DM_ORIENTATION;
      devmode->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
      if (ResetDCW(app_, devmode) == nullptr) return nullptr;
      landscape_ = landscape;
    }
    if (StartPage(app_) <= 0) return nullptr;
    GDIINFO caps{};
    Gdi_GetDeviceInfo(session_, &caps, nullptr);
    pages_.push_back(caps);
    return session_;
  }
  bool EndPage() override { return ::EndPage(app_) > 0; }
  const std::vector<GDIINFO>& pages() const { return pages_; }

 private:
  HDC app_;
  HDC session_;
  std::vector<BYTE> settings_;
  bool landscape_ = false;
  std::vector<GDIINFO> pages_;
};

// The same pages drawn by the graphics engine alone, each on a bitmap of
// the device the driver gave for that page, written as a picture.
class ReferencePages : public Sample_Device {
 public:
  ReferencePages(const std::vector<GDIINFO>& pages, std::string folder, unsigned dpi)
      : pages_(pages), folder_(std::move(folder)), dpi_(dpi) {}
  ~ReferencePages() override { Close(); }
  HDC BeginPage(bool) override {
    if (page_ >= pages_.size()) {
      error_ = "the document has more pages than were printed";
      return nullptr;
    }
    dc_ = Gdi_OpenBitmapSession(&pages_[page_]);
    if (dc_ == nullptr || Gdi_StartDoc(dc_, u"reference") == 0 || !Gdi_StartPage(dc_)) {
      error_ = "the engine cannot draw the page: " + Tool_ErrorText(GetLastError());
      return nullptr;
    }
    return dc_;
  }
  bool EndPage() override {
    Gdi_SendPage(dc_);
    const Ref_SheetPictures pictures = Ref_SheetPicture(Gdi_GetSurface(dc_), pages_[page_], dpi_);
    Close();
    ++page_;
    const std::string name = folder_ + "/" + Tool_PageFileName(static_cast<int>(page_));
    const std::string base = name.substr(0, name.size() - 4);
    return Tool_WritePng(name, pictures.page, error_) &&
           Tool_WritePng(base + "-mean.png", pictures.mean, error_) &&
           Tool_WritePng(base + "-darkest.png", pictures.darkest, error_);
  }
  const std::string& error() const { return error_; }
  size_t written() const { return page_; }

 private:
  void Close() {
    if (dc_ == nullptr) return;
    Gdi_EndDoc(dc_);
    Gdi_Close(dc_);
    dc_ = nullptr;
  }
  const std::vector<GDIINFO>& pages_;
  std::string folder_;
  unsigned dpi_;
  size_t page_ = 0;
  HDC dc_ = nullptr;
  std::string error_;
};

// The custom paper the job's header names ("@PJL SET CUSTOMPAPER=NUMBER,
// UNIT,WIDTH,LENGTH", M: tenths of a millimetre), in words; empty when it
// names none.
std::string CustomPaperInWords(const std::vector<std::string>& header) {
  const std::string key = "@PJL SET CUSTOMPAPER=";
  for (const std::string& line : header) {
    if (line.rfind(key, 0) != 0) continue;
    std::vector<std::string> fields;
    for (size_t start = key.size();;) {
      const size_t comma = line.find(',', start);
      fields.push_back(Tool_Trimmed(line.substr(start, comma - start)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (fields.size() != 4) return "";
    char* end = nullptr;
    const long width = std::strtol(fields[2].c_str(), &end, 10);
    if (fields[2].empty() || *end != '\0') return "";
    const long length = std::strtol(fields[3].c_str(), &end, 10);
    if (fields[3].empty() || *end != '\0') return "";
    char words[96];
    if (fields[1] == "M")
      std::snprintf(words, sizeof words, "custom paper %.1f x %.1f mm", width / 10.0,
                    length / 10.0);
    else
      std::snprintf(words, sizeof words, "custom paper %ld x %ld in inch units", width, length);
    return words;
  }
  return "";
}

// The paper a page's MediaSize value names, as a person says it; a size
// without a name is the custom paper of the job's header.
std::string PaperInWords(std::optional<int64_t> size, const std::vector<std::string>& header) {
  static const std::pair<int, const char*> kPapers[] = {
      {0, "Letter"},
      {1, "Legal"},
      {2, "A4"},
      {3, "Executive"},
      {4, "Ledger"},
      {5, "A3"},
      {6, "Envelope #10"},
      {7, "Monarch envelope"},
      {8, "C5 envelope"},
      {9, "DL envelope"},
      {10, "B4 (JIS)"},
      {11, "B5 (JIS)"},
      {12, "B5 envelope"},
      {14, "postcard"},
      {15, "double postcard"},
      {16, "A5"},
      {17, "A6"},
      {18, "B6 (JIS)"},
      {20, "16K"},
      {21, "Executive (JIS)"},
  };
  if (!size) return "paper not named";
  for (const auto& [value, name] : kPapers)
    if (value == *size) return std::string(name) + " paper";
  if (const std::string custom = CustomPaperInWords(header); !custom.empty()) return custom;
  return "paper of size code " + std::to_string(*size);
}

std::string OrientationInWords(std::optional<int64_t> orientation) {
  static const char* const kNames[] = {"portrait", "landscape", "portrait upside down",
                                       "landscape upside down"};
  if (!orientation) return "orientation not named";
  if (*orientation >= 0 && *orientation < 4) return kNames[*orientation];
  return "orientation code " + std::to_string(*orientation);
}

std::string CopiesInWords(std::optional<int64_t> copies) {
  if (!copies) return "copies not named";
  return std::to_string(*copies) + (*copies == 1 ? " copy" : " copies");
}

// Reads the job back and prints the summary; false when it does not read.
bool Summarise(const std::vector<uint8_t>& job) {
  try {
    const xl::JobParts parts = xl::SplitJob(job);
    const xl::Operators ops = xl::Decode(parts.stream);
    size_t pages = 0;
    for (const auto& op : ops) pages += op.name == "BeginPage" ? 1 : 0;
    std::printf("pages:         %zu\n", pages);
    std::printf("bytes:         %zu\n", job.size());
    std::printf("PJL lines:     %zu (%zu header, %zu trailer)\n",
                parts.header_lines.size() + parts.trailer_lines.size(), parts.header_lines.size(),
                parts.trailer_lines.size());
    std::printf("PCL XL:        class %d.%d, %zu operators, %zu stream bytes\n",
                parts.stream_header.class_major, parts.stream_header.class_minor, ops.size(),
                parts.stream.size());
    // The first page as the printer takes it: its paper, its orientation
    // and how many copies it prints, in words, then as the page's
    // attributes say it.
    for (size_t i = 0; i < ops.size(); ++i) {
      if (ops[i].name != "BeginPage") continue;
      const auto value = [](const xl::Operator& op, const char* attr) -> std::optional<int64_t> {
        if (op.Has(attr) && op.Get(attr).size() == 1) return op.Int(attr);
        return std::nullopt;
      };
      const auto number = [](std::optional<int64_t> v) {
        return v ? std::to_string(*v) : std::string("-");
      };
      std::optional<int64_t> copies;
      for (size_t j = i + 1; j < ops.size(); ++j)
        if (ops[j].name == "EndPage") {
          copies = value(ops[j], "PageCopies");
          break;
        }
      const std::optional<int64_t> size = value(ops[i], "MediaSize");
      const std::optional<int64_t> orientation = value(ops[i], "Orientation");
      std::printf("first page:    %s, %s, %s (MediaSize %s, Orientation %s, PageCopies %s)\n",
                  PaperInWords(size, parts.header_lines).c_str(),
                  OrientationInWords(orientation).c_str(), CopiesInWords(copies).c_str(),
                  number(size).c_str(), number(orientation).c_str(), number(copies).c_str());
      break;
    }
    return true;
  } catch (const xl::DecodeError& e) {
    std::fprintf(stderr, "mainjob: the job does not read back at byte %zu: %s\n", e.offset(),
                 e.reason().c_str());
    return false;
  }
}

}  // namespace

// Says which question stopped job `job`; false when none was left
// unanswered.
bool SayWhatStopped(DWORD job, const std::vector<Questions_Unanswered>& left) {
  if (left.empty()) return false;
  for (const Questions_Unanswered& question : left)
    std::fprintf(stderr, "mainjob: job %u was stopped at the \"%s\" dialog: %s\n", job,
                 question.caption.c_str(), question.advice.c_str());
  return true;
}

// Says what the form-creating job `job` made of the form file at `path`
// (`before`: its bytes before the job); false when it holds no form.
bool ReportForm(DWORD job, const std::string& path, const std::optional<std::string>& before) {
  const std::optional<std::string> bytes = Questions_ReadFile(path);
  const std::optional<std::string> name = bytes ? Questions_FormName(*bytes) : std::nullopt;
  if (!name || bytes->size() <= FORM_HEADER_SIZE_V2) {
    std::fprintf(stderr,
                 "mainjob: job %u made no overlay form: %s holds none (a form file is a .zfo "
                 "file in a folder that exists; the driver's message above says more)\n",
                 job, path.c_str());
    return false;
  }
  std::printf(
      "overlay form:  %s, \"%s\", %zu bytes: the job's pages became the form, and\n"
      "               nothing was sent to the printer\n",
      path.c_str(), name->c_str(), bytes->size());
  if (before && *before == *bytes)
    std::printf("               (the file holds the same form as before the job)\n");
  return true;
}

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      std::fputs("\n", stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
  if (std::string problem; !ParseOptions(argc, argv, &options, &problem)) {
    std::fprintf(stderr, "mainjob: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!ReadPasswordFromInput(&options)) return 2;
  if (const char* problem = Plat_GetStateProblem()) {
    std::fprintf(stderr, "mainjob: %s\n", problem);
    return 1;
  }
  if (!Tool_SetUpPrinter({"mainjob", options.printer, options.port, options.driverDir})) return 1;

  // As an application prints: a printer DC, the document and page calls
  // with their document events to the user-interface driver, the drawing
  // through the DC's print session.
  const std::u16string printer = W(options.printer);
  const std::unique_ptr<DMode_DriverDevMode> document = DocumentSettings(printer);
  HDC app = CreateDCW(nullptr, printer.c_str(), nullptr,
                      document != nullptr ? &document->dmPublic : nullptr);
  HDC dc = app ? Gdi_GetPrintSession(app) : nullptr;
  if (dc == nullptr) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_CORRUPT || error == ERROR_FILE_NOT_FOUND)
      std::fprintf(stderr, "mainjob: the driver refused the printer: its model file %s is %s\n",
                   (options.driverDir + "/QUARTENM.KPD").c_str(),
                   error == ERROR_FILE_CORRUPT ? "damaged" : "missing");
    else
      Failed("the driver refused the printer", error);
    if (app) DeleteDC(app);
    return 1;
  }
  // A form file that is there already, to tell a new form from it.
  const std::optional<std::string> formBefore =
      options.formFile ? Questions_ReadFile(*options.formFile) : std::nullopt;
  Questions_Responder questions({options.formFile, options.formName, options.documentName,
                                 options.secureId, options.securePassword, options.userName,
                                 options.userPassword});
  DOCINFOW doc{static_cast<int>(sizeof(DOCINFOW)), u"Quarterly Report", nullptr, nullptr, 0};
  const int started = StartDocW(app, &doc);
  if (started <= 0) {
    const DWORD error = GetLastError();
    if (!SayWhatStopped(0, questions.Unanswered())) Failed("cannot start the document", error);
    DeleteDC(app);
    return 1;
  }
  const DWORD job = static_cast<DWORD>(started);
  Sample_Result drawn;
  PrinterPages device(app, dc, document.get());
  const bool printed =
      Sample_DrawPages(&device, options.firstPage - 1, options.lastPage - 1, &drawn);
  const BOOL ended = printed ? EndDoc(app) > 0 : AbortDoc(app) > 0;
  const DWORD endError = GetLastError();
  DeleteDC(app);
  const std::vector<Questions_Unanswered> unanswered = questions.Unanswered();
  if (!printed || !ended) {
    if (SayWhatStopped(job, unanswered)) return 1;
    std::fprintf(stderr, "mainjob: job %u was not printed: %s\n", job,
                 printed ? ("the driver lost output (" + Tool_ErrorText(endError) + ")").c_str()
                         : "a page failed");
    return 1;
  }

  char path[4096];
  if (!Plat_GetJobFile(job, path, sizeof path)) {
    const DWORD error = GetLastError();
    if (SayWhatStopped(job, unanswered)) return 1;
    return !Failed("job " + std::to_string(job) + " has no file", error);
  }
  // A question cancelled without stopping the job is still told.
  for (const Questions_Unanswered& question : unanswered)
    std::fprintf(stderr, "mainjob: the \"%s\" dialog was cancelled: %s\n", question.caption.c_str(),
                 question.advice.c_str());
  std::printf("job:           %u\n", job);
  std::printf("job file:      %s\n", path);
  std::printf("drawing calls: %d (%d left undrawn by the driver and the engine)\n", drawn.calls,
              drawn.refused);
  std::string bytes, reason;
  if (!Tool_ReadInputFile(path, 0xFFFFFFFFu, bytes, reason)) {
    std::fprintf(stderr, "mainjob: cannot read job %u (%s): %s\n", job, path, reason.c_str());
    return 1;
  }
  // A job that creates an overlay form sends nothing to the printer: its
  // pages became the form.
  if (const std::optional<std::string> form = questions.FormFileTaken(); form && bytes.empty())
    return ReportForm(job, *form, formBefore) ? 0 : 1;
  if (!options.copyTo.empty()) {
    std::string error;
    if (!Tool_WriteOutputFile(options.copyTo, bytes.data(), bytes.size(),
                              options.overwrite ? Tool_Existing::kReplace : Tool_Existing::kKeep,
                              error)) {
      std::fprintf(stderr, "mainjob: %s%s\n", error.c_str(),
                   error.find("already exists") != std::string::npos
                       ? " (use --overwrite to replace it)"
                       : "");
      return 1;
    }
    std::printf("copied to:     %s\n", options.copyTo.c_str());
  }
  if (!Summarise(std::vector<uint8_t>(bytes.begin(), bytes.end()))) return 1;
  if (options.reference.empty()) return 0;
  mkdir(options.reference.c_str(), 0777);
  Sample_Result reference;
  ReferencePages pictures(device.pages(), options.reference, options.dpi);
  if (!Sample_DrawPages(&pictures, options.firstPage - 1, options.lastPage - 1, &reference)) {
    std::fprintf(stderr, "mainjob: the reference pages were not drawn: %s\n",
                 pictures.error().c_str());
    return 1;
  }
  std::printf("reference:     %zu pages at %u dpi in %s\n", pictures.written(), options.dpi,
              options.reference.c_str());
  return 0;
}
