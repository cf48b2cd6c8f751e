#!/usr/bin/env bash
# Checks the module graph of a build: every symbol a game library needs from another game
# library must come from one it declares (directly or through its declared libraries), and every
# type or registration step a module defines must be in the module's registration list.
# Usage: scripts/check-modules.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: check-modules.sh BUILD_DIR}" && pwd)"
cd "$(dirname "$0")/.."
graph="$build/game-modules.txt"
[ -f "$graph" ] || { echo "check-modules: $graph is missing (configure the build first)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0

# graph lines: "<lib> <archive> <dep> <dep> ..."
declare -A archive deps
libs=()
while read -r lib file rest; do
  [ -n "$lib" ] || continue
  libs+=("$lib")
  archive[$lib]="$file"
  deps[$lib]="$rest"
done < "$graph"

closure() {  # the libraries reachable from $1's declared libraries
  local seen=" " todo=(${deps[$1]}) d
  while [ ${#todo[@]} -gt 0 ]; do
    d="${todo[0]}"; todo=("${todo[@]:1}")
    case "$seen" in *" $d "*) continue ;; esac
    seen+="$d "
    [ -n "${deps[$d]+x}" ] && todo+=(${deps[$d]})
  done
  echo "$seen"
}

# Strong definitions only: inline functions and variables are weak and defined by every user.
for lib in "${libs[@]}"; do
  nm --defined-only "${archive[$lib]}" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort -u \
    > "$tmp/$lib.def"
  nm -u "${archive[$lib]}" 2>/dev/null | awk '{print $NF}' | sort -u > "$tmp/$lib.und"
done
for lib in "${libs[@]}"; do
  allowed="$(closure "$lib")"
  for other in "${libs[@]}"; do
    [ "$other" = "$lib" ] && continue
    case "$allowed" in *" $other "*) continue ;; esac
    hits=$(comm -12 "$tmp/$lib.und" "$tmp/$other.def" | head -5)
    if [ -n "$hits" ]; then
      echo "check-modules: $lib uses $other, which it does not declare:"
      echo "$hits" | c++filt | sed 's/^/    /'
      status=1
    fi
  done
done

# Registration lists: every TW_COMPONENT / TW_COMPONENT_BASED / TW_RECORD / TW_REGISTRATION of
# a module is run by its RegisterTypes.cpp.
for dir in src/*/ src/platform/*/; do
  dir="${dir%/}"
  defined=$(grep -ho '^TW_\(COMPONENT\|COMPONENT_BASED\|RECORD\|REGISTRATION\)([A-Za-z0-9_]*' \
              "$dir"/*.cpp 2>/dev/null | sed 's/.*(//' | sort -u || true)
  [ -n "$defined" ] || continue
  list="$dir/RegisterTypes.cpp"
  if [ ! -f "$list" ]; then
    echo "check-modules: $dir defines types but has no RegisterTypes.cpp"
    status=1
    continue
  fi
  listed=$(grep -o 'TW_REGISTER([A-Za-z0-9_]*)' "$list" | sed 's/TW_REGISTER(//; s/)//' | sort -u)
  missing=$(comm -23 <(echo "$defined") <(echo "$listed"))
  if [ -n "$missing" ]; then
    echo "check-modules: $list does not register: $(echo $missing)"
    status=1
  fi
done
if grep -rln '^TW_LOCAL_\(COMPONENT\|RECORD\)' src >/dev/null 2>&1; then
  echo "check-modules: self-registering types in src/ (TW_LOCAL_* is for test programs):"
  grep -rln '^TW_LOCAL_\(COMPONENT\|RECORD\)' src | sed 's/^/    /'
  status=1
fi
[ $status -eq 0 ] && echo "check-modules: the game libraries use only what they declare; every type is registered"
exit $status
