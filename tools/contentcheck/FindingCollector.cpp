/*
 * Stores findings under the group current when they are added, then hands them out without repeats
 * and empties the list.
 */
#include "contentcheck/FindingCollector.h"

#include <algorithm>

namespace qzcheck {

void FindingCollector::add(Severity severity, const std::string& table, int row, const std::string& column, const std::string& message)
{
    m_findings.push_back({ severity, m_group, table, row, column, message });
}

std::vector<Finding> FindingCollector::take()
{
    std::vector<Finding> unique;
    for (auto& finding : m_findings) {
        // Compares everything but the group. Finding's own operator== includes the group and would
        // keep the repeats from a table that several languages share.
        bool seen = std::any_of(unique.begin(), unique.end(), [&](const Finding& f) {
            return f.severity == finding.severity && f.table == finding.table && f.row == finding.row && f.column == finding.column
                && f.message == finding.message;
        });
        if (!seen)
            unique.push_back(std::move(finding));
    }
    m_findings.clear();
    return unique;
}

} // namespace qzcheck
