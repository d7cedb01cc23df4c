#!/usr/bin/env python3
"""Makes the number-format fixtures: workbooks whose cells apply the built-in number formats 0-58
and a set of custom codes to chosen numbers, dates and texts, saved by LibreOffice as .xls, with the
texts LibreOffice shows exported to CSV ("as shown"), and the texts Gnumeric shows for the same .xls
exported to <name>-gnumeric.csv (its text export with the cells' formats preserved); Gnumeric's
copy of each .xls, <name>-gnumeric.xls, is read by the reader tests as a second writer's file. The
grid workbook applies each of a set of codes to each of a set of values.

Each row holds: A the value with its format, B the format code as a text, C the value as a text
("n:<number>" or "t:<text>"). The source workbook is written as a small SpreadsheetML package so
that every code reaches LibreOffice exactly as written. Run by hand (needs soffice and ssconvert):
python3 generate.py
"""
import os
import shutil
import subprocess
import tempfile
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
JA = "[$-411]"  # LibreOffice shows Japanese eras only under a Japanese locale tag

# (built-in index, code as the workbook reader's table holds it, values)
BUILTIN = [
    (0, "General", [0, 1, -1.5, 1234.5, 0.1 + 0.2, 1 / 3, 123456789012, 1e-07, 100000]),
    (1, "0", [0, 1.5, -2.5, 1234567]),
    (2, "0.00", [2.675, -0.001, 1234.5]),
    (3, "#,##0", [1234567.4, -999.5, 0]),
    (4, "#,##0.00", [1234567.891, -0.5]),
    (5, '"\\"#,##0;"\\"\\-#,##0', [1234, -1234.5, 0]),
    (6, '"\\"#,##0;[Red]"\\"\\-#,##0', [1234, -1234.5]),
    (7, '"\\"#,##0.00;"\\"\\-#,##0.00', [1234, -1234.5]),
    (8, '"\\"#,##0.00;[Red]"\\"\\-#,##0.00', [1234, -1234.5]),
    (9, "0%", [0.256, -0.5]),
    (10, "0.00%", [0.12345]),
    (11, "0.00E+00", [12345, 0.000123, -1.5e100]),
    (12, "#\\ ?/?", [1.3333, 0.5, -2.25, 0.01]),
    (13, "#\\ ??/??", [3.14159, 0.999, 2.5]),
    (14, "yyyy/m/d", [45000, 61, 2958465, 1, 60]),
    (15, "d\\-mmm\\-yy", [45000]),
    (16, "d\\-mmm", [45000]),
    (17, "mmm\\-yy", [45000]),
    (18, "h:mm\\ AM/PM", [0.75, 0, 0.5]),
    (19, "h:mm:ss\\ AM/PM", [0.999988426]),
    (20, "h:mm", [0.4375 + 59 / 86400]),
    (21, "h:mm:ss", [0.25, 45000.8]),
    (22, "yyyy/m/d\\ h:mm", [45000.5]),
    (23, "\\$#,##0_);\\(\\$#,##0\\)", [1234.5, -1234.5]),
    (24, "\\$#,##0_);[Red]\\(\\$#,##0\\)", [1234.5, -1234.5]),
    (25, "\\$#,##0.00_);\\(\\$#,##0.00\\)", [1234.5, -1234.5]),
    (26, "\\$#,##0.00_);[Red]\\(\\$#,##0.00\\)", [1234.5, -1234.5]),
    (30, "m/d/yy", [45000]),
    (31, 'yyyy"年"m"月"d"日"', [45000.75]),
    (32, 'h"時"mm"分"', [45000.75]),
    (33, 'h"時"mm"分"ss"秒"', [45000.75]),
    (37, "#,##0;\\-#,##0", [1234, -1234]),
    (38, "#,##0;[Red]\\-#,##0", [1234, -1234]),
    (39, "#,##0.00;\\-#,##0.00", [1234, -1234]),
    (40, "#,##0.00;[Red]\\-#,##0.00", [1234, -1234]),
    (41, '_ * #,##0_ ;_ * \\-#,##0_ ;_ * "-"_ ;_ @_ ', [1234.5, -1234.5, 0, "abc"]),
    (42, '_ "\\"* #,##0_ ;_ "\\"* \\-#,##0_ ;_ "\\"* "-"_ ;_ @_ ', [1234.5, -1234.5, 0, "abc"]),
    (43, '_ * #,##0.00_ ;_ * \\-#,##0.00_ ;_ * "-"??_ ;_ @_ ', [1234.5, -1234.5, 0, "abc"]),
    (44, '_ "\\"* #,##0.00_ ;_ "\\"* \\-#,##0.00_ ;_ "\\"* "-"??_ ;_ @_ ', [1234.5, -1234.5, 0, "abc"]),
    (45, "mm:ss", [0.01]),
    (46, "[h]:mm:ss", [1.75, 0.5]),
    (47, "mm:ss.0", [1.4583e-05]),
    (48, "##0.0E+0", [12345, 0.000123]),
    (49, "@", ["text", 12.5]),
    (55, 'yyyy"年"m"月"', [45000]),
    (56, 'm"月"d"日"', [45000]),
    (57, JA + "ge\\.m\\.d", [45000, 32000, 10000, 5000]),
    (58, JA + 'ggge"年"m"月"d"日"', [45000, 32000]),
]

CUSTOM = [
    ('[<5]"a"0;0', [-3, 7]),
    ('[<=-1]"a"0;"b"0', [-3, 7]),
    ('[>=0]"p"0;"n"0', [-3, 7]),
    ('[<0]"neg"0;0', [-5, 5]),
    ('[>100]"big"0;[<-100]"small"0;0', [-500, 500, 5, -5]),
    ("0;[Red]0", [-3]),
    ('0;"x"-0', [-3]),
    ("0.0,,", [123456789]),
    ("#,##0,", [123456789, -999]),
    ("??0.0?", [1.5, 123.25]),
    ("#.##", [5, 0.5, 0]),
    ("0.###", [1.23456, 1.2]),
    ("00000", [42, -42]),
    ("000-00-0000", [123456789]),
    ('"$"#,##0.00_);("$"#,##0.00)', [1234.5, -1234.5]),
    ('0 "units"', [3]),
    ("\\0", [5]),
    ("[Color10]0", [5]),
    ("0", [1e20, 0.5, 2.5, -0.5]),
    ("*x0", [5]),
    ("# ?/8", [0.3]),
    ("0/100", [0.3]),
    ("?/?", [1.75]),
    ("0 0/0", [0]),
    ("#,###", [0, 1234]),
    ("0.0E-0", [12345, 0.00012]),
    ("0E+0", [1e100, 0]),
    ("#0.0E+00", [0.001234]),
    ("mmmmm dddd ddd mmmm mmm", [45000]),
    ("[mm]:ss", [0.0625, 1.5]),
    ("[ss]", [0.0625]),
    ("[h]:mm", [2.5]),
    ("h AM/PM", [0.75, 0]),
    ("dd/mm/yyyy hh:mm:ss", [45000.5]),
    ("yyyy/m/d h:mm", [45000.999999]),
    ("hh:mm:ss.000", [0.5123456]),
    ("yy", [45000]),
    ('"x"@"y"', ["t"]),
    ("0;-0;;@", ["txt", 0]),
    (";;;", [5, "t"]),
    ("0;0;0", ["txt"]),
    ("0.00", ["txt"]),
    ("General;General", [-5, 5]),
    ('General "x"', [5]),
    ("[$€-407] #,##0.00", [1234.5]),
    ("[>10]0;[<-10]0", [5, -5]),
    ('[<=0]"a"0;0', [-3]),
    ('[<-1]"a"0;0', [-3]),
    ('"yes"', [-1]),
    ("0.0;;", [-1, 0]),
    (".00", [12.5]),
    ("0.", [5]),
    ("0.?", [5]),
]

CASES_1904 = [
    ("yyyy/m/d", [0, 1, 45000]),
    ("h:mm", [0.5]),
    ("[h]:mm:ss", [1.5]),
    (JA + "ge\\.m\\.d", [45000]),
    ("dddd", [0]),
]

# Every code of GRID_CODES applied to every value of GRID_VALUES, for the two programs to judge.
GRID_CODES = [
    "General", "0", "0.00", "#,##0", "#,##0.00", "0%", "0.00%", "0.00E+00", "##0.0E+0", "# ?/?", "# ??/??",
    "# ?/8", "?/?", "0.0", "#.##", "0.###", "??0.0?", "000.00", "#,##0,,", '"$"#,##0.00_);("$"#,##0.00)',
    '0;-0;"zero"', "[Red]0.0", '[<0]"n"0;"p"0', "0.0;(0.0)", "#,##0.0_);[Red](#,##0.0)", "0.00;-0.00;0.00;@",
    "yyyy/m/d", "d-mmm-yy", "dddd mmmm", "h:mm:ss", "hh:mm AM/PM", "[h]:mm", "mm:ss.0", "[ss]",
    "yyyy/m/d h:mm", "@", '"v"0" end"',
]
GRID_VALUES = [0, 1, -1, 0.3, -2.5, 1234.5678, -0.001, 1e-07, 12345678.9, 45000.75]
GRID = [(code, GRID_VALUES) for code in GRID_CODES]


def value_text(v):
    return "t:" + v if isinstance(v, str) else "n:" + repr(float(v))


def inline(ref, text, style=0):
    return '<c r="%s" s="%d" t="inlineStr"><is><t xml:space="preserve">%s</t></is></c>' % (ref, style, escape(text))


def write_source(path, cases, date1904):
    codes = {}
    for code, _ in cases:
        codes.setdefault(code, 164 + len(codes))
    numfmts = "".join('<numFmt numFmtId="%d" formatCode="%s"/>' % (i, escape(c, {'"': "&quot;"}))
                      for c, i in codes.items())
    xfs = '<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>' + "".join(
        '<xf numFmtId="%d" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>' % i
        for i in codes.values())
    style_of = {c: n + 1 for n, c in enumerate(codes)}
    styles = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
              '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<numFmts count="%d">%s</numFmts><fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts>'
              '<fills count="2"><fill><patternFill patternType="none"/></fill>'
              '<fill><patternFill patternType="gray125"/></fill></fills>'
              '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>'
              '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
              '<cellXfs count="%d">%s</cellXfs></styleSheet>') % (len(codes), numfmts, len(codes) + 1, xfs)
    rows = []
    r = 0
    for code, values in cases:
        for v in values:
            r += 1
            if isinstance(v, str):
                a = inline("A%d" % r, v, style_of[code])
            else:
                a = '<c r="A%d" s="%d"><v>%r</v></c>' % (r, style_of[code], float(v))
            rows.append('<row r="%d">%s%s%s</row>' % (r, a, inline("B%d" % r, code), inline("C%d" % r, value_text(v))))
    sheet = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
             '<cols><col min="1" max="1" width="40" customWidth="1"/></cols>'
             '<sheetData>%s</sheetData></worksheet>') % "".join(rows)
    workbook = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
                '<workbookPr%s/><sheets><sheet name="formats" sheetId="1" r:id="rId1"/></sheets></workbook>'
                ) % (' date1904="1"' if date1904 else "")
    types = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Override PartName="/xl/workbook.xml" '
             'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
             '<Override PartName="/xl/worksheets/sheet1.xml" '
             'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
             '<Override PartName="/xl/styles.xml" '
             'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
             '</Types>')
    rel = ('<Relationship Id="%s" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/%s" '
           'Target="%s"/>')
    rels = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s</Relationships>')
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("[Content_Types].xml", types)
        z.writestr("_rels/.rels", rels % (rel % ("rId1", "officeDocument", "xl/workbook.xml")))
        z.writestr("xl/workbook.xml", workbook)
        z.writestr("xl/_rels/workbook.xml.rels",
                   rels % (rel % ("rId1", "worksheet", "worksheets/sheet1.xml") + rel % ("rId2", "styles", "styles.xml")))
        z.writestr("xl/styles.xml", styles)
        z.writestr("xl/worksheets/sheet1.xml", sheet)


def convert(source, filter_name, outdir, profile):
    env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
    subprocess.run(["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--convert-to", filter_name,
                    "--outdir", outdir, source], check=True, env=env, stdout=subprocess.DEVNULL)


def ssconvert(args):
    env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
    subprocess.run(["ssconvert"] + args, check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def gnumeric_texts(xls, csv):
    ssconvert(["--export-type=Gnumeric_stf:stf_assistant",
               "--export-options=separator=, format=preserve quoting-mode=auto eol=unix charset=UTF-8", xls, csv])


def gnumeric_copy(xls, copy):
    ssconvert(["--export-type=Gnumeric_Excel:excel_biff8", xls, copy])


def main():
    work = tempfile.mkdtemp()
    profile = os.path.join(work, "profile")
    try:
        builtin = [(code, values) for _, code, values in BUILTIN]
        for name, cases, date1904 in (("formats", builtin + CUSTOM, False), ("formats1904", CASES_1904, True),
                                      ("grid", GRID, False)):
            source = os.path.join(work, name + ".xlsx")
            write_source(source, cases, date1904)
            convert(source, "xls", work, profile)
            # Field separator ',', quote '"', UTF-8, English (USA), cell contents as shown.
            convert(os.path.join(work, name + ".xls"),
                    "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true", work, profile)
            for ext in (".xls", ".csv"):
                shutil.copy(os.path.join(work, name + ext), os.path.join(HERE, name + ext))
            gnumeric_texts(os.path.join(HERE, name + ".xls"), os.path.join(HERE, name + "-gnumeric.csv"))
            gnumeric_copy(os.path.join(HERE, name + ".xls"), os.path.join(HERE, name + "-gnumeric.xls"))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
