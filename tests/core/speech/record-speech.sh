#!/bin/sh
# Stands in for an external speech program: records its arguments, one a line, into
# "$1.args" and everything on its standard input into "$1.input".
out="$1"
printf '%s\n' "$@" > "$out.args.tmp" && mv "$out.args.tmp" "$out.args"
cat > "$out.input"
