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
  while IFS=: read -r file line include; do
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$include")
    if [[ "$target" != "$folder" && "${allowed[$folder]}" != *" $target "* ]]; then
      echo "${file#"$root"/}:$line: $folder/ includes $target/ (${include# })"
      status=1
    fi
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include "[^/"]+/' "$dir" --include='*.h' --include='*.cpp' || true)
done
exit $status
