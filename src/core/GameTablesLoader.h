// Loading the thirteen design tables and the word list into a fresh GameTables.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/GameTables.h"

// The tables in load order, as resource names ("GameDatas/SkillDatas").
const std::vector<std::string_view>& GameTableNames();

// The digest the shipped tables must have (written by the tool that writes them).
std::string_view BuiltInTablesDigest();

struct TableLoadInfo {
  std::vector<std::pair<std::string, int>> lineCounts;  // short table name -> rows
  std::string digest;                                   // of the texts that were read
  int wordCount = 0;                                    // words of the word list read
};

// Reads the text resource `name` (a path under the assets folder without its ".txt").
bool ReadTextResource(const std::filesystem::path& assetsDir, std::string_view name, std::string& out,
                      std::string* error);

// Loads every table from `assetsDir` choosing name columns by `language`, the word list
// when `channelId` says so, and checks the digest against `expectedDigest` (empty: no check).
// On success `out` holds everything; on failure `out` is untouched and `error` is the one
// message to show: the table, the line and the column of the first fault.
bool LoadGameTables(const std::filesystem::path& assetsDir, int language, int channelId,
                    std::string_view expectedDigest, GameTables& out, TableLoadInfo* info, std::string* error);

// Name-column choice: 6 and 40 Simplified Chinese (0), 41 Traditional Chinese (1), else English (2).
int LanguageColumn(int language);
