#pragma once
// The elements of the EM103 message and their tags in Big5. The document
// builder writes these tags and the import finds values by them, so both share
// this one list.

#include "common/big5.h"

namespace kva::em103 {

// Each element once: its name here and its tag's name. Obligor, Attachments,
// Products and Packing hold other elements.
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
    X(ChangeReason, "變更原因")
// clang-format on

enum class Element {
#define KVA_EM103_ELEMENT(name, tagName) name,
    KVA_EM103_ELEMENTS(KVA_EM103_ELEMENT)
#undef KVA_EM103_ELEMENT
        Count
};

struct Tag {
    Big5String start;  ///< "<name>"
    Big5String end;    ///< "</name>"
};

/// The start and end tags of an element, in Big5.
const Tag& tag(Element e);

}  // namespace kva::em103
