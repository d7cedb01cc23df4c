#!/usr/bin/env bash
# Writes the seed inputs of the common library's fuzz targets: data_uri, xml, value_text, gzip.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p data_uri xml value_text gzip

printf 'data:image/png;base64,iVBORw0KGgo=' > data_uri/png_base64
printf 'data:application/pdf;page=3;base64,JVBERi0xLjQK' > data_uri/pdf_page
printf 'data:,a%%20b%%zz' > data_uri/percent_bad
printf 'aGVsbG8gd29ybGQ=\r\n' > data_uri/plain_base64
printf 'DATA:;base64,@@' > data_uri/bad_char
printf 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAoAAAAHCAIAAAB@@@@@' > data_uri/png_bad_tail

printf '<?xml version="1.0"?>\n<svg xmlns="http://www.w3.org/2000/svg" width="10cm" height="5cm" viewBox="0 0 10 5"><g/></svg>' > xml/svg
printf '<math xmlns="http://www.w3.org/1998/Math/MathML"><mi>x</mi></math>' > xml/mathml
printf '<!DOCTYPE svg [ <!ENTITY ns "http://www.w3.org/2000/svg"> <!ENTITY e "<b/>"> ]><svg xmlns="&ns;" a="&ns;&amp;">&e;<![CDATA[x]]></svg>' > xml/entities
printf '<!DOCTYPE a [ <!ENTITY x SYSTEM "file:///etc/hostname"> ]><a>&x;</a>' > xml/external_entity
printf '<chart xmlns="urn:kvographic:vexum" x="1cm"><axis>' > xml/unclosed

printf '340pt' > value_text/length
printf '0 0 100.5,50e-1' > value_text/viewbox
printf 'page=3&sheet=2;chart=1' > value_text/open_parameters
printf '#FF0080' > value_text/color
printf '1.5E-3mm' > value_text/exponent

printf 'hello world' | gzip -n > gzip/text.gz
head -c 3000 /dev/zero | gzip -n > gzip/zeros.gz
{ printf 'one' | gzip -n; printf 'two' | gzip -n; } > gzip/two_members.gz
printf 'hello world' | gzip -n | head -c 15 > gzip/truncated.gz
python3 -c "import zlib,sys; c=zlib.compressobj(9, zlib.DEFLATED, -15); sys.stdout.buffer.write(c.compress(b'raw deflate data '*20)+c.flush())" > gzip/raw_deflate
