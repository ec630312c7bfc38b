#pragma once
// Which tabs hold changes that were not saved since their last save, load or
// clear. Closing the main window asks before such changes are lost.

#include <array>
#include <vector>

#include "model/main_screen.h"

namespace kva {

/// What a tab holds: its header controls' values and the product lines keyed
/// for its kind. The Extension tab keys no product lines of its own, so its
/// snapshot holds its header fields only.
struct TabSnapshot {
    struct Value {
        Big5String text;
        int itemIndex = 0;
        bool checked = false;
        friend bool operator==(const Value&, const Value&) = default;
    };
    std::vector<Value> controls;
    std::vector<ProductGrid::Row> rows;
    friend bool operator==(const TabSnapshot&, const TabSnapshot&) = default;
};

TabSnapshot snapshotTab(const MainScreen& screen, CaseKind kind);

class UnsavedChanges {
public:
    /// Every tab counts as saved in the state it has now.
    explicit UnsavedChanges(const MainScreen& screen);

    /// The tab's present state counts as saved (after a save, load or clear).
    void markClean(CaseKind kind);
    bool isDirty(CaseKind kind) const;
    bool anyDirty() const;
    /// Whether the tab's product lines differ from its last save, load or clear.
    bool linesDirty(CaseKind kind) const;
    /// The tab's product lines as they are now count as saved; its header
    /// fields keep their state (the Extension tab replaced the write-off lines
    /// it shares, with ones from a file or none).
    void markLinesClean(CaseKind kind);

    /// Runs a command whose own changes lose nothing the user keyed: every tab
    /// that was clean before it counts as clean after it (printing orders the
    /// write-off lines).
    template <typename Command>
    void keepClean(Command&& command) {
        std::array<bool, 4> clean{};
        for (CaseKind kind : kAllKinds) {
            clean[static_cast<std::size_t>(kind)] = !isDirty(kind);
        }
        command();
        for (CaseKind kind : kAllKinds) {
            if (clean[static_cast<std::size_t>(kind)]) {
                markClean(kind);
            }
        }
    }

    /// Runs a command that replaces what the shown tab holds (clear, load):
    /// what came from a file, or a tab left cleared, is nothing to lose, so the
    /// tab shown before and the tab shown after count as saved; the others keep
    /// their state as in `keepClean`.
    template <typename Command>
    void replaceShown(Command&& command) {
        keepClean([&] {
            const CaseKind before = screen_.currentKind();
            command();
            markClean(before);
            markClean(screen_.currentKind());
        });
    }

private:
    const MainScreen& screen_;
    std::array<TabSnapshot, 4> saved_;
};

}  // namespace kva
