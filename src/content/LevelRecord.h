#pragma once
// One level of the level table: its cells by the table's header names, as read.
#include <map>
#include <string>

namespace qz {

// What a level lookup answers for a column the table lacks, and for an empty cell.
inline constexpr const char* kNullCell = "[null]";
inline constexpr const char* kEmptyCell = "[000]";

using LevelRecord = std::map<std::string, std::string>;

// One cell with quotes removed, or one of the markers.
std::string levelCell(const LevelRecord& record, const std::string& column);

} // namespace qz
