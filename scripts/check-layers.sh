#!/usr/bin/env bash
# Checks the includes of every source folder against the layer table in
# docs/engine.md ("Folders and what they may include"): each #include "x/..."
# must name the folder itself or one its row allows. Prints every include
# outside the table and every source folder missing from it; exits 1 if any.
# Usage: scripts/check-layers.sh [source root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
doc="$root/docs/engine.md"

# The table's rows: "| `folder/` | `a/` `b/` ... |".
rows=$(awk '/^\| folder \| may include \|/ {on = 1; next}
            on && /^\|---/ {next}
            on && /^\|/ {print; next}
            on {exit}' "$doc")
if [[ -z "$rows" ]]; then
  echo "no layer table found in $doc"
  exit 1
fi

status=0
declare -A allowed
while IFS= read -r row; do
  folder=$(cut -d'|' -f2 <<<"$row" | grep -o '`[^`]*`' | tr -d '`/')
  rule=$(cut -d'|' -f3 <<<"$row")
  if [[ "$rule" == *"everything"* ]]; then
    allowed[$folder]="*"
  else
    allowed[$folder]=" $( (grep -o '`[^`]*`' <<<"$rule" || true) | tr -d '`/' | tr '\n' ' ')"
  fi
done <<<"$rows"

# Every folder holding C++ sources, except the tests and benchmarks, needs a row.
for dir in "$root"/*/; do
  folder=$(basename "$dir")
  case "$folder" in tests | bench | build* | docs | scripts) continue ;; esac
  if [[ -z "$(find "$dir" -name '*.cpp' -o -name '*.h' | head -1)" ]]; then continue; fi
  if [[ -z "${allowed[$folder]+set}" ]]; then
    echo "$folder/: not in the layer table of docs/engine.md"
    status=1
    continue
  fi
  [[ "${allowed[$folder]}" == "*" ]] && continue
  out=$( (grep -rnE '^[[:space:]]*#[[:space:]]*include "[^/"]+/' "$dir" --include='*.h' --include='*.cpp' || true) |
    awk -v folder="$folder" -v allowed="${allowed[$folder]}" -v root="$root/" '
      { line = $0; sub(root, "", line)
        target = $0; sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
        if (target != folder && index(allowed, " " target " ") == 0) {
          split(line, part, ":"); print part[1] ":" part[2] ": " folder "/ includes " target "/" } }')
  if [[ -n "$out" ]]; then
    echo "$out"
    status=1
  fi
done
exit $status
