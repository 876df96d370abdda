#pragma once
// What a person sees: the stage saved as a PNG by the harness and read back with SDL_image.
#include "Harness.h"
#include "SoftwareTarget.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace qztest {

class Picture {
public:
    explicit Picture(const Harness& h)
    {
        // Unique across the test processes that run side by side.
        static std::atomic<int> counter { 0 };
        std::string path = (std::filesystem::path(::testing::TempDir()) / ("qz-app-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".png")).string();
        if (!h.screenshot(path)) {
            ADD_FAILURE() << "no screenshot at " << path;
            return;
        }
        SDL_Surface* png = IMG_Load(path.c_str());
        if (!png) {
            ADD_FAILURE() << "cannot read " << path << ": " << IMG_GetError();
        } else {
            // One conversion up front, so that reading a pixel needs none.
            m_surface = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(png);
        }
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }
    ~Picture()
    {
        if (m_surface)
            SDL_FreeSurface(m_surface);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return m_surface != nullptr; }
    int width() const { return m_surface ? m_surface->w : 0; }
    int height() const { return m_surface ? m_surface->h : 0; }
    rt::Rgba at(int x, int y) const { return rt::test::SoftwareTarget::pixelOf(m_surface, x, y); }
    uint32_t rgb(int x, int y) const
    {
        rt::Rgba c = at(x, y);
        return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
    // Whether every channel is at most `limit` (text is black; nothing else on these screens is).
    bool dark(int x, int y, int limit = 60) const
    {
        rt::Rgba c = at(x, y);
        return c.r <= limit && c.g <= limit && c.b <= limit;
    }
    // The box of the dark pixels inside rows [top, bottom); empty (width < 0) when there are none.
    struct Box {
        int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
        bool empty() const { return right < left; }
        double centreX() const { return (left + right) / 2.0; }
        double centreY() const { return (top + bottom) / 2.0; }
    };
    Box darkBox(int top = 0, int bottom = -1) const
    {
        Box box;
        if (bottom < 0 || bottom > height())
            bottom = height();
        for (int y = std::max(top, 0); y < bottom; ++y)
            for (int x = 0; x < width(); ++x)
                if (dark(x, y)) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
        return box;
    }
    // How many pixels differ from another picture of the same size.
    int differingPixels(const Picture& other) const
    {
        int n = 0;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                if (!(at(x, y) == other.at(x, y)))
                    ++n;
        return n;
    }

private:
    SDL_Surface* m_surface = nullptr;
};

} // namespace qztest
