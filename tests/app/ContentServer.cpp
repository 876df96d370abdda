/*
 * Answers an app's HTTP requests from a map of path to CSV text and logs each request for the
 * tests to inspect. The constructor fills the map with three default tables and routes GET and
 * POST to serve(), which logs the request, copies the table and fills in the server address.
 * Request handlers and test code share the map and the log, so both are touched under m_mutex once
 * the routes exist.
 */
#include "ContentServer.h"

namespace qztest {

// {server} stays literal because a static function has no instance, and so no port, to ask. The
// quotes around "M,F" keep its comma inside one CSV field.
std::string ContentServer::defaultMaster()
{
    // Columns 0 and 1 are the bundle id and the language; column 6 names the variation.
    return "app,lang,language name,levels,statements,genders,variation\r\n"
           "org.qz.test,en,English,{server}/levels?gid=1&output=csv,{server}/statements?gid=2&output=csv,\"M,F\",var-en\r\n"
           "org.qz.test,he,\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA,{server}/levels?gid=1&output=csv,"
           "{server}/statements?gid=2&output=csv,\"M,F\",var-he\r\n";
}

std::string ContentServer::defaultLevels()
{
    return "level name,num correct,game type,color,Topic 1\r\n"
           "First steps,5,blocks,D3A75D,work\r\n"
           "Second steps,6,blocks,A95FB2,work\r\n";
}

std::string ContentServer::defaultStatements()
{
    return "id,set,topic,negative,negative f,positive,positive f\r\n"
           "1,a,work,I always fail,I always fail (f),I can learn,I can learn (f)\r\n"
           "2,a,work,Nobody likes me,Nobody likes me (f),I have friends,I have friends (f)\r\n";
}

ContentServer::ContentServer()
{
    m_tables[kMasterPath] = defaultMaster();
    m_tables[kLevelsPath] = defaultLevels();
    m_tables[kStatementsPath] = defaultStatements();
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { serve(request, response); };
    // The pattern matches every path, so requests for unknown ones also reach serve() and are
    // logged before their 404.
    m_server.server().Get(".*", handler);
    m_server.server().Post(".*", handler);
}

// httplib splits the query off request.path, so the lookup still finds the table under
// kMasterPath.
std::string ContentServer::masterUrl() const { return m_server.url(std::string(kMasterPath) + "?gid=0&single=true&output=csv"); }
std::string ContentServer::researchUrl() const { return m_server.url(kResearchPath); }
std::string ContentServer::analyticsUrl() const { return m_server.url(kAnalyticsPath); }

void ContentServer::setTable(const std::string& path, std::string text)
{
    std::lock_guard lock(m_mutex);
    m_tables[path] = std::move(text);
}

void ContentServer::serve(const httplib::Request& request, httplib::Response& response)
{
    std::string body;
    bool known = false;
    {
        std::lock_guard lock(m_mutex);
        m_received.push_back({ request.path, request.target, request.params });
        auto it = m_tables.find(request.path);
        if (it != m_tables.end()) {
            known = true;
            // Copied under the lock, so setTable() can replace the table while the placeholders
            // are being filled in.
            body = it->second;
        }
    }
    if (request.path == kResearchPath || request.path == kAnalyticsPath) {
        response.set_content("ok", "text/plain");
        return;
    }
    if (!known) {
        response.status = 404;
        return;
    }
    const std::string server = base();
    // The 8 is the length of "{server}". The search resumes after the inserted text: a match at 10
    // with a 22-character address continues from 32.
    for (size_t at = body.find("{server}"); at != std::string::npos; at = body.find("{server}", at + server.size()))
        body.replace(at, 8, server);
    response.set_content(body, "text/csv");
}

std::vector<ContentServer::Received> ContentServer::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::vector<ContentServer::Received> ContentServer::received(std::string_view path) const
{
    std::lock_guard lock(m_mutex);
    std::vector<Received> out;
    for (auto& r : m_received)
        if (r.path == path)
            out.push_back(r);
    return out;
}

} // namespace qztest
