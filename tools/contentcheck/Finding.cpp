/*
 * Builds a finding's report line, leaving out the row when it is 0 and the column when it is
 * empty; the group is not included, because printReport writes it as a heading.
 */
#include "contentcheck/Finding.h"

namespace qzcheck {

const char* severityName(Severity severity)
{
    switch (severity) {
    case Severity::Error: return "error";
    case Severity::Note: return "note";
    default: return "warning";
    }
}

std::string formatFinding(const Finding& finding)
{
    std::string line = severityName(finding.severity);
    line += ": ";
    line += finding.table;
    if (finding.row > 0)
        line += ", row " + std::to_string(finding.row);
    if (!finding.column.empty())
        line += ", column \"" + finding.column + "\"";
    line += ": " + finding.message;
    return line;
}

} // namespace qzcheck
