/*
 * Checks the data directory in steps, creating it if missing, and returns the first failure as
 * text; the error_code overloads report file system errors without throwing.
 */
#include "DataDirectory.h"

#include <filesystem>

#include <unistd.h>

namespace desktop {

std::string prepareDataDirectory(const std::string& dir)
{
    namespace fs = std::filesystem;
    if (dir.empty())
        return "";
    std::error_code ec;
    fs::file_status status = fs::status(dir, ec);
    if (fs::exists(status) && !fs::is_directory(status))
        return "qz: --data-dir " + dir + " is a file, not a directory";
    if (!fs::exists(status) && !fs::create_directories(dir, ec))
        return "qz: --data-dir " + dir + " cannot be created: " + (ec ? ec.message() : "unknown reason");
    // Adding a file to a directory takes search permission as well as write.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return "qz: --data-dir " + dir + " is not writable";
    return "";
}

} // namespace desktop
