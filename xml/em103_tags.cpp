/*
 * Turns a table of element names into Big5 start and end tags on the first request, then hands out
 * references to that one table.
 */
#include "xml/em103_tags.h"

#include <array>

namespace kva::em103 {

namespace {

// Entry i names the element whose enum value is i: KindCode is 7, so kNames[7] is "申請類別". Two
// swapped entries still compile but exchange their tags.
constexpr const char* kNames[] = {
    "異動別",
    "訊息來源別",
    "訊息發出序號",
    "提交申請日期",
    "提交申請時間",
    "受理單位",
    "進出口類別",
    "申請類別",
    "申請書號碼或流水號",
    "報驗義務人",
    "統一編號",
    "身分證字號",
    "中文名稱",
    "中文地址",
    "電話號碼",
    "負責人",
    "聯絡人",
    "電子郵件",
    "報驗代理人",
    "延展原因",
    "用途別",
    "加工後組裝成品",
    "進口報單",
    "檢附文件",
    "公司證明文件及身分證明",
    "產銷計劃",
    "其他",
    "其他說明",
    "繳款方式",
    "補辦檢驗",
    "備註",
    "產品資料",
    "報單項次",
    "CCC_Code",
    "品名",
    "規格",
    "型號",
    "內裝數量",
    "數量",
    "單位",
    "變更用途",
    "變更原因",
};

constexpr std::size_t kCount = static_cast<std::size_t>(Element::Count);
// Compares the counts only, not the order.
static_assert(std::size(kNames) == kCount, "one name per element");

std::array<Tag, kCount> makeTags() {
    std::array<Tag, kCount> tags;
    for (std::size_t i = 0; i < kCount; ++i) {
        const Big5String name = big5::literal(kNames[i]);
        tags[i].start = Big5String::ascii("<") + name + Big5String::ascii(">");
        tags[i].end = Big5String::ascii("</") + name + Big5String::ascii(">");
    }
    return tags;
}

}  // namespace

const Tag& tag(Element e) {
    // Built once, even with concurrent first calls, and kept until program exit, so callers may
    // hold the reference.
    static const std::array<Tag, kCount> tags = makeTags();
    // No range check: Element::Count would index past the end.
    return tags[static_cast<std::size_t>(e)];
}

}  // namespace kva::em103
