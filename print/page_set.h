#pragma once
// The printed pages of the program: the application form of each kind of case
// and the two families of attachment-list pages.
//
//   KVA0416_RPT    Exemption form      KVA0416_RPTDA, _1 .. _11   Exemption lists ("頁次:1" .. "頁次:12")
//   KVA0416_RPT_2  WriteOff form       KVA0416_RPTDB, _1 .. _11   WriteOff and UseChange lists
//   KVA0416_RPT_3  Extension form
//   KVA0416_RPT_4  UseChange form
//
// A list longer than twelve pages goes on over further pages laid out like the
// twelfth ("KVA0416_RPTDA_12", "頁次:13", ...), made when first asked for.

#include <array>
#include <deque>
#include <string>
#include <string_view>

#include "model/case_kind.h"
#include "print/page.h"
#include "print/print_fields.h"

namespace kva::print {

enum class AttachmentFamily { DA, DB };

/// The list area of every attachment page.
inline constexpr std::string_view kListArea = fields::kListArea;
/// The list area of the Extension form (the extension reason).
inline constexpr std::string_view kReasonMemo = fields::extension::kReason;

/// The pages of the built-in families: twelve of each.
inline constexpr int kBuiltInAttachmentPages = 12;

/// "KVA0416_RPTDA" for k = 0, else "KVA0416_RPTDA_k" (DB likewise).
std::string attachmentPageName(AttachmentFamily family, int k);

/// Every page, built once with its layout and empty fields. Field texts persist
/// between prints until they are set again, as on the program's page objects.
class PageSet {
public:
    PageSet();

    Page& formPage(CaseKind kind);
    const Page& formPage(CaseKind kind) const;

    /// Page k (from 0) of a family; pages past the twelfth are made on first use.
    /// References stay valid while the set lives.
    Page& attachmentPage(AttachmentFamily family, int k);
    /// How many pages of the family exist so far (at least twelve).
    int attachmentPageCount(AttachmentFamily family) const;

private:
    std::deque<Page>& family(AttachmentFamily f) { return f == AttachmentFamily::DA ? da_ : db_; }
    const std::deque<Page>& family(AttachmentFamily f) const { return f == AttachmentFamily::DA ? da_ : db_; }

    std::array<Page, 4> forms_;
    std::deque<Page> da_, db_;
};

}  // namespace kva::print
