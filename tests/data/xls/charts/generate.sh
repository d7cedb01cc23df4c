#!/usr/bin/env bash
# Makes one LibreOffice workbook per kind of chart group for the chart converter's golden tests,
# saved with the "MS Excel 97" filter: run by hand (needs soffice); the outputs are committed and
# the tests never run this. Each workbook holds a table of four series over four months (A1:E5)
# and one chart of its kind over it, with a title and a legend:
#   column, bar, column-stacked-3d, line, line-3d, area, area-stacked, pie, pie-3d, donut,
#   scatter, bubble, radar, radar-filled, stock
# The golden Vexum documents beside them (*.vxm) are written by the converter's golden test when
# it runs with KVO_UPDATE_GOLDEN=1, and checked by hand.
set -euo pipefail
out="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

profile="$work/profile"
soffice -env:UserInstallation="file://$profile" --headless --terminate_after_init >/dev/null 2>&1
cat >"$profile/user/basic/Standard/Module1.xba" <<'BASIC'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1" script:language="StarBasic">
Sub Main
  Dim dir As String
  dir = Environ("XLS_OUT")
  Make(dir, "column", "com.sun.star.chart.BarDiagram", False, False, False)
  Make(dir, "bar", "com.sun.star.chart.BarDiagram", True, False, False)
  Make(dir, "column-stacked-3d", "com.sun.star.chart.BarDiagram", False, True, True)
  Make(dir, "line", "com.sun.star.chart.LineDiagram", False, False, False)
  Make(dir, "line-3d", "com.sun.star.chart.LineDiagram", False, False, True)
  Make(dir, "area", "com.sun.star.chart.AreaDiagram", False, False, False)
  Make(dir, "area-stacked", "com.sun.star.chart.AreaDiagram", False, True, False)
  Make(dir, "pie", "com.sun.star.chart.PieDiagram", False, False, False)
  Make(dir, "pie-3d", "com.sun.star.chart.PieDiagram", False, False, True)
  Make(dir, "donut", "com.sun.star.chart.DonutDiagram", False, False, False)
  Make(dir, "scatter", "com.sun.star.chart.XYDiagram", False, False, False)
  Make(dir, "bubble", "com.sun.star.chart.BubbleDiagram", False, False, False)
  Make(dir, "radar", "com.sun.star.chart.NetDiagram", False, False, False)
  Make(dir, "radar-filled", "com.sun.star.chart.FilledNetDiagram", False, False, False)
  Make(dir, "stock", "com.sun.star.chart.StockDiagram", False, False, False)
End Sub

Sub Make(dir As String, name As String, kind As String, horizontal As Boolean, stacked As Boolean, threeD As Boolean)
  Dim args(0) As New com.sun.star.beans.PropertyValue
  args(0).Name = "Hidden"
  args(0).Value = True
  Dim doc As Object, sheet As Object
  doc = StarDesktop.loadComponentFromURL("private:factory/scalc", "_blank", 0, args())
  sheet = doc.Sheets.getByIndex(0)
  Dim heads As Variant
  heads = Array("Month", "North", "South", "East", "West")
  Dim i As Integer, j As Integer
  For j = 0 To 4
    sheet.getCellByPosition(j, 0).setString(heads(j))
  Next j
  For i = 1 To 4
    sheet.getCellByPosition(0, i).setString("M" &amp; i)
    sheet.getCellByPosition(1, i).setValue(i * 10)
    sheet.getCellByPosition(2, i).setValue(i * 7 + 3)
    sheet.getCellByPosition(3, i).setValue(50 - i * 5)
    sheet.getCellByPosition(4, i).setValue(i * i + 5)
  Next i
  Dim rect As New com.sun.star.awt.Rectangle
  rect.X = 6000
  rect.Y = 500
  rect.Width = 10000
  rect.Height = 6000
  Dim ranges(0) As New com.sun.star.table.CellRangeAddress
  ranges(0).Sheet = 0
  ranges(0).StartColumn = 0
  ranges(0).StartRow = 0
  ranges(0).EndColumn = 4
  ranges(0).EndRow = 4
  sheet.Charts.addNewByName(name, rect, ranges(), True, True)
  Dim chart As Object
  chart = sheet.Charts.getByName(name).EmbeddedObject
  chart.Diagram = chart.createInstance(kind)
  chart.HasMainTitle = True
  chart.Title.String = "Chart " &amp; name
  If horizontal Then chart.Diagram.Vertical = True
  If stacked Then chart.Diagram.Stacked = True
  If threeD Then chart.Diagram.Dim3D = True
  Dim save(0) As New com.sun.star.beans.PropertyValue
  save(0).Name = "FilterName"
  save(0).Value = "MS Excel 97"
  doc.storeToURL(ConvertToURL(dir &amp; "/" &amp; name &amp; ".xls"), save())
  doc.close(True)
End Sub
</script:module>
BASIC

XLS_OUT="$out" soffice -env:UserInstallation="file://$profile" --headless --norestore "macro:///Standard.Module1.Main"
ls -l "$out"/*.xls
