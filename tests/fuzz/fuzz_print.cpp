// The print composition on any case file, drawn on an image: a loaded case of
// each kind composes its pages and every page draws without a crash.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "casefile/case_file.h"
#include "model/main_screen.h"
#include "print/print_run.h"
#include "print/render/page_painter.h"

// libFuzzer's signature.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {  // NOLINT(readability-non-const-parameter)
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const kva::CaseKind kind = kva::kAllKinds[data[0] % 4];
    const kva::Big5String bytes(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const auto file = kva::ParseCaseFile(kind, bytes);
    if (!file) return 0;
    kva::ScriptedPrompts prompts;
    kva::MainScreen screen(prompts);
    screen.showTab(kind);
    kva::ApplyCaseFile(screen, *file);
    const auto doc = kva::print::ComposePrintRun(screen);
    if (!doc) return 0;
    // A coarse sheet (50 dpi) is enough to run every drawing step.
    QImage image(413, 585, QImage::Format_RGB32);
    image.setDotsPerMeterX(1969);
    image.setDotsPerMeterY(1969);
    for (const kva::print::ComposedPage& page : doc->pages) {
        image.fill(Qt::white);
        QPainter painter(&image);
        kva::render::drawPage(painter, page);
    }
    return 0;
}
