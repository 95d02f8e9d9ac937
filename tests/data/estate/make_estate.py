#!/usr/bin/env python3
"""Makes the estate fixtures as a design institute keeps them: a title row, a header with units,
序号 and 备注 columns, 建筑类型, 结构 and 有地下水 merged down blocks of rows, a total given by a
formula, ticks as truth values, and a 合计 row. The workbook is written with openpyxl and then
saved by LibreOffice as .xlsx, .ods and .xls (so every formula holds its value as last computed),
and as the CSV LibreOffice saves, merged cells left empty. estate-filled.csv is the same table with
every merged value written out.

    python3 make_estate.py, then soffice --headless --convert-to xlsx (ods, xls, and
    'csv:Text - txt - csv (StarCalc):44,34,76' for the UTF-8 CSV) of estate-source.xlsx, each
    renamed estate.xlsx, estate.ods, estate.xls, estate-merged.csv. The results are committed.
"""
import csv
import openpyxl

HEADER = ["序号", "楼号", "建筑类型", "设计总人数(人)", "污水定额（L/人·d）", "水力停留时间[h]",
          "清掏周期(d)", "结构", "有地下水", "备注"]
HOUSING = "住宅、集体宿舍、招待所、旅馆"
HOSPITAL = "医院、疗养院、幼儿园"
OFFICE = "办公楼、教学楼、工业企业生活间"
# (楼号, 设计总人数, 污水定额, 停留时间, 清掏周期, 备注), in blocks that share class, structure and
# groundwater.
BLOCKS = [
    ((HOUSING, "砖砌", True), [("1号楼", 480, 200, 12, 180, ""), ("2号楼", 520, 200, 12, 180, ""),
                               ("3号楼", "=4*120", 150, 24, 360, "总人数按户数计")]),
    ((HOSPITAL, "混凝土低孔位", False), [("门诊楼", 300, 200, 24, 360, ""),
                                          ("住院部", 400, 250, 24, 360, "含陪护"),
                                          ("医技楼", 120, 200, 24, 360, "")]),
    ((OFFICE, "混凝土高孔位", True), [("综合楼", 1200, 50, 12, 90, ""),
                                        ("食堂", 260, 40, 12, 90, "")]),
]


def rows():
    number = 0
    for (kind, structure, groundwater), buildings in BLOCKS:
        for index, (label, total, quota, hours, days, note) in enumerate(buildings):
            number += 1
            yield index, len(buildings), [number, label, kind, total, quota, hours, days,
                                          structure, groundwater, note]


def main():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "化粪池"
    sheet.append(["滨江花园化粪池计算表"])
    sheet.merge_cells(start_row=1, start_column=1, end_row=1, end_column=len(HEADER))
    sheet.append(HEADER)
    filled = [["滨江花园化粪池计算表"] + [""] * (len(HEADER) - 1), HEADER]
    for index, size, values in rows():
        at = sheet.max_row + 1
        sheet.append(values if index == 0 else
                     [v if c not in (2, 7, 8) else None for c, v in enumerate(values)])
        if index == 0 and size > 1:
            for column in (3, 8, 9):
                sheet.merge_cells(start_row=at, start_column=column, end_row=at + size - 1,
                                  end_column=column)
        written = list(values)
        if isinstance(written[3], str):
            written[3] = 480
        written[8] = "TRUE" if written[8] else "FALSE"
        filled.append(written)
    total_row = sheet.max_row + 1
    sheet.append(["合计", None, None, "=SUM(D3:D%d)" % (total_row - 1)])
    filled.append(["合计", "", "", sum(r[3] for r in filled[2:]), "", "", "", "", "", ""])
    book.save("estate-source.xlsx")
    with open("estate-filled.csv", "w", newline="", encoding="utf-8") as out:
        csv.writer(out).writerows(filled)


def cells():
    """cells.xlsx: a notes sheet first, then the buildings with cells of every kind: a date where a
    quota belongs, an error, truth values, a number with a binary real's noise."""
    import datetime
    book = openpyxl.Workbook()
    book.active.title = "说明"
    book.active.append(["本表第二页为建筑列表"])
    sheet = book.create_sheet("建筑")
    sheet.append(["名称", "设计总人数", "污水定额", "有地下水"])
    sheet.append(["真值", 800, 150, False])
    sheet.append(["日期", 800, datetime.date(2026, 1, 5), True])
    sheet.append(["误差", 800, 0.1 + 0.2 + 149.7, True])
    sheet.append(["错误值", None, 150, True])
    error = sheet.cell(row=5, column=2, value="#DIV/0!")
    error.data_type = "e"
    book.save("cells.xlsx")


if __name__ == "__main__":
    main()
    cells()
