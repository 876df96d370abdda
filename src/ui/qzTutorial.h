#pragma once
// The five-page introduction to the game with one "next" button: shown before the tutorial level
// and from the main menu. It turns its pages forward only and, after the last one, slides up out
// of the screen and asks the main object to remove it.
#include "ui/qzScreen.h"

#include <memory>

namespace rt {
class Clip;
}

namespace qz {

class qzButton;

class qzTutorial : public qzScreen {
public:
    explicit qzTutorial(qzScreenHost& main);

    rt::Clip& pages() { return *m_clip; }
    int page() const;
    qzButton& button() { return *m_button; }
    // The page background, which the main object stretches to the stage.
    rt::DisplayObject* bg() const;

    void onAddedToStage() override;

private:
    void fillPage(int page);
    void next();
    void close();

    std::shared_ptr<rt::Clip> m_clip;
    std::shared_ptr<qzButton> m_button;
    bool m_closing = false;
};

} // namespace qz
