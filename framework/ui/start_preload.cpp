#include "framework/ui/start_preload.h"

#include <QImageReader>

#ifdef KVA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace kva::framework::ui {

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

ImageFormatPreload::ImageFormatPreload() {
    // Asking for the formats loads each plug-in once; Qt keeps them (owned by
    // the main thread) for every later image.
    thread_ = std::thread([] { (void)QImageReader::supportedImageFormats(); });
}

ImageFormatPreload::~ImageFormatPreload() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace kva::framework::ui
