// The Easy Sets a model ships, installed for a printer by QUARTENU's
// exports, and the first document settings they leave for the driver's
// default DEVMODE. The model is the shipped one with a section "EasySet"
// of the test's own; the preset files lie in the driver folder.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/devmode_records.h"
#include "common/oemdev.h"
#include "platform/spool_control.h"
#include "platform/win_base.h"
#include "platform/win_spool.h"
#include "tests/uicore/uicore_fixture.h"

namespace easyset_install_test {

using quarten_test::U8;
using uicore_test::kDriver;

typedef BOOL(WINAPI* PFN_ByHandle)(HANDLE printer);
typedef BOOL(WINAPI* PFN_ByName)(LPCWSTR printerName);

// A settings file as the driver writes one: UTF-8 with its mark, CR LF.
std::string PresetFile(const std::string& model, const std::string& name,
                       const std::string& comment, const std::string& settings,
                       const std::string& language = "") {
  std::string text = "\xEF\xBB\xBF[DriverInfo]\r\nmodel=\"" + model +
                     "\"\r\nversion=\"1.2.6\"\r\nversionnum=1\r\nsystem=\"\"\r\nlanguage=\"" +
                     language + "\"\r\n\r\n[EasySetName]\r\nname=\"" + name + "\"\r\ncomment=\"" +
                     comment + "\"\r\n\r\n[OEMDEV]\r\n";
  for (size_t at = 0; at < settings.size();) {
    size_t end = settings.find(';', at);
    if (end == std::string::npos) end = settings.size();
    text += settings.substr(at, end - at) + "\r\n";
    at = end + 1;
  }
  return text;
}

// One preset of a stored blob.
struct Stored {
  std::string name;
  SHORT defaultFlag;
  std::string text;
};

class EasySetInstallTest : public uicore_test::UicoreTest {
 protected:
  void SetUp() override {
    UicoreTest::SetUp();
    const std::string model = U8(kDriver);
    Write("Booklet.ZSF",
          PresetFile(model, "Booklet", "Two pages a sheet", "nCopies=3;bNup=1;nNup=2"));
    Write("Again.ZSF", PresetFile(model, "Booklet", "Same name", "bNup=1;nNup=4"));
    Write("Other.ZSF", PresetFile("Another PCL XL", "Other", "", "nNup=2"));
    Write("Blank.ZSF", PresetFile(model, "", "", "bNup=1;nNup=9"));
    Write("Broken.ZSF", PresetFile(model, "Broken", "", "nNup=99999"));
    Write("German.ZSF", PresetFile(model, "Deutsch", "", "nNup=2", "XX-YY"));
  }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder() + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
  }

  // The shipped model with its own Easy Sets replaced by these sections.
  void UseSections(const std::string& sections) {
    std::string source = uicore_test::ModelSource();
    for (const char* shipped : {"section EasySet keywords", "section EasySetName_"}) {
      for (size_t at; (at = source.find(shipped)) != std::string::npos;) {
        const size_t end = source.find("\nend\n", at);
        ASSERT_NE(end, std::string::npos);
        source.erase(at, end + 5 - at);
      }
    }
    UseModel(source + "\n" + sections);
  }

  void LoadUiProc() {
    uiproc_ = LoadLibraryW(quarten_test::W(folder() + "/QUARTENU.DLL").c_str());
    ASSERT_NE(uiproc_, nullptr);
    byHandle_ = reinterpret_cast<PFN_ByHandle>(GetProcAddress(uiproc_, "SetEasySetPresetByHandle"));
    byName_ = reinterpret_cast<PFN_ByName>(GetProcAddress(uiproc_, "SetEasySetPreset"));
    ASSERT_NE(byHandle_, nullptr);
    ASSERT_NE(byName_, nullptr);
  }
  void TearDown() override {
    if (uiproc_) FreeLibrary(uiproc_);
    UicoreTest::TearDown();
  }

  // The presets of the printer's stored shared blob, in order.
  std::vector<Stored> SharedPresets(HANDLE of = nullptr) {
    HANDLE p = of ? of : printer();
    const auto read = [p](const std::u16string& name, std::vector<BYTE>* bytes) {
      DWORD type = 0, needed = 0;
      const DWORD status = GetPrinterDataW(p, name.c_str(), &type, nullptr, 0, &needed);
      if (status != ERROR_MORE_DATA && status != ERROR_SUCCESS) return false;
      bytes->assign(needed, 0);
      return GetPrinterDataW(p, name.c_str(), &type, bytes->data(), needed, &needed) ==
             ERROR_SUCCESS;
    };
    std::vector<BYTE> count;
    std::vector<Stored> out;
    if (!read(u"EasySetDataCnt", &count) || count.size() != 4) return out;
    DWORD chunks = 0;
    std::memcpy(&chunks, count.data(), 4);
    std::vector<BYTE> blob;
    for (DWORD i = 1; i <= chunks; ++i) {
      std::vector<BYTE> chunk;
      if (!read(ChunkName(i), &chunk)) break;
      blob.insert(blob.end(), chunk.begin(), chunk.end());
    }
    for (size_t at = 0; at + 792 <= blob.size();) {
      DWORD size = 0;
      std::memcpy(&size, &blob[at + 788], 4);
      std::u16string name(32, 0);
      std::memcpy(name.data(), &blob[at + 8], 64);
      SHORT flag = 0;
      std::memcpy(&flag, &blob[at + 778], 2);
      std::u16string text(size / 2, 0);
      if (at + 792 + size > blob.size()) break;
      std::memcpy(text.data(), &blob[at + 792], size);
      out.push_back({U8(name.c_str()), flag, U8(text)});
      at += 792 + size;
    }
    return out;
  }

  static std::u16string ChunkName(DWORD i) {
    const std::string number = std::to_string(i);
    return quarten_test::W("EasySetData" + std::string(4 - number.size(), '0') + number);
  }

  std::string Names(HANDLE of = nullptr) {
    std::string out;
    for (const Stored& s : SharedPresets(of)) out += (out.empty() ? "" : ",") + s.name;
    return out;
  }

  bool InstalledMark(DWORD* type) {
    std::vector<BYTE> value;
    if (!ReadData(u"SetEasySetPreset", &value, type) || value.size() != 4) return false;
    DWORD v = 0;
    std::memcpy(&v, value.data(), 4);
    return v == 1;
  }

  HMODULE uiproc_ = nullptr;
  PFN_ByHandle byHandle_ = nullptr;
  PFN_ByName byName_ = nullptr;
};

const char kSections[] = R"(
section EasySet keywords
  entry Booklet text u"Booklet.ZSF" default
  entry Again text u"Again.ZSF"
  entry Other text u"Other.ZSF"
  entry Outside text u"../driver/Booklet.ZSF"
  entry Missing text u"Missing.ZSF"
  entry Blank text u"Blank.ZSF"
  entry Broken text u"Broken.ZSF"
  entry German text u"German.ZSF"
end
section EasySetName_Blank keywords
  entry name text u"Localised name"
  entry COMMENT text u'One\nTwo \\ three\r\q'
end
)";

// What is installed: each file of the section that reads, is of this
// model, language and header version, and whose name no preset took
// before it; the name table fills a file's empty name and comment.
TEST_F(EasySetInstallTest, the_models_presets_become_locked_shared_presets) {
  UseSections(kSections);
  LoadUiProc();
  EXPECT_TRUE(byHandle_(printer()));
  const std::vector<Stored> presets = SharedPresets();
  ASSERT_EQ(Names(), "Booklet,Localised name") << "the second Booklet, another model, a path "
                                                  "out of the folder, a missing file, settings "
                                                  "that do not read, another language: left out";
  for (const Stored& p : presets) EXPECT_EQ(p.defaultFlag, 1) << p.name;
  EXPECT_NE(presets[0].text.find("nNup=2"), std::string::npos) << presets[0].text;
  EXPECT_NE(presets[1].text.find("comment=\"One\\r\\nTwo \\\\ threeq\""), std::string::npos)
      << presets[1].text;
  DWORD type = 0;
  EXPECT_TRUE(InstalledMark(&type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
}

// The model as shipped: its preset files lie beside the libraries, and a
// printer gets them with the names and comments of the model's language;
// none is the default, so the first settings stay the model's own.
TEST_F(EasySetInstallTest, the_shipped_models_presets_are_installed) {
  LoadUiProc();
  ASSERT_TRUE(byHandle_(printer()));
  const std::vector<Stored> presets = SharedPresets();
  ASSERT_EQ(Names(), "2-Sided,2 Pages per Sheet, 2-Sided,Grayscale");
  const char* const settings[] = {"nDuplex=2", "bNup=1", "nColorMode=1"};
  for (size_t i = 0; i < presets.size(); ++i) {
    SCOPED_TRACE(presets[i].name);
    EXPECT_EQ(presets[i].defaultFlag, 1) << "locked";
    EXPECT_NE(presets[i].text.find(settings[i]), std::string::npos) << presets[i].text;
    EXPECT_NE(presets[i].text.find("language=\""), std::string::npos) << presets[i].text;
    EXPECT_EQ(presets[i].text.find("language=\"\""), std::string::npos)
        << "named in the model's language, and marked so: " << presets[i].text;
  }
  EXPECT_NE(presets[1].text.find("comment=\"Saves paper: two pages on each side of a sheet,\\r\\n"
                                 "printed on both sides.\""),
            std::string::npos)
      << presets[1].text;
  std::vector<BYTE> first;
  EXPECT_FALSE(ReadData(u"EasySetFirstOEMDev", &first)) << "no preset is the default";
}

// Once installed, the exports do nothing but answer 1.
TEST_F(EasySetInstallTest, a_second_call_does_nothing) {
  UseSections(kSections);
  LoadUiProc();
  ASSERT_TRUE(byName_(printerName().c_str()));
  ASSERT_EQ(SetPrinterDataW(printer(), u"EasySetFirstOEMDev", REG_BINARY,
                            reinterpret_cast<LPBYTE>(const_cast<char*>("x")), 1),
            static_cast<DWORD>(ERROR_SUCCESS));
  DWORD zero = 0;
  ASSERT_EQ(
      SetPrinterDataW(printer(), u"EasySetDataCnt", REG_DWORD, reinterpret_cast<LPBYTE>(&zero), 4),
      static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(byName_(printerName().c_str()));
  EXPECT_TRUE(byHandle_(printer()));
  EXPECT_EQ(Names(), "") << "nothing stored again";
  std::vector<BYTE> first;
  ASSERT_TRUE(ReadData(u"EasySetFirstOEMDev", &first));
  EXPECT_EQ(first.size(), 1u);
  EXPECT_FALSE(byName_(u"No Such Printer"));
}

// A store that fails leaves no mark: the next call tries again.
TEST_F(EasySetInstallTest, the_mark_is_written_only_after_the_presets_are_stored) {
  UseSections(kSections);
  LoadUiProc();
  Plat_SetPrinterDataLimit(1024);  // every chunk of the blob is refused
  EXPECT_FALSE(byHandle_(printer()));
  DWORD type = 0;
  EXPECT_FALSE(InstalledMark(&type));
  Plat_SetPrinterDataLimit(0);
  EXPECT_TRUE(byHandle_(printer()));
  EXPECT_TRUE(InstalledMark(&type));
  EXPECT_EQ(Names(), "Booklet,Localised name");
}

// Presets stored before the installation stay, and keep their names.
TEST_F(EasySetInstallTest, presets_stored_before_stay) {
  UseSections(kSections);
  LoadUiProc();
  // A shared preset "Booklet" of the user's, stored before.
  std::vector<BYTE> blob(792, 0);
  std::memcpy(blob.data(), "ZLES", 4);
  blob[4] = 1;
  const std::u16string name = u"Booklet";
  std::memcpy(&blob[8], name.data(), name.size() * 2);
  const std::u16string text = u"[EasySetName]\r\nname=\"Booklet\"\r\n";
  const DWORD size = static_cast<DWORD>(text.size() * 2);
  std::memcpy(&blob[788], &size, 4);
  blob.insert(blob.end(), reinterpret_cast<const BYTE*>(text.data()),
              reinterpret_cast<const BYTE*>(text.data()) + size);
  ASSERT_EQ(SetPrinterDataW(printer(), u"EasySetData0001", REG_BINARY, blob.data(),
                            static_cast<DWORD>(blob.size())),
            static_cast<DWORD>(ERROR_SUCCESS));
  DWORD one = 1;
  ASSERT_EQ(
      SetPrinterDataW(printer(), u"EasySetDataCnt", REG_DWORD, reinterpret_cast<LPBYTE>(&one), 4),
      static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(byHandle_(printer()));
  const std::vector<Stored> presets = SharedPresets();
  EXPECT_EQ(Names(), "Booklet,Localised name");
  ASSERT_FALSE(presets.empty());
  EXPECT_EQ(presets[0].defaultFlag, 0) << "the user's own Booklet, not replaced";
}

// The section's default entry gives the first document settings: the
// driver's defaults with the preset's settings (paper and copies stay the
// defaults'), marked as that shared preset; the first driver default
// DEVMODE takes them.
TEST_F(EasySetInstallTest, the_default_entry_gives_the_first_document_settings) {
  UseSections(kSections);
  LoadUiProc();
  ASSERT_TRUE(byHandle_(printer()));
  std::vector<BYTE> value;
  DWORD type = 0;
  ASSERT_TRUE(ReadData(u"EasySetFirstOEMDev", &value, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  ASSERT_EQ(value.size(), sizeof(OEMDEV));
  ASSERT_EQ(value.size(), 11408u);
  OEMDEV first;
  std::memcpy(&first, value.data(), sizeof first);
  EXPECT_EQ(first.nEasySetState, 1);
  EXPECT_EQ(U8(first.szEasySetName), "Booklet");
  EXPECT_EQ(first.nNup, 2);
  EXPECT_EQ(first.nCopies, 1) << "copies are not restored by an installed preset";

  Load();
  auto devmode = DriverDefault();
  EXPECT_EQ(devmode->oemPrivate.nEasySetState, 1);
  EXPECT_EQ(U8(devmode->oemPrivate.szEasySetName), "Booklet");
  EXPECT_EQ(devmode->oemPrivate.nNup, 2);
  ASSERT_TRUE(ReadData(u"EasySetFirstOEMDev", &value));
  EXPECT_EQ(value.size(), 1u) << "taken by the first default only";
  auto second = DriverDefault();
  EXPECT_EQ(second->oemPrivate.nEasySetState, 0);
}

// The printer-interface library installs the presets itself when it
// builds the driver's default DEVMODE: the user meets them at once.
TEST_F(EasySetInstallTest, the_driver_default_installs_the_presets) {
  UseSections(kSections);
  Load();
  auto devmode = DriverDefault();
  EXPECT_EQ(U8(devmode->oemPrivate.szEasySetName), "Booklet");
  EXPECT_EQ(Names(), "Booklet,Localised name");
  DWORD type = 0;
  EXPECT_TRUE(InstalledMark(&type));
}

// A driver whose name ends with " Mono" takes the files of its colour
// model.
TEST_F(EasySetInstallTest, a_mono_driver_installs_its_colour_models_presets) {
  UseSections(kSections);
  LoadUiProc();
  std::u16string monoPrinter = u"Mono MFP", port = u"IP_127.0.0.9",
                 driver = std::u16string(kDriver) + u" Mono";
  ASSERT_TRUE(Plat_AddPort(port.c_str(), nullptr,
                           PORT_TYPE_WRITE | PORT_TYPE_READ | PORT_TYPE_NET_ATTACHED, u"127.0.0.9",
                           u"MFG:Quarten;MDL:Office MFP;"));
  PRINTER_INFO_2W info{};
  info.pPrinterName = monoPrinter.data();
  info.pPortName = port.data();
  info.pDriverName = driver.data();
  HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  ASSERT_NE(added, nullptr);
  ClosePrinter(added);
  ASSERT_TRUE(Plat_SetPrinterDriverDir(monoPrinter.c_str(), folder().c_str()));
  EXPECT_TRUE(byName_(monoPrinter.c_str()));
  HANDLE mono = nullptr;
  ASSERT_TRUE(OpenPrinterW(monoPrinter.c_str(), &mono, nullptr));
  EXPECT_EQ(Names(mono), "Booklet,Localised name");
  ClosePrinter(mono);
}

}  // namespace easyset_install_test
