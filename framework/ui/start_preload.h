#pragma once
// Start-up work that the first paint would otherwise wait for, done on a
// thread of its own while the main thread does what only it can do.

#include <thread>

namespace kva::framework::ui {

/// Reads the font configuration (fontconfig's files and its font caches) on a
/// thread of its own. It needs nothing of Qt, so it runs while QApplication
/// connects to the display; `wait()` before the first font is resolved.
/// Where Qt finds fonts without fontconfig (Windows) it does nothing.
class FontConfigPreload {
public:
    FontConfigPreload();
    ~FontConfigPreload();
    FontConfigPreload(const FontConfigPreload&) = delete;
    FontConfigPreload& operator=(const FontConfigPreload&) = delete;
    void wait();

private:
    std::thread thread_;
};

/// Loads Qt's image format plug-ins on a thread of its own: the first image
/// Qt reads (the style's group box frame, at the first paint) would otherwise
/// load every one of them on the spot. Start once the application object exists.
class ImageFormatPreload {
public:
    ImageFormatPreload();
    ~ImageFormatPreload();
    ImageFormatPreload(const ImageFormatPreload&) = delete;
    ImageFormatPreload& operator=(const ImageFormatPreload&) = delete;

private:
    std::thread thread_;
};

}  // namespace kva::framework::ui
