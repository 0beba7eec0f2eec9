#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The include layering of src/: each folder may include only the folders
# listed for it here, so dependencies point one way (docs/architecture.md
# draws them). The four subsystems include none of one another: what one
# needs of another goes through viewer/Viewer.h, which the window implements. A wrong include is reported with its file and line and fails.
set -euo pipefail
src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../src" && pwd)

declare -A allowed=(
  [components]=""
  [decode]=""
  [viewer]=""
  [sequence]="components viewer"
  [folders]="components viewer"
  [picture]="components decode viewer"
  [commands]="components viewer"
  [app]="components decode viewer sequence folders picture commands"
)

status=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  target=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$rest")
  folder=${file#"$src"/}
  folder=${folder%%/*}
  [[ $folder == "$target" ]] && continue
  if [[ $folder == main.cpp ]]; then
    [[ $target == app || $target == components ]] && continue
  elif [[ -v allowed[$folder] && " ${allowed[$folder]} " == *" $target "* ]]; then
    continue
  fi
  echo "layers: ${file#"$src"/}:$line: $folder may not include $target/" >&2
  status=1
done < <(grep -rnE '^#include "[a-z]+/' "$src" --include='*.h' --include='*.cpp' || true)

# A folder the table does not know is a new layer: it must be placed first.
for dir in "$src"/*/; do
  name=$(basename "$dir")
  [[ -v allowed[$name] ]] || { echo "layers: src/$name/ has no place in the layering" >&2; status=1; }
done
exit $status
