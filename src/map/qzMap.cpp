#include "qzMap.h"

#include "art/qzMapPositionInd.h"
#include "art/qzMapSegment.h"
#include "map/qzMapRules.h"
#include "runtime/Clip.h"
#include "runtime/Input.h"
#include "runtime/Shape.h"
#include "runtime/Stage.h"
#include "runtime/TextField.h"
#include "state/qzAppState.h"
#include "ui/bMenu.h"
#include "ui/qzScreenHost.h"
#include "ui/qzUtils.h"

#include <algorithm>
#include <cstdint>
#include <charconv>

namespace qz {

namespace {

// Where the tag sits relative to its segment's origin, and how it comes in.
constexpr double kIndicatorX = 640.0 / 2 + 30;
constexpr double kIndicatorBelow = 183;
constexpr double kIndicatorRise = 15;
constexpr double kIndicatorRiseSeconds = 0.8;
constexpr double kIndicatorNudge = 20;
constexpr double kIndicatorNudgeSeconds = 0.4;
constexpr double kCurrentPulseSeconds = 0.3;
constexpr double kStartPulseSeconds = 0.2;
constexpr double kRestSeconds = 0.3;
constexpr double kStartMapY = 400; // times s
constexpr int kStrums = 4;
constexpr double kLockedAlpha = 0.55;
constexpr double kNameRingShade = 0.65; // towards black
constexpr double kNameRingWidth = 2;
// How far above the menu button's lower edge a passing name is already fully faded out.
constexpr double kButtonFadeRows = 24;
// How many stage heights each backdrop spans beyond the first and last slot: a hard throw runs
// past the limits before it settles, and the column must not end in the stage colour then.
constexpr double kBackdropStageHeights = 3;

// The level of a segment's name ("segment_12"), 0 for anything else.
int levelOfSegmentName(std::string_view name)
{
    constexpr std::string_view prefix = "segment_";
    if (name.substr(0, prefix.size()) != prefix)
        return 0;
    int level = 0;
    auto digits = name.substr(prefix.size());
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
    return ec == std::errc() && end == digits.data() + digits.size() ? level : 0;
}


} // namespace

// --- Building --------------------------------------------------------------------------------

qzMap::qzMap(qzScreenHost& m, const std::vector<LevelRecord>& levels)
    : qzScreen(m, "map")
    , totalSegments(int(levels.size()))
{
    const rt::Stage& stage = main.runtime().stage;
    m_s = qzScreenHost::realScaleFor(stage.stageWidth());
    m_stageHeight = stage.stageHeight();
    build();
}

void qzMap::build()
{
    scaleX = scaleY = m_s;
    createSegments();
    y = kStartMapY * m_s;
    // H is the column of placed segments alone, before the backdrops and the tag join it.
    m_height = localBounds().height * m_s;
    addBackdrops();
    cullSegments();
}

int qzMap::unlockedLevel() const { return main.appState().UNLOCKED_LEVEL; }

void qzMap::createSegments()
{
    qzAppState& state = main.appState();
    const std::vector<std::string> answeredYes = state.toolboxRelevancy();
    m_levels.assign(size_t(std::max(totalSegments, 1)), Level {});
    m_shownLevels.clear();
    for (int level = 1; level < totalSegments; ++level) {
        Level& info = m_levels[size_t(level)];
        info.shown = isLevelShown(main.levelView(level), answeredYes);
        if (info.shown)
            m_shownLevels.push_back(level);
    }
    // Hidden levels cannot be played, so when the unlocked level is one of them the next shown
    // level is the one the user plays on with; winning it unlocks the level after it.
    m_effectiveUnlocked = unlockedLevel();
    if (auto next = std::lower_bound(m_shownLevels.begin(), m_shownLevels.end(), unlockedLevel()); next != m_shownLevels.end())
        m_effectiveUnlocked = *next;

    int number = 1;
    int slot = 0;
    for (int level : m_shownLevels) {
        Level& info = m_levels[size_t(level)];
        const LevelView& view = main.levelView(level);
        info.major = view.major;
        info.assessment = view.assessment;
        info.number = info.assessment ? std::string() : std::to_string(number);
        info.segment = createSegment(level, info, isPlayable(level));
        info.segment->y = -double(ySpacing) * slot;
        // Each level lies beneath the ones below it, so what a segment draws above its slot stays
        // under the next one.
        addChildAtBottom(info.segment);
        ++slot;
        if (!info.assessment)
            ++number;
    }
}

std::shared_ptr<rt::Clip> qzMap::createSegment(int level, const Level& info, bool playable)
{
    qzAppState& state = main.appState();
    auto seg = art::makeQzMapSegment(main.artLibrary());
    seg->name = "segment_" + std::to_string(level);
    const LevelView& view = main.levelView(level);
    const uint32_t colour = view.color;
    qzScreenHost::setColor(*seg->part("bg"), colour);

    const std::string& levelName = view.name;
    auto* name = seg->partAs<rt::TextField>("txt");
    // White names on light level colours need a ring of the colour's own dark shade to be read.
    name->setOutline(qzUtils::getBetweenColourByPercent(kNameRingShade, colour, 0x000000), kNameRingWidth);
    if (state.isRTL)
        qzUtils::setRTLText(*name, levelName);
    else
        name->setText(levelName);

    auto* dot = seg->partAs<rt::Clip>("dot");
    // The dot pulses when it becomes current or is chosen: one raster of its resting size for
    // every size of the pulse, not one made on each frame of it.
    dot->rasterScale = info.major ? scale_major : scale_minor;
    dot->partAs<rt::TextField>("num")->setText(info.number);
    dot->part("asicon")->visible = info.assessment;

    const LevelStars score = state.getLevelStars(level);
    auto* colorscale = seg->partAs<rt::Clip>("colorscale");
    if (info.assessment) {
        dot->gotoFrame("assessment");
        for (const char* part : { "star1", "star2", "star3", "crown" })
            seg->part(part)->visible = false;
        colorscale->stop();
        const bool feedback = view.showFeedback;
        colorscale->visible = feedback;
        auto frame = colorScaleFrame(score.assessment, view.rangeFirst, view.rangeLast);
        if (feedback && frame)
            colorscale->gotoFrame(*frame);
        else
            colorscale->gotoFrame("off");
        if (view.invertScores) {
            rt::DisplayObject* scale = colorscale->part("scale");
            double width = scale->width();
            scale->scaleX = -1;
            scale->x += width;
        }
    } else {
        dot->gotoFrame(info.major ? "major" : "minor");
        dot->scaleX = dot->scaleY = info.major ? scale_major : scale_minor;
        colorscale->visible = false;
        for (int star = 1; star <= 3; ++star)
            if (score.stars >= star)
                seg->partAs<rt::Clip>("star" + std::to_string(star))->gotoFrame("on");
        seg->part("crown")->visible = score.crown >= 1;
    }
    if (!playable) {
        dot->gotoFrame("locked");
        // The band keeps the level's colour; its name and empty stars step back, so the levels
        // still to come read as such at a glance.
        // The name is mixed with the band rather than made transparent, so its ring stays dark.
        name->setColor(qzUtils::getBetweenColourByPercent(1 - kLockedAlpha, name->color(), colour));
        for (const char* part : { "star1", "star2", "star3", "colorscale" })
            seg->part(part)->alpha = kLockedAlpha;
    }
    return seg;
}

void qzMap::addBackdrops()
{
    const double width = 640;
    const double height = kBackdropStageHeights * m_stageHeight / m_s;
    const int first = m_shownLevels.empty() ? 0 : m_shownLevels.front();
    const int last = m_shownLevels.empty() ? 0 : m_shownLevels.back();
    const double topOfColumn = m_shownLevels.empty() ? 0 : -double(ySpacing) * double(m_shownLevels.size() - 1);

    // The artwork's slot is exactly one slot tall, so the backdrops join the column's ends.
    auto below = std::make_shared<rt::Shape>("backdrop_first");
    below->rect(0, ySpacing, width, height, first ? main.levelView(first).color : 0);
    auto above = std::make_shared<rt::Shape>("backdrop_last");
    above->rect(0, topOfColumn - height, width, height, last ? main.levelView(last).color : 0);
    addChildAtBottom(below);
    addChildAtBottom(above);
}

rt::Clip* qzMap::segment(int level) const
{
    if (level < 1 || size_t(level) >= m_levels.size())
        return nullptr;
    return m_levels[size_t(level)].segment.get();
}

bool qzMap::isShown(int level) const { return level >= 1 && size_t(level) < m_levels.size() && m_levels[size_t(level)].shown; }

bool qzMap::isPlayable(int level) const { return isShown(level) && level <= m_effectiveUnlocked; }

int qzMap::findNextCurrentPosition(int level) const
{
    if (m_shownLevels.empty())
        return 0;
    auto next = std::lower_bound(m_shownLevels.begin(), m_shownLevels.end(), level);
    // Past the last shown level (the last levels are all hidden): the highest one shown.
    return next != m_shownLevels.end() ? *next : m_shownLevels.back();
}

// --- On the stage ----------------------------------------------------------------------------

void qzMap::onAddedToStage()
{
    removeAllTouchListeners();
    addTouchListener(rt::TouchType::Begin, [this](rt::TouchEvent& e) { onTouchBegin(e); });
    addTouchListener(rt::TouchType::End, [this](rt::TouchEvent& e) { onTouchEnd(e); });
    addTouchListener(rt::TouchType::Tap, [this](rt::TouchEvent& e) { onTap(e); });
    // Culling and the names' fading follow the map's motion (a drag, a throw, a scroll), each of
    // which ticks the scheduler on its own; a still map leaves the frame loop asleep.
    scheduler().onFrameWhenBusy(weakSelf(), [this](double) {
        const bool culled = cullSegments();
        const bool faded = clearMenuButton();
        return culled || faded;
    });
    if (!m_built) {
        m_built = true;
        moveToStartPosition();
    }
    cullSegments();
    // The dots, stars and tag of the segments in view are rasterised by the workers while this
    // frame goes on, instead of one after another in its drawing.
    main.stage().prepareArt(*this);
}

bool qzMap::clearMenuButton()
{
    if (y == m_clearedAtY)
        return false;
    m_clearedAtY = y;
    bool changed = false;
    bMenu* button = main.menuButton();
    const double size = main.menuButtonSize();
    const double buttonRight = (button ? button->x : 0) + size;
    const double buttonBottom = (button ? button->y : 0) + size;
    for (int level : m_shownLevels) {
        rt::Clip* seg = m_levels[size_t(level)].segment.get();
        auto* name = seg->partAs<rt::TextField>("txt");
        if (!seg->visible || name->lines().empty())
            continue;
        // The lines' own box on the stage, not the whole field.
        double left = 1e300, top = 1e300, bottom = -1e300;
        // Names centred in their box are drawn at the top of their content bounds.
        const double first = name->contentBounds().y + rt::TextField::kGutter;
        for (size_t i = 0; i < name->lines().size(); ++i) {
            rt::Point a = name->localToGlobal({ name->lineX(i), first + double(i) * name->lineHeight() });
            rt::Point b = name->localToGlobal({ name->lineX(i), first + double(i + 1) * name->lineHeight() });
            left = std::min(left, a.x);
            top = std::min(top, a.y);
            bottom = std::max(bottom, b.y);
        }
        double alpha = 1;
        if (left < buttonRight && bottom > 0) {
            const double fadeRows = kButtonFadeRows * m_s;
            alpha = std::clamp((top - buttonBottom) / fadeRows, 0.0, 1.0);
        }
        changed = changed || name->alpha != alpha;
        name->alpha = alpha;
    }
    return changed;
}

void qzMap::onRemovedFromStage()
{
    // A finger still on the map lets go of it; the screen base stops everything else.
    main.runtime().input.stopDrag(this);
    m_dragTouch = -1;
    qzScreen::onRemovedFromStage();
}

void qzMap::moveToStartPosition()
{
    const qzAppState& state = main.appState();
    // In 64 bits: the stored numbers are fitted to the content, but the map must not count on it.
    mapMoveTo(int(std::min<int64_t>(int64_t(state.LAST_LEVEL) + 1, state.UNLOCKED_LEVEL)));
}

// --- The current level -----------------------------------------------------------------------

void qzMap::mapMoveTo(int level, bool force)
{
    level = std::min(level, main.appState().TOTAL_LEVELS);
    level = findNextCurrentPosition(level);
    if (level == 0)
        return; // nothing is shown: the map stays as it is, and can still be dragged
    if (level == currentMapPosition && !force) {
        selectMapLevel(level);
        return;
    }
    // Only one dot looks current, however the move came about.
    if (currentMapPosition != level && isShown(currentMapPosition))
        restDot(currentMapPosition);
    currentMapPosition = level;
    showMapPosition();
    setDotFrame(level, m_levels[size_t(level)].assessment ? "assessment" : "selected");
    scrollToSegment(level);
}

void qzMap::focusMap() { mapMoveTo(unlockedLevel(), true); }

void qzMap::mapScarollTo(int level, bool) { scrollToSegment(findNextCurrentPosition(level)); }

void qzMap::setDotFrame(int level, const char* frame)
{
    if (rt::Clip* seg = segment(level))
        seg->partAs<rt::Clip>("dot")->gotoFrame(frame);
}

void qzMap::restDot(int level)
{
    const Level& info = m_levels[size_t(level)];
    if (!isPlayable(level))
        setDotFrame(level, "locked");
    else if (info.assessment)
        setDotFrame(level, "assessment");
    else
        setDotFrame(level, info.major ? "major" : "minor");
}

void qzMap::resetMapElements()
{
    if (!isShown(currentMapPosition))
        return;
    restDot(currentMapPosition);
    auto dot = segment(currentMapPosition)->part("dot")->shared_from_this();
    scheduler().killTweensOf(dot.get());
    const double rest = m_levels[size_t(currentMapPosition)].major ? scale_major : scale_minor;
    scheduler().tween(dot, kRestSeconds).scale(rest).ease(rt::Ease::ExpoOut);
}

void qzMap::showMapPosition()
{
    if (!posInd) {
        posInd = art::makeQzMapPositionInd(main.artLibrary());
        posInd->name = "posInd";
        addChild(posInd);
    }
    rt::Clip* seg = segment(currentMapPosition);
    posInd->partAs<rt::TextField>("txt")->setText(main.getAppText("b play"));
    scheduler().killTweensOf(posInd.get());
    posInd->x = kIndicatorX;
    const double restY = seg->y + kIndicatorBelow;
    posInd->y = restY + kIndicatorRise;
    scheduler().tween(posInd, kIndicatorRiseSeconds).to(rt::TweenProp::Y, restY).ease(rt::Ease::SineOut);

    auto dot = seg->part("dot")->shared_from_this();
    scheduler().killTweensOf(dot.get());
    dot->scaleX = dot->scaleY = m_levels[size_t(currentMapPosition)].major ? scale_major : scale_minor;
    scheduler().tween(dot, kCurrentPulseSeconds).scale(scale_over).ease(rt::Ease::ExpoInOut).yoyo().repeat(1);
    playNextStrum();
}

void qzMap::playNextStrum()
{
    main.playSound("strum-" + std::to_string(lastEffect), 1);
    lastEffect = lastEffect % kStrums + 1;
}

// --- Taps and starting a level ---------------------------------------------------------------

void qzMap::onTap(rt::TouchEvent& event)
{
    if (m_levelChosen)
        return;
    for (rt::DisplayObject* o = event.target; o && o != this; o = o->parent()) {
        if (o == posInd.get()) {
            scheduler().tween(posInd, kIndicatorNudgeSeconds).to(rt::TweenProp::X, kIndicatorX + kIndicatorNudge).yoyo().repeat(1);
            if (isShown(currentMapPosition))
                selectMapLevel(currentMapPosition);
            return;
        }
        rt::DisplayObject* seg = o->parent();
        if (o->name == "dot" && seg && seg->parent() == this) {
            int level = levelOfSegmentName(seg->name);
            if (!isPlayable(level))
                return; // a locked level does not react
            resetMapElements();
            mapMoveTo(level);
            return;
        }
    }
}

void qzMap::selectMapLevel(int level)
{
    // One level per map: the map is gone once it starts.
    if (m_levelChosen)
        return;
    m_levelChosen = true;
    main.levelChosen(level);
    main.playSound("blip", 1);
    auto dot = segment(level)->part("dot")->shared_from_this();
    scheduler().killTweensOf(dot.get());
    scheduler().tween(dot, kStartPulseSeconds).scale(scale_over).yoyo().repeat(1).onComplete([this, level] { playMapLevel(level); });
}

void qzMap::playMapLevel(int level)
{
    // qzMain removes the map on the way into the level.
    auto keep = self();
    main.gameTap(level);
}

} // namespace qz
