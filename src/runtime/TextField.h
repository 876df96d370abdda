#pragma once
// Text fields on SDL_ttf with the app's two font ids. Characters are laid out left to right only:
// right-to-left texts arrive already reversed and broken into lines. The layout (line breaks,
// measured width and height) is computed in design pixels at the field's font size; the renderer
// asks for a surface at the pixel scale it draws with and caches the texture.
#include "DisplayObject.h"

#include <string>
#include <vector>

struct SDL_Surface;

namespace rt {

enum class TextAlign { Left, Center, Right };

struct TextRun {
    std::string text;
    uint32_t color = 0;
    bool bold = false;
};

struct TextLine {
    std::vector<TextRun> runs;
    double width = 0;
};

class TextField : public DisplayObject {
public:
    static constexpr const char* kMessageFont = "Assistant-Bold";
    static constexpr const char* kStatementFont = "OpenSansHebrew-Bold";

    TextField();

    // Setters invalidate the layout.
    void setText(std::string text);
    // A small HTML subset: <br>, <p>..</p>, <b>..</b>, <font color="#RRGGBB">..</font>, &amp; &lt; &gt; &quot;.
    void setHtmlText(std::string html);
    const std::string& text() const { return m_text; } // plain text (HTML tags stripped)
    void setFont(std::string fontId);
    void setSize(double pixels);
    void setColor(uint32_t rgb);
    void setAlign(TextAlign);
    void setWordWrap(bool);
    void setMultiline(bool);
    // Width of the field's box (used for wrapping and alignment). Height grows with the text unless set.
    void setFieldWidth(double w);
    void setFieldHeight(double h);
    void setLeading(double pixels);

    const std::string& font() const { return m_font; }
    double size() const { return m_size; }
    uint32_t color() const { return m_color; }
    TextAlign align() const { return m_align; }
    double fieldWidth() const;
    double fieldHeight() const;
    double leading() const { return m_leading; }

    // Measured size of the laid-out text, in the field's own space.
    double textWidth() const;
    double textHeight() const;
    const std::vector<TextLine>& lines() const;
    int numLines() const { return int(lines().size()); }

    // Editable single-line mode (the name field): keyboard text goes into the field.
    void setEditable(bool);
    bool editable() const { return m_editable; }
    void setMaxChars(size_t n) { m_maxChars = n; }
    // Typed text is stripped of control characters and limited to maxChars characters.
    void insertTyped(const std::string& utf8);
    void backspace();
    std::function<void()> onChanged;

    Rect contentBounds() const override;
    void draw(Canvas&, const Matrix&, const ColorTransform&) const override;

    // A new surface of the text drawn at the given pixel scale (white where the text colour runs
    // are not set); the caller frees it. Null when the text is empty or the font is missing.
    SDL_Surface* renderSurface(double pixelScale) const;
    // Bumped whenever the look changes, so the renderer knows its cached texture is stale.
    uint64_t version() const { return m_version; }

private:
    void invalidate();
    void layout() const;

    std::string m_text;
    std::vector<TextRun> m_runs; // from setText (one run) or setHtmlText
    std::string m_font = kMessageFont;
    double m_size = 24;
    uint32_t m_color = 0x000000;
    TextAlign m_align = TextAlign::Left;
    bool m_wordWrap = false;
    bool m_multiline = false;
    bool m_editable = false;
    size_t m_maxChars = 40;
    double m_fieldWidth = -1; // -1: as wide as the text
    double m_fieldHeight = -1;
    double m_leading = 0;
    uint64_t m_version = 1;

    mutable bool m_layoutValid = false;
    mutable std::vector<TextLine> m_lines;
    mutable double m_textWidth = 0;
    mutable double m_textHeight = 0;
    mutable double m_lineHeight = 0;
};

// Font files by id, loaded once from the assets directory's "fonts" folder at the sizes asked for.
class FontLibrary {
public:
    static void setAssetsDirectory(std::string dir);
    static const std::string& assetsDirectory();
};

} // namespace rt
