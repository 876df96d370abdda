// qzAppState: the toolbox store, the user's kept statements and relevant groups per language,
// mirrored in "userdata_toolbox_<lang>_.json".
#include "qzAppState.h"
#include "StoredJson.h"

#include "runtime/Log.h"
#include "runtime/Storage.h"

namespace qz {

nlohmann::json qzAppState::getDefaultToolbox()
{
    return { { "project", "RA Vidiruru" }, { "statements", nlohmann::json::array() }, { "relevancy", nlohmann::json::array() } };
}

std::string qzAppState::toolboxFileName() const
{
    const std::string& lang = isSafeLanguageCode(currentLang) ? currentLang : defaultLang;
    return "userdata_toolbox_" + lang + "_.json";
}

bool qzAppState::writeToolboxState()
{
    std::string name = toolboxFileName();
    // Texts come from sanitised files and downloads; should one still hold bytes that are not
    // UTF-8, they are written replaced rather than made an exception that would end the app.
    if (m_rt.storage.writeAtomic(name, toolbox.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
        return true;
    rt::devLog("Write Toolbox failed. Could not write " + name);
    return false;
}

// Every path leaves `toolbox` an object with both lists and writes it back: the parsed file, the
// default after a file that was refused, or the default when there was none. With `callBack`
// false, as reorganise passes it, the start-up callback is not run again.
void qzAppState::readToolbox(bool callBack)
{
    std::string name = toolboxFileName();
    if (m_rt.storage.exists(name)) {
        std::optional<std::string> text = m_rt.storage.readText(name, kToolboxMaxBytes);
        std::string error = "the file cannot be read";
        std::optional<nlohmann::json> parsed;
        if (text)
            parsed = parseBoundedJson(*text, kToolboxMaxDepth, error);
        // A missing list is accepted and filled in below, but one of the wrong type refuses the
        // whole file: {"statements":[]} is usable, {"statements":{}} is not.
        bool usable = parsed && parsed->is_object() && (!parsed->contains("statements") || (*parsed)["statements"].is_array())
            && (!parsed->contains("relevancy") || (*parsed)["relevancy"].is_array());
        if (parsed && !usable)
            error = "the file is not a toolbox JSON object";
        if (usable) {
            toolbox = std::move(*parsed);
            if (!toolbox.contains("statements"))
                toolbox["statements"] = nlohmann::json::array();
            // Writes by itself only when it had to add the list; the write after it also stores a
            // `statements` list added just above.
            addToolboxRelevancyBase();
            writeToolboxState();
        } else {
            rt::devLog("Read Toolbox failed. " + error + " stack: (no stack trace)");
            // Must come before the write below, which goes to the same name and would replace the
            // refused file.
            keepAside(name);
            toolbox = getDefaultToolbox();
            writeToolboxState();
        }
    } else {
        toolbox = getDefaultToolbox();
        writeToolboxState();
    }
    // Reached after a refused file too, so start-up goes on with the default toolbox.
    if (callBack && initCallback)
        initCallback();
}

namespace {
// Compares whole texts exactly, so a difference in case or spacing makes another entry. Elements
// that are not strings are passed over.
bool arrayHas(const nlohmann::json& array, const std::string& text)
{
    for (auto& e : array)
        if (e.is_string() && e.get<std::string>() == text)
            return true;
    return false;
}

// Checks the key before reading it, since operator[] on a const object must not be given a missing
// one.
std::vector<std::string> stringsOf(const nlohmann::json& toolbox, const char* key)
{
    std::vector<std::string> out;
    if (toolbox.is_object() && toolbox.contains(key) && toolbox[key].is_array())
        for (auto& e : toolbox[key])
            if (e.is_string())
                out.push_back(e.get<std::string>());
    return out;
}

// The list under `key`, made an empty one first when it is missing or not a list.
nlohmann::json& listAt(nlohmann::json& toolbox, const char* key)
{
    // A toolbox that is still null becomes an object through operator[]. The reference returned
    // points into `toolbox`, so callers change the document in place.
    if (!toolbox.contains(key) || !toolbox[key].is_array())
        toolbox[key] = nlohmann::json::array();
    return toolbox[key];
}
} // namespace

std::vector<std::string> qzAppState::toolboxStatements() const { return stringsOf(toolbox, "statements"); }
std::vector<std::string> qzAppState::toolboxRelevancy() const { return stringsOf(toolbox, "relevancy"); }

void qzAppState::addToolboxStatement(const std::string& text)
{
    nlohmann::json& statements = listAt(toolbox, "statements");
    if (arrayHas(statements, text))
        return;
    statements.push_back(text);
    // Measured with the same dump settings as writeToolboxState, so this is the size the file
    // would have, escapes and separators included. That is why the statement is added first and
    // taken out again when it does not fit.
    if (toolbox.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).size() > kToolboxMaxBytes) {
        statements.erase(statements.end() - 1);
        rt::devLog("addToolboxStatement: the toolbox is full; the statement is not kept.");
        return;
    }
    // Should the write fail, the statement stays in memory, and a later write stores the whole
    // toolbox again.
    writeToolboxState();
}

void qzAppState::addToolboxRelevancyBase()
{
    if (toolbox.contains("relevancy") && toolbox["relevancy"].is_array())
        return;
    toolbox["relevancy"] = nlohmann::json::array();
    writeToolboxState();
}

void qzAppState::addToolboxRelevancy(const std::string& group)
{
    nlohmann::json& relevancy = listAt(toolbox, "relevancy");
    if (arrayHas(relevancy, group))
        return;
    relevancy.push_back(group);
    rt::devLog("new in toolbox relevancy:" + group);
    writeToolboxState();
}

void qzAppState::removeToolboxRelevancy(const std::string& group)
{
    nlohmann::json& r = listAt(toolbox, "relevancy");
    for (auto it = r.begin(); it != r.end(); ++it) {
        if (it->is_string() && it->get<std::string>() == group) {
            // Erasing invalidates the iterator, so the method has to leave the loop here. One
            // removal is enough for groups added by addToolboxRelevancy, which refuses duplicates.
            r.erase(it);
            rt::devLog("removing from toolbox relevancy:" + group);
            writeToolboxState();
            return;
        }
    }
}

} // namespace qz
