/*
 * Checks an SVG against its manifest entry, draws it into an ARGB surface and writes that as a
 * PNG. The first failing stage ends the run, and problems travel as strings in which empty means
 * success. The PNG is written last, after the size, sign and blank-picture checks, so a refused
 * drawing leaves the output path untouched. The same viewport, the picture's size from the origin,
 * serves measuring and drawing, which keeps the measured sign in the pixels of the finished
 * picture.
 */
#include "svg_rasterizer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace assetgen {

namespace {

constexpr const char* kSignElement = "#sign";
// librsvg reports sizes as doubles; a drawing declared at the picture's size may still carry
// a rounding error of this much.
constexpr double kSizeTolerance = 0.01;

// Smart-pointer deleters for the C handles, so that the early returns in rasterize release what
// was created before them.
struct GObjectUnref {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDestroy {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, GObjectUnref>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDestroy>;

// The message of a GError, which is freed here.
std::string takeMessage(GError* error) {
    std::string message = error ? error->message : "unknown error";
    // The text was copied first because the GError owns it; g_clear_error also accepts a pointer
    // to null.
    g_clear_error(&error);
    return message;
}

std::string checkDeclaredSize(RsvgHandle* handle, const PictureEntry& picture) {
    double width = 0.0;
    double height = 0.0;
    // This fails when width or height is missing or relative, such as a percentage; the viewBox
    // then stands in for the size.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        gboolean hasWidth = FALSE;
        gboolean hasHeight = FALSE;
        gboolean hasViewBox = FALSE;
        RsvgLength ignoredWidth{};
        RsvgLength ignoredHeight{};
        RsvgRectangle viewBox{};
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &ignoredWidth, &hasHeight,
                                             &ignoredHeight, &hasViewBox, &viewBox);
        if (!hasViewBox) {
            return "declares no size (give it width, height or a viewBox)";
        }
        width = viewBox.width;
        height = viewBox.height;
    }
    // The two sides are compared separately: for a width of 640, 640.004 passes and 640.5 is
    // refused.
    if (std::abs(width - picture.width) > kSizeTolerance ||
        std::abs(height - picture.height) > kSizeTolerance) {
        return "is drawn at " + std::to_string(std::lround(width)) + " x " +
               std::to_string(std::lround(height)) + ", the manifest wants " +
               std::to_string(picture.width) + " x " + std::to_string(picture.height);
    }
    return {};
}

// The element and the manifest box must come together: having one without the other is a problem,
// having neither is fine and returns empty.
std::string checkSign(RsvgHandle* handle, const PictureEntry& picture) {
    const bool drawsSign = rsvg_handle_has_sub(handle, kSignElement);
    if (!picture.sign) {
        return drawsSign ? "has a \"sign\" element, but the manifest gives it no sign box" : "";
    }
    if (!drawsSign) {
        return "has no element with the id \"sign\", though the manifest gives a sign box";
    }
    const RsvgRectangle viewport{0.0, 0.0, double(picture.width), double(picture.height)};
    RsvgRectangle ink{};
    RsvgRectangle logical{};
    GError* error = nullptr;
    if (!rsvg_handle_get_geometry_for_layer(handle, kSignElement, &viewport, &ink, &logical,
                                            &error)) {
        return "cannot measure its sign: " + takeMessage(error);
    }
    // Rounds outward to whole pixels so that partly covered ones count: ink from x 10.4, 20.2
    // wide, ends at 30.6 and becomes x 10, width 21.
    const PixelBox drawn{int(std::floor(ink.x)), int(std::floor(ink.y)),
                         int(std::ceil(ink.x + ink.width) - std::floor(ink.x)),
                         int(std::ceil(ink.y + ink.height) - std::floor(ink.y))};
    if (!picture.sign->contains(drawn)) {
        return "draws its sign at (" + std::to_string(drawn.x) + ", " + std::to_string(drawn.y) +
               ", " + std::to_string(drawn.width) + " x " + std::to_string(drawn.height) +
               "), outside the manifest's sign box (" + std::to_string(picture.sign->x) + ", " +
               std::to_string(picture.sign->y) + ", " + std::to_string(picture.sign->width) +
               " x " + std::to_string(picture.sign->height) + ")";
    }
    return {};
}

// Whether any pixel of the surface is at all opaque. A picture that draws nothing is almost
// always a <use> of a symbol that is not there (a misspelt id, a file outside the SVG's folder),
// which librsvg skips without an error.
bool drawsAnything(cairo_surface_t* surface) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        // Rows are found through the stride, which may exceed the width in bytes. The pixel is
        // read as a native 32-bit value, so the shift finds alpha on either byte order.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            if (row[x] >> 24)  // ARGB32 keeps alpha in the top byte
                return true;
        }
    }
    return false;
}

}  // namespace

std::string SvgRasterizer::rasterize(const std::filesystem::path& svg, const PictureEntry& picture,
                                     const std::filesystem::path& png) const {
    const std::string name = svg.string() + ": ";
    GError* error = nullptr;
    const HandlePtr handle(rsvg_handle_new_from_file(svg.c_str(), &error));
    if (!handle) {
        return name + "cannot read the SVG: " + takeMessage(error);
    }
    // Both checks run while the list is built, and the size problem is reported ahead of the sign
    // problem.
    for (const std::string& problem :
         {checkDeclaredSize(handle.get(), picture), checkSign(handle.get(), picture)}) {
        if (!problem.empty()) {
            return name + problem;
        }
    }
    // A new image surface starts fully transparent, which is what lets drawsAnything tell a blank
    // result.
    const SurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height));
    const ContextPtr context(cairo_create(surface.get()));
    const RsvgRectangle viewport{0.0, 0.0, double(picture.width), double(picture.height)};
    // `error` is still null here, as GLib requires of a location passed in, because a failed load
    // has already returned.
    if (!rsvg_handle_render_document(handle.get(), context.get(), &viewport, &error)) {
        return name + "cannot draw the SVG: " + takeMessage(error);
    }
    // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
    cairo_surface_flush(surface.get());
    if (!drawsAnything(surface.get())) {
        return name +
               "draws nothing (does every <use> name a symbol that exists, in the SVG's "
               "folder or below?)";
    }
    const cairo_status_t written = cairo_surface_write_to_png(surface.get(), png.c_str());
    if (written != CAIRO_STATUS_SUCCESS) {
        return png.string() + ": cannot write PNG: " + cairo_status_to_string(written);
    }
    return {};
}

}  // namespace assetgen
