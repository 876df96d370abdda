#pragma once
// Where the tables come from: files, the repository's demo content, or the addresses themselves.
#include "contentcheck/ContentCheck.h"

#include <memory>
#include <string>

namespace rt {
class HttpClient;
}

namespace qzcheck {

TableText readTableFile(const std::string& path);
// Gives the same file whatever address a master row names.
TableLoader fileLoader(const std::string& path);
// Maps "{{BASE}}/demo/<file>", with or without a query, to <file> in the demo content directory.
TableLoader demoLoader(const std::string& demoDirectory);
// Fetches the address as the app does, with "&seed=0" appended, and waits for the answer.
TableText fetchTable(rt::HttpClient& http, const std::string& address);
TableLoader httpLoader(std::shared_ptr<rt::HttpClient> http);

} // namespace qzcheck
