#include "framework/ui/start_preload.h"

#include <QImageReader>
#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>

#ifdef KVA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kva::framework::ui {

namespace {

// The painter splits a fill of many spans in pieces of 64, one per pool
// thread: a frame line the height of the form makes eight.
constexpr int kPaintThreads = 8;

// Starts `count` threads of `pool`: each task waits until all have started,
// so none can take a second one.
void startThreads(QThreadPool& pool, int count) {
    QSemaphore started;
    QSemaphore release;
    for (int i = 0; i < count; ++i) {
        pool.start([&started, &release] {
            started.release();
            release.acquire();
        });
    }
    started.acquire(count);
    release.release(count);
    pool.waitForDone();
}

}  // namespace

FontConfigPreload::FontConfigPreload() {
#ifdef KVA_HAVE_FONTCONFIG
    // The configuration is kept by fontconfig itself; Qt's own FcInit() then
    // finds it loaded. Loading it twice at once would only waste the work.
    thread_ = std::thread([] { FcInit(); });
#endif
}

FontConfigPreload::~FontConfigPreload() {
    wait();
}

void FontConfigPreload::wait() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

FirstPaintPreload::FirstPaintPreload() {
    // The pool belongs to the main thread, like every pool the painter uses.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = std::min(pool->maxThreadCount(), kPaintThreads);
    thread_ = std::thread([pool, threads] {
        // Asking for the formats loads each plug-in once; Qt keeps them (owned
        // by the main thread) for every later image.
        (void)QImageReader::supportedImageFormats();
        startThreads(*pool, threads);
    });
}

FirstPaintPreload::~FirstPaintPreload() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace kva::framework::ui
