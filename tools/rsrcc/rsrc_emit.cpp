// The generated source: one byte array per resource (as string literals,
// which compile far faster than brace lists of numbers), the texts of named
// types and names, the sorted directory and the object that registers it.
#include "tools/rsrcc/rsrc_emit.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace rsrc {

namespace {

// Writes the bytes as one C++ string literal, quotes included. Printable ASCII goes out as itself,
// except the quote, the backslash and the question mark, which could begin a trigraph. Other bytes
// become octal escapes, so 0x0A is written as \012.
void Rsrc_EmitBytes(std::string& out, const Bytes& bytes) {
  out += "\"";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i && i % 64 == 0) out += "\"\n    \"";
    const uint8_t b = bytes[i];
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\' && b != '?') {
      out += static_cast<char>(b);
    } else {
      char escape[8];
      // Three digits are the most an octal escape can take, so a plain digit that follows is not
      // drawn into it.
      std::snprintf(escape, sizeof escape, "\\%03o", b);
      out += escape;
    }
  }
  out += "\"";
}

// Writes the UTF-16 units as numbers, so no character needs escaping. The closing 0 also keeps the
// array valid when the text is empty.
void Rsrc_EmitText(std::string& out, const std::string& name, const std::u16string& text) {
  out += "const WCHAR " + name + "[] = {";
  for (char16_t unit : text) out += std::to_string(static_cast<unsigned>(unit)) + ", ";
  out += "0};\n";
}

}  // namespace

std::string Rsrc_EmitCpp(const Rsrc_Compiled& compiled, const std::string& sourceName) {
  std::vector<const Rsrc_Resource*> sorted;
  for (const Rsrc_Resource& resource : compiled.resources) sorted.push_back(&resource);
  // False sorts before true, so numbered types precede text types, and numbered names precede text
  // names within a type. The reader refuses two resources equal in all seven fields, so no ties
  // arise.
  std::sort(sorted.begin(), sorted.end(), [](const Rsrc_Resource* a, const Rsrc_Resource* b) {
    return std::tie(a->typeIsText, a->typeId, a->typeText, a->nameIsText, a->id, a->nameText,
                    a->language) < std::tie(b->typeIsText, b->typeId, b->typeText, b->nameIsText,
                                            b->id, b->nameText, b->language);
  });

  std::string out;
  out += "// Resources compiled by rsrcc from " + sourceName +
         ". Generated: edit the source instead.\n";
  out += "#include \"platform/win_resource.h\"\n\nnamespace {\n\n";
  std::string entries;
  for (size_t i = 0; i < sorted.size(); ++i) {
    const Rsrc_Resource& r = *sorted[i];
    const std::string n = std::to_string(i);
    out += "// " + r.origin + "\n";
    // The literal brings its own terminating zero, hence one element more than the resource has.
    // The directory entry below records the size without it.
    out +=
        "alignas(8) const BYTE kData" + n + "[" + std::to_string(r.bytes.size() + 1) + "] =\n    ";
    Rsrc_EmitBytes(out, r.bytes);
    out += ";\n";
    std::string type = "nullptr", name = "nullptr";
    if (r.typeIsText) {
      type = "kType" + n;
      Rsrc_EmitText(out, type, r.typeText);
    }
    if (r.nameIsText) {
      name = "kName" + n;
      Rsrc_EmitText(out, name, r.nameText);
    }
    entries += "    {" + type + ", " + std::to_string(r.typeId) + ", " + name + ", " +
               std::to_string(r.id) + ", " + std::to_string(r.language) + ", kData" + n + ", " +
               std::to_string(r.bytes.size()) + "},\n";
  }
  // C++ has no zero-length arrays, so an empty directory gets one blank entry while the count
  // written below stays 0.
  if (sorted.empty()) entries = "    {nullptr, 0, nullptr, 0, 0, nullptr, 0},\n";
  out += "\nconst PlatResourceEntry kEntries[] = {\n" + entries + "};\n\n";
  out += "const PlatResourceDirectory kDirectory = {PLAT_RESOURCE_DIRECTORY_VERSION, " +
         std::to_string(sorted.size()) + ", kEntries};\n\n";
  out +=
      "// Joins the module while it is mapped; a data-file load maps it too, so the\n"
      "// resources are there whether or not the module's DllMain ever runs.\n"
      "struct Registration {\n"
      "  Registration() { Plat_RegisterResources(&kDirectory); }\n"
      "  ~Registration() { Plat_UnregisterResources(&kDirectory); }\n"
      "} g_registration;\n\n"
      "}  // namespace\n";
  return out;
}

}  // namespace rsrc
