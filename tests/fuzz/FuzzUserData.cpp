// The user-data file, loaded, written and loaded again. Whatever the file holds, the start goes
// on and writes valid UTF-8 of at most a small multiple of what it read, in a document no deeper
// than the app's own; the next start reads every stored value back the same, writes the same
// document and counts one more launch (or stays at the top of the count).
#include "FuzzAppState.h"
#include "FuzzCheck.h"

#include "runtime/NumberText.h"
#include "runtime/Storage.h"
#include "runtime/Utf8.h"
#include "state/StoredXml.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using qz::qzAppState;

bool isValidUtf8(const std::string& text) { return rt::replaceInvalidUtf8(text) == text; }
bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// Every node of the document with its depth, kind, name, value and attributes, one line each,
// leaving out the launch count that each start raises. Returns the depth of the deepest element.
int outline(const pugi::xml_document& doc, std::string& out)
{
    pugi::xml_node launchCount = doc.child("appdata").child("launchnum");
    int deepest = 0;
    std::vector<std::pair<pugi::xml_node, int>> pending { { doc, 0 } };
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (node.type() == pugi::node_element && depth > deepest)
            deepest = depth;
        out += std::to_string(depth) + " " + std::to_string(int(node.type())) + " " + node.name() + " [" + node.value() + "]";
        for (pugi::xml_attribute a : node.attributes())
            if (!(node == launchCount && std::string_view(a.name()) == "num"))
                out += std::string(" ") + a.name() + "=[" + a.value() + "]";
        out += "\n";
        // Children in reverse, so they come out in document order.
        std::vector<pugi::xml_node> children(node.begin(), node.end());
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.emplace_back(*it, depth + 1);
    }
    return deepest;
}

void expectSameValues(const qzAppState& a, const qzAppState& b)
{
    FUZZ_CHECK(a.GAME_NUM == b.GAME_NUM, "games finished");
    FUZZ_CHECK(a.UNLOCKED_LEVEL == b.UNLOCKED_LEVEL, "unlocked level");
    FUZZ_CHECK(a.LAST_LEVEL == b.LAST_LEVEL, "last level");
    FUZZ_CHECK(b.LAUNCH_NUM == rt::saturatedIncrement(a.LAUNCH_NUM), "one launch more, or the top of the count");
    FUZZ_CHECK(a.VIEWED_ONBOARD == b.VIEWED_ONBOARD, "onboarding seen");
    FUZZ_CHECK(a.LAST_ASSESSMENT_SCORE == b.LAST_ASSESSMENT_SCORE, "assessment score");
    FUZZ_CHECK(a.TOTAL_BLOCKS == b.TOTAL_BLOCKS, "blocks cleared");
    FUZZ_CHECK(sameNumber(a.TOTAL_BLOCKS_AVG, b.TOTAL_BLOCKS_AVG), "mean clear time");
    FUZZ_CHECK(a.SOUND_ON == b.SOUND_ON, "sound");
    FUZZ_CHECK(a.USER_ID == b.USER_ID, "user id");
    FUZZ_CHECK(sameNumber(a.USER_VARIATOR, b.USER_VARIATOR), "variator");
    FUZZ_CHECK(sameNumber(a.USER_AGE, b.USER_AGE), "age");
    FUZZ_CHECK(a.USER_NAME == b.USER_NAME, "name");
    FUZZ_CHECK(a.currentLang == b.currentLang, "language");
    FUZZ_CHECK(a.isRTL == b.isRTL, "right to left");
    FUZZ_CHECK(a.CURRENT_MOOD == b.CURRENT_MOOD, "mood");
    FUZZ_CHECK(a.currentGender == b.currentGender, "gender index");
    FUZZ_CHECK(a.gender == b.gender, "gender");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static qzfuzz::AppStateBench bench;
    const std::string file = qzAppState::kUserDataFile;
    bench.clear();
    bench.write(file, qzfuzz::textOf(data, size));

    auto first = bench.start();
    pugi::xml_document stored;
    if (bench.keptAside(file) == 0 && qz::loadStoredXml(stored, rt::sanitizeUtf8(qzfuzz::textOf(data, size))).empty()) {
        pugi::xml_node root = stored.child("appdata");
        // The count of launches is the stored one plus this launch, stopping at the top of its range.
        int count = qz::attributeWhole(root.child("launchnum").attribute("num"));
        FUZZ_CHECK(first->LAUNCH_NUM == rt::saturatedIncrement(count), "the launch count did not go up by one");
        // A whole number keeps the sign of the number stored, however large: nothing wraps.
        const std::pair<int, pugi::xml_attribute> wholes[] = { { first->GAME_NUM, root.child("totalgames").attribute("num") },
            { first->UNLOCKED_LEVEL, root.child("unlocked_level").attribute("num") },
            { first->LAST_ASSESSMENT_SCORE, root.child("assessment").attribute("score") },
            { first->TOTAL_BLOCKS, root.child("totalblocks").attribute("num") },
            { first->CURRENT_MOOD, root.child("user").attribute("mood") },
            { first->currentGender, root.child("user").attribute("gender") } };
        for (const auto& [value, attribute] : wholes) {
            double number = qz::attributeNumber(attribute);
            FUZZ_CHECK(!(number >= 1) || value >= 1, "a positive stored number read as zero or less");
            FUZZ_CHECK(!(number <= -1) || value <= -1, "a negative stored number read as zero or more");
        }
    }
    const std::string written = bench.read(file);
    FUZZ_CHECK(written.size() <= 8 * size + 2048, "wrote far more than it read");
    FUZZ_CHECK(isValidUtf8(written), "wrote bytes that are not UTF-8");
    for (const std::string* text : { &first->USER_ID, &first->USER_NAME, &first->currentLang })
        FUZZ_CHECK(isValidUtf8(*text), "read a text that is not UTF-8");
    // A file that was kept aside left the defaults, which the first start does not read back:
    // the round trip then starts from the file that start wrote.
    if (bench.keptAside(file) > 0)
        first = bench.start();
    const int kept = bench.keptAside(file);

    // The documents as the two starts wrote them, read as the app reads its file.
    auto storedDocument = [&](pugi::xml_document& doc) {
        FUZZ_CHECK(qz::loadStoredXml(doc, bench.read(file)).empty(), "the app wrote a file it cannot read");
    };
    pugi::xml_document firstWritten;
    storedDocument(firstWritten);
    std::string before;
    FUZZ_CHECK(outline(firstWritten, before) <= qz::kUserDataMaxDepth, "a document deeper than the app's own");
    auto second = bench.start();
    FUZZ_CHECK(bench.keptAside(file) == kept, "a file the app wrote itself could not be read back");
    pugi::xml_document secondWritten;
    storedDocument(secondWritten);
    std::string after;
    outline(secondWritten, after);
    FUZZ_CHECK(before == after, "the document read back differs from the one written");
    expectSameValues(*first, *second);
    return 0;
}
