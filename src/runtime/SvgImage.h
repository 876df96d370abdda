#pragma once
// An SVG file drawn at a design size; the renderer rasterises it at the pixel scale it is shown
// with (nanosvg, SvgRaster.h) and caches the texture.
#include "DisplayObject.h"

#include <string>

namespace rt {

class SvgImage : public DisplayObject {
public:
    // `source` is a file path, or SVG markup when it starts with '<'.
    SvgImage(std::string source, double width, double height);

    const std::string& source() const { return m_source; }
    bool isMarkup() const { return !m_source.empty() && m_source[0] == '<'; }
    double designWidth() const { return m_width; }
    double designHeight() const { return m_height; }
    uint64_t version() const { return m_version; }

    Rect contentBounds() const override { return { 0, 0, m_width, m_height }; }
    void draw(Canvas&, const Matrix&, const ColorTransform&) const override;

private:
    std::string m_source;
    double m_width;
    double m_height;
    uint64_t m_version = 1;
};

} // namespace rt
