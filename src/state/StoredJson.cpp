/*
 * Parses JSON text into a value while limiting how deeply it nests. parseBoundedJson hands the
 * parser a BoundedBuilder, whose event methods place scalars through put and containers through
 * open and close. Returning false from an event stops the parse, and the builder's error text then
 * explains why. The partly built value is dropped on failure.
 */
#include "StoredJson.h"

#include <utility>
#include <vector>

namespace qz {

namespace {

using json = nlohmann::json;

// Builds the value from the parser's events, refusing to open a level past the limit, which stops
// the parse there. Pointers to the open containers stay valid: only the innermost one grows.
class BoundedBuilder {
public:
    BoundedBuilder(json& root, int maxDepth) : m_root(root), m_maxDepth(maxDepth) { }

    bool null() { return put(nullptr) != nullptr; }
    bool boolean(bool value) { return put(value) != nullptr; }
    bool number_integer(json::number_integer_t value) { return put(value) != nullptr; }
    bool number_unsigned(json::number_unsigned_t value) { return put(value) != nullptr; }
    bool number_float(json::number_float_t value, const json::string_t&) { return put(value) != nullptr; }
    bool string(json::string_t& value) { return put(std::move(value)) != nullptr; }
    bool binary(json::binary_t& value) { return put(json::binary(std::move(value))) != nullptr; }

    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(json::string_t& name)
    {
        // Creates the member as null and remembers where its value goes. A repeated name finds the
        // same member, so the later value wins: {"a":1,"a":2} gives 2.
        m_slot = &(*m_open.back())[name];
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        m_error = error.what();
        return false;
    }

    const std::string& error() const { return m_error; }

private:
    json* put(json value)
    {
        if (m_open.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        json& container = *m_open.back();
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        *m_slot = std::move(value);
        // Closing a nested object leaves the slot pointing into that object, which does no harm
        // because a new key event sets it before the next member's value.
        return m_slot;
    }

    bool open(json empty)
    {
        // Checked before the container is added: with a limit of 2, "[[1]]" passes and the third
        // bracket of "[[[" is refused. Scalars do not count as a level.
        if (int(m_open.size()) >= m_maxDepth) {
            m_error = "arrays and objects are nested deeper than " + std::to_string(m_maxDepth) + " levels";
            return false;
        }
        m_open.push_back(put(std::move(empty)));
        return true;
    }

    bool close()
    {
        m_open.pop_back();
        return true;
    }

    json& m_root;
    int m_maxDepth;
    std::vector<json*> m_open;
    json* m_slot = nullptr;
    std::string m_error;
};

} // namespace

std::optional<json> parseBoundedJson(std::string_view text, int maxDepth, std::string& error)
{
    json value;
    BoundedBuilder builder(value, maxDepth);
    bool parsed = json::sax_parse(text, &builder);
    if (!parsed) {
        // A depth refusal arrives here without a parse_error event, so open has to leave its own
        // message.
        error = builder.error().empty() ? "the text is not JSON" : builder.error();
        return std::nullopt;
    }
    return value;
}

} // namespace qz
