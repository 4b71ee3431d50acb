#!/usr/bin/env bash
# Writes pay_master.xls, the binary workbook the Excel reader's tests read.
# Its rows match the .xlsx the tests write themselves (see excel_test.cpp).
# Run it only to change the fixture; the tests need no Python. Debian's own
# Python runs it, which is where python3-xlwt installs.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
if ! /usr/bin/python3 -c "import xlwt" 2>/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends python3-xlwt
fi
/usr/bin/python3 - "$HERE/pay_master.xls" <<'PY'
import sys
import xlwt

book = xlwt.Workbook(encoding="utf-8")
# A first sheet of another name, so the reader must find its sheet by name.
other = book.add_sheet("Notes")
other.write(0, 0, "not read")

sheet = book.add_sheet("Pay_Master")
rows = [
    ["PayCode", "VBASIC", "VBankAcc", "Name"],
    [1001, 12500.5, "00123", "Asha"],
    [],                                    # a row left empty
    ["E002", 9000, None, "Ravi, Kumar"],   # a gap in the third column
    ["E003", 0.1, "  ", "Ñandu"],
]
for r, row in enumerate(rows):
    for c, value in enumerate(row):
        if value is not None:
            sheet.write(r, c, value)
book.save(sys.argv[1])
PY
