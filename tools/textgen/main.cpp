// textgen: turns the translators' text table into the C++ source of Localization_Text.
//
//   textgen --table texts.tsv [--keys Localization_Text.h] [--constants GameDatas.h] [--out file.cpp]
//
// Every fault of the table is printed as "file:line:column: error: ..." and the exit code is 1,
// which stops the build. Without --out the table is only checked.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "CodeGen.h"
#include "TextTable.h"

namespace {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// Writes next to the target and renames, so that a reader never sees half a file.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  const std::filesystem::path tmp = path.string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

int Usage() {
  std::cerr << "usage: textgen --table <texts.tsv> [--keys <Localization_Text.h>] [--constants <GameDatas.h>] "
               "[--out <generated.cpp>]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  textgen::Inputs in;
  std::string outPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--table")
      in.tablePath = value;
    else if (arg == "--keys")
      in.keysPath = value;
    else if (arg == "--constants")
      in.constantsPath = value;
    else if (arg == "--out")
      outPath = value;
    else
      return Usage();
  }
  if (in.tablePath.empty()) return Usage();

  if (!ReadFile(in.tablePath, in.tableText)) {
    std::cerr << in.tablePath << ":1:1: error: cannot read the text table\n";
    return 1;
  }
  auto readOptional = [](const std::optional<std::string>& path, std::optional<std::string>& text) {
    if (!path) return true;
    std::string s;
    if (!ReadFile(*path, s)) {
      std::cerr << *path << ":1:1: error: cannot read this file\n";
      return false;
    }
    text = std::move(s);
    return true;
  };
  if (!readOptional(in.keysPath, in.keysText) || !readOptional(in.constantsPath, in.constantsText)) return 1;

  std::vector<textgen::Diagnostic> errors;
  const auto table = textgen::LoadTable(in, errors);
  if (!table) {
    for (const auto& e : errors) std::cerr << e.Format() << "\n";
    std::cerr << in.tablePath << ": " << errors.size() << (errors.size() == 1 ? " error" : " errors")
              << ", nothing generated\n";
    return 1;
  }
  if (outPath.empty()) return 0;
  const std::string name = std::filesystem::path(in.tablePath).filename().string();
  if (!WriteFileAtomically(outPath, textgen::GenerateSource(*table, name))) {
    std::cerr << outPath << ":1:1: error: cannot write the generated source\n";
    return 1;
  }
  return 0;
}
