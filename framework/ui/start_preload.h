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

/// Readies, on a thread of its own, what Qt would otherwise set up in the
/// middle of the first paint: the image format plug-ins (the first image Qt
/// reads, the style's group box frame, loads every one of them) and the
/// threads of Qt's thread pool, across which the painter splits long fills
/// (a tall frame line in a translucent colour is one) and waits for them.
/// Start once the application object exists; the pool lets its threads go
/// after 30 s unused.
class FirstPaintPreload {
public:
    FirstPaintPreload();
    ~FirstPaintPreload();
    FirstPaintPreload(const FirstPaintPreload&) = delete;
    FirstPaintPreload& operator=(const FirstPaintPreload&) = delete;

private:
    std::thread thread_;
};

}  // namespace kva::framework::ui
