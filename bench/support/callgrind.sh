# Sourced by the callgrind scripts beside each benchmark. `callgrind_dumps PROGRAM [display]`
# runs PROGRAM --count-instructions under callgrind with collection off at the start, so
# only what the program brackets with its toggles is counted; it prints what the program
# printed and leaves `dumps` holding each dump's instruction count in the order dumped,
# and `printed` the file holding the program's output.
# With "display" the program needs an X display: without one it runs under Xvfb.
callgrind_out=$(mktemp -d)
trap 'rm -rf "$callgrind_out"' EXIT
printed="$callgrind_out/printed"

callgrind_dumps() {
  local bin=$1 needs=${2:-}
  local run=(valgrind --tool=callgrind --collect-atstart=no
    --callgrind-out-file="$callgrind_out/cg.%p" "$bin" --count-instructions)
  if [[ "$needs" == display && -z "${DISPLAY:-}" ]]; then
    run=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "${run[@]}")
  fi
  # Pictures and settings as the build tree holds them; the program log stays out of home.
  local data
  data=$(cd "$(dirname "$bin")/../.." && pwd)/data
  TOVO_LOG_DIR="$callgrind_out" GSETTINGS_BACKEND=memory GSETTINGS_SCHEMA_DIR="$data/schemas" \
    XDG_DATA_DIRS="$data/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" NO_AT_BRIDGE=1 \
    "${run[@]}" >"$printed" 2>"$callgrind_out/valgrind.log"
  cat "$printed"
  dumps=()
  local i=1 f
  while f=$(ls "$callgrind_out"/cg.*."$i" 2>/dev/null) && [[ -n "$f" ]]; do
    dumps+=("$(awk '/^summary:/ {print $2}' "$f")")
    i=$((i + 1))
  done
}
