#!/usr/bin/env bash
# Makes the LibreOffice workbooks of the spreadsheet-reader tests, saved with the "MS Excel 97"
# filter: run by hand (needs soffice); the outputs are committed and the tests never run this.
#   chart-one.xls          one sheet with data and one chart; summary title, subject, author, keywords
#   charts-two-sheets.xls  a chart on the first sheet, two charts on the second, a third sheet without
#   drawings.xls           a comment, a text box and an image before a chart, on one sheet
#   password.xls           a small sheet saved with the password "secret" (FILEPASS)
#   cells.xls              every kind of cell (shared strings spread over several records, numbers,
#                          formulas with number, string, boolean and error results, a string result
#                          longer than one record, blanks with borders), fonts, rich text, number formats
#                          and cell formats
#   page-setup.xls         a page style (letter landscape, margins, centring, scale, header and footer),
#                          page breaks, merged ranges, row heights, print areas joined by a union, print
#                          titles, and a second sheet with a print area of its own
#   <name>-gnumeric.xls    each of them saved again by Gnumeric's ssconvert (needs gnumeric), so that the
#                          reader tests run on files of a second writer; password.xls has no copy, as
#                          Gnumeric writes no encrypted workbooks
# It also copies chart-one.xls to examples/sample-chart.xls.
set -euo pipefail
out="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A 2x2 PNG for the image.
base64 -d >"$work/dot.png" <<'PNG'
iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAEUlEQVR4nGP4zwAEIOI/EAAAHu8F+0huP94AAAAASUVORK5CYII=
PNG

profile="$work/profile"
soffice -env:UserInstallation="file://$profile" --headless --terminate_after_init >/dev/null 2>&1
cat >"$profile/user/basic/Standard/Module1.xba" <<'BASIC'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1" script:language="StarBasic">
Sub Main
  Dim dir As String
  Dim doc As Object
  dir = Environ("XLS_OUT")

  doc = NewCalc()
  FillData(doc.Sheets.getByIndex(0))
  AddChart(doc.Sheets.getByIndex(0), "Sales", 4000, 500)
  doc.DocumentProperties.Title = "Chart title"
  doc.DocumentProperties.Subject = "Chart subject"
  doc.DocumentProperties.Author = "Chart author"
  Dim words(1) As String
  words(0) = "alpha"
  words(1) = "beta"
  doc.DocumentProperties.Keywords = words()
  SaveAs(doc, dir &amp; "/chart-one.xls", "")

  doc = NewCalc()
  doc.Sheets.insertNewByName("Second", 1)
  doc.Sheets.insertNewByName("Third", 2)
  FillData(doc.Sheets.getByIndex(0))
  FillData(doc.Sheets.getByIndex(1))
  doc.Sheets.getByIndex(2).getCellByPosition(0, 0).setString("no chart")
  AddChart(doc.Sheets.getByIndex(0), "First", 4000, 500)
  AddChart(doc.Sheets.getByIndex(1), "SecondA", 4000, 500)
  AddChart(doc.Sheets.getByIndex(1), "SecondB", 4000, 7000)
  SaveAs(doc, dir &amp; "/charts-two-sheets.xls", "")

  doc = NewCalc()
  Dim sheet As Object
  sheet = doc.Sheets.getByIndex(0)
  FillData(sheet)
  Dim cell As New com.sun.star.table.CellAddress
  cell.Sheet = 0
  cell.Column = 1
  cell.Row = 1
  sheet.Annotations.insertNew(cell, "A comment")
  Dim box As Object
  box = doc.createInstance("com.sun.star.drawing.TextShape")
  box.Position = Point(12000, 500)
  box.Size = Size(4000, 1500)
  sheet.DrawPage.add(box)
  box.setString("Text box")
  Dim image As Object
  image = doc.createInstance("com.sun.star.drawing.GraphicObjectShape")
  Dim media(0) As New com.sun.star.beans.PropertyValue
  media(0).Name = "URL"
  media(0).Value = ConvertToURL(Environ("XLS_PNG"))
  image.Graphic = createUnoService("com.sun.star.graphic.GraphicProvider").queryGraphic(media())
  image.Position = Point(12000, 3000)
  image.Size = Size(1000, 1000)
  sheet.DrawPage.add(image)
  AddChart(sheet, "AfterShapes", 4000, 5000)
  SaveAs(doc, dir &amp; "/drawings.xls", "")

  doc = NewCalc()
  FillData(doc.Sheets.getByIndex(0))
  SaveAs(doc, dir &amp; "/password.xls", "secret")

  MakeCells(dir &amp; "/cells.xls")
  MakePageSetup(dir &amp; "/page-setup.xls")
End Sub

Sub MakeCells(path As String)
  Dim doc As Object, sheet As Object, cell As Object
  Dim i As Integer
  doc = NewCalc()
  sheet = doc.Sheets.getByIndex(0)
  sheet.Name = "Cells"
  &apos; Row 1: constants.
  sheet.getCellByPosition(0, 0).setString("Text")
  sheet.getCellByPosition(1, 0).setValue(42)
  sheet.getCellByPosition(2, 0).setValue(-7.5)
  sheet.getCellByPosition(3, 0).setValue(0.07)
  sheet.getCellByPosition(4, 0).setValue(3.14159265358979)
  sheet.getCellByPosition(5, 0).setValue(123456789)
  &apos; Row 2: formulas with a number, a string, a boolean, errors and an empty string.
  sheet.getCellByPosition(0, 1).setFormula("=B1*2")
  sheet.getCellByPosition(1, 1).setFormula("=A1&amp;""-joined""")
  sheet.getCellByPosition(2, 1).setFormula("=B1&gt;10")
  sheet.getCellByPosition(3, 1).setFormula("=1/0")
  sheet.getCellByPosition(4, 1).setFormula("=NA()")
  sheet.getCellByPosition(5, 1).setFormula("=IF(B1&gt;0;"""";1)")
  sheet.getCellByPosition(6, 1).setFormula("=REPT(""ab"";5000)")
  &apos; Row 3: blanks with a top border, one alone and three in a run.
  Dim edge As New com.sun.star.table.BorderLine2
  edge.OuterLineWidth = 35
  Dim box As New com.sun.star.table.TableBorder2
  box.TopLine = edge
  box.IsTopLineValid = True
  sheet.getCellRangeByName("A3").TableBorder2 = box
  sheet.getCellRangeByName("C3:E3").TableBorder2 = box
  &apos; Row 4: fonts.
  cell = sheet.getCellByPosition(0, 3)
  cell.setString("Bold")
  cell.CharWeight = com.sun.star.awt.FontWeight.BOLD
  cell = sheet.getCellByPosition(1, 3)
  cell.setString("Italic")
  cell.CharPosture = com.sun.star.awt.FontSlant.ITALIC
  cell.CharHeight = 14
  cell = sheet.getCellByPosition(2, 3)
  cell.setString("Struck")
  cell.CharStrikeout = com.sun.star.awt.FontStrikeout.SINGLE
  cell.CharUnderline = com.sun.star.awt.FontUnderline.SINGLE
  cell = sheet.getCellByPosition(3, 3)
  cell.setString("Coloured")
  cell.CharColor = RGB(18, 52, 86)
  cell.CellBackColor = RGB(250, 200, 100)
  cell = sheet.getCellByPosition(4, 3)
  cell.setString("Serif")
  cell.CharFontName = "DejaVu Serif"
  &apos; Row 5: rich text, number formats and alignments.
  cell = sheet.getCellByPosition(0, 4)
  cell.setString("Rich text")
  Dim cursor As Object
  cursor = cell.createTextCursor()
  cursor.gotoStart(False)
  cursor.goRight(4, True)
  cursor.CharWeight = com.sun.star.awt.FontWeight.BOLD
  Dim locale As New com.sun.star.lang.Locale
  locale.Language = "en"
  locale.Country = "US"
  cell = sheet.getCellByPosition(1, 4)
  cell.setValue(1234.5678)
  cell.NumberFormat = FormatKey(doc, "#,##0.000", locale)
  cell = sheet.getCellByPosition(2, 4)
  cell.setValue(0.25)
  cell.NumberFormat = FormatKey(doc, "0.0%", locale)
  cell = sheet.getCellByPosition(3, 4)
  cell.setString("Centred and wrapped")
  cell.HoriJustify = com.sun.star.table.CellHoriJustify.CENTER
  cell.VertJustify = com.sun.star.table.CellVertJustify.TOP
  cell.IsTextWrapped = True
  cell = sheet.getCellByPosition(4, 4)
  cell.setString("Right")
  cell.HoriJustify = com.sun.star.table.CellHoriJustify.RIGHT
  &apos; Column H: enough strings for the shared-string table to go on in CONTINUE records, and two long
  &apos; strings split across records, one of 8-bit and one of 16-bit characters.
  For i = 0 To 299
    sheet.getCellByPosition(7, i).setString("Shared string number " &amp; i)
  Next i
  sheet.getCellByPosition(8, 0).setString(String(9000, "x"))
  sheet.getCellByPosition(8, 1).setString(String(6000, Chr(&amp;H65E5)))
  SaveAs(doc, path, "")
End Sub

Sub MakePageSetup(path As String)
  Dim doc As Object, sheet As Object, second As Object, style As Object
  Dim i As Integer, j As Integer
  doc = NewCalc()
  doc.Sheets.insertNewByName("Second", 1)
  sheet = doc.Sheets.getByIndex(0)
  sheet.Name = "Layout"
  second = doc.Sheets.getByIndex(1)
  For i = 0 To 29
    For j = 0 To 5
      sheet.getCellByPosition(j, i).setValue(i * 10 + j)
    Next j
  Next i
  second.getCellByPosition(0, 0).setString("second")
  second.getCellByPosition(1, 1).setValue(2)

  style = doc.StyleFamilies.getByName("PageStyles").getByName("Default")
  style.Width = 27940
  style.Height = 21590
  style.IsLandscape = True
  style.LeftMargin = 1905
  style.RightMargin = 2540
  style.TopMargin = 3810
  style.BottomMargin = 1270
  style.CenterHorizontally = True
  style.CenterVertically = False
  style.PageScale = 80
  style.PrintHeaders = True
  style.PrintGrid = True
  style.HeaderIsOn = True
  style.FooterIsOn = True
  Dim header As Object
  header = style.RightPageHeaderContent
  header.CenterText.setString("Page header")
  style.RightPageHeaderContent = header
  Dim footer As Object
  footer = style.RightPageFooterContent
  footer.CenterText.setString("Page footer")
  style.RightPageFooterContent = footer

  sheet.getCellRangeByName("B2:C3").merge(True)
  sheet.getCellRangeByName("E10:F12").merge(True)
  sheet.Rows.getByIndex(20).IsStartOfNewPage = True
  sheet.Columns.getByIndex(3).IsStartOfNewPage = True
  sheet.Rows.getByIndex(4).Height = 1000
  sheet.Rows.getByIndex(5).IsVisible = False

  Dim areas(1) As New com.sun.star.table.CellRangeAddress
  areas(0) = CellRange(0, 0, 0, 3, 9)
  areas(1) = CellRange(0, 4, 14, 5, 19)
  sheet.setPrintAreas(areas())
  sheet.setTitleRows(CellRange(0, 0, 0, 1023, 0))
  sheet.setPrintTitleRows(True)

  Dim own(0) As New com.sun.star.table.CellRangeAddress
  own(0) = CellRange(1, 1, 1, 2, 4)
  second.setPrintAreas(own())
  SaveAs(doc, path, "")
End Sub

Function CellRange(sheet As Integer, c1 As Long, r1 As Long, c2 As Long, r2 As Long) As com.sun.star.table.CellRangeAddress
  Dim r As New com.sun.star.table.CellRangeAddress
  r.Sheet = sheet
  r.StartColumn = c1
  r.StartRow = r1
  r.EndColumn = c2
  r.EndRow = r2
  CellRange = r
End Function

Function FormatKey(doc As Object, code As String, locale As Object) As Long
  Dim key As Long
  key = doc.NumberFormats.queryKey(code, locale, False)
  If key = -1 Then key = doc.NumberFormats.addNew(code, locale)
  FormatKey = key
End Function

Function NewCalc() As Object
  Dim args(0) As New com.sun.star.beans.PropertyValue
  args(0).Name = "Hidden"
  args(0).Value = True
  NewCalc = StarDesktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, args())
End Function

Function Point(x As Long, y As Long) As com.sun.star.awt.Point
  Dim p As New com.sun.star.awt.Point
  p.X = x
  p.Y = y
  Point = p
End Function

Function Size(w As Long, h As Long) As com.sun.star.awt.Size
  Dim s As New com.sun.star.awt.Size
  s.Width = w
  s.Height = h
  Size = s
End Function

Sub FillData(sheet As Object)
  Dim i As Integer
  sheet.getCellByPosition(0, 0).setString("Month")
  sheet.getCellByPosition(1, 0).setString("Sales")
  For i = 1 To 4
    sheet.getCellByPosition(0, i).setString("M" &amp; i)
    sheet.getCellByPosition(1, i).setValue(i * 10)
  Next i
End Sub

Sub AddChart(sheet As Object, name As String, x As Long, y As Long)
  Dim rect As New com.sun.star.awt.Rectangle
  rect.X = x
  rect.Y = y
  rect.Width = 8000
  rect.Height = 5000
  Dim ranges(0) As New com.sun.star.table.CellRangeAddress
  ranges(0).Sheet = sheet.RangeAddress.Sheet
  ranges(0).StartColumn = 0
  ranges(0).StartRow = 0
  ranges(0).EndColumn = 1
  ranges(0).EndRow = 4
  sheet.Charts.addNewByName(name, rect, ranges(), True, True)
End Sub

Sub SaveAs(doc As Object, path As String, password As String)
  Dim count As Integer
  count = 0
  If password &lt;&gt; "" Then count = 1
  Dim args(count) As New com.sun.star.beans.PropertyValue
  args(0).Name = "FilterName"
  args(0).Value = "MS Excel 97"
  If password &lt;&gt; "" Then
    args(1).Name = "Password"
    args(1).Value = password
  End If
  doc.storeToURL(ConvertToURL(path), args())
  doc.close(True)
End Sub
</script:module>
BASIC

XLS_OUT="$out" XLS_PNG="$work/dot.png" \
  soffice -env:UserInstallation="file://$profile" --headless --norestore "macro:///Standard.Module1.Main"
# A second writer: Gnumeric's copies (its rich text as RSTRING records).
for name in chart-one charts-two-sheets drawings cells page-setup; do
  ssconvert --export-type=Gnumeric_Excel:excel_biff8 "$out/$name.xls" "$out/$name-gnumeric.xls"
done
ls -l "$out"/*.xls
# The sample workbook of examples/ is the one-chart workbook.
cp "$out/chart-one.xls" "$out/../../../examples/sample-chart.xls"
