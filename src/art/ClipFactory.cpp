/*
 * Assembles clips from named parts and frames, with makeStateClip deriving one frame per part and
 * handing both lists to makeClip.
 */
#include "ClipFactory.h"

namespace art {

std::shared_ptr<rt::Clip> makeClip(std::string name, std::vector<Part> parts, std::vector<rt::ClipFrame> frames)
{
    auto clip = rt::make<rt::Clip>(std::move(name));
    for (auto& p : parts)
        clip->addPart(std::move(p.name), std::move(p.object));
    for (auto& f : frames)
        clip->addFrame(std::move(f));
    return clip;
}

std::shared_ptr<rt::Clip> makeStateClip(std::string name, std::vector<Part> states)
{
    std::vector<rt::ClipFrame> frames;
    // The names are copied here because the states themselves are moved into makeClip afterwards.
    for (auto& s : states)
        frames.push_back({ s.name, std::vector<std::string> { s.name }, {} });
    return makeClip(std::move(name), std::move(states), std::move(frames));
}

} // namespace art
