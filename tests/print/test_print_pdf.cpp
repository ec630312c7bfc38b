#include <gtest/gtest.h>

#include <QGuiApplication>
#include <filesystem>

#include "print/print_run.h"
#include "print/render/page_painter.h"
#include "tests/print/pdf_words.h"
#include "tests/print/print_fixtures.h"

namespace kva::testing {
namespace {

std::filesystem::path outDir() {
    const std::filesystem::path dir = std::filesystem::path(KVA_BINARY_DIR) / "tests" / "print" / "out";
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(PrintPdf, Scratch) {
    for (CaseKind kind : kAllKinds) {
        auto c = makeCase(kind, 12);
        const auto doc = print::ComposePrintRun(c->screen);
        ASSERT_TRUE(doc);
        std::string error;
        ASSERT_TRUE(render::writePdf(*doc, outDir() / (std::string(kindName(kind)) + ".pdf"), &error)) << error;
    }
}

}  // namespace
}  // namespace kva::testing

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
