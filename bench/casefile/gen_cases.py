#!/usr/bin/env python3
"""Writes a deterministic set of case files of every kind into a folder.

The files vary every header field (Chinese text, empty values, values longer
than their box, bytes that are no Big5, numbers at the edges), the product rows
(none, one, many, empty cells, cells that are too long or not numbers), the
line breaks (CR LF, LF, CR, LF CR, none at the end) and include files the load
refuses (no separator, a separator in the wrong place, an Extension line count
that is no number). Usage: gen_cases.py OUTDIR [COUNT]
"""

import os
import random
import sys

NAMES = ["測試貿易股份有限公司", "成功李大同", "王小明", "陳美麗", "高雄港務股份有限公司", "許功蓋",
         "台灣電子科技有限公司", "ＡＢＣ商行", "", "A", "鄭" * 40, "Acme Trading Co., Ltd."]
ADDRESSES = ["台北市中正區重慶南路一段122號", "新北市板橋區文化路一段1號", "高雄市前鎮區中山二路5號", "",
             "臺中市西屯區台灣大道三段99號十二樓之一" * 3, "1F, No. 5, Lane 3"]
PHONES = ["02-23456789", "0912345678", "", "07-3456789#123", "1" * 30]
PEOPLE = ["王小明", "李大同", "陳美麗", "", "張三豐" * 8, "Smith"]
PRODUCTS = ["筆記型電腦", "螺絲", "螺帽", "電源供應器", "", "玩具車" * 20, "LED燈泡", "許功蓋型錄"]
UNITS = ["台", "個", "PCS", "", "組", "件件件件件件"]
REASONS = ["因船期延誤無法如期出口", "申請延展三個月", "原料短缺，工廠停工", "",
           "客戶要求延後交貨日期以配合其生產排程" * 2, "short reason", "第一行\r\n第二行\r\n第三行"]
DOCS = ["AB/12/345/6789/12345", "DOC-0001", "", "XX" * 20]
NOTICES = ["CIAB101234567", "CICD201578901", "CIEF301357913", "", "CI1", "ZZZZ9999999999999"]
IDS = ["12345678", "87654321", "A123456789", "", "B22222222X", "1234567"]
DECLS = ["AB12345CD6789012", "AA11", "", "ab12 34", "ZZZZZZZZZZZZZZZZZZZZ"]
NUMBERS = ["10", "100", "50.5", "0", "-3", "1e5", "abc", "", "99999999999", "3.14159", "１２"]
CCC = ["8471300000", "001", "", "12345678901234", "ABC"]
ODD_BYTES = [b"\x80", b"\xff\xfe", b"\xa4", b"AB\xc2\x80C", b"\xa4\x40\xa4"]


def big5(text):
    return text.encode("cp950", errors="replace")


class Case:
    def __init__(self, rng):
        self.rng = rng

    def pick(self, values):
        value = self.rng.choice(values)
        if isinstance(value, str):
            value = big5(value)
        # Now and then a value carries bytes that are no Big5.
        if self.rng.random() < 0.04:
            value += self.rng.choice(ODD_BYTES)
        return value

    def code(self):
        return self.rng.choice([b"1", b"2", b"1", b"2", b"", b"3", b"x"])

    def flag(self):
        return self.rng.choice([b"0", b"1", b"0", b"0", b"", b"2"])

    def cells(self, count):
        row = []
        for col in range(count):
            kind = self.rng.random()
            if kind < 0.15:
                row.append(b"")
            elif col == 0 or kind < 0.4:
                row.append(self.pick(NUMBERS))
            elif col == 1:
                row.append(self.pick(CCC))
            else:
                row.append(self.pick(PRODUCTS + UNITS + DOCS))
        return row

    def product_lines(self, count):
        rows = self.rng.choice([0, 1, 1, 2, 3, 5, 12, 40])
        lines = []
        for _ in range(rows):
            row = self.cells(count)
            line = b"".join((c if c else b"***") + b"#&" for c in row)
            if self.rng.random() < 0.05:
                line = line[:-2]  # a missing last cell end
            if self.rng.random() < 0.03:
                line = b""
            lines.append(line)
        return lines

    def notice(self):
        return self.pick(NOTICES)

    def exemption(self):
        usage = self.rng.randint(0, 7)
        flags = [b"1" if usage == u else b"0" for u in range(1, 7)]
        if self.rng.random() < 0.1:
            flags[self.rng.randrange(6)] = b"1"
        h = [self.pick(NAMES), self.code(), self.pick(IDS), self.pick(ADDRESSES), self.pick(PHONES),
             self.pick(DECLS)] + flags
        h += [self.pick(PRODUCTS), self.pick(PEOPLE), self.code(), str(usage).encode(),
              self.flag(), self.flag(), self.flag(), self.flag(), self.pick(PRODUCTS + DOCS)]
        return h, self.product_lines(7)

    def writeoff(self):
        h = [self.pick(NAMES), self.notice(), self.code(), self.pick(IDS), self.code(), self.pick(DOCS),
             self.pick(ADDRESSES), self.pick(PHONES), self.pick(DECLS), self.pick(PEOPLE)]
        return h, self.product_lines(7)

    def extension(self):
        h = [self.pick(NAMES), self.notice(), self.code(), self.pick(IDS), self.pick(ADDRESSES),
             self.pick(PHONES), self.pick(DECLS), self.pick(PEOPLE)]
        reason = [self.pick(REASONS) for _ in range(self.rng.choice([0, 1, 1, 2, 3, 7, 12]))]
        count = len(reason) + 1
        r = self.rng.random()
        if r < 0.05:
            count = self.rng.choice([b"abc", b"", b"0", b"-2", b" 3", b"+2", b"99999999999"])
        elif r < 0.1:
            count = str(count + self.rng.choice([-1, 1])).encode()
        else:
            count = str(count).encode()
        return h + [count] + reason, self.product_lines(6)

    def usechange(self):
        h = [self.pick(NAMES), self.notice(), self.code(), self.pick(IDS), self.flag(),
             self.pick(ADDRESSES), self.pick(PHONES), self.pick(DECLS), self.pick(PEOPLE)]
        return h, self.product_lines(6)


KINDS = [("KVA", Case.exemption), ("KVW", Case.writeoff), ("KVE", Case.extension), ("KVU", Case.usechange)]


def file_bytes(rng, header, products):
    lines = header + [b"#Detail_Record#"] + products
    r = rng.random()
    if r < 0.03:
        lines.remove(b"#Detail_Record#")  # no separator at all
    elif r < 0.06 and len(header) > 1:
        lines.insert(rng.randrange(len(header)), b"")  # the separator one line late
    breaks = rng.choice([b"\r\n"] * 12 + [b"\n", b"\r", b"\n\r"])
    data = b"".join(line + breaks for line in lines)
    if rng.random() < 0.05:
        data = data[: -len(breaks)]  # the last line without a break
    return data


def main():
    out = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 320
    os.makedirs(out, exist_ok=True)
    rng = random.Random(20260101)
    for i in range(count):
        ext, make = KINDS[i % len(KINDS)]
        header, products = make(Case(rng))
        name = "case%03d.%s" % (i, ext if rng.random() > 0.1 else ext.lower())
        with open(os.path.join(out, name), "wb") as f:
            f.write(file_bytes(rng, header, products))


if __name__ == "__main__":
    main()
