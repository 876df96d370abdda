#pragma once
// The check of --data-dir before anything is started: the app and the demo server would otherwise
// run on with a string of failed writes.
#include <string>

namespace desktop {

// Creates the directory when it is missing. Returns an error line, empty when the directory is
// there and writable (an empty name stands for the platform's directory and is not checked).
std::string prepareDataDirectory(const std::string& dir);

} // namespace desktop
