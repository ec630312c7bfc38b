#pragma once
// The elements of the EM103 message and their tags in Big5. The document
// builder writes these tags and the import finds values by them, so both share
// this one list.

#include "common/big5.h"

namespace kva::em103 {

enum class Element {
    ChangeKind,         // 異動別
    MessageSource,      // 訊息來源別
    MessageSerial,      // 訊息發出序號
    SubmitDate,         // 提交申請日期
    SubmitTime,         // 提交申請時間
    AcceptingOffice,    // 受理單位
    OriginCode,         // 進出口類別
    KindCode,           // 申請類別
    ApplicationNo,      // 申請書號碼或流水號
    Obligor,            // 報驗義務人 (container)
    BusinessNo,         // 統一編號
    PersonalId,         // 身分證字號
    Name,               // 中文名稱
    Address,            // 中文地址
    Phone,              // 電話號碼
    Principal,          // 負責人
    Contact,            // 聯絡人
    Email,              // 電子郵件
    Agent,              // 報驗代理人
    ExtensionReason,    // 延展原因
    UsageCode,          // 用途別
    AssembledProduct,   // 加工後組裝成品
    ImportDeclaration,  // 進口報單
    Attachments,        // 檢附文件 (container)
    IdentityProof,      // 公司證明文件及身分證明
    ProductionPlan,     // 產銷計劃
    Other,              // 其他
    OtherText,          // 其他說明
    PaymentMethod,      // 繳款方式
    Supplementary,      // 補辦檢驗
    Remarks,            // 備註
    Products,           // 產品資料 (container)
    ItemNo,             // 報單項次
    CccCode,            // CCC_Code
    ProductName,        // 品名
    Specification,      // 規格
    Model,              // 型號
    Packing,            // 內裝數量 (container)
    Quantity,           // 數量
    Unit,               // 單位
    ChangedUse,         // 變更用途
    ChangeReason,       // 變更原因
    Count
};

struct Tag {
    Big5String start;  ///< "<name>"
    Big5String end;    ///< "</name>"
};

/// The start and end tags of an element, in Big5.
const Tag& tag(Element e);

}  // namespace kva::em103
