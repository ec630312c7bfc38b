#!/usr/bin/env bash
# Writes the case file fixtures byte for byte: Big5 text given as hex, every
# line ended by CR LF, no byte order mark. Run from this folder; the files are
# committed, this script documents how they were made.
set -euo pipefail
cd "$(dirname "$0")"

# One file line: the argument's escapes expanded, then CR LF.
l() { printf '%b\r\n' "$1"; }

NAME='\xB4\xFA\xB8\xD5\xB6\x54\xA9\xF6\xAA\xD1\xA5\xF7\xA6\xB3\xAD\xAD\xA4\xBD\xA5\x71'   # 測試貿易股份有限公司
ADDR='\xA5\x78\xA5\x5F\xA5\xAB\xA4\xA4\xA5\xBF\xB0\xCF\xAD\xAB\xBC\x79\xAB\x6E\xB8\xF4\xA4\x40\xAC\x71\x31\x32\x32\xB8\xB9'  # 台北市中正區重慶南路一段122號
NB='\xB5\xA7\xB0\x4F\xAB\xAC\xB9\x71\xB8\xA3'      # 筆記型電腦
WANG='\xA4\xFD\xA4\x70\xA9\xFA'                    # 王小明
CATALOG='\xAB\xAC\xBF\xFD'                         # 型錄
INCH='\x31\x35\xA6\x54'                            # 15吋
SET='\xA5\x78'                                     # 台
SCREW='\xC1\xB3\xB5\xB7'                           # 螺絲
NUT='\xC1\xB3\xB4\x55'                             # 螺帽
LI='\xA7\xF5\xA4\x6A\xA6\x50'                      # 李大同
ADDR2='\xB7\x73\xA5\x5F\xA5\xAB\xAA\x4F\xBE\xF4\xB0\xCF\xA4\xE5\xA4\xC6\xB8\xF4\xA4\x40\xAC\x71\x31\xB8\xB9'  # 新北市板橋區文化路一段1號
SUCCESS='\xA6\xA8\xA5\x5C'                         # 成功 (trail byte 0x5C, a backslash in ASCII)
REASON1='\xA6\x5D\xB2\xEE\xB4\xC1\xA9\xB5\xBB\x7E\xB5\x4C\xAA\x6B\xA6\x70\xB4\xC1\xA5\x58\xA4\x66'  # 因船期延誤無法如期出口
REASON2='\xA5\xD3\xBD\xD0\xA9\xB5\xAE\x69\xA4\x54\xAD\xD3\xA4\xEB'  # 申請延展三個月
OWNUSE='\xA6\xDB\xA5\xCE'                          # 自用
CHANGE='\xAD\xEC\xA5\xD3\xBD\xD0\xA5\xCE\xB3\x7E\xC5\xDC\xA7\xF3'  # 原申請用途變更
CHEN='\xB3\xAF\xAC\xFC\xC4\x52'                    # 陳美麗
ADDR3='\xB0\xAA\xB6\xAF\xA5\xAB\xAB\x65\xC2\xED\xB0\xCF\xA4\xA4\xA4\x73\xA4\x47\xB8\xF4\x35\xB8\xB9'  # 高雄市前鎮區中山二路5號

# Exemption: usage 4 with its assembled product, import origin, three attachments.
{
  l "$NAME"; l 1; l 12345678; l "$ADDR"; l 02-23456789; l AB12345CD6789012
  l 0; l 0; l 0; l 1; l 0; l 0
  l "$NB"; l "$WANG"; l 1; l 4
  l 1; l 1; l 0; l 1; l "$CATALOG"
  l '#Detail_Record#'
  l "1#&8471300000#&$NB#&$INCH#&NB-100#&10#&$SET#&"
} > exemption.KVA

# Write-off: personal ID, two product lines, an empty cell in each.
{
  l "$SUCCESS$LI"; l CIAB101234567; l 2; l A123456789; l 1; l ''; l "$ADDR2"; l 0912345678; l ''; l "$LI"
  l '#Detail_Record#'
  l "1#&001#&$SCREW#&AB/12/345/6789/12345#&***#&100#&1#&"
  l "2#&002#&$NUT#&***#&DOC-0001#&50.5#&2#&"
} > writeoff.KVW

# Extension: a reason of two lines (line 9 is 3), six cells a product line.
{
  l "$NAME"; l CICD201578901; l 1; l 87654321; l "$ADDR"; l 02-23456789; l AA11; l "$WANG"
  l 3; l "$REASON1"; l "$REASON2"
  l '#Detail_Record#'
  l "1#&001#&$SCREW#&AB/12/345/6789/12345#&***#&100#&"
} > extension.KVE

# Change of use: application for a change of use (line 5 is 2).
{
  l "$CHEN"; l CIEF301357913; l 1; l 24681357; l 2; l "$ADDR3"; l 07-3456789; l ''; l "$CHEN"
  l '#Detail_Record#'
  l "1#&001#&$SCREW#&10#&$OWNUSE#&$CHANGE#&"
} > usechange.KVU

# Bytes that are not Big5 characters (0x80, 0xFF, a lead byte without its
# trail) in header values and cells: a load and a save must keep them.
{
  l 'AB\x80C\xFFD\xA4'; l 1; l 11223344; l "$ADDR\xFF"; l 02-1; l ''
  l 0; l 1; l 0; l 0; l 0; l 0
  l ''; l 'X\x80'; l 2; l 2
  l 0; l 0; l 0; l 0; l ''
  l '#Detail_Record#'
  l '1#&\xA4#&\x80\x80#&***#&***#&***#&\xFF#&'
} > invalid_bytes.KVA
