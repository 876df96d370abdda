#pragma once
// The root of the display list: as wide and high as the window in device pixels, top-left aligned,
// never scaled. Touches that hit nothing else hit the stage.
#include "DisplayObject.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace rt {

class RasterAhead;

class Stage : public DisplayObject {
public:
    Stage(int width, int height) : DisplayObject("stage"), m_width(width), m_height(height) { m_isStage = true; }

    int stageWidth() const { return m_width; }
    int stageHeight() const { return m_height; }
    void resize(int width, int height)
    {
        m_width = width;
        m_height = height;
    }
    uint32_t backgroundColor = 0x000000;

    // Art rasterised ahead of the frames that show it (RasterAhead.h); made at the first use.
    RasterAhead& rastersAhead() const;
    // The art of `root`'s subtree as it will be drawn on this stage: under its parent as that
    // stands, or, while it has none, as a child of the stage.
    void prepareArt(const DisplayObject& root) const;
    // The same, placed under `parent`.
    void prepareArt(const DisplayObject& root, const Matrix& parent) const;

    // Subtrees hidden now that may show soon (the map's segments next to the view): the renderer
    // rasterises their texts ahead, at most one a frame and only in drawn frames that rasterise
    // nothing else, at the size they would be drawn at were the roots shown; the shared rasters
    // their art would be drawn from are kept while held. Replaces the last list.
    // A frame in which the list changes (a segment came into view) rasterises none of them.
    void prepareTexts(std::vector<std::weak_ptr<const DisplayObject>> roots) const
    {
        const bool same = roots.size() == m_textsAhead.size()
            && std::equal(roots.begin(), roots.end(), m_textsAhead.begin(),
                [](const auto& a, const auto& b) { return !a.owner_before(b) && !b.owner_before(a); });
        if (same)
            return;
        m_textsAhead = std::move(roots);
        m_textsAheadChanged = true;
    }
    const std::vector<std::weak_ptr<const DisplayObject>>& textsAhead() const { return m_textsAhead; }
    // Whether the list changed since the last call.
    bool takeTextsAheadChanged() const { return std::exchange(m_textsAheadChanged, false); }

    Rect contentBounds() const override { return { 0, 0, double(m_width), double(m_height) }; }

private:
    int m_width;
    int m_height;
    mutable std::shared_ptr<RasterAhead> m_rastersAhead;
    mutable std::vector<std::weak_ptr<const DisplayObject>> m_textsAhead;
    mutable bool m_textsAheadChanged = false;
};

} // namespace rt
