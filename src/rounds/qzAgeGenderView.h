#pragma once
// The intake view: the user sets an age with a minus and a plus button, types a name when the
// content asks for one, and taps one of three gender buttons, which ends the screen. The gender
// chooses the grammatical form of the statements; age and name travel with the research records.
#include "rounds/qzGame.h"

#include "runtime/Scheduler.h"

namespace rt {
class Clip;
class TextField;
} // namespace rt

namespace qz {

class qzButton;

class qzAgeGenderView : public qzGame {
public:
    static constexpr int kMinAge = 1;
    static constexpr int kMaxAge = 120;
    static constexpr double kStepSeconds = 0.1;
    static constexpr size_t kMaxNameLength = 40;

    explicit qzAgeGenderView(qzScreenHost& main) : qzGame(main, "intake") { }
    Kind kind() const override { return Kind::AgeGender; }

    void prepare() override;

    double selectedAge = 0;
    bool askName = false;
    rt::Clip& view() { return *m_view; }
    rt::TextField* fullname() const;
    // The placeholder is showing: nothing has been typed and no name is stored.
    bool showsPlaceholder() const;

private:
    std::shared_ptr<qzButton> putButton(const char* slot, const std::string& label);
    void setAge(double age);
    void startStepping(qzButton& button, int direction);
    void stopStepping(qzButton& button);
    void step();
    void selectGender(int index);

    std::shared_ptr<rt::Clip> m_view;
    std::shared_ptr<qzButton> m_buttons[3];
    std::string m_placeholder;
    int m_direction = 0;
    rt::Scheduler::Handle m_stepping = 0;
    bool m_chosen = false;
};

} // namespace qz
