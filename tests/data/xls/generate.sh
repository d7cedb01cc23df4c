#!/usr/bin/env bash
# Makes the LibreOffice workbooks of the spreadsheet-reader tests, saved with the "MS Excel 97"
# filter: run by hand (needs soffice); the outputs are committed and the tests never run this.
#   chart-one.xls          one sheet with data and one chart; summary title, subject, author, keywords
#   charts-two-sheets.xls  a chart on the first sheet, two charts on the second, a third sheet without
#   drawings.xls           a comment, a text box and an image before a chart, on one sheet
#   password.xls           a small sheet saved with the password "secret" (FILEPASS)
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
End Sub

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
ls -l "$out"/*.xls
