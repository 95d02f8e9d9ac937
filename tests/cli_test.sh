#!/usr/bin/env bash
# Runs the real program from the command line, without a display: exit statuses, messages, the
# sheet as text, JSON and PDF, and batch files in both encodings.
# Usage: cli_test.sh BINARY SOURCE_DIR OUTPUT_DIR
set -uo pipefail
binary=$1
data=$2/tests/data
out=$3
rm -rf "$out" && mkdir -p "$out"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
export LC_ALL=C.UTF-8
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect STATUS NAME ARGS...: runs the program, keeps stdout and stderr in $out/NAME.out and .err.
expect() {
    local status=$1 name=$2
    shift 2
    "$binary" "$@" >"$out/$name.out" 2>"$out/$name.err"
    local actual=$?
    [ "$actual" -eq "$status" ] || fail "$name: exit status $actual, expected $status ($(head -c 300 "$out/$name.err"))"
}

contains() {  # contains FILE TEXT
    grep -qF -- "$2" "$1" || fail "$1 lacks: $2"
}

expect 0 help --help
contains "$out/help.out" "--batch <FILE>"
contains "$out/help.out" "--no-groundwater"
# The classes and defaults as the engine has them.
contains "$out/help.out" "公共食堂、影剧院、体育场、其它公共场所(按座位记)"
contains "$out/help.out" "住宅、集体宿舍、招待所、旅馆（默认）"
contains "$out/help.out" "设计总人数（默认 150；2000 及以上不予计算）"
contains "$out/help.out" "清掏周期，天（默认 180）"
expect 0 version --version
contains "$out/version.out" "tarnvik 1.0.0"

expect 2 unknown --sheet --colour red
contains "$out/unknown.err" "未知选项"
expect 2 bad-class --sheet --class 5
contains "$out/bad-class.err" "class：无效的值“5”"
expect 2 bad-format --sheet --format xml
expect 2 neither --format json
expect 2 both --sheet --batch "$data/batch-utf8-bom.csv"
expect 2 batch-with-building-option --batch "$data/batch-utf8-bom.csv" --total 100

expect 0 sheet --sheet
contains "$out/sheet.out" "V = 10.5 + 6.35040000000001 = 16.8504m3"
contains "$out/sheet.out" "化粪池的型号为:Z7-20SQF"
expect 0 sheet-json --sheet --format json --class 3 --hours 24 --structure concrete-low --no-groundwater
contains "$out/sheet-json.out" '"volume":"15.629"'
contains "$out/sheet-json.out" '"modelCode":"6-16A01"'
contains "$out/sheet-json.out" '"atlas":"03S702"'

# A notice: its text on stderr, exit 1; in JSON the object names it too.
expect 1 notice --sheet --quota abc --format json
contains "$out/notice.err" "请输入有效的“污水定额”"
contains "$out/notice.out" '{"notice":"请输入有效的“污水定额”","field":"Text1"}'
# The users derived by the class, and 2000 persons refused as when the class is chosen.
expect 0 derived --sheet --class 4 --total 1999 --format json
contains "$out/derived.out" '"volume":"32.08","nominal":"40"'
expect 1 refused --sheet --total 2000 --users 10 --format json
contains "$out/refused.err" "请输入真实的设计总人数"
contains "$out/refused.out" '"field":"Text2"'

# A failed write to the standard output is a failure, not a success.
for args in "--sheet" "--sheet --format json" "--help" "--batch $data/batch-utf8-bom.csv"; do
    # shellcheck disable=SC2086
    "$binary" $args >/dev/full 2>"$out/full.err"
    status=$?
    [ "$status" -eq 1 ] || fail "$args >/dev/full: exit status $status, expected 1"
    contains "$out/full.err" "无法写入标准输出"
done

# The PDF: its text holds the sheet's lines, in characters that can be searched.
expect 0 pdf --sheet --pdf "$out/sheet.pdf"
if pdftotext "$out/sheet.pdf" "$out/sheet-pdf.txt"; then
    for line in "化粪池有效容积计算书" "污水定额 q" "200L/人*d" "污泥部分 Vn" \
        "Vn = 105×0.7×180×(1-0.95)×0.8×1.2/(1-0.9)/1000 = 6.35040000000001m3" \
        "化粪池的型号为:Z7-20SQF" "宽(B3):3.48m"; do
        contains "$out/sheet-pdf.txt" "$line"
    done
    pdfinfo "$out/sheet.pdf" | grep -q "Creator: *tarnvik 1.0.0" || fail "the PDF does not carry the version"
    pdfinfo "$out/sheet.pdf" | grep -q "A4" || fail "the PDF is not A4"
    pdftoppm -r 100 -f 1 -l 1 -png "$out/sheet.pdf" "$out/sheet-page"
else
    fail "pdftotext could not read the PDF"
fi
expect 1 pdf-unwritable --sheet --pdf "$out/help.out/sheet.pdf"
contains "$out/pdf-unwritable.err" "无法写入文件"

# The same buildings from a GB18030 file and a UTF-8 file with a byte order mark.
expect 0 gb18030 --batch "$data/batch-gb18030.csv" --output "$out/gb18030.csv"
expect 0 utf8-bom --batch "$data/batch-utf8-bom.csv" --output "$out/utf8-bom.csv"
cmp -s "$out/gb18030.csv" "$out/utf8-bom.csv" || fail "the two encodings give different results"
contains "$out/utf8-bom.csv" "2,一号楼,24.072,8,25,Z8-25SQF,02S701"
head -c 3 "$out/utf8-bom.csv" | cmp -s - <(printf '\xEF\xBB\xBF') || fail "the output has no byte order mark"

# A bad row among good ones: reported with its line, the others computed, exit 1.
expect 1 bad-row --batch "$data/batch-bad-row.csv" --format json
contains "$out/bad-row.err" "第3行：structure：无效的值“steel”"
contains "$out/bad-row.out" '"row":3,"error":"structure：无效的值“steel”'
contains "$out/bad-row.out" '"label":"C","row":4,"volume":"16.85"'

# An output that cannot be written: nothing is left behind (a path under a regular file cannot
# be created, even by root).
expect 1 unwritable --batch "$data/batch-utf8-bom.csv" --output "$out/help.out/result.csv"
contains "$out/unwritable.err" "无法写入文件"
[ ! -e "$out/help.out/result.csv" ] || fail "a file was left behind"
# Opened, then the writing fails: a full device (written in place, never replaced by a file), and
# a file size limit that stops the temporary file half way; no file is left behind.
limited() {  # limited NAME ARGS...: runs the program with files limited to 1 KiB
    local name=$1
    shift
    (trap '' XFSZ && ulimit -f 1 && exec "$binary" "$@") >"$out/$name.out" 2>"$out/$name.err"
    local actual=$?
    [ "$actual" -eq 1 ] || fail "$name: exit status $actual, expected 1"
    contains "$out/$name.err" "无法写入文件"
}
{
    echo "label,total"
    for i in $(seq 1 100); do echo "building $i,$((i * 10))"; done
} >"$out/many.csv"
mkdir "$out/limited"
limited limited-batch --batch "$out/many.csv" --output "$out/limited/result.csv"
limited limited-pdf --sheet --pdf "$out/limited/sheet.pdf"
[ -z "$(ls -A "$out/limited")" ] || fail "a failed write left behind: $(ls -A "$out/limited")"
for args in "--batch $out/many.csv --output /dev/full" "--sheet --pdf /dev/full"; do
    # shellcheck disable=SC2086
    "$binary" $args >/dev/null 2>"$out/device.err"
    status=$?
    [ "$status" -eq 1 ] || fail "$args: exit status $status, expected 1"
    contains "$out/device.err" "无法写入文件“/dev/full”"
    [ -c /dev/full ] || fail "$args replaced the device /dev/full"
done
# A read-only folder, where the permissions hold (not for root).
if [ "$(id -u)" -ne 0 ]; then
    mkdir "$out/read-only" && chmod 555 "$out/read-only"
    expect 1 read-only --batch "$out/many.csv" --output "$out/read-only/result.csv"
    contains "$out/read-only.err" "无法写入文件"
    [ -z "$(ls -A "$out/read-only")" ] || fail "a file was left in the read-only folder"
fi
# A refused header writes no output file at all.
printf 'label,colour\nA,red\n' >"$out/bad-header.csv"
expect 1 bad-header --batch "$out/bad-header.csv" --output "$out/bad-header-result.csv"
contains "$out/bad-header.err" "第1行：未知的列名：colour"
[ ! -e "$out/bad-header-result.csv" ] || fail "a refused header left an output file"
expect 1 missing-input --batch "$out/no-such-file.csv"

if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed"
    exit 1
fi
echo "All command-line checks passed"
