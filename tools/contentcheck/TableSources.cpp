/*
 * Gives the text of a table, or the reason why there is none, from a file, the demo directory or
 * the network. The three loaders wrap these ways in one function type that takes an address, so
 * the caller need not know where the text comes from. Failures travel in the result: the text is
 * then absent and the error says why.
 */
#include "contentcheck/TableSources.h"

#include "runtime/Http.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace qzcheck {

TableText readTableFile(const std::string& path)
{
    // Binary mode keeps CR and LF as they are in the file, which the checks of line ends depend
    // on.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return { path, std::nullopt, "the file cannot be opened" };
    std::ostringstream text;
    text << file.rdbuf();
    // An empty file sets the fail bit of the string stream and not that of the file, so it comes
    // back as empty text, not as an error.
    if (file.bad())
        return { path, std::nullopt, "the file cannot be read" };
    return { path, text.str(), "" };
}

TableLoader fileLoader(const std::string& path)
{
    return [path](const std::string&) { return readTableFile(path); };
}

TableLoader demoLoader(const std::string& demoDirectory)
{
    return [demoDirectory](const std::string& address) {
        const std::string prefix = "{{BASE}}/demo/";
        if (address.rfind(prefix, 0) != 0)
            return TableText { address, std::nullopt, "it is not an address of the demo content (" + prefix + "<file>)" };
        std::string file = address.substr(prefix.size());
        // "levels.csv?x=1" becomes "levels.csv"; without a query the name stays whole.
        file = file.substr(0, file.find_first_of("?#"));
        // Only a plain name passes, so the path built below stays in the demo directory.
        if (file.empty() || file.find('/') != std::string::npos || file.find("..") != std::string::npos)
            return TableText { address, std::nullopt, "it names no file of the demo content" };
        TableText text = readTableFile(demoDirectory + "/" + file);
        if (!text.text)
            text.error = "the demo content has no file " + file;
        return text;
    };
}

TableText fetchTable(rt::HttpClient& http, const std::string& address)
{
    rt::HttpRequest request;
    request.url = address + "&seed=0";
    bool done = false;
    rt::HttpResult result;
    // The callback writes to locals by reference, so this function must not return before done is
    // set.
    http.send(std::move(request), [&](const rt::HttpResult& r) {
        result = r;
        done = true;
    });
    // The client only advances when polled; the request's idle time-out ends a silent server.
    while (!done) {
        if (!http.poll())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!result.ok())
        return { address, std::nullopt, result.errorText.empty() ? "the request failed" : result.errorText };
    return { address, result.body, "" };
}

TableLoader httpLoader(std::shared_ptr<rt::HttpClient> http)
{
    // The loader shares ownership, so the client lives as long as the loader does.
    return [http](const std::string& address) { return fetchTable(*http, address); };
}

} // namespace qzcheck
