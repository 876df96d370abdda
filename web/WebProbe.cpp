/*
 * Answers short text questions about the running app with JSON text. The exported qz_web_probe
 * locks the app registered through setProbedApp and passes the question to probeApp, which splits
 * off the verb and lets one branch fill the answer. Places go through rectOf, so they share one
 * unit and carry a settled flag. An unknown verb or an object that is not found leaves the answer
 * null.
 */
#include "WebProbe.h"

#include "WebLoop.h"

#include "app/qzMain.h"
#include "rounds/qzBlock.h"
#include "rounds/qzGame.h"
#include "map/qzMap.h"
#include "robot/RobotPlayer.h"
#include "runtime/Clip.h"
#include "state/qzAppState.h"
#include "ui/qzButton.h"
#include "ui/qzMessage.h"

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace web {

namespace {

// Weak, so the probe does not keep the app alive; before registration, or once the app is gone,
// lock() fails and the answer is "null".
std::weak_ptr<qz::qzMain> g_main;

using robot::settled;

nlohmann::json rectOf(const rt::DisplayObject* o, double k)
{
    if (!o)
        return nullptr;
    rt::Rect r = o->boundsIn(nullptr);
    rt::Point a { r.x, r.y }, b { r.x + r.width, r.y + r.height };
    if (o->parent()) {
        a = o->parent()->localToGlobal(a);
        b = o->parent()->localToGlobal(b);
    }
    // A flipped parent can swap the two corners, hence min and abs: x values 300 and 100 with k
    // 0.5 give x 50 and w 100.
    return { { "x", std::min(a.x, b.x) * k }, { "y", std::min(a.y, b.y) * k }, { "w", std::abs(b.x - a.x) * k },
        { "h", std::abs(b.y - a.y) * k }, { "settled", settled(o) } };
}

// Walks from the last child, the topmost, passing over hidden children and visible ones that are
// not rounds.
qz::qzGame* topRound(qz::qzMain& main)
{
    const auto& children = main.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->visible)
            if (auto* round = (*it)->as<qz::qzGame>())
                return round;
    return nullptr;
}

} // namespace

void setProbedApp(std::weak_ptr<qz::qzMain> main) { g_main = std::move(main); }

std::string probeApp(qz::qzMain& main, const std::string& question, double k)
{
    const std::string verb = question.substr(0, question.find(' '));
    // Only the first space splits: "dot 12" gives "dot" and "12", while "state" has an empty
    // argument.
    const std::string argument = question.find(' ') == std::string::npos ? "" : question.substr(question.find(' ') + 1);
    nlohmann::json answer = nullptr;
    if (verb == "screens") {
        answer = nlohmann::json::array();
        for (const auto& child : main.children()) {
            if (!child->visible)
                continue;
            nlohmann::json screen = { { "name", child->name } };
            if (auto* message = child->as<qz::qzMessage>())
                screen["message"] = rectOf(message->button(), k);
            answer.push_back(screen);
        }
    } else if (verb == "find") {
        answer = rectOf(main.findPath(argument), k);
    } else if (verb == "card") {
        if (qz::qzGame* round = topRound(main); round && round->mc) {
            qz::qzBlock* card = round->mc.get();
            answer = rectOf(card, k);
            answer["positive"] = card->isPositive;
            answer["ready"] = round->gameOn && settled(card) && !(card->motion && !card->motion->isDead());
        }
    } else if (verb == "dot") {
        const int level = std::atoi(argument.c_str());
        if (qz::qzMap* map = main.map()) {
            rt::Clip* segment = map->segment(level);
            if (rt::DisplayObject* dot = segment ? segment->part("dot") : nullptr) {
                answer = rectOf(dot, k);
                answer["playable"] = map->isPlayable(level);
                answer["moving"] = map->isDragging() || map->isGliding();
            }
        }
    } else if (verb == "frames") {
        answer = nlohmann::json::array();
        if (WebLoop* loop = WebLoop::current())
            for (double ms : loop->takeFrameTimes())
                answer.push_back(ms);
    } else if (verb == "state") {
        qz::qzAppState& state = main.appState();
        nlohmann::json stars = nlohmann::json::array();
        for (int level = 1; level <= 40; ++level)
            stars.push_back(state.getLevelStars(level).stars);
        answer = { { "unlocked", state.UNLOCKED_LEVEL }, { "name", state.USER_NAME }, { "age", state.USER_AGE },
            { "stars", stars } };
    }
    // Invalid UTF-8, for instance in the stored name, becomes a replacement character; the default
    // handler would throw.
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE char* qz_web_probe(const char* question, double cssPerPixel)
{
    std::string answer = "null";
    if (auto main = web::g_main.lock())
        answer = web::probeApp(*main, question ? question : "", cssPerPixel);
    // The caller owns this buffer and must free it; the extra byte holds the terminating zero.
    char* out = static_cast<char*>(std::malloc(answer.size() + 1));
    std::copy(answer.begin(), answer.end() + 1, out);
    return out;
}
