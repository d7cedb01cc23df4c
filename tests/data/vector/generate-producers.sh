#!/usr/bin/env bash
# SVG pictures written by three real producers, for the browser loader tests (run by hand; the
# outputs are committed): Graphviz (sizes in points with a view box), gnuplot (sizes in pixels)
# and cairo (sizes in points). Needs graphviz, gnuplot-nox and python3-cairo.
set -euo pipefail
cd "$(dirname "$0")"

printf 'digraph { a -> b }\n' | dot -Tsvg > graphviz.svg

gnuplot <<'PLOT'
set terminal svg size 200,100 fixed
set output 'gnuplot.svg'
unset key
plot [0:6.3] sin(x)
PLOT

/usr/bin/python3 - <<'PY'
import cairo
surface = cairo.SVGSurface("cairo.svg", 100, 50)
context = cairo.Context(surface)
context.set_source_rgb(0, 0, 1)
context.rectangle(10, 10, 80, 30)
context.fill()
surface.finish()
PY
