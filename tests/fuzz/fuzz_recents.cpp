// The recent-files list on any settings file: the list read holds at most the
// eight entries the menu shows, none of them empty or twice.
#include <QSettings>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "framework/ui/qt_paths.h"
#include "framework/ui/user_settings.h"
#include "tests/fuzz/fuzz_folder.h"

namespace {

namespace fs = std::filesystem;

const kva::test::FuzzFolder& folder() {
    static const kva::test::FuzzFolder folder("recents");
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path file = folder().write("kva.ini", std::string_view(reinterpret_cast<const char*>(data), size));
    const QSettings settings(kva::framework::ui::pathToQString(file), QSettings::IniFormat);
    const QStringList list = kva::framework::ui::recentFileList(settings);
    QStringList once = list;
    if (list.size() > kva::framework::ui::kRecentFileCount || list.contains(QString()) ||
        once.removeDuplicates() != 0) {
        std::abort();
    }
    return 0;
}
