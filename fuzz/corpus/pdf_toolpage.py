#!/usr/bin/env python3
# Writes the hand-made PDF seeds of pdf_toolpage/, pdf_image/ and loader/ (tests/data/pdf/two-sizes.pdf
# is named in the first two's .list).
import os

corpus = os.path.dirname(os.path.abspath(__file__))
targets = ("pdf_toolpage", "pdf_image", "loader")


def build(objects, root, leading=b""):
    """A PDF of the given object bodies with a correct cross-reference table."""
    out = b"%PDF-1.4\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n%s\nendobj\n" % (number, body)
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, root, xref)
    return leading + out


def write(name, data):
    for target in targets:
        with open(os.path.join(corpus, target, name), "wb") as f:
            f.write(data)


# A nested tree with inherited MediaBox, CropBox and Rotate, and an indirect MediaBox.
write("nested-tree.pdf", build([
    b"<< /Type /Pages /Kids [2 0 R 5 0 R] /Count 3 /MediaBox [0 0 612 792] /Rotate 90 >>",
    b"<< /Type /Pages /Parent 1 0 R /Kids [3 0 R 4 0 R] /Count 2 /CropBox [10 10 300 400] >>",
    b"<< /Type /Page /Parent 2 0 R >>",
    b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] /Rotate -90 >>",
    b"<< /Type /Page /Parent 1 0 R /MediaBox 7 0 R >>",
    b"<< /Type /Catalog /Pages 1 0 R >>",
    b"[0 0 200.5 300.25]",
], 6))
# A loop in the page tree, behind 1023 leading bytes.
write("loop-offset.pdf", build([
    b"<< /Type /Pages /Kids [1 0 R 2 0 R 2 0 R] /Count 2 >>",
    b"<< /Type /Page /Parent 1 0 R /MediaBox [0 0 50 60] >>",
    b"<< /Type /Catalog /Pages 1 0 R >>",
], 3, b" " * 1023))
# Kids whose bytes hold strings, comments, escaped names and a stream, for the page recogniser.
write("tricky-kids.pdf", build([
    b"<< /Type /Pages /Kids [2 0 R 3 0 R 4 0 R 5 0 R] /Count 4 >>",
    b"<< /T (a\\\\) /Type /Pages % >> endobj\n /Kids [6 0 R] /X <3E3E> >>",
    b"<< /Type /Pag#65 /A [<< /B [1 2] >> [/C]] /MediaBox [0 0 30 40] >>",
    b"<< /Type /Page /Length 0 >>\nstream\n\nendstream",
    b"<< /Type /Page /Title (a (b) c) /Rotate 90 /MediaBox [0 0 10 20] >>",
    b"<< /Type /Page /Parent 2 0 R >>",
    b"<< /Type /Catalog /Pages 1 0 R >>",
], 7))
