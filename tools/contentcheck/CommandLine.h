#pragma once
// qz-content-check's command line: where the tables come from, the report, the exit code.
#include <iosfwd>
#include <string>
#include <vector>

namespace qzcheck {

inline constexpr int kExitClean = 0; // no error (warnings allowed)
inline constexpr int kExitErrors = 1; // the content has errors
inline constexpr int kExitUsage = 2; // bad usage, or the input cannot be read

extern const char* const kUsage;

// `args` without the program name.
int runContentCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace qzcheck
