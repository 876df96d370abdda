#pragma once
// The one push button: a label on a background that widens to fit it, with a pressed look and a
// click sound. It does not act on its own: its owner listens for taps on it. It always lives in a
// screen, which stops its tweens and listeners when it leaves the stage.
#include "runtime/DisplayObject.h"

#include <string>
#include <vector>

namespace rt {
class Shape;
class TextField;
} // namespace rt

namespace qz {

class qzScreenHost;

class qzButton : public rt::DisplayObject {
public:
    static constexpr double origW = 148.75; // width of the background as drawn
    static constexpr double kHeight = 74;

    explicit qzButton(qzScreenHost& main, std::string label = "");

    // Puts the label in and fits the background to it. With `recenter`, a button placed at a
    // position keeps its centre there however wide the label makes it.
    void setButton(const std::string& label = "", bool recenter = false);
    // Centres the button on its parent's origin.
    void centerOnStage();
    const std::string& label() const { return txt_str; }

    rt::Shape& bg() { return *m_bg; }
    rt::TextField& txt() { return *m_txt; }

    void onAddedToStage() override;
    // A dark face with a white label, for buttons on light backdrops where the white face would
    // hardly stand out.
    void setDarkFace(bool dark);
    // The area that takes the button's touches, in its own space: its face, grown evenly where
    // it is drawn smaller than a finger's target of kMinTargetPixels on the screen.
    static constexpr double kMinTargetPixels = 48;
    rt::Rect touchTarget() const;
    bool hitTestContent(rt::Point local) const override;

private:
    void press();
    void release();
    void drawBackground(double width);
    void dropOwnListeners();

    qzScreenHost& m_main;
    std::string txt_str;
    std::shared_ptr<rt::Shape> m_bg;
    std::shared_ptr<rt::TextField> m_txt;
    double m_bgWidth = origW;
    uint32_t m_faceColor;
    std::vector<int> m_ownListeners;
};

} // namespace qz
