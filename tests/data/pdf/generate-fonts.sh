#!/usr/bin/env bash
# Makes fonts.pdf with LibreOffice Calc: one page whose two cells are set in DejaVu Sans (embedded
# as a TrueType subset) and Nimbus Sans (embedded as a Type 1 subset), with title, subject,
# keywords and author in the document information. Then, with qpdf's command line tool, the
# encrypted copies fonts-locked.pdf (user password "secret", owner password "master") and
# fonts-owner-only.pdf (empty user password). Run by hand; the tests read the committed outputs.
set -euo pipefail
cd "$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/fonts.fods" <<'FODS'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0"
  xmlns:dc="http://purl.org/dc/elements/1.1/"
  xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
  office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:meta>
  <dc:title>Font samples</dc:title>
  <dc:subject>Embedded fonts</dc:subject>
  <meta:initial-creator>Kvo Fixture</meta:initial-creator>
  <meta:keyword>fonts</meta:keyword>
 </office:meta>
 <office:font-face-decls>
  <style:font-face style:name="DejaVu Sans" svg:font-family="'DejaVu Sans'"/>
  <style:font-face style:name="Nimbus Sans" svg:font-family="'Nimbus Sans'"/>
 </office:font-face-decls>
 <office:automatic-styles>
  <style:style style:name="ce1" style:family="table-cell"><style:text-properties style:font-name="DejaVu Sans" fo:font-size="14pt"/></style:style>
  <style:style style:name="ce2" style:family="table-cell"><style:text-properties style:font-name="Nimbus Sans" fo:font-size="14pt"/></style:style>
 </office:automatic-styles>
 <office:body>
  <office:spreadsheet>
   <table:table table:name="Fonts">
    <table:table-row><table:table-cell table:style-name="ce1" office:value-type="string"><text:p>DejaVu AVo é</text:p></table:table-cell></table:table-row>
    <table:table-row><table:table-cell table:style-name="ce2" office:value-type="string"><text:p>Nimbus AVo é</text:p></table:table-cell></table:table-row>
   </table:table>
  </office:spreadsheet>
 </office:body>
</office:document>
FODS
soffice "-env:UserInstallation=file://$work/profile" --headless --convert-to pdf --outdir "$work" \
  "$work/fonts.fods" >/dev/null 2>&1
cp "$work/fonts.pdf" fonts.pdf
qpdf --encrypt secret master 256 -- fonts.pdf fonts-locked.pdf
qpdf --encrypt "" master 256 -- fonts.pdf fonts-owner-only.pdf
