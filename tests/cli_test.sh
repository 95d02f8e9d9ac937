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
case_number=0
printf 'label,colour\nA,red\n' >"$out/bad-header.csv"
printf '{"format":"tarnvik-calculation","version":2,"inputs":{}}' >"$out/future.tarnvik"
# Files with a total as someone may have typed or written it.
for total in abc 12abc 1,200 ''; do
    printf '{"format":"tarnvik-calculation","version":1,"inputs":{"total":"%s"}}' "$total" \
        >"$out/total-${total:-empty}.tarnvik"
done

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect STATUS NAME ARGS...: runs the program, keeps stdout and stderr in $out/NAME.out and .err.
expect() {
    local status=$1 name=$2
    shift 2
    "$binary" "$@" </dev/null >"$out/$name.out" 2>"$out/$name.err"
    local actual=$?
    [ "$actual" -eq "$status" ] || fail "$name: exit status $actual, expected $status ($(head -c 300 "$out/$name.err"))"
}

contains() {  # contains FILE TEXT
    grep -qF -- "$2" "$1" || fail "$1 lacks: $2"
}

# Exit statuses and messages: STATUS|STREAM|TEXT|ARGUMENTS. The arguments are split as the shell
# splits them, with $data and $out expanded; in TEXT, $out is.
while IFS='|' read -r status stream text arguments; do
    [ -z "$status" ] && continue
    eval "set -- $arguments"
    name=case-$((++case_number))
    expect "$status" "$name" "$@"
    contains "$out/$name.$stream" "${text//\$out/$out}"
done <<'TABLE'
0|out|用法：tarnvik [选项]|--help
0|out|--batch 文件|--help
0|out|设计总人数（默认 150；2000 及以上不予计算）|--help
0|out|结构：brick 砖砌；concrete-high 混凝土高孔位；concrete-low 混凝土低孔位（默认 brick）|--help
0|out|tarnvik --batch 小区.csv --output 结果.csv|--help
0|out|退出状态：0 全部算出|-h
0|out|化粪池结构：brick 砖砌|--help-all
0|out|row,label,class,total,quota,users,hours,days|--help-all
0|out|tarnvik 1.0.0|--version
2|err|未知的选项：--colour|--sheet --colour red
2|err|未知的选项：--toal，是否应为 --total？|--sheet --toal 5
2|err|多余的参数：extra-arg|--sheet extra-arg
2|err|多余的参数：estate.csv（计算建筑列表请用 --batch estate.csv）|--sheet estate.csv
2|err|多余的参数：小区.XLSX（计算建筑列表请用 --batch 小区.XLSX）|小区.XLSX
2|err|缺少选项的值：--total|--sheet --total
2|err|不接受值的选项：--sheet|--sheet=yes
2|err|--total：无效的值“abc”，应为一个数|--sheet --total abc
2|err|--total：无效的值“0x10”|--sheet --total 0x10
2|err|--total：无效的值“12abc”|--sheet --total=12abc
2|err|--quota：“1234”过长，输入框最多3个字符|--sheet --quota 1234
2|err|--class：无效的值“5”，可选：1、2、3、4|--sheet --class 5
2|err|--structure：无效的值“steel”，可选：brick、concrete-high、concrete-low|--sheet --structure steel
2|err|--format：无效的值“xml”，可选：text、json|--sheet --format xml
2|err|--lang：无效的值“fr”，可选：zh、en|--batch - --lang fr
2|err|选项冲突：请给出 --sheet 或 --batch|--format json
2|err|选项冲突：--sheet 与 --batch 只能给出其一|--sheet --batch $data/batch-utf8-bom.csv
2|err|选项冲突：--total 不能与 --batch 同用|--batch $data/batch-utf8-bom.csv --total 100
2|err|选项冲突：--output 仅用于 --batch|--sheet --output result.csv
0|out|V = 10.500 + 6.350 = 16.850m³|--sheet
0|out|工程名称：滨江花园|--sheet --project 滨江花园 --building 3号楼 --designer 张工
0|out|设计：张工|--sheet --project 滨江花园 --building 3号楼 --designer 张工
2|err|选项冲突：工程信息选项（--project 等）仅用于计算书|--batch $data/batch-utf8-bom.csv --project 滨江花园
0|out|型号：Z7-20SQF|--sheet
0|out|"total":800,"quota":200,"users":560|--sheet --total ８００ --format json
0|out|"total":1200,"quota":200,"users":1200|--sheet --class 1 --total 1,200 --format json
0|out|"volume":15.629|--sheet --format json --class 3 --hours 24 --structure concrete-low --no-groundwater
0|out|"modelCode":"6-16A01","atlas":"03S702"|--sheet --format json --class 3 --hours 24 --structure concrete-low --groundwater no
0|out|"structure":"concrete-high"|--sheet --structure 混凝土高孔位 --format json
0|out|"volume":32.08,"sewageTerm"|--sheet --class 4 --total 1999 --format json
1|err|请输入有效的“污水定额”|--sheet --quota -5
1|out|"code":"quota-invalid","message":"请输入有效的“污水定额”","field":"quota"|--sheet --quota -5 --format json
1|out|"code":"total-unreal","message":"请输入真实的设计总人数","field":"total"|--sheet --total 2000 --users 10 --format json
1|err|请输入真实的设计总人数|--sheet --total 2000
1|out|"code":"total-invalid","message":"请输入有效的“设计总人数”","field":"total"|--sheet --total -5 --format json
1|err|请输入有效的“设计总人数”|--sheet --total 0
1|out|"code":"total-empty"|--sheet --total '' --format json
1|err|无法读取文件“$out/no-such-file.csv”：文件不存在|--batch $out/no-such-file.csv
1|err|无法读取文件“$out”：这是一个文件夹|--batch $out
1|err|第1行：未知的列名：“colour”（是否应为|--batch $out/bad-header.csv --output $out/bad-header-result.csv
0|out|工程名称：滨江花园|--sheet $data/calculation.tarnvik
0|out|设计：李工|--sheet $data/calculation.tarnvik --designer 李工
0|out|"users":500|--sheet $data/calculation.tarnvik --format json
1|err|无法打开这项计算|--sheet $out/future.tarnvik
1|err|文件由更新版本的程序保存|--sheet $out/future.tarnvik
1|err|无法读取文件“$out/none.tarnvik”：文件不存在|--sheet $out/none.tarnvik
1|err|设计总人数：无效的值“abc”，应为一个数|--sheet $out/total-abc.tarnvik
1|err|设计总人数：无效的值“12abc”|--sheet $out/total-12abc.tarnvik --format json
1|out|"code":"total-empty"|--sheet $out/total-empty.tarnvik --format json
2|err|选项冲突：计算文件仅用于 --sheet|$data/calculation.tarnvik --format json
2|err|多余的参数：|--sheet $data/calculation.tarnvik $data/calculation.tarnvik
1|err|”：工作簿中没有名为“无”的工作表；有：说明、建筑|--batch $data/estate/cells.xlsx --worksheet 无
1|err|文件中没有列名行（工作表“说明”；用 --worksheet 选择其他工作表：建筑）|--batch $data/estate/cells.xlsx
1|err|--worksheet 仅用于工作簿|--batch $data/batch-utf8-bom.csv --worksheet 建筑
2|err|选项冲突：--pdf - 与结果不能同时写到标准输出|--batch $data/batch-utf8-bom.csv --pdf -
2|err|选项冲突：--format csv 与以 .xlsx 结尾的 --output|--batch $data/batch-utf8-bom.csv --format csv --output x.XLSX
2|err|选项冲突：--worksheet 仅用于 --batch|--sheet --worksheet 建筑
TABLE
[ ! -e "$out/bad-header-result.csv" ] || fail "a refused header left an output file"

# Standard input and output, and the byte order mark for a spreadsheet but not for a terminal.
"$binary" --batch - --output - <"$data/batch-utf8-bom.csv" >"$out/piped.csv" 2>"$out/piped.err" ||
    fail "--batch - --output - failed: $(cat "$out/piped.err")"
head -c 3 "$out/piped.csv" | cmp -s - <(printf '\xEF\xBB\xBF') || fail "a pipe got no byte order mark"
script -qec "$binary --batch $data/batch-utf8-bom.csv" /dev/null >"$out/terminal.txt" 2>&1
head -c 3 "$out/terminal.txt" | cmp -s - <(printf '\xEF\xBB\xBF') && fail "a terminal got a byte order mark"
contains "$out/terminal.txt" "行号,名称,建筑类型"
# Only the program's own words reach stderr, also when Qt starts for a PDF.
expect 0 quiet --sheet --pdf "$out/quiet.pdf"
[ ! -s "$out/quiet.err" ] || fail "stderr holds more than the program's messages: $(cat "$out/quiet.err")"
# Without a display the window says so instead of aborting; a file alone, whatever its name, is the
# window's to open, but for a building list, which is answered with the --batch that was meant. A display that cannot be opened is answered alike, in the program's words only.
cp "$data/calculation.tarnvik" "$out/3号楼.json"
for args in "" "$data/calculation.tarnvik" "$out/3号楼.json"; do
    # shellcheck disable=SC2086
    expect 1 no-display $args
    contains "$out/no-display.err" "无法打开窗口：没有图形显示"
done
DISPLAY=:97 expect 1 stale-display
[ "$(cat "$out/stale-display.err")" = "无法打开窗口：没有图形显示。不带窗口的用法见 tarnvik --help" ] ||
    fail "a display that cannot be opened: $(cat "$out/stale-display.err")"

# A calculation file gives what the same options give; options beside it override its own.
same_as_options() {  # same_as_options NAME "FILE OPTIONS" "OPTIONS"
    # shellcheck disable=SC2086
    expect 0 "$1-file" --sheet $2 --format json
    # shellcheck disable=SC2086
    expect 0 "$1-options" --sheet $3 --format json
    cmp -s "$out/$1-file.out" "$out/$1-options.out" ||
        fail "$1: the file gave $(cat "$out/$1-file.out") but the options $(cat "$out/$1-options.out")"
}
file_options="--class 3 --total ８００ --quota 150 --users 500 --hours 24 --days 360 --structure concrete-low --vehicle no"
same_as_options file "$data/calculation.tarnvik" "$file_options"
same_as_options grouped "$out/total-1,200.tarnvik" "--total 1,200"
same_as_options overridden "$data/calculation.tarnvik --total 900 --users 600 --structure brick" \
    "$file_options --total 900 --users 600 --structure brick"

# A failed write to the standard output is a failure, not a success.
for args in "--sheet" "--sheet --format json" "--help" "--batch $data/batch-utf8-bom.csv"; do
    # shellcheck disable=SC2086
    "$binary" $args >/dev/full 2>"$out/full.err"
    status=$?
    [ "$status" -eq 1 ] || fail "$args >/dev/full: exit status $status, expected 1"
    contains "$out/full.err" "无法写入标准输出"
done

# The PDF: its text holds the sheet's lines, in characters that can be searched, with the sketch
# of the tank; a catalogue tank's sheet with every project field filled is one A4 page.
expect 0 pdf --sheet --pdf "$out/sheet.pdf" --project 滨江花园二期住宅小区 --project-number 2026-017 \
    --building 3号楼 --designer 张工 --checker 王工 --approver 李总
if pdftotext "$out/sheet.pdf" "$out/sheet-pdf.txt"; then
    for line in "化粪池有效容积计算书" "污水定额 q" "200L/(人·d)" "污泥部分 Vn" \
        "Vn = 105×0.7×180×(1-0.95)×0.8×1.2/(1-0.9)/1000 = 6.350m³" \
        "Z7-20SQF" "6.72m × 3.48m" "化粪池外形尺寸示意（非施工图）" "L3 = 6.72m" "B3 = 3.48m" \
        "滨江花园二期住宅小区" "审核：李总"; do
        contains "$out/sheet-pdf.txt" "$line"
    done
    pdfinfo "$out/sheet.pdf" | grep -q "^Pages: *1$" || fail "the sheet's PDF is not one page"
    pdfinfo "$out/sheet.pdf" | grep -q "Creator: *tarnvik 1.0.0" || fail "the PDF does not carry the version"
    pdfinfo "$out/sheet.pdf" | grep -q "A4" || fail "the PDF is not A4"
    pdftoppm -r 100 -f 1 -l 1 -png "$out/sheet.pdf" "$out/sheet-page"
else
    fail "pdftotext could not read the PDF"
fi
expect 1 pdf-unwritable --sheet --pdf "$out/help.out/sheet.pdf"

# An estate: the summary with every row, a refused one too, then a sheet for each building
# calculated, each from a new page, the pages numbered through (here 1 + 2 × 1).
expect 1 estate --batch "$data/batch-bad-row.csv" --pdf "$out/estate.pdf" --project 滨江花园 \
    --output "$out/estate.csv"
if pdftotext "$out/estate.pdf" "$out/estate.txt"; then
    for line in "化粪池计算汇总表" "滨江花园" "值“steel”" "Z7-20SQF" \
        "第 1 页 共 3 页" "第 3 页 共 3 页" "化粪池有效容积计算书"; do
        contains "$out/estate.txt" "$line"
    done
    pdfinfo "$out/estate.pdf" | grep -q "^Pages: *3$" || fail "the estate's PDF has not 3 pages"
    pdftoppm -r 60 -f 1 -l 2 -png "$out/estate.pdf" "$out/estate-page"
else
    fail "pdftotext could not read the estate's PDF"
fi
# The project's fields may also come as columns: each building's sheet names its own.
printf '子项名称,设计,total\n1号楼,张工,150\n' >"$out/estate-columns.csv"
expect 0 estate-columns --batch "$out/estate-columns.csv" --pdf "$out/estate-columns.pdf" \
    --designer 李工 --output /dev/null
if pdftotext "$out/estate-columns.pdf" "$out/estate-columns.txt"; then
    contains "$out/estate-columns.txt" "张工"
else
    fail "pdftotext could not read the PDF of the estate with project columns"
fi
expect 1 estate-unwritable --batch "$data/batch-bad-row.csv" --pdf "$out/help.out/estate.pdf"
contains "$out/estate-unwritable.err" "无法写入文件"
contains "$out/pdf-unwritable.err" "无法写入文件"

# Workbooks, told by their content: the estate as .xlsx, .ods (here from standard input) and .xls
# gives the same rows as its CSV with the merged values written out; the results as a workbook,
# read back, compute the same.
expect 0 estate-filled --batch "$data/estate/estate-filled.csv" --output "$out/estate-filled.csv"
for format in xlsx xls; do
    expect 0 "estate-$format" --batch "$data/estate/estate.$format" --output "$out/estate-$format.csv"
    cmp -s "$out/estate-$format.csv" "$out/estate-filled.csv" || fail "the .$format estate differs from its CSV"
done
"$binary" --batch - --output "$out/estate-ods.csv" <"$data/estate/estate.ods" 2>"$out/estate-ods.err" ||
    fail "an .ods workbook from standard input: $(cat "$out/estate-ods.err")"
cmp -s "$out/estate-ods.csv" "$out/estate-filled.csv" || fail "the .ods estate differs from its CSV"
expect 0 results-xlsx --batch "$data/estate/estate.xlsx" --output "$out/results.xlsx"
head -c 2 "$out/results.xlsx" | grep -q "PK" || fail "the results are no workbook"
expect 0 results-back --batch "$out/results.xlsx" --output "$out/results-back.csv"
contains "$out/results-back.csv" "1号楼,住宅、集体宿舍、招待所、旅馆,480,200,336,12小时,180天,污废合流,砖砌,是,是,是,53.921,33.6,20.321,54,12,75,Z12-75SQF,"
contains "$out/results-back.err" "合计行，不是一栋建筑"
# --pdf -: the PDF alone on standard output.
"$binary" --sheet --pdf - >"$out/stdout.pdf" 2>"$out/stdout-pdf.err" || fail "--pdf -: $(cat "$out/stdout-pdf.err")"
head -c 5 "$out/stdout.pdf" | grep -q "%PDF-" || fail "--pdf - wrote no PDF to standard output"
pdfinfo "$out/stdout.pdf" | grep -q "^Pages: *1$" || fail "the PDF on standard output is not the sheet"

# Two buildings draining to one tank: the tank's row after the buildings', and in the estate's
# PDF its line in the summary, naming its buildings, and its sheet with their table.
printf '名称,设计总人数,化粪池编号\n1号楼,300,T1\n2号楼,200,T1\n' >"$out/tanks.csv"
expect 0 tanks --batch "$out/tanks.csv" --pdf "$out/tanks.pdf" --output "$out/tanks-result.csv"
contains "$out/tanks-result.csv" ",化粪池,,,,,,12小时,180天,污废合流,砖砌,是,是,是,T1,56.168,35,21.168,56,"
if pdftotext "$out/tanks.pdf" "$out/tanks.txt"; then
    for line in "化粪池T1（1" "接入本化粪池的建筑" "ΣVw = 21.000 + 14.000 = 35.000m³"; do
        contains "$out/tanks.txt" "$line"
    done
else
    fail "pdftotext could not read the PDF of the shared tank"
fi

# The same buildings from a GB18030 file and a UTF-8 file with a byte order mark.
expect 0 gb18030 --batch "$data/batch-gb18030.csv" --output "$out/gb18030.csv"
expect 0 utf8-bom --batch "$data/batch-utf8-bom.csv" --output "$out/utf8-bom.csv"
cmp -s "$out/gb18030.csv" "$out/utf8-bom.csv" || fail "the two encodings give different results"
contains "$out/utf8-bom.csv" "2,一号楼,医院、疗养院、幼儿园,150,200,150,12小时,180天,污废合流,砖砌,是,是,是,24.072,"
head -c 3 "$out/utf8-bom.csv" | cmp -s - <(printf '\xEF\xBB\xBF') || fail "the output has no byte order mark"

# A bad row among good ones: reported with its line, the others computed, exit 1.
expect 1 bad-row --batch "$data/batch-bad-row.csv" --format json
contains "$out/bad-row.err" "第3行：structure：无效的值“steel”"
contains "$out/bad-row.out" '"row":3,"label":"B","code":"structure-invalid","message":"structure：无效的值“steel”'
contains "$out/bad-row.out" '"row":4,"label":"C","inputs"'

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
if [ "$failures" -ne 0 ]; then
    echo "$failures checks failed"
    exit 1
fi
echo "All command-line checks passed"
