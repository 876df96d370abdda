/*
 * Packs a language's three table texts as plain strings into one JSON object, so a single atomic
 * write replaces them together. Writing and reading derive the name through the same function, and
 * a code unfit for a file name ends either before storage is touched. Reading gives back a set
 * only when all four fields are present as strings; the tables inside them are not parsed here.
 */
#include "qzKeptTables.h"

#include "StoredJson.h"
#include "qzAppState.h"

#include "runtime/Storage.h"

#include <nlohmann/json.hpp>

namespace qz {

std::string qzKeptTables::fileName(const std::string& language)
{
    return isSafeLanguageCode(language) ? "offline_tables_" + language + "_.json" : std::string();
}

std::string qzKeptTables::keep(rt::Storage& storage, const KeptTables& tables)
{
    const std::string name = fileName(tables.language);
    if (name.empty())
        return "the language code \"" + tables.language + "\" cannot name a file";
    const size_t bytes = tables.master.size() + tables.levels.size() + tables.statements.size();
    // Counts the raw texts before JSON escaping, so the written file can be larger than this sum.
    // Exactly kMaxBytes is still kept.
    if (bytes > kMaxBytes)
        return "the tables are " + std::to_string(bytes) + " bytes, more than the " + std::to_string(kMaxBytes) + " kept";
    nlohmann::json file { { "language", tables.language }, { "master", tables.master }, { "levels", tables.levels },
        { "statements", tables.statements } };
    if (!storage.writeAtomic(name, file.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
        return "the file " + name + " could not be written";
    return "";
}

std::optional<KeptTables> qzKeptTables::read(const rt::Storage& storage, const std::string& language)
{
    const std::string name = fileName(language);
    if (name.empty())
        return std::nullopt;
    std::optional<std::string> text = storage.readText(name);
    // Written by us and never more than the bound; anything bigger is no file of ours.
    if (!text || text->size() > 2 * kMaxBytes)
        return std::nullopt;
    std::string error;
    // The file is one flat object of strings, so a depth of 1 is enough.
    std::optional<nlohmann::json> parsed = parseBoundedJson(*text, 1, error);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    nlohmann::json& file = *parsed;
    // `contains` comes first because operator[] would insert a null for a missing key.
    for (const char* key : { "language", "master", "levels", "statements" })
        if (!file.contains(key) || !file[key].is_string())
            return std::nullopt;
    return KeptTables { file["language"].get<std::string>(), file["master"].get<std::string>(), file["levels"].get<std::string>(),
        file["statements"].get<std::string>() };
}

bool qzKeptTables::exists(const rt::Storage& storage, const std::string& language)
{
    const std::string name = fileName(language);
    return !name.empty() && storage.exists(name);
}

} // namespace qz
