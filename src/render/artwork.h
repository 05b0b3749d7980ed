// SVG artwork drawn through librsvg into cairo. Each file is parsed once; at a
// given device scale and rotation it is rasterised once and reused, so a held
// screen costs a blit per picture, and a new window size re-renders it crisp,
// never stretched. The rasters kept are bounded in bytes, the least recently
// used given up first. An artwork in motion is resampled from one upright
// raster into a pose for each frame it moves through; a pose lives for a frame
// or two (it can be made ahead, between ticks) in a small store of its own.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include <cairo.h>

#include "base/assets.h"
#include "render/packed.h"

typedef struct _RsvgHandle RsvgHandle;

namespace lesson {

class ArtCache {
public:
    // Enough for every raster of a screen at 1920 x 1080 and more.
    static constexpr std::size_t kDefaultBudget = std::size_t(32) << 20;
    // The most the rasters may take at any target size.
    static constexpr std::size_t kLargestBudget = std::size_t(64) << 20;
    // The budget for a target of `width` x `height` pixels: one and a half
    // times the bytes of a raster of the whole stage at that size (a screen's
    // pictures and the next one's over a packed backdrop), at least
    // kDefaultBudget, at most kLargestBudget.
    static std::size_t budgetFor(int width, int height);

    explicit ArtCache(const AssetStore& assets) : assets_(assets) {}
    ~ArtCache();
    ArtCache(const ArtCache&) = delete;
    ArtCache& operator=(const ArtCache&) = delete;

    // Draws the artwork with its origin at the current (0,0), at its own size
    // in the current user space. With `rasterScale` > 0 (an artwork in motion)
    // it is copied from its pose under the current matrix, resampled from an
    // upright raster at that device scale; otherwise from a raster made for the
    // current scale and rotation. Either is copied on whole pixels. `alpha` is
    // its opacity.
    void draw(cairo_t* cr, const std::string& asset, double rasterScale = 0, double alpha = 1);
    // Makes the raster `draw` would use under the device matrix `device`, without drawing.
    // It is made only where it fits the budget; to fit, it may give up ordinary
    // rasters that the target does not show, once the shown ones are known (below).
    void prepare(const std::string& asset, const cairo_matrix_t& device, double rasterScale = 0);
    // Before making ready: the rasters the target shows are named with keepShown;
    // until the next beginShown only those and the ones made ready since are
    // kept from being given up for a raster made ahead.
    void beginShown();
    void keepShown(const std::string& asset, const cairo_matrix_t& device);
    // Makes the pose `draw` with this `rasterScale` > 0 would paint under `device`.
    void preparePose(const std::string& asset, const cairo_matrix_t& device, double rasterScale);
    // Ends a frame: the poses neither drawn in it nor made for the coming one are given up.
    void endFrame();
    std::size_t poseBytes() const { return poseBytes_; }
    // The artwork's intrinsic size in logical pixels (0 x 0 when unknown).
    void size(const std::string& asset, double& w, double& h);

    // The bytes the kept rasters may take; rasters over it are given up,
    // least recently used first (never the one just drawn). A raster used
    // again after other rasters were made (a backdrop that stays while the
    // pages over it change) is lasting: the others go first, and lasting ones
    // only when they alone take more than two thirds of the budget, or all of it.
    void setBudget(std::size_t bytes);
    // setBudget(budgetFor(width, height)).
    void fitTarget(int width, int height) { setBudget(budgetFor(width, height)); }
    std::size_t budget() const { return budget_; }
    // Gives up every raster (the target changed scale: none would be used again).
    void dropRasters();
    std::size_t rasterBytes() const { return bytes_; }
    std::size_t rasterCount() const { return rasters_.size(); }
    // The bytes of every raster given up so far (poses: once none is left).
    std::size_t droppedBytes() const { return dropped_; }
    // How many rasters were made so far, and how many of them were made again
    // after being given up.
    std::size_t rastersMade() const { return made_; }
    std::size_t rastersRemade() const { return remade_; }
    // Whether the raster `draw` would use for this asset under `device` is kept (and lasting).
    bool holds(const std::string& asset, const cairo_matrix_t& device) const;
    bool holdsLasting(const std::string& asset, const cairo_matrix_t& device) const;

private:
    struct Parsed {
        RsvgHandle* handle = nullptr;
        double w = 0, h = 0;
        // The part of the box [0, w] x [0, h] that its rasters cover: where the
        // artwork paints (with a unit of room), when that is much less than the
        // box (a thin rule on a stage-sized canvas), else the whole box.
        bool cropKnown = false;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    struct Raster {
        std::string key;
        cairo_surface_t* surface;  // null when the raster is kept packed
        std::shared_ptr<const PackedPixels> packed;  // an opaque raster kept as runs
        double ox, oy;  // device offset of the raster's corner from the artwork's origin
        std::size_t bytes;
        unsigned long epoch;  // the last epoch (see epoch_) that used it
        unsigned long frame;  // the last frame that used it
        cairo_matrix_t linear;  // the transform it was made under
        bool lasting = false;
        unsigned long shownRound = 0;  // the last round of beginShown that kept it
    };
    // An artwork in motion resampled under one whole device matrix, placed with
    // its corner on the device pixel (x, y).
    struct Pose {
        std::string key;
        cairo_surface_t* surface;
        int x, y;
        std::size_t bytes;
        unsigned long frame;  // the last frame that drew it or was about to
    };
    // A frame of every artwork the title moves at once, up to 2560 x 1920 (the
    // poses of a frame already drawn are the first given up for the next);
    // larger windows make some of theirs within the frame.
    static constexpr std::size_t kPoseBudget = std::size_t(4) << 20;

    struct Extent {
        double minX, minY, maxX, maxY;
    };
    // Where the rectangle [x0, x1] x [y0, y1] lands under a linear transform.
    static Extent extent(double x0, double y0, double x1, double y1, const cairo_matrix_t& linear);
    // Where an artwork's box of `w` x `h` lands under a linear transform.
    static Extent extent(double w, double h, const cairo_matrix_t& linear) { return extent(0, 0, w, h, linear); }

    Parsed& parsed(const std::string& asset);
    // Finds, once, the part of the artwork's box its rasters need to cover.
    static void findCrop(Parsed& p);
    const Pose* pose(const std::string& asset, Parsed& p, const cairo_matrix_t& device, double rasterScale,
                     bool ahead = false);
    void dropPose(std::list<Pose>::iterator it);
    void drawVector(cairo_t* cr, Parsed& p, double alpha);
    // Paints a packed raster with its corner on the device pixel (x, y).
    static void paintPacked(cairo_t* cr, const PackedPixels& packed, int x, int y, double alpha);
    // The raster's pixels as a surface (a packed one unpacked), for resampling; the caller releases it.
    static cairo_surface_t* pixels(const Raster& r);
    // The raster of the artwork under this linear transform (no translation),
    // made when missing; null when it would be empty or too large.
    // Made ahead (`ahead`), only where it fits the budget: making ready never
    // pushes out a raster, which at a large window size could be one on screen.
    // An opaque raster of a megabyte or more is kept packed when that takes a
    // quarter of its bytes or less (`packable`: painted as it is, not resampled).
    const Raster* raster(const std::string& asset, Parsed& p, const cairo_matrix_t& linear, bool ahead = false,
                         bool packable = false);
    // Gives up the least recently used rasters over the budget, keeping at least
    // `keep`; lasting ones after the others.
    void trim(std::size_t keep);
    // Room for a raster of `need` bytes made ahead, from rasters the target
    // does not show, least recently used first, the ordinary ones before the
    // lasting ones; false (nothing given up) when even those would not make room.
    bool makeRoomAhead(std::size_t need);
    std::list<Raster>::iterator dropRaster(std::list<Raster>::iterator it);
    void used(Raster& r);
    static std::string rasterKey(const std::string& asset, const cairo_matrix_t& linear);

    const AssetStore& assets_;
    std::map<std::string, Parsed> parsed_;
    std::list<Raster> rasters_;  // most recently used first
    std::unordered_map<std::string, std::list<Raster>::iterator> byKey_;
    std::size_t bytes_ = 0, budget_ = kDefaultBudget, dropped_ = 0, lastingBytes_ = 0;
    std::size_t made_ = 0, remade_ = 0;
    std::unordered_map<std::string, int> madeBefore_;  // keys of rasters made so far
    // Advances at the first raster made after a frame ends: the rasters made
    // together for one new picture share an epoch, and one used in a later
    // epoch outlived a change of what was shown.
    unsigned long epoch_ = 0;
    bool madeThisFrame_ = false;
    unsigned long shownRound_ = 0;  // 0: the shown rasters are not known, nothing is given up ahead
    std::list<Pose> poses_;  // most recently made or drawn first
    std::unordered_map<std::string, std::list<Pose>::iterator> poseByKey_;
    std::size_t poseBytes_ = 0, posesDropped_ = 0;
    unsigned long frame_ = 0;
};

}  // namespace lesson
