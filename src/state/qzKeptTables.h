#pragma once
// The last good content of a language, kept on the device so that a start without network can
// still play: the master, level and statement tables as they arrived, in one file per language
// ("offline_tables_<lang>_.json"), written atomically only when all three had loaded, so the
// file is always one whole, consistent set.
#include <cstddef>
#include <optional>
#include <string>

namespace rt {
class Storage;
}

namespace qz {

struct KeptTables {
    std::string language;
    std::string master, levels, statements;
};

class qzKeptTables {
public:
    // A set larger than this is not kept (the previous one stays).
    static constexpr size_t kMaxBytes = 16 * 1024 * 1024;

    // "offline_tables_<lang>_.json"; a code that is unfit for a file name gives "".
    static std::string fileName(const std::string& language);
    // Returns an empty text when kept, else why not (for the developer log).
    static std::string keep(rt::Storage& storage, const KeptTables& tables);
    static std::optional<KeptTables> read(const rt::Storage& storage, const std::string& language);
    static bool exists(const rt::Storage& storage, const std::string& language);
};

} // namespace qz
