/*
 * Maps a case kind to its fixed strings and finds the kind again from a name or file name. The
 * reverse look-ups try the kinds in kAllKinds against the forward functions, so a new kind needs
 * an entry there as well as a case in each switch.
 */
#include "model/case_kind.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace kva {

namespace {
std::string upper(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::toupper is undefined for the negative values a
    // plain char may hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}
}  // namespace

const char* kindName(CaseKind kind) {
    switch (kind) {
        case CaseKind::Exemption: return "Exemption";
        case CaseKind::WriteOff: return "WriteOff";
        case CaseKind::Extension: return "Extension";
        case CaseKind::UseChange: return "UseChange";
    }
    return "";
}

std::optional<CaseKind> kindFromName(std::string_view name) {
    for (CaseKind k : kAllKinds) {
        if (name == kindName(k)) {
            return k;
        }
    }
    return std::nullopt;
}

const char* KindKey(CaseKind kind) {
    switch (kind) {
        case CaseKind::Exemption: return "TabSheet1";
        case CaseKind::WriteOff: return "TabSheet2";
        case CaseKind::Extension: return "TabSheet3";
        case CaseKind::UseChange: return "TabSheet4";
    }
    return "";
}

const char* tabCaption(CaseKind kind) {
    switch (kind) {
        case CaseKind::Exemption: return "免驗申請案";
        case CaseKind::WriteOff: return "核銷申請案";
        case CaseKind::Extension: return "延展作業";
        case CaseKind::UseChange: return "用途變更案";
    }
    return "";
}

const char* fileExtension(CaseKind kind) {
    switch (kind) {
        case CaseKind::Exemption: return ".KVA";
        case CaseKind::WriteOff: return ".KVW";
        case CaseKind::Extension: return ".KVE";
        case CaseKind::UseChange: return ".KVU";
    }
    // Not null, because kindFromFileName builds a std::string from the result.
    return "";
}

std::optional<CaseKind> kindFromFileName(std::string_view fileName) {
    const std::string name = upper(fileName);
    for (CaseKind k : kAllKinds) {
        const std::string ext = fileExtension(k);
        // The size test comes first, as the subtraction would wrap for a shorter name. For
        // "case1.kvw" the comparison starts at 9 - 4 = 5 and finds ".KVW".
        if (name.size() >= ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
            return k;
        }
    }
    return std::nullopt;
}

// "a.xml.kva" passes here and also has the kind Exemption, so a caller's order of asking matters.
bool isEm103FileName(std::string_view fileName) {
    return upper(fileName).find(".XML") != std::string::npos;
}

}  // namespace kva
