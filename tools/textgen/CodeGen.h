// Writes the C++ source of Localization_Text from a checked table.
#pragma once

#include <string>

#include "TextTable.h"

namespace textgen {

// `tableName` is named in the banner of the generated file.
std::string GenerateSource(const Table& table, const std::string& tableName);

}  // namespace textgen
