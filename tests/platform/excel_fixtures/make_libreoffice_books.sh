#!/usr/bin/env bash
# Writes the two pay masters LibreOffice saves as .xls that the import's tests
# read, each made by LibreOffice Calc itself from a flat OpenDocument sheet:
#   libreoffice_formulas.xls: a basic as a one-cell array formula {=E2},
#     accounts and basics looked up (VLOOKUP, INDEX of MATCH) and named
#     (defined names), every result as LibreOffice calculates and stores it;
#   libreoffice_text_as_zero.xls: accounts given as text by an array formula
#     (which LibreOffice stores as the number 0), a VLOOKUP and a defined name
#     stored as 0, as a workbook that came with 0 stored and was saved again
#     by LibreOffice without being calculated keeps them; a basic looked up.
#   libreoffice_roads.xls and libreoffice_roads_numbers.xls: every road a
#     formula takes to another cell, as LibreOffice calculates and stores
#     it, then saved again as the second book is: an array formula over
#     three cells, names of a name, of a constant and of a formula, a chain
#     of 99 references, and a lookup landing on an account not typed yet
#     (0); the first gives texts by each road, the second numbers.
#   libreoffice_exact_index.xls and libreoffice_exact_vlookup.xls: five
#     accounts looked up by paycode with an exact match, INDEX of MATCH in
#     the first, VLOOKUP in the second, the fifth account not typed yet,
#     then saved again as the second book is.
#   libreoffice_trim_key.xls, libreoffice_upper_key.xls and
#     libreoffice_text_paycode.xls: the same five accounts looked up by a key
#     the sheet works out, VLOOKUP(TRIM(A2),...) in the first, INDEX of
#     MATCH(UPPER(A2),...) in the second; in the third each paycode typed as
#     a text ("101") and the accounts keyed by numbers (101); the fifth
#     account not typed yet; then saved again as the second book is.
#   libreoffice_iferror_blank.xls: accounts typed as numbers looked up by
#     IFERROR(VLOOKUP(A2,...),""), the fifth paycode found nowhere (a blank),
#     then saved again as the second book is.
#   libreoffice_blanks_kept.xls and libreoffice_blanks_kept.xlsx: the
#     account, ESI, PAN and CPF numbers of two pay structures looked up by
#     VLOOKUP(H2*1,Acc!$A:$G,...) of a key typed as a text ("201"), where a
#     third key has none typed yet, beside formulas giving " " and "": the
#     .xls with every other text result stored as the number 0 while " "
#     and "" keep their STRING records, as a program that writes formulas
#     with their results may store them (LibreOffice, saving that book
#     again, stores all of them as 0); the .xlsx that book saved as .xlsx.
# Run it only to change the books; the tests need neither LibreOffice nor
# Python. It installs Debian's libreoffice-calc-nogui and python3-olefile
# where they are missing.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if ! command -v soffice >/dev/null || ! /usr/bin/python3 -c "import olefile" 2>/dev/null; then
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    libreoffice-calc-nogui python3-olefile
fi
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export HOME="$WORK"  # LibreOffice's profile, made afresh

# A sheet row of cells: "s:text", "n:number", "f:formula" (OpenFormula, as
# LibreOffice writes it), "a:formula" (an array formula of one cell), or "".
row() {
  printf '<table:table-row>'
  for c in "$@"; do
    case "$c" in
      s:*) printf '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' "${c#s:}" ;;
      n:*) printf '<table:table-cell office:value-type="float" office:value="%s"/>' "${c#n:}" ;;
      f:*) printf '<table:table-cell table:formula="of:%s"/>' "${c#f:}" ;;
      a:*) printf '<table:table-cell table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="1" table:formula="of:%s"/>' "${c#a:}" ;;
      a3:*) printf '<table:table-cell table:number-matrix-columns-spanned="1" table:number-matrix-rows-spanned="3" table:formula="of:%s"/>' "${c#a3:}" ;;
      *) printf '<table:table-cell/>' ;;
    esac
  done
  printf '</table:table-row>\n'
}
# A flat OpenDocument spreadsheet: its tables (each "<table:table ...>...")
# then its defined names.
document() {
  cat <<XML
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
$1
<table:named-expressions>
<table:named-range table:name="TxtName" table:base-cell-address="\$Banks.\$A\$1" table:cell-range-address="\$Banks.\$B\$3"/>
<table:named-range table:name="NumName" table:base-cell-address="\$Rates.\$A\$1" table:cell-range-address="\$Rates.\$B\$3"/>
${2:-}
</table:named-expressions>
</office:spreadsheet></office:body></office:document>
XML
}
banks="<table:table table:name=\"Banks\">
$(row s:PayCode s:Account)
$(row s:6002 's:SBI 1002')
$(row s:6003 's:SBI 1003')
$(row s:6004 's:SBI 1004')
</table:table>"
rates="<table:table table:name=\"Rates\">
$(row s:PayCode s:Basic)
$(row s:6002 n:12000)
$(row s:6003 n:9000)
$(row s:6004 n:11000)
</table:table>"

# Each pay master row: PayCode, VBASIC, VBankAcc, Account, Basis, Name; the
# names stand where a reference counted from B2 as offsets would land.
document "<table:table table:name=\"Pay_Master\">
$(row s:PayCode s:VBASIC s:VBankAcc s:Account s:Basis s:Name)
$(row s:6001 'a:=[.E2]' 's:SBI 1001' '' n:15000 s:Asha)
$(row s:6002 'f:=VLOOKUP([.A3];[$Rates.$A:.$B];2;0)' 'f:=VLOOKUP([.A3];[$Banks.$A:.$B];2;0)' '' '' s:Ravi)
$(row s:6003 'f:=NumName' 'f:=TxtName' '' '' s:Meena)
$(row s:6004 'f:=INDEX([$Rates.$B$1:.$B$9];MATCH([.A5];[$Rates.$A$1:.$A$9];0))' 'f:=INDEX([$Banks.$B:.$B];MATCH([.A5];[$Banks.$A:.$A];0))' '' '' s:Kiran)
</table:table>
$banks
$rates" > "$WORK/libreoffice_formulas.fods"

document "<table:table table:name=\"Pay_Master\">
$(row s:PayCode s:VBASIC s:VBankAcc s:Account s:Basis s:Name)
$(row s:6001 n:15000 'a:=[.D2]' 's:SBI 77' '' s:Asha)
$(row s:6002 n:12000 'f:=VLOOKUP([.A3];[$Banks.$A:.$B];2;0)' '' '' s:Ravi)
$(row s:6003 n:9000 'f:=TxtName' '' '' s:Meena)
$(row s:6004 'f:=VLOOKUP([.A5];[$Rates.$A:.$B];2;0)' '' '' '' s:Kiran)
</table:table>
$banks
$rates" > "$WORK/libreoffice_text_as_zero.fods"

# A column of 99 formulas, each the cell below, the last cell `$1`.
chain() {
  echo "<table:table table:name=\"$1\">"
  for r in $(seq 1 99); do row "f:=[.A$((r + 1))]"; done
  row "$2"
  echo "</table:table>"
}
names='<table:named-expression table:name="NameOfName" table:base-cell-address="$Banks.$A$1" table:expression="of:=TxtName"/>
<table:named-expression table:name="NumNameOfName" table:base-cell-address="$Banks.$A$1" table:expression="of:=NumName"/>
<table:named-expression table:name="ConstName" table:base-cell-address="$Banks.$A$1" table:expression="of:=&quot;CONST 1&quot;"/>
<table:named-expression table:name="ConstNum" table:base-cell-address="$Banks.$A$1" table:expression="of:=7007"/>
<table:named-expression table:name="FormulaName" table:base-cell-address="$Banks.$A$1" table:expression="of:=[$Banks.$B$2]&amp;&quot;-x&quot;"/>
<table:named-expression table:name="FormulaNum" table:base-cell-address="$Banks.$A$1" table:expression="of:=[$Rates.$B$2]*2"/>'
accounts="<table:table table:name=\"Accounts\">
$(row s:PayCode s:Account)
$(row s:7001 's:HDFC 2002')
$(row s:7002 's:SBI 77')
$(row s:7009)
</table:table>"
# libreoffice_roads_numbers.xls: the basics, numbers, by each road, each
# row's account typed but the last's, which a lookup finds not typed yet
# (0); libreoffice_roads.xls: the accounts as texts by the same roads.
document "<table:table table:name=\"Pay_Master\">
$(row s:PayCode s:VBASIC s:VBankAcc s:Name)
$(row s:7001 'a3:=[$Rates.$B$2:.$B$4]' 's:SBI 7001' s:Asha)
$(row s:7002 '' 's:SBI 7002' s:Ravi)
$(row s:7003 '' 's:SBI 7003' s:Meena)
$(row s:7004 'f:=NumNameOfName' 's:SBI 7004' s:Kiran)
$(row s:7005 'f:=ConstNum' 's:SBI 7005' s:Lata)
$(row s:7006 'f:=FormulaNum' 's:SBI 7006' s:Mohan)
$(row s:7007 'f:=[$NumChain.A1]' 's:SBI 7007' s:Nita)
$(row s:7009 n:8000 'f:=INDEX([$Accounts.$B:.$B];MATCH([.A9];[$Accounts.$A:.$A];0))' s:Om)
</table:table>
$banks
$rates
$accounts
$(chain NumChain n:4321)" "$names" > "$WORK/libreoffice_roads_numbers.fods"
document "<table:table table:name=\"Pay_Master\">
$(row s:PayCode s:VBASIC s:VBankAcc s:Name)
$(row s:7001 n:1000 'a3:=[$Accounts.$B$2:.$B$4]' s:Asha)
$(row s:7002 n:1000 '' s:Ravi)
$(row s:7003 n:1000 '' s:Meena)
$(row s:7004 n:1000 'f:=NameOfName' s:Kiran)
$(row s:7005 n:1000 'f:=ConstName' s:Lata)
$(row s:7006 n:1000 'f:=FormulaName' s:Mohan)
$(row s:7007 n:1000 'f:=[$Chain.A1]' s:Nita)
$(row s:7009 n:1000 'f:=INDEX([$Accounts.$B:.$B];MATCH([.A9];[$Accounts.$A:.$A];0))' s:Om)
</table:table>
$banks
$rates
$accounts
$(chain Chain 's:DEEP 5')" "$names" > "$WORK/libreoffice_roads.fods"

# Five pay structures whose accounts are looked up by paycode on the sheet
# Accounts, where F005's is not typed yet: `$1` names the book, `$2` gives
# each row's formula, row `r` looking up A`r`.
exact() {
  local rows="" r
  for r in 2 3 4 5 6; do
    rows+="$(row "s:F00$((r - 1))" n:1000 "f:$(printf "$2" "$r")" s:Worker$((r - 1)))"$'\n'
  done
  document "<table:table table:name=\"Pay_Master\">
$(row s:PayCode s:VBASIC s:VBankAcc s:Name)
$rows</table:table>
<table:table table:name=\"Accounts\">
$(row s:PayCode s:Account)
$(row s:F001 's:ACC 1')
$(row s:F002 's:ACC 2')
$(row s:F003 's:ACC 3')
$(row s:F004 's:ACC 4')
$(row s:F005)
</table:table>" > "$WORK/$1.fods"
}
exact libreoffice_exact_index '=INDEX([$Accounts.$B:.$B];MATCH([.A%s];[$Accounts.$A:.$A];0))'
exact libreoffice_exact_vlookup '=VLOOKUP([.A%s];[$Accounts.$A:.$B];2;0)'
exact libreoffice_trim_key '=VLOOKUP(TRIM([.A%s]);[$Accounts.$A:.$B];2;0)'
exact libreoffice_upper_key '=INDEX([$Accounts.$B:.$B];MATCH(UPPER([.A%s]);[$Accounts.$A:.$A];0))'

# Five pay structures looked up by `$3` on the sheet Accounts, whose
# rows `$4`: `$1` names the book, `$2` gives each paycode (from its row).
looked_up() {
  local rows="" r
  for r in 2 3 4 5 6; do
    rows+="$(row "s:$(printf "$2" "$((r - 1))")" n:1000 "f:$(printf "$3" "$r")" s:Worker$((r - 1)))"$'\n'
  done
  document "<table:table table:name=\"Pay_Master\">
$(row s:PayCode s:VBASIC s:VBankAcc s:Name)
$rows</table:table>
<table:table table:name=\"Accounts\">
$(row s:PayCode s:Account)
$4
</table:table>" > "$WORK/$1.fods"
}
looked_up libreoffice_text_paycode '10%s' '=VLOOKUP([.A%s];[$Accounts.$A:.$B];2;0)' \
  "$(row n:101 's:ACC 1')$(row n:102 's:ACC 2')$(row n:103 's:ACC 3')$(row n:104 's:ACC 4')$(row n:105)"
looked_up libreoffice_iferror_blank 'G00%s' '=IFERROR(VLOOKUP([.A%s];[$Accounts.$A:.$B];2;0);&quot;&quot;)' \
  "$(row s:G001 n:5001)$(row s:G002 n:5002)$(row s:G003 n:5003)$(row s:G004 n:5004)"

mkdir -p "$WORK/first" "$WORK/again"
soffice --headless --convert-to xls --outdir "$WORK/first" \
  "$WORK/libreoffice_formulas.fods" "$WORK/libreoffice_text_as_zero.fods" "$WORK/libreoffice_roads.fods" \
  "$WORK/libreoffice_roads_numbers.fods" "$WORK/libreoffice_exact_index.fods" \
  "$WORK/libreoffice_exact_vlookup.fods" "$WORK/libreoffice_trim_key.fods" "$WORK/libreoffice_upper_key.fods" \
  "$WORK/libreoffice_text_paycode.fods" "$WORK/libreoffice_iferror_blank.fods" >/dev/null
cp "$WORK/first/libreoffice_formulas.xls" "$HERE/"

# The second and third books with every text result stored as the number 0
# and no STRING record after it (its record becomes one no reader keeps),
# then opened and saved again by LibreOffice, which keeps what is stored.
for book in libreoffice_text_as_zero libreoffice_roads libreoffice_roads_numbers libreoffice_exact_index \
  libreoffice_exact_vlookup libreoffice_trim_key libreoffice_upper_key libreoffice_text_paycode \
  libreoffice_iferror_blank; do
/usr/bin/python3 - "$WORK/first/$book.xls" <<'PY'
import struct, sys
import olefile
ole = olefile.OleFileIO(sys.argv[1], write_mode=True)
s = bytearray(ole.openstream("Workbook").read())
at, text = 0, False
while at + 4 <= len(s):
    kind, size = struct.unpack_from("<HH", s, at)
    if kind == 0x0207 and text:
        struct.pack_into("<H", s, at, 0x0051)
    text = kind == 0x0006 and s[at + 16:at + 18] == b"\xff\xff" and s[at + 10] == 0
    if text:
        s[at + 10:at + 18] = struct.pack("<d", 0.0)
    at += 4 + size
ole.write_stream("Workbook", bytes(s))
ole.close()
PY
soffice --headless --convert-to xls --outdir "$WORK/again" "$WORK/first/$book.xls" >/dev/null
cp "$WORK/again/$book.xls" "$HERE/"
done

# Pay structures whose identifiers are looked up by a key the sheet works
# out with arithmetic on a text, and two formulas whose results are blank:
# " " in I and "" in J.
blanks_row() {
  local r="$1" key="$2"
  row "s:P$key" n:1000 "f:=VLOOKUP([.H$r]*1;[\$Acc.\$A:.\$G];2;0)" "f:=VLOOKUP([.H$r]*1;[\$Acc.\$A:.\$G];3;0)" \
    "f:=VLOOKUP([.H$r]*1;[\$Acc.\$A:.\$G];4;0)" "f:=VLOOKUP([.H$r]*1;[\$Acc.\$A:.\$G];5;0)" "s:Worker$key" \
    "s:$key" 'f:=&quot; &quot;' 'f:=&quot;&quot;'
}
document "<table:table table:name=\"Pay_Master\">
$(row s:PayCode s:VBASIC s:VBankAcc s:VESI_NO s:VPAN_NO s:VCPF_NO s:Name s:Key s:Space s:Empty)
$(blanks_row 2 201)
$(blanks_row 3 202)
</table:table>
<table:table table:name=\"Acc\">
$(row s:Key s:Account s:ESI s:PAN s:CPF)
$(row n:201 's:ACC 201' 's:ESI 201' s:PAN00201 's:CPF 201')
$(row n:202 's:ACC 202' 's:ESI 202' s:PAN00202 's:CPF 202')
$(row n:203)
</table:table>" > "$WORK/libreoffice_blanks_kept.fods"
mkdir -p "$WORK/blanks"
soffice --headless --convert-to xls --outdir "$WORK/blanks" "$WORK/libreoffice_blanks_kept.fods" >/dev/null
# Each text result that shows something stored as 0, its STRING record
# becoming one no reader keeps; a blank one (empty, or spaces) kept.
/usr/bin/python3 - "$WORK/blanks/libreoffice_blanks_kept.xls" <<'PY'
import struct, sys
import olefile
ole = olefile.OleFileIO(sys.argv[1], write_mode=True)
s = bytearray(ole.openstream("Workbook").read())
at, formula = 0, None
while at + 4 <= len(s):
    kind, size = struct.unpack_from("<HH", s, at)
    if formula is not None and kind == 0x0207:
        count, flags = struct.unpack_from("<HB", s, at + 4)
        chars = s[at + 7:at + 7 + count * (2 if flags & 1 else 1)]
        text = chars.decode("utf-16-le" if flags & 1 else "latin-1")
        if text.strip(" "):
            struct.pack_into("<H", s, at, 0x0051)
            s[formula + 10:formula + 18] = struct.pack("<d", 0.0)
    if kind not in (0x04BC, 0x0221, 0x0236):
        formula = at if kind == 0x0006 and s[at + 16:at + 18] == b"\xff\xff" and s[at + 10] == 0 else None
    at += 4 + size
ole.write_stream("Workbook", bytes(s))
ole.close()
PY
cp "$WORK/blanks/libreoffice_blanks_kept.xls" "$HERE/"
soffice --headless --convert-to xlsx --outdir "$WORK/blanks" "$WORK/blanks/libreoffice_blanks_kept.xls" >/dev/null
cp "$WORK/blanks/libreoffice_blanks_kept.xlsx" "$HERE/"
