#pragma once
// Gathers the findings of one check run, under the language and variation being checked.
#include "contentcheck/Finding.h"

#include <string>
#include <vector>

namespace qzcheck {

class FindingCollector {
public:
    void setGroup(std::string group) { m_group = std::move(group); }
    const std::string& group() const { return m_group; }

    void error(const std::string& table, int row, const std::string& column, const std::string& message)
    {
        add(Severity::Error, table, row, column, message);
    }
    void warning(const std::string& table, int row, const std::string& column, const std::string& message)
    {
        add(Severity::Warning, table, row, column, message);
    }
    void note(const std::string& table, int row, const std::string& column, const std::string& message)
    {
        add(Severity::Note, table, row, column, message);
    }
    void add(Severity severity, const std::string& table, int row, const std::string& column, const std::string& message);

    // In the order found; a finding that an earlier language or variation already gave (the same
    // table read for both) is kept only once, under the first.
    std::vector<Finding> take();

private:
    std::string m_group;
    std::vector<Finding> m_findings;
};

} // namespace qzcheck
