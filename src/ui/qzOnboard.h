#pragma once
// The onboarding page shown once per installation before the first map: a welcome text and one
// button that slides the page away.
#include "ui/qzScreen.h"

#include <memory>

namespace rt {
class Clip;
class TextField;
} // namespace rt

namespace qz {

class qzButton;

class qzOnboard : public qzScreen {
public:
    explicit qzOnboard(qzScreenHost& main);

    rt::DisplayObject* bg() const;
    rt::TextField* text() const;
    qzButton& button() { return *m_button; }

    void onAddedToStage() override;

private:
    void eBoardClick();

    std::shared_ptr<rt::Clip> m_clip;
    std::shared_ptr<qzButton> m_button;
    bool m_leaving = false;
};

} // namespace qz
