// The assessment scale of the feedback message.
#include "qzMessage.h"

#include "art/qzAssessmentIndicator.h"
#include "content/CellNumber.h"
#include "content/qzContent.h"
#include "runtime/Clip.h"
#include "runtime/Scheduler.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"
#include "ui/qzScreenHost.h"
#include "ui/qzUtils.h"


namespace qz {

std::vector<uint32_t> qzMessage::scaleColours(const std::vector<int>& r, const std::vector<uint32_t>& c)
{
    const int n = std::max(r[3] - r[0] + 1, 3);
    std::vector<uint32_t> colours;
    size_t k = 0;
    int j = 0;
    for (int i = 0; i < n; ++i) {
        const int v = r[0] + i;
        // Past the last band (only when the count was raised to three) the cells keep its colour.
        if (k >= 3) {
            colours.push_back(c[3]);
            continue;
        }
        const int lo = r[k], hi = r[k + 1];
        const double L = hi - lo + 1;
        double f = j / L;
        ++j;
        if (f == 0)
            f = 0.5 / L;
        if (v > hi) {
            ++k;
            f = 0;
            j = 0;
        }
        colours.push_back(k >= 3 ? c[3] : qzUtils::getBetweenColourByPercent(f, c[k], c[k + 1]));
    }
    return colours;
}

void qzMessage::createAssessmentScale()
{
    const qzAppState& state = main.appState();
    const int level = state.CURRENT_LEVEL;
    std::vector<std::string> cells = splitAtCommas(main.getLevelData(level, "as range"));
    std::vector<int> r;
    for (size_t i = 0; i < 4; ++i)
        r.push_back(i < cells.size() ? cellWhole(cells[i]) : (r.empty() ? 0 : r.back()));
    std::vector<uint32_t> bands;
    // An empty or malformed cell is black.
    for (const char* column : { "as color low", "as color mid", "as color high", "as color max" })
        bands.push_back(cellColour(main.getLevelData(level, column), 0x000000));
    std::vector<uint32_t> colours = scaleColours(r, bands);

    const double W = main.runtime().stage.stageWidth();
    const int n = int(colours.size());
    const double cw = W / n;
    const double baseline = m_field->y - 100;
    for (int i = 0; i < n; ++i) {
        auto cell = std::make_shared<rt::Shape>("correct_rect_" + std::to_string(i));
        // Drawn upwards from the baseline, so growing its height keeps it standing on it.
        cell->rect(0, -2 * cw, cw, 2 * cw, colours[size_t(i)]);
        cell->x = i * cw;
        cell->y = baseline;
        cell->scaleY = 0.1;
        addChild(cell);
        scheduler().tween(cell, 0.5).delay(double(i) / n).to(rt::TweenProp::ScaleY, 1).ease(rt::Ease::StrongOut);
    }

    auto marker = art::makeQzAssessmentIndicator(main.artLibrary());
    marker->name = "indicator";
    if (auto* txt = marker->partAs<rt::TextField>("txt"))
        txt->setText(main.getAppText("as indicator"));
    marker->scaleX = marker->scaleY = qzScreenHost::realScaleFor(W);
    marker->y = baseline - 2 * cw - 15;
    marker->x = -500;
    addChild(marker);
    const double x = cw * (double(state.LAST_ASSESSMENT_SCORE) - double(r[0])) + cw / 2;
    // Over the first or the last cell the pill would hang off the screen.
    art::keepIndicatorInside(*marker, x, 4 * marker->scaleX, W - 4 * marker->scaleX);
    scheduler().tween(marker, 0.5).delay(1).to(rt::TweenProp::X, x).ease(rt::Ease::ExpoOut);
}

} // namespace qz
