#pragma once
// The small pictures of the command bar and product window buttons, drawn as
// vector shapes so they are sharp at any screen scale and cost nothing to load.

#include <QIcon>

namespace kva::framework::ui {

enum class Picture {
    Clear,     ///< clear screen: an eraser
    Open,      ///< read a file: an open folder
    Save,      ///< save: a diskette
    Print,     ///< print: a printer
    Help,      ///< help: a question mark
    Exit,      ///< exit: a door with an arrow
    Export,    ///< write a text file: a page with an arrow
    Products,  ///< product lines: a list
    First,
    Prior,
    Next,
    Last,
    Add,
    Copy,
    Delete,
    DeleteAll,
    Return,
};

QIcon paintedIcon(Picture picture);

}  // namespace kva::framework::ui
