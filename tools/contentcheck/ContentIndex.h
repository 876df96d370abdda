#pragma once
// Every app-text key of the master table and every column of the level table that the app reads,
// with what their absence does to it.
#include "contentcheck/Finding.h"

#include <string>
#include <vector>

namespace qzcheck {

enum class KeyUse {
    Required, // the app cannot run without it: an address, the gender codes
    Text, // shown to the user: missing or empty shows "[missing text]"
    Setting, // empty means "off" or "the default": only a missing column is worth a word
};

struct AppTextKey {
    std::string key;
    KeyUse use;
};

const std::vector<AppTextKey>& appTextKeys();

enum class ColumnScope {
    EveryLevel,
    AssessmentLevels, // only needed when the table has an assessment level
    QuizLevels, // only needed when the table has a quiz level
};

struct LevelColumn {
    std::string name;
    Severity whenMissing;
    ColumnScope scope;
};

const std::vector<LevelColumn>& levelColumns();

// The main menu's entries when the master row names none (or too short a list).
const std::vector<std::string>& defaultMenuButtons();

// The app texts one main-menu entry reads: its labels, and for an entry that opens a link the
// link's key (the entry's second word followed by " link").
struct MenuEntryKeys {
    std::vector<std::string> labels;
    std::vector<std::string> links;
    bool knownEntry = false;
};

MenuEntryKeys keysOfMenuEntry(const std::string& id, size_t genderCount);

} // namespace qzcheck
