#pragma once
// The print command (F3): fills the pages of the shown case and shows them in
// the print preview, from which the user prints or saves a PDF.

class QWidget;

namespace kva {
class MainScreen;
namespace ui {

void RunPrintCommand(MainScreen& screen, QWidget* parent);

}  // namespace ui
}  // namespace kva
