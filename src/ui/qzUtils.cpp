#include "qzUtils.h"

#include "runtime/Clock.h"
#include "runtime/Device.h"
#include "runtime/Scheduler.h"
#include "runtime/TextField.h"
#include "runtime/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qz {

namespace {

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == 0xA0; }

} // namespace

std::shared_ptr<rt::TextField> qzUtils::screenTextField(double stageWidth, double scale)
{
    auto field = std::make_shared<rt::TextField>();
    field->name = "txt";
    field->setFont(rt::TextField::kMessageFont);
    field->setSize(32 * scale);
    field->setColor(0x000000);
    field->setAlign(rt::TextAlign::Center);
    field->setMultiline(true);
    field->setWordWrap(true);
    field->setFieldWidth(stageWidth - 100 * scale);
    return field;
}

double qzUtils::luminance(uint32_t rgb)
{
    auto linear = [](uint32_t channel) {
        double v = double(channel & 0xFF) / 255;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

std::string qzUtils::toRTL(const std::string& text, int width)
{
    std::u32string reversed = rt::decodeUtf8(text);
    std::reverse(reversed.begin(), reversed.end());
    if (reversed.size() <= size_t(std::max(width, 0)))
        return rt::encodeUtf8(reversed);

    // Words at every run of white space; white space at either end gives an empty word there.
    std::vector<std::u32string> words(1);
    for (size_t i = 0; i < reversed.size(); ++i) {
        if (isSpace(reversed[i])) {
            while (i + 1 < reversed.size() && isSpace(reversed[i + 1]))
                ++i;
            words.emplace_back();
        } else {
            words.back() += reversed[i];
        }
    }

    // From the last word back to the first: the reading order of the original text.
    std::vector<std::u32string> lines;
    std::u32string current;
    for (size_t i = words.size(); i-- > 0;) {
        const std::u32string& word = words[i];
        if (current.empty()) {
            current = word;
        } else if (current.size() + 1 + word.size() < size_t(width)) {
            current = word + U" " + current;
        } else {
            lines.push_back(std::move(current));
            current = word;
        }
    }
    if (!current.empty())
        lines.push_back(std::move(current));

    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += '\n';
        out += rt::encodeUtf8(lines[i]);
    }
    return out;
}

void qzUtils::setRTLText(rt::TextField& field, const std::string& text, int width)
{
    for (int n = width;; --n) {
        std::string lines = toRTL(text, n);
        field.setText(lines);
        const int wanted = 1 + int(std::count(lines.begin(), lines.end(), '\n'));
        // Down to a word a line, the shortest toRTL makes.
        if (field.numLines() <= wanted || n <= 1)
            return;
    }
}

uint32_t qzUtils::getBetweenColourByPercent(double p, uint32_t from, uint32_t to)
{
    auto channel = [&](int shift) {
        double a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        return uint32_t(std::clamp(long(std::trunc(a + (b - a) * p)), 0L, 255L)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

void qzUtils::setTint(rt::DisplayObject& object, uint32_t color, double amount)
{
    auto& t = object.colorTransform;
    t.redMultiplier = t.greenMultiplier = t.blueMultiplier = 1 - amount;
    // Halves go up.
    t.redOffset = std::floor(((color >> 16) & 0xFF) * amount + 0.5);
    t.greenOffset = std::floor(((color >> 8) & 0xFF) * amount + 0.5);
    t.blueOffset = std::floor((color & 0xFF) * amount + 0.5);
}

void qzUtils::removeTint(rt::DisplayObject& object)
{
    object.colorTransform = rt::ColorTransform {};
}

std::vector<uint32_t> qzUtils::getTintsArray(rt::Random& random, int count, int index)
{
    if (index != 0)
        return { kTints[size_t(std::clamp(index, 0, int(kTints.size()) - 1))] };
    std::vector<uint32_t> pool(kTints.begin(), kTints.end());
    std::vector<uint32_t> out;
    int wanted = std::clamp(count + 1, 1, int(kTints.size()));
    while (int(out.size()) < wanted) {
        size_t pick = size_t(random.nextInt(int(pool.size())));
        out.push_back(pool[pick]);
        pool.erase(pool.begin() + long(pick));
    }
    return out;
}

uint32_t qzUtils::getRandomTint(rt::Random& random) { return getTintsArray(random, 1)[0]; }

uint32_t qzUtils::getSpecificTint(rt::Random& random, int index)
{
    if (index == 0)
        return getRandomTint(random);
    return kTints[size_t(std::clamp(index, 0, int(kTints.size()) - 1))];
}

void qzUtils::fadeOut(rt::Scheduler& scheduler, const rt::DisplayObjectPtr& object, double delay, double duration,
    std::function<void()> done)
{
    auto& t = scheduler.tween(object, duration).to(rt::TweenProp::Alpha, 0).delay(delay);
    if (done)
        t.onComplete(std::move(done));
}

void qzUtils::fadeIn(rt::Scheduler& scheduler, const rt::DisplayObjectPtr& object, double delay, double duration,
    std::function<void()> done)
{
    auto& t = scheduler.tween(object, duration).to(rt::TweenProp::Alpha, 1).delay(delay);
    if (done)
        t.onComplete(std::move(done));
}

std::string qzUtils::getFormattedTime(const rt::WallClock& clock)
{
    rt::LocalTime now = clock.localNow();
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", now.hour, now.minute);
    return buffer;
}

int qzUtils::getHours(const rt::WallClock& clock) { return clock.localNow().hour; }

} // namespace qz
