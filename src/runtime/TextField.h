#pragma once
// Text fields on SDL_ttf with the app's two font ids. Characters are laid out left to right only:
// right-to-left texts arrive already reversed and broken into lines. The layout (line breaks,
// measured width and height) is computed in design pixels at the field's font size; the renderer
// asks for a surface at the pixel scale it draws with and caches the texture.
//
// The box works like the Flash text fields the layouts were written for: the text sits inside a
// gutter of kGutter pixels on every side, so wrapping and alignment use fieldWidth - 2 * kGutter,
// and a field without a set width or height is as large as its text plus the gutters. "\n", "\r"
// and "\r\n" (and <br>, </p>) break lines in multi-line fields; a single-line field shows one
// line, each break becoming a space. Word wrap breaks at spaces, and a word longer than the width
// by characters. A missing font measures and draws as nothing (logged once).
#include "DisplayObject.h"

#include <string>
#include <vector>

struct SDL_Surface;
struct _TTF_Font; // SDL_ttf's TTF_Font

namespace rt {

enum class TextAlign { Left, Center, Right };

struct TextRun {
    std::string text;
    uint32_t color = 0;
    bool bold = false; // drawn with the same (bold) font
    bool hasColor = false; // set by <font color>; otherwise the run takes the field's colour
    bool operator==(const TextRun&) const = default;
};

struct TextLine {
    std::vector<TextRun> runs;
    double width = 0;
};

class TextField : public DisplayObject {
public:
    static constexpr const char* kMessageFont = "Assistant-Bold";
    static constexpr const char* kStatementFont = "OpenSansHebrew-Bold";
    static constexpr double kGutter = 2; // design pixels between the box and the text, each side
    // A field lays out and draws at most this many code points, cut with an ellipsis: far more
    // than a phone screen shows, and a bound on the work whatever a sheet cell holds. text()
    // keeps the whole text, for whoever records it.
    static constexpr size_t kMaxLaidOutChars = 2000;
    static constexpr const char* kEllipsis = "\xE2\x80\xA6";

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
    // A ring of another colour around every glyph, so light text stays legible on any ground;
    // at least two screen pixels wide however small the field is drawn. 0 draws none.
    void setOutline(uint32_t rgb, double width);
    double outlineWidth() const { return m_outlineWidth; }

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
    const std::vector<TextLine>& lines() const; // runs carry their resolved colours
    int numLines() const { return int(lines().size()); }
    double lineHeight() const; // font line skip plus leading
    // Left edge of a laid-out line in the field's space: the gutter plus its alignment offset.
    double lineX(size_t index) const;

    // Editable single-line mode (the name field): keyboard text goes into the field. Typing and
    // backspace work at the end of the text and do nothing when the field is not editable. The
    // text stays in the order it was typed; what is drawn is its display form (below), scrolled
    // sideways so that the end being typed at stays in view.
    void setEditable(bool);
    bool editable() const { return m_editable; }
    void setMaxChars(size_t n) { m_maxChars = n; }
    // Typed text is stripped of control characters (below U+0020, U+007F, U+0080-U+009F) and the
    // field limited to maxChars code points; onChanged runs when the text changed.
    void insertTyped(const std::string& utf8);
    void backspace(); // removes the last code point
    std::function<void()> onChanged;
    // Right-to-left typing: the field draws displayForm(text) (the app's conversion into display
    // order), aligned to the right, and the end being typed at is the text's left side.
    using DisplayForm = std::function<std::string(const std::string&)>;
    void setRightToLeftInput(DisplayForm displayForm);
    bool rightToLeftInput() const { return bool(m_displayForm); }
    // A hint shown while an editable field is empty, in its own (lighter) colour; it is no text of
    // the field and goes with the first typed character. Given in display order.
    void setPlaceholder(std::string displayText, uint32_t rgb);
    bool showsPlaceholder() const { return m_editable && m_text.empty() && !m_placeholder.empty(); }
    // The typing cursor where the next character goes: a thin bar in the text's colour, at the
    // start of the box while the hint shows. The owner turns it on while the field takes typing
    // (and may blink it).
    void setCaretVisible(bool);
    bool caretVisible() const { return m_caretVisible; }
    // Where the cursor stands, in the field's own space (always inside the box).
    Rect caretRect() const;

    Rect contentBounds() const override;
    void draw(Canvas&, const Matrix&, const ColorTransform&) const override;

    // A new ARGB8888 surface of the content box drawn at the given pixel scale, in the runs' own
    // colours (the renderer applies the colour transform on top); the caller frees it. Null when
    // the text is empty or the font is missing.
    SDL_Surface* renderSurface(double pixelScale) const;
    // Bumped whenever the look changes, so the renderer knows its cached texture is stale.
    uint64_t version() const { return m_version; }

private:
    void invalidate();
    void layout() const;
    // What is laid out and drawn: the runs, or an editable field's display form or its hint.
    const std::vector<TextRun>& shownRuns() const;
    // How far an editable line is moved sideways so the typing end stays inside the box.
    double editScroll(size_t line) const;

    std::string m_text;
    std::vector<TextRun> m_runs; // from setText (one run) or setHtmlText
    std::string m_font = kMessageFont;
    double m_size = 24;
    uint32_t m_color = 0x000000;
    TextAlign m_align = TextAlign::Left;
    bool m_wordWrap = false;
    bool m_multiline = false;
    bool m_editable = false;
    bool m_caretVisible = false;
    size_t m_maxChars = 40;
    DisplayForm m_displayForm;
    std::string m_placeholder;
    uint32_t m_placeholderColor = 0x999999;
    mutable std::vector<TextRun> m_shownRuns;
    double m_fieldWidth = -1; // -1: as wide as the text
    double m_fieldHeight = -1;
    double m_leading = 0;
    uint32_t m_outlineColor = 0;
    double m_outlineWidth = 0;
    uint64_t m_version = 1;

    mutable bool m_layoutValid = false;
    mutable std::vector<TextLine> m_lines;
    mutable double m_textWidth = 0;
    mutable double m_textHeight = 0;
    mutable double m_lineHeight = 0;
};

// Font files by id, loaded once from the assets directory's "fonts" folder at the sizes asked for.
// Without a set directory the QZ_ASSETS_DIR environment variable names it, else "assets".
class FontLibrary {
public:
    static void setAssetsDirectory(std::string dir);
    static const std::string& assetsDirectory();
    // "<assets>/fonts/<fontId>.ttf" at a pixel size, opened once and kept while it is used; null
    // (logged once per file) when it cannot be opened. Valid until the next endFrame. With an
    // outline (in pixels), a face of its own that draws the glyphs' rings: setting an outline on
    // a face empties its glyph cache, so rings and glyphs from one face would each be made anew
    // for every text.
    static _TTF_Font* font(const std::string& fontId, int pixelSize, int outline = 0);
    // Ends a drawn frame: closes the sizes not asked for in the last `maxIdleFrames` frames. Each
    // open size holds its own face, shaping tables and glyph cache (some 400 kB), and a run goes
    // through a dozen sizes that one screen or another uses.
    static void endFrame(int maxIdleFrames = 120);
};

} // namespace rt
