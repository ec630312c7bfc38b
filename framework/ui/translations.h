#pragma once
// Qt's own texts (file, print and message dialogs, the preview's tool tips)
// in Traditional Chinese, like the program's.

namespace kva::framework::ui {

/// Loads Qt's Traditional Chinese translations and installs them in the
/// application; false when they are not installed (the dialogs then stay in
/// Qt's English). Call once, after the application object exists.
bool installQtTranslations();

}  // namespace kva::framework::ui
