#!/usr/bin/env bash
# Makes the fixtures of the glyph choice tests from installed fonts (fonts-dejavu-core,
# fonts-noto-cjk) with cairo (python3-cairo), Ghostscript and fontTools (python3-fonttools):
# - cjk-subset.otf: Noto Sans CJK JP cut down to a few glyphs; its CFF program stays CID-keyed
#   with the font's own CIDs, so CIDs and glyph indices differ;
# - glyphs-cairo.pdf: one line in DejaVu Sans, which cairo embeds as a simple TrueType font with
#   /WinAnsiEncoding, its codes 128 to 159 included;
# - glyphs-gs.pdf: the same page written again by Ghostscript, which embeds the TrueType font as a
#   symbolic one without /Encoding.
# Run by hand; the tests read the committed outputs.
set -euo pipefail
cd "$(dirname "$0")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 - "$work" <<'PY'
import sys
import cairo
from fontTools import subset
from fontTools.ttLib import TTCollection

work = sys.argv[1]
TTCollection("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc").fonts[0].save(work + "/cjk.otf")
options = subset.Options()
options.layout_features = []
options.notdef_outline = True
cut = subset.load_font(work + "/cjk.otf", options)
subsetter = subset.Subsetter(options)
subsetter.populate(text="漢字かなカナ日本語")
subsetter.subset(cut)
cut.save("cjk-subset.otf")

surface = cairo.PDFSurface(work + "/glyphs-cairo.pdf", 400, 60)
context = cairo.Context(surface)
context.select_font_face("DejaVu Sans")
context.set_font_size(14)
context.move_to(10, 30)
context.show_text("A€‚„…†‡‰Š‹Œ‘’“”•–—™ é¥ÊÀ")
surface.finish()
PY
cp "$work/glyphs-cairo.pdf" glyphs-cairo.pdf
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -sOutputFile=glyphs-gs.pdf glyphs-cairo.pdf
