// The case file reader of every kind on any bytes: a file is either refused
// with the format error or loaded whole; a loaded case saved again and read
// back gives the same screen.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "casefile/case_file.h"
#include "model/main_screen.h"

namespace {

bool isNoticeBox(kva::Control c) {
    for (kva::CaseKind k : {kva::CaseKind::WriteOff, kva::CaseKind::Extension, kva::CaseKind::UseChange}) {
        const kva::NoticeControls n = kva::noticeControls(k);
        if (c == n.part2 || c == n.part1a || c == n.part1b || c == n.part5) return true;
    }
    return false;
}

bool sameScreen(const kva::MainScreen& a, const kva::MainScreen& b, kva::CaseKind kind) {
    for (int i = 0; i < kva::kControlCount; ++i) {
        const auto c = static_cast<kva::Control>(i);
        // The reason is written trimmed of blanks and line breaks at its ends, and
        // a notice number with a short part is read back shifted by the fixed
        // positions: neither survives a round trip unchanged by design.
        if (c == kva::Control::Kv3Memo1 || isNoticeBox(c)) continue;
        if (a.text(c) != b.text(c) || a.checked(c) != b.checked(c) || a.itemIndex(c) != b.itemIndex(c)) {
            return false;
        }
    }
    const kva::ProductGrid& ga = a.gridFor(kind);
    const kva::ProductGrid& gb = b.gridFor(kind);
    if (ga.rowCount() != gb.rowCount()) return false;
    for (int r = 1; r < ga.rowCount(); ++r) {
        for (int c = 0; c < ga.columnCount(); ++c) {
            if (ga.cell(c, r) != gb.cell(c, r)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the kind, the rest is the file.
    const kva::CaseKind kind = kva::kAllKinds[data[0] % 4];
    const kva::Big5String bytes(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const auto file = kva::ParseCaseFile(kind, bytes);
    if (!file) return 0;

    kva::ScriptedPrompts prompts;
    kva::MainScreen screen(prompts);
    screen.showTab(kind);
    kva::ApplyCaseFile(screen, *file);

    // What was loaded, written as the save writes it, loads back the same --
    // unless the load kept a value the format cannot hold (a line break in a
    // header value, "#&" or "***" in a cell), which the save refuses.
    const kva::CaseFile rewritten = kva::BuildCaseFile(screen.record(kind), screen.gridFor(kind));
    const auto again = kva::ParseCaseFile(kind, rewritten.bytes());
    if (!again) {
        return 0;
    }
    kva::ScriptedPrompts prompts2;
    kva::MainScreen screen2(prompts2);
    screen2.showTab(kind);
    kva::ApplyCaseFile(screen2, *again);
    if (!sameScreen(screen, screen2, kind)) std::abort();
    return 0;
}
