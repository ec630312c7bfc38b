// The export command: the shown case as an EM103 file in the export folder.

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/text_helpers.h"
#include "model/main_screen.h"
#include "platform/atomic_file.h"
#include "platform/path_text.h"
#include "platform/paths.h"
#include "xml/em103.h"

namespace kva {

namespace {

bool isBlankOrControl(unsigned char c) {
    return c <= 0x20 || c == 0x7F;
}

// The accepting office counts as empty also when nothing but blanks and
// control characters remains after removing them from both ends.
bool isEmptyOffice(const Big5String& text) {
    for (char c : text.bytes()) {
        if (!isBlankOrControl(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

const char* idMessage(int idKind) {
    return idKind == 1 ? "申請人身份證號為必須輸入欄位!!" : "申請人統一編號為必須輸入欄位!!";
}

// The first failing test of the shown tab, or nothing.
const char* firstFailure(const MainScreen& screen) {
    const CaseKind kind = screen.currentKind();
    const CaseRecord r = screen.record(kind);
    if (r.text(Field::ApplicantName).empty()) return "申請人為必須輸入欄位!!";
    if (kind == CaseKind::Exemption) {
        if (r.text(Field::ApplicantId).empty()) return idMessage(r.item(Field::IdKind));
        if (r.text(Field::ApplicantAddress).empty()) return "申請人住址為必須輸入欄位!!";
        if (r.text(Field::ApplicantPhone).empty()) return "申請人聯絡電話為必須輸入欄位!!";
        if (r.text(Field::ContactPerson).empty()) return "連絡人為必須輸入欄位!!";
        if (r.item(Field::Origin) == 0 && r.text(Field::ImportDeclarationNo).empty())
            return "進口報單號碼為必須輸入欄位!!";
        if (r.item(Field::Usage) == 0) return "用途必須勾選一項!!";
        if (r.item(Field::Usage) == 4 && r.text(Field::AssembledProduct).empty()) return "組裝後產品必須輸入!!";
        if (isEmptyOffice(r.text(Field::AcceptingOffice))) return "受理單位必須輸入!!";
        return nullptr;
    }
    // The two fixed parts ("CI", "01") are not tested.
    if (r.text(Field::NoticePart2).empty() || r.text(Field::NoticePart1a).empty() ||
        r.text(Field::NoticePart1b).empty() || r.text(Field::NoticePart5).empty()) {
        return "免驗通知單為必須輸入欄位!!";
    }
    if (r.text(Field::ApplicantId).empty()) return idMessage(r.item(Field::IdKind));
    if (r.text(Field::ApplicantAddress).empty()) return "申請人住址為必須輸入欄位!!";
    if (r.text(Field::ApplicantPhone).empty()) return "申請人聯絡電話為必須輸入欄位!!";
    if (r.text(Field::ContactPerson).empty()) return "連絡人為必須輸入欄位!!";
    if (isEmptyOffice(r.text(Field::AcceptingOffice))) return "受理單位必須輸入!!";
    return nullptr;
}

// Creates the export folder when it is missing. Only its last level is
// created: the folder above it must exist already.
bool ensureExportDirectory(const std::filesystem::path& dir, std::string& error) {
    if (IsExistingDirectory(dir)) {
        return true;
    }
    const std::filesystem::path parent = dir.parent_path();
    if (!IsExistingDirectory(parent)) {
        error =
            "無法建立資料夾 " + platform::pathToUtf8(dir) + "：上層資料夾 " + platform::pathToUtf8(parent) + " 不存在";
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::create_directory(dir, ec) || ec) {
        // A plain file of that name, or no permission in the folder above.
        const std::string reason = ec ? ec.message() : std::strerror(EEXIST);
        error = "無法建立資料夾 " + platform::pathToUtf8(dir) + "：" + reason;
        return false;
    }
    return true;
}

}  // namespace

std::filesystem::path ExportDirectory() {
    std::filesystem::path drive = platform::driveC();
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(drive, ec);
    if (!ec) {
        drive = absolute;
    }
    return drive / "VEXA" / "VEXAOffline" / "Medium";
}

bool CheckBeforeExport(MainScreen& screen) {
    if (const char* message = firstFailure(screen)) {
        screen.prompts().error(message);
        return false;
    }
    return true;
}

ExportOutcome RunExportCommand(MainScreen& screen, const Clock& clock) {
    ExportOutcome outcome;
    auto stop = [&](ExportOutcome::Kind kind, std::string message) {
        screen.prompts().error(message);
        outcome.kind = kind;
        outcome.message = std::move(message);
        return outcome;
    };
    // A write-off case has no rendering: say so rather than write an empty file.
    if (screen.currentKind() == CaseKind::WriteOff) {
        return stop(ExportOutcome::Refused, kWriteOffHasNoEm103);
    }
    if (const char* message = firstFailure(screen)) {
        return stop(ExportOutcome::Refused, message);
    }
    const Em103Document doc = BuildEm103Document(screen, clock);
    const std::filesystem::path dir = ExportDirectory();
    outcome.path = dir / (doc.serial + ".xml");
    std::string error;
    if (!ensureExportDirectory(dir, error)) {
        return stop(ExportOutcome::Failed, error);
    }
    if (!platform::writeFileAtomically(outcome.path, doc.text.bytes(), &error)) {
        return stop(ExportOutcome::Failed, error);
    }
    screen.prompts().information("轉檔作業", "轉檔完畢，已將檔案存成 " + platform::displayPath(outcome.path));
    outcome.kind = ExportOutcome::Written;
    return outcome;
}

}  // namespace kva
