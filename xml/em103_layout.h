#pragma once
// The EM103 document as rows: each element in document order with its depth,
// the field it carries, how the value is written (its coding), the kinds that
// carry it and what the others write there. The builder writes these rows and
// the import reads the same rows back, so every code and column exists once.

#include <optional>
#include <string_view>

#include "model/case_kind.h"
#include "model/controls.h"

namespace kva::em103 {

// Each element once: its name here and its tag's name (UTF-8; written in
// Big5). Obligor, Attachments, Products and Packing hold other elements. An
// element of the header is written where its row stands in kHeaderRows.
// clang-format off
#define KVA_EM103_ELEMENTS(X) \
    X(ChangeKind, "異動別") \
    X(MessageSource, "訊息來源別") \
    X(MessageSerial, "訊息發出序號") \
    X(SubmitDate, "提交申請日期") \
    X(SubmitTime, "提交申請時間") \
    X(AcceptingOffice, "受理單位") \
    X(OriginCode, "進出口類別") \
    X(KindCode, "申請類別") \
    X(ApplicationNo, "申請書號碼或流水號") \
    X(Obligor, "報驗義務人") \
    X(BusinessNo, "統一編號") \
    X(PersonalId, "身分證字號") \
    X(Name, "中文名稱") \
    X(Address, "中文地址") \
    X(Phone, "電話號碼") \
    X(Principal, "負責人") \
    X(Contact, "聯絡人") \
    X(Email, "電子郵件") \
    X(Agent, "報驗代理人") \
    X(ExtensionReason, "延展原因") \
    X(UsageCode, "用途別") \
    X(AssembledProduct, "加工後組裝成品") \
    X(ImportDeclaration, "進口報單") \
    X(Attachments, "檢附文件") \
    X(IdentityProof, "公司證明文件及身分證明") \
    X(ProductionPlan, "產銷計劃") \
    X(Other, "其他") \
    X(OtherText, "其他說明") \
    X(PaymentMethod, "繳款方式") \
    X(Supplementary, "補辦檢驗") \
    X(Remarks, "備註") \
    X(Products, "產品資料") \
    X(ItemNo, "報單項次") \
    X(CccCode, "CCC_Code") \
    X(ProductName, "品名") \
    X(Specification, "規格") \
    X(Model, "型號") \
    X(Packing, "內裝數量") \
    X(Quantity, "數量") \
    X(Unit, "單位") \
    X(ChangedUse, "變更用途") \
    X(ChangeReason, "變更原因") \
    /* the end of the elements */
// clang-format on

enum class Element {
#define KVA_EM103_ELEMENT(name, tagName) name,
    KVA_EM103_ELEMENTS(KVA_EM103_ELEMENT)
#undef KVA_EM103_ELEMENT
        Count
};

// Lead blanks before a start tag, by depth: RECORD, its children, grandchildren.
inline constexpr int kRecordLead = 1;
inline constexpr int kChildLead = 2;
inline constexpr int kGrandchildLead = 5;

/// How an element holds its value.
enum class Coding {
    Open,           ///< a container's start tag
    Close,          ///< a container's end tag
    Constant,       ///< the row's `constant`, whatever the case
    Serial,         ///< the message serial (YYYYMMDDhhmmss)
    SerialDate,     ///< the serial's first eight characters
    SerialTime,     ///< the serial's characters 9 to 14
    KindCode,       ///< the kind's code (kKindCodes); read: the one character after the tag
    ApplicationNo,  ///< Exemption: the serial; the notice kinds: the notice number, read back by position
    Text,           ///< the field's text as it is
    Declaration,    ///< the declaration box's value; read back through its 16 positions
    BusinessNo,     ///< the ID when it is a business number (ID kind 0), else empty
    PersonalId,     ///< the ID when it is a personal ID (ID kind 1), else empty
    YesNo,          ///< a flag as "Y" or "N"; read: "Y" sets it
    OriginCode,     ///< the origin as "1" (item 0) or "2"; read: the one character after the tag
    UsageCode,      ///< the usage's code (kUsageCodes)
};

/// A set of case kinds, one bit each.
using Kinds = unsigned;
constexpr Kinds kindBit(CaseKind kind) {
    return 1U << static_cast<unsigned>(kind);
}
inline constexpr Kinds kEveryKind = kindBit(CaseKind::Exemption) | kindBit(CaseKind::Extension) |
                                    kindBit(CaseKind::UseChange) | kindBit(CaseKind::WriteOff);

struct ElementRow {
    Element element;
    int lead;
    Coding coding;
    std::optional<Field> field = std::nullopt;        ///< the field the value comes from and goes to
    Kinds kinds = kEveryKind;                         ///< the kinds that carry the value
    const char* constant = "";                        ///< Constant: the value; else what the other kinds write
    std::optional<Field> onlyWhenSet = std::nullopt;  ///< written only while this flag is set
};

inline constexpr Kinds kExemption = kindBit(CaseKind::Exemption);

// clang-format off
/// The elements of RECORD before the product data, in document order.
inline constexpr ElementRow kHeaderRows[] = {
    {Element::ChangeKind, kChildLead, Coding::Constant, std::nullopt, kEveryKind, "9"},
    {Element::MessageSource, kChildLead, Coding::Constant, std::nullopt, kEveryKind, "I"},
    {Element::MessageSerial, kChildLead, Coding::Serial},
    {Element::SubmitDate, kChildLead, Coding::SerialDate},
    {Element::SubmitTime, kChildLead, Coding::SerialTime},
    {Element::AcceptingOffice, kChildLead, Coding::Text, Field::AcceptingOffice},
    {Element::OriginCode, kChildLead, Coding::OriginCode, Field::Origin, kExemption},
    {Element::KindCode, kChildLead, Coding::KindCode},
    {Element::ApplicationNo, kChildLead, Coding::ApplicationNo},
    {Element::Obligor, kChildLead, Coding::Open},
    {Element::BusinessNo, kGrandchildLead, Coding::BusinessNo, Field::ApplicantId},
    {Element::PersonalId, kGrandchildLead, Coding::PersonalId, Field::ApplicantId},
    {Element::Name, kGrandchildLead, Coding::Text, Field::ApplicantName},
    {Element::Address, kGrandchildLead, Coding::Text, Field::ApplicantAddress},
    {Element::Phone, kGrandchildLead, Coding::Text, Field::ApplicantPhone},
    {Element::Principal, kGrandchildLead, Coding::Constant},
    {Element::Contact, kGrandchildLead, Coding::Text, Field::ContactPerson},
    {Element::Email, kGrandchildLead, Coding::Constant},
    {Element::Obligor, kChildLead, Coding::Close},
    {Element::Agent, kChildLead, Coding::Constant},
    {Element::ExtensionReason, kChildLead, Coding::Text, Field::ExtensionReason, kindBit(CaseKind::Extension)},
    {Element::UsageCode, kChildLead, Coding::UsageCode, Field::Usage, kExemption},
    {Element::AssembledProduct, kChildLead, Coding::Text, Field::AssembledProduct, kExemption},
    {Element::ImportDeclaration, kChildLead, Coding::Declaration, Field::ImportDeclarationNo},
    {Element::Attachments, kChildLead, Coding::Open},
    {Element::IdentityProof, kGrandchildLead, Coding::YesNo, Field::AttachIdentityProof, kExemption},
    {Element::ProductionPlan, kGrandchildLead, Coding::YesNo, Field::AttachProductionPlan, kExemption},
    {Element::Other, kGrandchildLead, Coding::YesNo, Field::AttachOther, kExemption},
    {Element::OtherText, kGrandchildLead, Coding::Text, Field::AttachOtherText, kExemption, "", Field::AttachOther},
    {Element::Attachments, kChildLead, Coding::Close},
    {Element::PaymentMethod, kChildLead, Coding::Constant, std::nullopt, kEveryKind, "1"},
    {Element::Supplementary, kChildLead, Coding::YesNo, Field::SupplementaryInspection, kindBit(CaseKind::UseChange), "N"},
    {Element::Remarks, kChildLead, Coding::Constant},
};
// clang-format on

/// An element of a product group and the grid column it carries for the
/// Exemption grid and for the six-column grids (UseChange, and Extension when
/// read); -1 where the grid has none.
struct GroupRow {
    Element element;
    Coding coding;  ///< Open, Close or Text
    int exemptionColumn = -1;
    int sixColumn = -1;
};

// clang-format off
/// The elements of one product group, in document order; all at grandchild depth.
inline constexpr GroupRow kGroupRows[] = {
    {Element::ItemNo, Coding::Text, 0, 0},
    {Element::CccCode, Coding::Text, 1, 1},
    {Element::ProductName, Coding::Text, 2, 2},
    {Element::Specification, Coding::Text, 3, -1},
    {Element::Model, Coding::Text, 4, -1},
    {Element::Packing, Coding::Open},
    {Element::Quantity, Coding::Text, 5, 3},
    {Element::Unit, Coding::Text, 6, -1},
    {Element::Packing, Coding::Close},
    {Element::ChangedUse, Coding::Text, -1, 4},
    {Element::ChangeReason, Coding::Text, -1, 5},
};
// clang-format on

/// The codes of the kinds that have a document.
struct KindCode {
    CaseKind kind;
    std::string_view code;
};
inline constexpr KindCode kKindCodes[] = {
    {CaseKind::Exemption, "1"}, {CaseKind::Extension, "2"}, {CaseKind::UseChange, "3"}};

/// The usage codes; no usage chosen writes the code of usage 6.
struct UsageCode {
    int usage;
    std::string_view code;
};
inline constexpr UsageCode kUsageCodes[] = {{1, "1"}, {2, "2"}, {3, "3"}, {4, "6"}, {5, "4"}, {6, "5"}};

inline constexpr std::string_view kYes = "Y", kNo = "N";
/// The origin codes by item: imported, produced in the country.
inline constexpr std::string_view kOriginCodes[] = {"1", "2"};

}  // namespace kva::em103
