#!/bin/sh
# Stands in for an external speech program: adds a line to "$1.starts" each time it is
# started and appends everything on its standard input to "$1.input".
out="$1"
echo start >> "$out.starts"
cat >> "$out.input"
