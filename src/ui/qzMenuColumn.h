#pragma once
// The column that both menus lay their entries out in: full-width entries one below the other,
// starting one menu-button height below the button, unrolled one after the other and each a
// shade darker than the one above it.
#include <functional>

namespace rt {
class Scheduler;
}

namespace qz {

class bMenuItem;

struct qzMenuColumn {
    static constexpr double kUnrollStepSeconds = 0.1;
    static constexpr double kLabelFadeSeconds = 0.12;
    static constexpr double kShadeStep = 0.1;
    static constexpr unsigned kShadeColor = 0x2F2933;

    double buttonSize = 0; // h: the menu button's height on the stage
    double entryHeight = 0; // stage pixels
    // How much the entries are shrunk against the button's height (h / entry height; 1 when they
    // keep it). Widths in an entry's own units grow by it so the bars still span the stage.
    double factor = 1;

    // Entries keep the button's height while `entries` of them and the `reserved` height above
    // them fit the stage; otherwise they share the stage height less `reserved`.
    static qzMenuColumn fit(int entries, double buttonSize, double stageHeight, double reserved);

    // The stage y of entry i's top once it is in place, below a button at `buttonY`.
    double entryY(int index, double buttonY) const { return buttonY + index * entryHeight + buttonSize; }
    // The scale of an entry in the column (its artwork is as high as the button's).
    double entryScale() const;
    // Seconds until entry i is unrolled; the whole column is in place after unrollSeconds(n - 1).
    static double unrollSeconds(int index) { return kUnrollStepSeconds * index; }

    // Places entry i under a button at (buttonX, buttonY), spanning a stage `stageWidth` wide, and
    // unrolls it from one pixel high over 0.1 x i seconds while its bar takes a shade of 0.1 x i
    // toward the menu's backdrop colour.
    void unroll(bMenuItem& entry, int index, double buttonX, double buttonY, double stageWidth, rt::Scheduler& scheduler) const;
};

} // namespace qz
