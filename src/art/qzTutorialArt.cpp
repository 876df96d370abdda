/*
 * Builds the tutorial as a single clip with one frame per page. For each page number a helper
 * returns a picture and its text fields; these become parts of the clip, and the page's frame
 * lists which part names it shows. A separate table gives the field names of each page and has to
 * agree with the names used while building.
 */
#include "qzTutorialArt.h"

#include "ClipFactory.h"
#include "PageArt.h"
#include "runtime/Shape.h"

#include <SDL_assert.h>

namespace art {

namespace {

constexpr double kCardScale = 0.9;
constexpr double kTextTop = -410;

// The fields stay out of the picture because the clip needs them as parts of its own, listed by
// name in the page's frame.
struct PageBuild {
    rt::DisplayObjectPtr picture;
    std::vector<Part> fields;
};

// Adds card and badge to the picture but the text to the fields, at the same centre and scale so
// that it lies on the card. A card at (0, -110) gets its badge at (200, -180).
void addCard(const ArtLibrary& library, PageBuild& page, const std::string& field, double cx, double cy, bool positive)
{
    page.picture->addChild(makeCard(library, cx, cy, kCardScale));
    page.picture->addChild(placedImage(library, positive ? "badge_check" : "badge_cross", cx + 200, cy - 70, 58, 58));
    page.fields.push_back({ field, makeCardText(cx, cy, kCardScale) });
}

PageBuild makePage(const ArtLibrary& library, int number, bool rightToLeft)
{
    PageBuild page { rt::make<rt::DisplayObject>(), {} };
    page.fields.push_back({ "tf_" + std::to_string(number) + "_sp", makeText(kPageTextStyle, -280, kTextTop, 560) });
    auto& pic = page.picture;
    switch (number) {
    case 1:
        addCard(library, page, "tf_1_neg", 0, -110, false);
        addCard(library, page, "tf_1_pos", 0, 100, true);
        break;
    case 2:
        // Added before the card, so the card covers the arrow where they overlap; the touch point
        // comes after it and lies on top.
        pic->addChild(placedImage(library, "arrow_up", 0, -110, 90, 126));
        addCard(library, page, "tf_2_neg", 0, 80, false);
        pic->addChild(placedImage(library, "touch_point", 150, 130, 70, 70));
        break;
    case 3:
        addCard(library, page, "tf_3_pos", 0, -90, true);
        pic->addChild(placedImage(library, "touch_point", 150, -40, 70, 70));
        // Turned by 180 degrees, the up arrow points down.
        pic->addChild(placedImage(library, "arrow_up", 0, 100, 90, 126, 180));
        break;
    case 4:
        addCard(library, page, "tf_4_pos", 0, -110, true);
        pic->addChild(placedImage(library, "result_star_on", -100, 56, 80, 80, -12));
        pic->addChild(placedImage(library, "result_star_on", 0, 40, 96, 96));
        pic->addChild(placedImage(library, "result_star_on", 100, 56, 80, 80, 12));
        page.fields.push_back({ "tf_4_sp_2", makeText(kPageTextStyle, -280, 120, 560) });
        break;
    case 5:
        // The numbered badges stand where reading starts: on the left, or on the right for
        // right-to-left languages, the whole row mirrored about the page's centre.
        for (int row = 0; row < 3; ++row) {
            // Row centres are -150, -15 and 120; with panels 110 high this leaves gaps of 25
            // units.
            double cy = -150 + row * 135;
            const double badgeX = rightToLeft ? 250 : -250;
            auto panel = rt::make<rt::Shape>();
            // The panel spans -250..270, or mirrored -270..250; the text below spans -200..260, or
            // -260..200. Change both sides of each pair together.
            panel->roundRect(rightToLeft ? -270 : -250, cy - 55, 520, 110, 24, 0xFFFFFF, 0.16);
            pic->addChild(panel);
            pic->addChild(placedImage(library, "number_disc", badgeX, cy, 64, 64));
            auto digit = makeCentredLabel({ .size = 34, .color = 0x22806A }, badgeX, cy, 60);
            digit->setText(std::to_string(row + 1));
            // The digit is a child of the picture, not a field, so its text is set here and it is
            // found by this name.
            digit->name = "badge_" + std::to_string(row + 1);
            pic->addChild(digit);
            TextStyle rowStyle { .size = 28, .align = rightToLeft ? rt::TextAlign::Right : rt::TextAlign::Left, .multiline = true };
            auto field = makeMiddleText(rowStyle, rightToLeft ? -260 : -200, cy - 50, 460, 100);
            page.fields.push_back({ "tf_5_" + std::to_string(row + 1), field });
        }
        break;
    default:
        SDL_assert(!"the tutorial has five pages");
    }
    return page;
}

} // namespace

const std::vector<std::string>& tutorialTextFields(int page)
{
    // Page 1 is at index 0. A field added in makePage needs its name here too.
    static const std::vector<std::vector<std::string>> kFields {
        { "tf_1_sp", "tf_1_neg", "tf_1_pos" },
        { "tf_2_sp", "tf_2_neg" },
        { "tf_3_sp", "tf_3_pos" },
        { "tf_4_sp", "tf_4_pos", "tf_4_sp_2" },
        { "tf_5_1", "tf_5_2", "tf_5_3", "tf_5_sp" },
    };
    SDL_assert(page >= 1 && page <= kTutorialPages && "the tutorial has five pages");
    return kFields[size_t(page - 1)];
}

std::shared_ptr<rt::Clip> makeQzTutorial(const ArtLibrary& library) { return makeQzTutorialFor(library, false); }

std::shared_ptr<rt::Clip> makeQzTutorialFor(const ArtLibrary& library, bool rightToLeft)
{
    std::vector<Part> parts { { "bg", makePageBackground(library) } };
    std::vector<rt::ClipFrame> frames;
    for (int number = 1; number <= kTutorialPages; ++number) {
        PageBuild page = makePage(library, number, rightToLeft);
        std::string pictureName = "page" + std::to_string(number);
        std::vector<std::string> shown { "bg", pictureName, "b_next" };
        parts.push_back({ pictureName, page.picture });
        for (auto& field : page.fields) {
            // The name is copied before the field is moved from on the next line; the order
            // matters.
            shown.push_back(field.name);
            parts.push_back(std::move(field));
        }
        frames.push_back({ pictureName, std::move(shown), {} });
    }
    auto button = rt::make<rt::DisplayObject>();
    button->y = kTutorialButtonTop;
    parts.push_back({ "b_next", button });
    return makeClip("qzTutorial", std::move(parts), std::move(frames));
}

} // namespace art
