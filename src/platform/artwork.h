// SVG artwork drawn through librsvg into cairo. Each file is parsed once; at a
// given device scale it is rasterised once and reused, so a held screen costs a
// blit per picture, and a new window size re-renders it crisp, never stretched.
#pragma once

#include <list>
#include <map>
#include <string>

#include <cairo.h>

#include "base/assets.h"

typedef struct _RsvgHandle RsvgHandle;

namespace lesson {

class ArtCache {
public:
    explicit ArtCache(const AssetStore& assets) : assets_(assets) {}
    ~ArtCache();
    ArtCache(const ArtCache&) = delete;
    ArtCache& operator=(const ArtCache&) = delete;

    // Draws the artwork with its origin at the current (0,0), at its own size
    // in the current user space.
    void draw(cairo_t* cr, const std::string& asset);
    // The artwork's intrinsic size in logical pixels (0 x 0 when unknown).
    void size(const std::string& asset, double& w, double& h);

private:
    struct Parsed {
        RsvgHandle* handle = nullptr;
        double w = 0, h = 0;
    };
    struct Raster {
        std::string key;
        cairo_surface_t* surface;
        double ox, oy;  // device offset of the raster's corner from the artwork's origin
    };
    Parsed& parsed(const std::string& asset);
    void drawVector(cairo_t* cr, Parsed& p);

    const AssetStore& assets_;
    std::map<std::string, Parsed> parsed_;
    std::list<Raster> rasters_;  // most recently used first
};

}  // namespace lesson
