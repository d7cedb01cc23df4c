#!/usr/bin/env bash
# Makes two-sizes.pdf with LibreOffice Calc: a workbook of two sheets whose page styles are A4
# portrait (210 x 297 mm) and A5 landscape (210 x 148 mm), one page each. Run by hand; the tests
# read the committed output only.
set -euo pipefail
cd "$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/two-sizes.fods" <<'FODS'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:automatic-styles>
  <style:page-layout style:name="A4Portrait">
   <style:page-layout-properties fo:page-width="210mm" fo:page-height="297mm" style:print-orientation="portrait"/>
  </style:page-layout>
  <style:page-layout style:name="A5Landscape">
   <style:page-layout-properties fo:page-width="210mm" fo:page-height="148mm" style:print-orientation="landscape"/>
  </style:page-layout>
  <style:style style:name="ta1" style:family="table" style:master-page-name="A4"/>
  <style:style style:name="ta2" style:family="table" style:master-page-name="A5"/>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="A4" style:page-layout-name="A4Portrait"/>
  <style:master-page style:name="A5" style:page-layout-name="A5Landscape"/>
 </office:master-styles>
 <office:body>
  <office:spreadsheet>
   <table:table table:name="A4" table:style-name="ta1">
    <table:table-row><table:table-cell office:value-type="string"><text:p>A4 portrait</text:p></table:table-cell></table:table-row>
   </table:table>
   <table:table table:name="A5" table:style-name="ta2">
    <table:table-row><table:table-cell office:value-type="string"><text:p>A5 landscape</text:p></table:table-cell></table:table-row>
   </table:table>
  </office:spreadsheet>
 </office:body>
</office:document>
FODS
soffice "-env:UserInstallation=file://$work/profile" --headless --convert-to pdf --outdir "$work" \
  "$work/two-sizes.fods" >/dev/null 2>&1
cp "$work/two-sizes.pdf" two-sizes.pdf
