#pragma once
// The names of the printed pages' fields, once: the page set lays the fields
// out under these names and the filling sets them by the same names. A name
// is unique on its page; the same name may stand for different things on the
// pages of different kinds (QRLabel44 is the product name of the Exemption
// form and the product row number of the WriteOff form).

#include <string_view>

namespace kva::print::fields {

using Name = std::string_view;

// On every form page.
inline constexpr Name kNameUpper = "QRLabel78";  ///< first 30 bytes of a long applicant name
inline constexpr Name kNameLower = "QRLabel42";  ///< the name, or the rest of a long one
inline constexpr Name kApplicantId = "QRLabel43";
inline constexpr Name kAddress = "QRLabel52";
inline constexpr Name kContactPerson = "QRLabel68";
inline constexpr Name kPhone = "QRLabel53";
inline constexpr Name kDeclarationNo = "QRLabel49";
inline constexpr Name kNoticeNo = "QRLabel19";  ///< WriteOff, Extension, UseChange

namespace exemption {
inline constexpr Name kOriginImport = "QRLabel58";
inline constexpr Name kOriginDomestic = "QRLabel40";
inline constexpr Name kAttachImportDeclaration = "QRLabel51";
inline constexpr Name kAttachIdentityProof = "QRLabel74";
inline constexpr Name kAttachProductionPlan = "QRLabel75";
inline constexpr Name kAttachOther = "QRLabel76";
inline constexpr Name kAttachOtherText = "QRLabel77";
inline constexpr Name kUsage1 = "QRLabel54";
inline constexpr Name kUsage2 = "QRLabel55";
inline constexpr Name kUsage3 = "QRLabel56";
inline constexpr Name kUsage4Or6 = "QRLabel59";
inline constexpr Name kUsage5 = "QRLabel60";
inline constexpr Name kUsage4Or6Line = "QRLabel65";  ///< the first line of that option's text
inline constexpr Name kDeclarationItem = "QRLabel50";
inline constexpr Name kCccCode = "QRLabel45";
inline constexpr Name kProductName = "QRLabel44";
inline constexpr Name kSpecification = "QRLabel46";
inline constexpr Name kModel = "QRLabel72";
inline constexpr Name kQuantity = "QRLabel47";
inline constexpr Name kUnit = "QRLabel48";
}  // namespace exemption

namespace writeoff {
inline constexpr Name kNoticeItem = "QRLabel64";
inline constexpr Name kProductRowNo = "QRLabel44";
inline constexpr Name kProductName = "QRLabel79";
inline constexpr Name kExportDeclaration = "QRLabel84";
inline constexpr Name kOtherDocumentNo = "QRLabel25";
inline constexpr Name kQuantity = "QRLabel82";
inline constexpr Name kWriteOffItem = "QRLabel85";
}  // namespace writeoff

namespace extension {
inline constexpr Name kReason = "QRMemo1";  ///< a list area of three lines
}

namespace usechange {
inline constexpr Name kTitle = "QRLabel10";
inline constexpr Name kQuantityCaption = "QRLabel26";
inline constexpr Name kUsageCaption = "QRLabel25";
inline constexpr Name kReasonCaption = "QRLabel45";
inline constexpr Name kNoticeItem = "QRLabel64";
inline constexpr Name kProductRowNo = "QRLabel44";
inline constexpr Name kProductName = "QRLabel79";
inline constexpr Name kQuantity = "QRLabel82";
inline constexpr Name kUsage = "QRLabel27";
inline constexpr Name kReasonUpper = "QRLabel20";
inline constexpr Name kReasonLower = "QRLabel28";
}  // namespace usechange

// The heading fields of the DB attachment pages.
namespace heading {
inline constexpr Name kItem = "QRLabel1";
inline constexpr Name kCccCode = "QRLabel3";
inline constexpr Name kThirdColumn = "QRLabel6";
inline constexpr Name kFourthColumn = "QRLabel2";
inline constexpr Name kFifthUpper = "QRLabel5";  ///< the lower line on the third page
inline constexpr Name kFifthLower = "QRLabel4";  ///< the upper line on the third page
inline constexpr Name kQuantity = "QRLabel7";
}  // namespace heading

/// The list area of every attachment page.
inline constexpr Name kListArea = "ListArea";

}  // namespace kva::print::fields
