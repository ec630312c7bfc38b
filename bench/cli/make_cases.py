#!/usr/bin/env python3
"""Case files for the command timings, written in code page 950 with CRLF lines.

    make_cases.py DIR COUNT      COUNT small case files of the four kinds (DIR/caseNNNNN.KV?)
    make_cases.py --big FILE N   one Exemption case of N product lines, and FILE.txt: the
                                 same lines in UTF-8 for the minimal PDF writer
    make_cases.py --limits FILE N   the same with every cell of every line at its limit
                                 (the largest case a file holds at N = 9,999: 2.68 MB)
    make_cases.py --limits-distinct FILE N   the same, each line's item number and
                                 name its own (no two lines alike)
"""
import os
import sys

NAMES = ["測試貿易股份有限公司", "成功實業有限公司", "陳美麗", "大同電子股份有限公司"]


def crlf(lines):
    return "".join(line + "\r\n" for line in lines)


def exemption_head(name, i):
    return [name, "1", "%08d" % i, "台北市中正區重慶南路一段122號", "02-23456789", "AB12345CD6789012",
            "0", "1", "0", "0", "0", "0", "", "王小明", "1", "2", "1", "1", "0", "0", ""]


def exemption_line(r):
    return "%d#&8471300000#&筆記型電腦#&15吋#&NB-%d#&10#&台#&" % (r % 99999 + 1, r)


def small(work, count):
    for i in range(count):
        kind = i % 4
        name = NAMES[i % len(NAMES)]
        rows = 1 + i % 12
        if kind == 0:
            head = exemption_head(name, i)
            prods = [exemption_line(r) for r in range(rows)]
            ext = "KVA"
        elif kind == 1:
            head = [name, "CIAB101234567", "1", "%08d" % i, "1", "", "新北市板橋區文化路一段1號", "0912345678", "", "李大同"]
            prods = ["%d#&%03d#&螺絲#&AB/12/345/6789/12345#&***#&100#&1#&" % (r + 1, r) for r in range(rows)]
            ext = "KVW"
        elif kind == 2:
            head = [name, "CICD201578901", "1", "%08d" % i, "台北市中正區", "02-23456789", "AA11", "王小明",
                    "3", "因船期延誤無法如期出口", "申請延展三個月"]
            prods = ["%d#&%03d#&螺絲#&AB/12/345/6789/12345#&***#&100#&" % (r + 1, r) for r in range(rows)]
            ext = "KVE"
        else:
            head = [name, "CIEF301357913", "1", "%08d" % i, "2", "高雄市前鎮區中山二路5號", "07-3456789", "", "陳美麗"]
            prods = ["%d#&%03d#&螺絲#&10#&自用#&原申請用途變更#&" % (r + 1, r) for r in range(rows)]
            ext = "KVU"
        with open(os.path.join(work, "case%05d.%s" % (i, ext)), "wb") as f:
            f.write(crlf(head + ["#Detail_Record#"] + prods).encode("cp950"))


def big(path, lines):
    prods = [exemption_line(r) for r in range(lines)]
    with open(path, "wb") as f:
        f.write(crlf(exemption_head(NAMES[0], 1) + ["#Detail_Record#"] + prods).encode("cp950"))
    with open(path + ".txt", "wb") as f:
        f.write(crlf(prods).encode("utf-8"))


DIGITS = "零一二三四五六七八九"


def limits_line(r, distinct):
    item = "%05d" % (r % 99999 + 1) if distinct else "12345"
    name = "品" * 60
    if distinct:
        name = "品" * 56 + "".join(DIGITS[int(d)] for d in "%04d" % (r % 10000))
    return "#&".join([item, "8" * 12, name, "S" * 50, "M" * 50, "1" * 12, "PCS"]) + "#&"


def limits(path, lines, distinct):
    prods = [limits_line(r, distinct) for r in range(lines)]
    with open(path, "wb") as f:
        f.write(crlf(exemption_head(NAMES[0], 1) + ["#Detail_Record#"] + prods).encode("cp950"))
    with open(path + ".txt", "wb") as f:
        f.write(crlf(prods).encode("utf-8"))


if __name__ == "__main__":
    if sys.argv[1] == "--big":
        big(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] in ("--limits", "--limits-distinct"):
        limits(sys.argv[2], int(sys.argv[3]), sys.argv[1] == "--limits-distinct")
    else:
        small(sys.argv[1], int(sys.argv[2]))
