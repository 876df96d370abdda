#include "ScreenName.h"

#include "app/qzMain.h"
#include "game/qzGame.h"
#include "ui/qzMessage.h"

namespace desktop {

namespace {

std::string roundName(const qz::qzGame& round)
{
    using Kind = qz::qzGame::Kind;
    if (round.childByName("winview"))
        return "result view";
    switch (round.kind()) {
    case Kind::Block:
    case Kind::Blocks:
        return "block round";
    case Kind::Assessment:
        return "assessment";
    case Kind::Quiz:
        return "quiz";
    case Kind::Waves:
        return "waves";
    case Kind::Mood:
        return "mood";
    case Kind::AgeGender:
        return "intake";
    case Kind::Toolbox:
        return "toolbox";
    case Kind::Memory:
        return "memory";
    }
    return "round";
}

} // namespace

std::string screenName(const qz::qzMain& main)
{
    const auto& children = main.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const rt::DisplayObject& screen = **it;
        // The menu button and the debug console sit over every screen.
        if (!screen.visible || screen.name == "bMenu" || screen.name.empty())
            continue;
        if (const auto* message = dynamic_cast<const qz::qzMessage*>(&screen))
            return message->childByName("indicator") ? "message with scale" : "message";
        if (const auto* round = dynamic_cast<const qz::qzGame*>(&screen))
            return roundName(*round);
        if (screen.name == "submenu")
            return "language menu";
        if (screen.name == "onboard")
            return "onboarding";
        return screen.name;
    }
    return "nothing";
}

} // namespace desktop
