#include "qzMenuLang.h"

#include "runtime/Runtime.h"
#include "runtime/Stage.h"
#include "state/qzAppState.h"
#include "ui/bMenu.h"
#include "ui/bMenuItem.h"
#include "ui/qzMenuColumn.h"
#include "ui/qzScreenHost.h"

#include <algorithm>

namespace qz {

qzMenuLang::qzMenuLang(qzScreenHost& m, bMenu* button)
    : qzScreen(m, "submenu")
{
    if (button)
        m_button = button->shared_from_this();
}

void qzMenuLang::onAddedToStage()
{
    if (!m_built)
        build();
}

void qzMenuLang::build()
{
    m_built = true;
    qzAppState& s = main.appState();
    const rt::Stage& stage = main.runtime().stage;
    const double h = main.menuButtonSize() > 0 ? main.menuButtonSize() : 90 * qzScreenHost::realScaleFor(stage.stageWidth());
    // The column starts one button height down, so that is the height it must leave free to end
    // on the stage.
    bMenuH = h;
    auto button = m_button.lock();
    const double buttonX = button ? button->x : 0, buttonY = button ? button->y : 0;
    const auto& languages = s.supported_languages;
    qzMenuColumn column = qzMenuColumn::fit(int(languages.size()), h, stage.stageHeight(), bMenuH);
    for (size_t i = 0; i < languages.size(); ++i) {
        const auto& [code, languageName] = languages[i];
        auto item = std::make_shared<bMenuItem>(main, code);
        // Each entry lies beneath the ones above it, so while it unrolls it comes out from under
        // them instead of being drawn squashed over them.
        addChildAtBottom(item);
        column.unroll(*item, int(i), buttonX, buttonY, stage.stageWidth(), scheduler());
        item->showLook(code == s.currentLang ? "b lang on" : "b lang off");
        item->setLabel(bMenuItem::inDisplayOrder(languageName), s.isRTL);
        bMenuItem* raw = item.get();
        item->addTouchListener(rt::TouchType::Tap, [this, raw](rt::TouchEvent&) { onTap(*raw); });
    }
}

std::vector<bMenuItem*> qzMenuLang::entries() const
{
    std::vector<bMenuItem*> out;
    for (auto it = children().rbegin(); it != children().rend(); ++it)
        if (auto* item = (*it)->as<bMenuItem>())
            out.push_back(item);
    return out;
}

bMenuItem* qzMenuLang::entry(const std::string& code) const
{
    rt::DisplayObject* child = childByName(code);
    return child ? child->as<bMenuItem>() : nullptr;
}

double qzMenuLang::unrollSeconds() const
{
    return qzMenuColumn::unrollSeconds(std::max(0, int(main.appState().supported_languages.size()) - 1));
}

void qzMenuLang::onTap(bMenuItem& item)
{
    const std::string code = item.name;
    main.playSound("touch", 0.5);
    main.trackEvent("Menu", "Language", code);
    qzScreenHost* m = &main;
    // The choice waits for the flash; a menu closed meanwhile takes its flash, and the choice, along.
    item.flash(scheduler(), [m, code] { m->selectLanguage(code); });
}

} // namespace qz
