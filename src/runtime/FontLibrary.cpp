#include "Log.h"
#include "MappedFile.h"
#include "TextField.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <utility>

namespace rt {

namespace {

struct FontCache {
    bool directorySet = false;
    std::string directory;
    std::string fallbackDirectory;
    struct Open {
        TTF_Font* font = nullptr; // null: could not be opened
        uint64_t lastUsedFrame = 0;
    };
    std::map<std::tuple<std::string, int, int>, Open> fonts; // by id, pixel size, outline
    // The font files by path, which the open faces read from memory: from a file, FreeType
    // seeks and reads for every glyph it loads, a system call or two each. Freed only after
    // every face is closed.
    std::map<std::string, std::unique_ptr<MappedFile>> files;
    uint64_t frame = 0;
    std::set<std::string> reported;
    bool initTried = false;
    bool initOk = false;

    ~FontCache()
    {
        closeAll();
        if (initOk)
            TTF_Quit();
    }

    void closeAll()
    {
        for (auto& [key, open] : fonts)
            if (open.font)
                TTF_CloseFont(open.font);
        fonts.clear();
        files.clear();
    }
};

FontCache& cache()
{
    static FontCache c;
    return c;
}

} // namespace

void FontLibrary::setAssetsDirectory(std::string dir)
{
    FontCache& c = cache();
    c.directorySet = true;
    c.directory = std::move(dir);
    // Fonts from the old directory, and failures to find them there, say nothing about the new one.
    c.closeAll();
    c.reported.clear();
}

const std::string& FontLibrary::assetsDirectory()
{
    FontCache& c = cache();
    if (c.directorySet)
        return c.directory;
    const char* env = std::getenv("QZ_ASSETS_DIR");
    c.fallbackDirectory = env && *env ? env : "assets";
    return c.fallbackDirectory;
}

TTF_Font* FontLibrary::font(const std::string& fontId, int pixelSize, int outline)
{
    if (pixelSize <= 0)
        return nullptr;
    FontCache& c = cache();
    auto key = std::make_tuple(fontId, pixelSize, std::max(outline, 0));
    if (auto it = c.fonts.find(key); it != c.fonts.end()) {
        it->second.lastUsedFrame = c.frame;
        return it->second.font;
    }

    if (!c.initTried) {
        c.initTried = true;
        c.initOk = TTF_WasInit() > 0 || TTF_Init() == 0;
        if (!c.initOk)
            devLog(std::string("text: SDL_ttf did not start: ") + TTF_GetError() + "; texts measure as empty");
    }
    TTF_Font* font = nullptr;
    std::string path = assetsDirectory() + "/fonts/" + fontId + ".ttf";
    if (c.initOk) {
        std::unique_ptr<MappedFile>& file = c.files[path];
        if (!file)
            file = std::make_unique<MappedFile>(path);
        SDL_RWops* source = *file ? SDL_RWFromConstMem(file->data(), int(file->size())) : nullptr;
        font = source ? TTF_OpenFontRW(source, 1, pixelSize) : TTF_OpenFont(path.c_str(), pixelSize);
        if (!font && c.reported.insert(path).second)
            devLog("text: cannot open font " + path + ": " + TTF_GetError() + "; its texts measure as empty");
        if (font && outline > 0)
            TTF_SetFontOutline(font, outline);
    }
    c.fonts[key] = { font, c.frame };
    return font;
}

void FontLibrary::endFrame(int maxIdleFrames)
{
    FontCache& c = cache();
    std::erase_if(c.fonts, [&](auto& entry) {
        auto& open = entry.second;
        if (!open.font || c.frame - open.lastUsedFrame <= uint64_t(maxIdleFrames))
            return false;
        TTF_CloseFont(open.font);
        return true;
    });
    ++c.frame;
}

} // namespace rt
