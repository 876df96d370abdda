#include "bMenuItem.h"

#include "art/bMenuItemArt.h"
#include "runtime/Clip.h"
#include "runtime/Scheduler.h"
#include "runtime/TextField.h"
#include "runtime/Utf8.h"
#include "ui/qzScreenHost.h"
#include "ui/qzUtils.h"

#include <algorithm>

namespace qz {

namespace {

// Hebrew, Arabic, Syriac, Thaana, NKo, Samaritan and their presentation forms.
bool isRightToLeftLetter(char32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Longer than any label: the conversion must not break it into lines.
constexpr int kOneLine = 1 << 20;

} // namespace

std::string bMenuItem::inDisplayOrder(const std::string& text)
{
    std::u32string letters = rt::decodeUtf8(text);
    if (std::none_of(letters.begin(), letters.end(), isRightToLeftLetter))
        return text;
    return qzUtils::toRTL(text, kOneLine);
}

bMenuItem::bMenuItem(qzScreenHost& main, std::string entryName)
    : rt::DisplayObject(std::move(entryName))
    , m_clip(art::makeBMenuItem(main.artLibrary()))
{
    m_clip->name = "clip";
    addChild(m_clip);
    // The entry is one target, whichever of its parts a finger lands on.
    touchChildren = false;
    m_barWidth = art::kBMenuItemWidth;
}

rt::DisplayObject& bMenuItem::bg() const { return *m_clip->part("bg"); }

rt::TextField* bMenuItem::txt() const { return m_clip->partAs<rt::TextField>("txt"); }

std::string bMenuItem::showLook(const std::string& look)
{
    const std::string shown = m_clip->frameOfLabel(look) > 0 ? look : kGenericLook;
    m_clip->gotoFrame(shown);
    // A frame puts its icon back where the artwork has it.
    if (m_rightToLeft)
        if (rt::DisplayObject* i = icon())
            i->x = m_barWidth - art::kBMenuItemHeight / 2;
    return shown;
}

std::string bMenuItem::look() const { return m_clip->currentLabel(); }

rt::DisplayObject* bMenuItem::icon() const
{
    for (auto& child : m_clip->children())
        if (child->visible && child->name.starts_with("icon_"))
            return child.get();
    return nullptr;
}

void bMenuItem::setLabel(const std::string& text, bool rightToLeft, double barWidth)
{
    rt::TextField* field = txt();
    if (!field)
        return;
    m_rightToLeft = rightToLeft;
    if (barWidth > 0)
        m_barWidth = barWidth;
    field->setText(text);
    const double width = field->textWidth() + 20;
    field->setFieldWidth(width);
    if (rightToLeft) {
        field->setAlign(rt::TextAlign::Right);
        field->x = m_barWidth - art::kBMenuItemTextLeft - width;
        for (auto& child : m_clip->children())
            if (child->name.starts_with("icon_"))
                child->x = m_barWidth - art::kBMenuItemHeight / 2;
    } else {
        field->setAlign(rt::TextAlign::Left);
        field->x = art::kBMenuItemTextLeft;
        for (auto& child : m_clip->children())
            if (child->name.starts_with("icon_"))
                child->x = art::kBMenuItemHeight / 2;
    }
}

void bMenuItem::setBarWidth(double units)
{
    m_barWidth = units;
    bg().setWidth(units);
}

void bMenuItem::flash(rt::Scheduler& scheduler, std::function<void()> done)
{
    // The fill carries the flash and the bar above it the entry's shade, so neither stops the other.
    rt::DisplayObject* fill = m_clip->part("bg/fill");
    auto target = fill->shared_from_this();
    std::weak_ptr<rt::DisplayObject> weakFill = target;
    scheduler.killTweensOf(fill);
    scheduler.tween(target, kFlashSeconds).tint(0x000000, 1).onComplete([&scheduler, weakFill, done = std::move(done)]() mutable {
        auto back = weakFill.lock();
        if (!back)
            return;
        scheduler.tween(back, kFlashSeconds).colorTransformTo(rt::ColorTransform {}).onComplete(std::move(done));
    });
}

} // namespace qz
