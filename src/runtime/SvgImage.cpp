/*
 * Keeps an SVG's source and design size without reading them; drawing hands the object to the
 * canvas.
 */
#include "SvgImage.h"

#include "Canvas.h"

namespace rt {

SvgImage::SvgImage(std::string source, double width, double height)
    : m_source(std::move(source))
    , m_width(width)
    , m_height(height)
{
}

void SvgImage::draw(Canvas& canvas, const Matrix& m, const ColorTransform& ct) const
{
    canvas.drawSvg(*this, m, ct);
}

} // namespace rt
