#pragma once
// The four kinds of case, one per tab of the main window.

#include <optional>
#include <string_view>

namespace kva {

enum class CaseKind { Exemption, WriteOff, Extension, UseChange };

inline constexpr CaseKind kAllKinds[] = {CaseKind::Exemption, CaseKind::WriteOff, CaseKind::Extension,
                                         CaseKind::UseChange};

/// "Exemption", "WriteOff", "Extension", "UseChange".
const char* kindName(CaseKind kind);
std::optional<CaseKind> kindFromName(std::string_view name);
/// The kind key used by the applicant memory: "TabSheet1" .. "TabSheet4".
const char* KindKey(CaseKind kind);
/// The tab caption (UTF-8): "免驗申請案", "核銷申請案", "延展作業", "用途變更案".
const char* tabCaption(CaseKind kind);
/// The case file extension with its dot, upper case: ".KVA", ".KVW", ".KVE", ".KVU".
const char* fileExtension(CaseKind kind);
/// The kind whose extension the file name ends with (any letter case).
std::optional<CaseKind> kindFromFileName(std::string_view fileName);
/// True when the name, turned to upper case, contains ".XML" anywhere.
bool isEm103FileName(std::string_view fileName);

}  // namespace kva
