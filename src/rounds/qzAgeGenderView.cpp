#include "qzAgeGenderView.h"

#include "art/qzAgeGenderViewArt.h"
#include "content/CellNumber.h"
#include "content/qzContent.h"
#include "runtime/Clip.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "runtime/TouchEvent.h"
#include "state/qzAppState.h"
#include "ui/qzButton.h"
#include "ui/qzScreenHost.h"
#include "ui/qzUtils.h"

#include <algorithm>
#include <cmath>

namespace qz {

namespace {
// Shown when the content gives no usable default age.
constexpr double kFallbackAge = 18;
const char* const kGenderSlots[] = { "b_male", "b_female", "b_other" };
// Lighter than the typed name, and still 4.5:1 on the white box.
constexpr uint32_t kPlaceholderColor = 0x767676;
} // namespace

rt::TextField* qzAgeGenderView::fullname() const { return m_view ? m_view->partAs<rt::TextField>("fullname") : nullptr; }

bool qzAgeGenderView::showsPlaceholder() const
{
    rt::TextField* field = fullname();
    return field && (field->showsPlaceholder() || (main.appState().USER_NAME.empty() && field->text() == m_placeholder));
}

std::shared_ptr<qzButton> qzAgeGenderView::putButton(const char* slot, const std::string& label)
{
    auto button = std::make_shared<qzButton>(main);
    button->name = "button";
    button->touchChildren = false;
    if (rt::DisplayObject* holder = m_view->part(slot))
        holder->addChild(button);
    // Labelled with re-centring: the button stays centred where the layout put it.
    button->setButton(label, true);
    return button;
}

void qzAgeGenderView::prepare()
{
    qzAppState& state = main.appState();
    realScale = main.realScale();
    gameGoal = 1;
    // The view is shown at the real scale; its background covers the stage in the view's units.
    addFlatBackground(0x369968, s());
    m_view = art::makeQzAgeGenderView(main.artLibrary());
    m_view->name = "view";
    // The layout stands in the middle of taller screens rather than at their top.
    m_view->y = std::max(0.0, (H() / s() - art::kIntakeLayoutHeight) / 2);
    addChild(m_view);

    for (const std::string& piece : splitAtCommas(main.getAppText("ask user details", true)))
        askName = askName || piece == "name";
    if (!askName)
        for (const char* part : { "title_name", "fullname", "name_box" })
            if (rt::DisplayObject* o = m_view->part(part))
                o->visible = false;

    auto minus = putButton("b1", " - ");
    auto plus = putButton("b2", " + ");
    for (auto [button, direction] : { std::pair { minus, -1 }, std::pair { plus, 1 } }) {
        qzButton* raw = button.get();
        int dir = direction;
        button->addTouchListener(rt::TouchType::Begin, [this, raw, dir](rt::TouchEvent&) { startStepping(*raw, dir); });
        for (auto type : { rt::TouchType::End, rt::TouchType::RollOut })
            button->addTouchListener(type, [this, raw](rt::TouchEvent&) { stopStepping(*raw); });
    }

    double start = state.USER_AGE > 0 ? state.USER_AGE : cellNumber(main.getAppText("user default age", true));
    setAge(std::isfinite(start) ? std::clamp(std::round(start), double(kMinAge), double(kMaxAge)) : kFallbackAge);

    for (auto [part, key] : { std::pair { "title", "user personalise" }, std::pair { "title_name", "user enter name" },
             std::pair { "title_age", "user select age" }, std::pair { "title_gender", "user select gender" } })
        if (auto* field = m_view->partAs<rt::TextField>(part))
            field->setText(main.getAppText(key));
    m_placeholder = main.getAppText("user name default");
    if (rt::TextField* field = fullname()) {
        field->setEditable(true);
        field->setMaxChars(kMaxNameLength);
        if (state.isRTL) {
            // Typed in reading order, drawn the way every other text of the language is.
            field->setRightToLeftInput([](const std::string& text) { return qzUtils::toRTL(text, int(kMaxNameLength) + 1); });
        }
        if (askName) {
            // The placeholder is a hint that the first key replaces, not a name to type after.
            field->setPlaceholder(m_placeholder, kPlaceholderColor);
            field->setText(state.USER_NAME);
            main.setTypingField(std::static_pointer_cast<rt::TextField>(field->shared_from_this()));
            field->touchable = true;
            // The typing cursor blinks while the view is up.
            scheduler().onFrame(weakSelf(), [field, elapsed = 0.0](double dt) mutable {
                elapsed += dt;
                field->setCaretVisible(std::fmod(elapsed, 1.0) < 0.6);
            });
        } else {
            // Without a name asked, the placeholder is the name handed on.
            field->setText(state.USER_NAME.empty() ? m_placeholder : state.USER_NAME);
        }
    }
    for (int index = 0; index < 3; ++index) {
        m_buttons[index] = putButton(kGenderSlots[index], main.getAppText("gender name " + std::to_string(index)));
        m_buttons[index]->addTouchListener(rt::TouchType::Tap, [this, index](rt::TouchEvent&) { selectGender(index); });
    }
    gameStartTime = nowMs();
    main.moveMenuButtonToTop();
}

void qzAgeGenderView::setAge(double age)
{
    selectedAge = age;
    if (auto* field = m_view->partAs<rt::TextField>("age"))
        field->setText(std::to_string(int(age)));
}

void qzAgeGenderView::step()
{
    if (m_direction < 0 && selectedAge > kMinAge)
        setAge(selectedAge - 1);
    else if (m_direction > 0 && selectedAge < kMaxAge)
        setAge(selectedAge + 1);
}

void qzAgeGenderView::startStepping(qzButton& button, int direction)
{
    scheduler().cancel(m_stepping);
    m_direction = direction;
    step();
    scheduler().tween(button.shared_from_this(), 0.5).scale(1.2);
    // One step every 0.1 s for as long as the touch lasts, on every press alike.
    m_stepping = scheduler().onFrame(weakSelf(), [this, elapsed = 0.0](double dt) mutable {
        elapsed += dt;
        while (elapsed >= kStepSeconds - 1e-9) {
            elapsed -= kStepSeconds;
            step();
        }
    });
}

void qzAgeGenderView::stopStepping(qzButton& button)
{
    scheduler().cancel(m_stepping);
    m_stepping = 0;
    m_direction = 0;
    scheduler().killTweensOf(&button);
    scheduler().tween(button.shared_from_this(), 0.5).scale(1);
}

void qzAgeGenderView::selectGender(int index)
{
    if (m_chosen)
        return;
    rt::TextField* field = fullname();
    if (askName && (!field || field->text().empty() || showsPlaceholder())) {
        main.createMessage(main.getAppText("user enter name", true), {}, 0xE5B031, main.getAppText("b ok"));
        return;
    }
    m_chosen = true;
    main.playSound("drop", 0.5);
    scheduler().tween(m_buttons[index], 0.5).scale(1.2);
    for (int j = 0; j < 3; ++j) {
        if (j == index)
            continue;
        m_buttons[j]->touchable = false;
        scheduler().tween(m_buttons[j], 0.1 + 0.2 * j).delay(0.2).to(rt::TweenProp::Alpha, 0);
    }
    std::string name = field ? field->text() : "";
    scheduler().delayedCall(weakSelf(), 1.2, [this, index, name] { main.onAgeGenderSelect(this, selectedAge, index, name); });
}

} // namespace qz
