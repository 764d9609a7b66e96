// Reads what an X window shows, as the player sees it: the window's pixels from the X server
// (not what the game believes it drew).
//   x11_window_picture WINDOW_ID OUT.png [X,Y ...]
// writes the window's picture as a PNG and prints "X,Y R G B" for every point asked for (window
// pixels, origin top-left); exit 0, or 1 with the reason when the window cannot be read.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgb {
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;
};

// The top bits of a channel of a visual's mask, as 8 bits.
unsigned char channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1ul) == 0)
        ++shift;
    const unsigned long bits = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    return static_cast<unsigned char>(value * 255ul / bits);
}

bool writePng(const std::string& path, const std::vector<Rgb>& pixels, int width, int height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), width * 3, nullptr) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: x11_window_picture WINDOW_ID OUT.png [X,Y ...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_window_picture: no display\n");
        return 1;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) {
        std::fprintf(stderr, "x11_window_picture: no window %s\n", argv[1]);
        return 1;
    }
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "x11_window_picture: the window's pixels cannot be read\n");
        return 1;
    }
    const int width = attributes.width;
    const int height = attributes.height;
    std::vector<Rgb> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = {channel(pixel, image->red_mask),
                                                   channel(pixel, image->green_mask),
                                                   channel(pixel, image->blue_mask)};
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    if (!writePng(argv[2], pixels, width, height)) {
        std::fprintf(stderr, "x11_window_picture: can not write %s\n", argv[2]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        int x = -1;
        int y = -1;
        if (std::sscanf(argv[i], "%d,%d", &x, &y) != 2 || x < 0 || y < 0 || x >= width ||
            y >= height) {
            std::fprintf(stderr, "x11_window_picture: %s is not a point of the %dx%d window\n",
                         argv[i], width, height);
            return 1;
        }
        const Rgb& rgb = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)];
        std::printf("%d,%d %d %d %d\n", x, y, rgb.r, rgb.g, rgb.b);
    }
    return 0;
}
