#!/usr/bin/env bash
# Cross-compiles the Windows layer with its resources and its unit tests
# (mingw-w64), then checks what went into the resource object.
#   cross_build.sh build <host/platform folder> <output folder>
#   cross_build.sh run   <output folder>      (exit 77 when wine is missing)
#   cross_build.sh glue  <host folder> <platform folder> <Qt include folders, ':'-separated>
#     checks that the program's Windows-only Qt code compiles (syntax and
#     types, against this machine's Qt headers; nothing is linked)
set -euo pipefail

mode=$1
if [ "$mode" = glue ]; then
  host=$2
  platform=$3
  IFS=':' read -r -a qt_includes <<<"$4"
  includes=(-I "$host" -I "$platform")
  for dir in "${qt_includes[@]}"; do includes+=(-I "$dir"); done
  cxx=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
  for file in main.cpp host_window.cpp engine_window.cpp host_main.cpp plugin_registration.cpp \
              plugins/sqlite_library/sqlite_library_plugin.cpp; do
    # -Wno-attributes: these headers were configured for Linux, not for DLL imports.
    "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -Wno-attributes -DUNICODE -D_UNICODE \
      "${includes[@]}" "$host/$file"
  done
  echo "Windows-only program code compiles"
  exit 0
fi
if [ "$mode" = run ]; then
  out=$(cd "$2" && pwd)
  wine_cmd=$(command -v wine64 || command -v wine || true)
  if [ -z "$wine_cmd" ]; then
    echo "wine is not installed (scripts/setup --wine installs it): not run"
    exit 77
  fi
  export WINEPREFIX="$out/wineprefix" WINEDEBUG=-all
  exec "$wine_cmd" "$out/win_layer_tests.exe"
fi

src=$2
out=$3
cxx=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
windres=${MINGW_WINDRES:-x86_64-w64-mingw32-windres}
mkdir -p "$out"

# The icon must be one 48 x 48 image of 32 bits.
header=$(od -A n -t u1 -N 22 "$src/resources/venkora.ico" | tr -s ' ' | sed 's/^ //')
read -r -a b <<<"$header"
if [ "${b[2]}" != 1 ] || [ "${b[4]}" != 1 ] || [ "${b[6]}" != 48 ] || [ "${b[7]}" != 48 ] || [ "${b[12]}" != 32 ]; then
  echo "venkora.ico is not a single 48x48 32-bit image: $header" >&2
  exit 1
fi

"$windres" -I "$src/resources" -i "$src/resources/venkora.rc" -O coff -o "$out/venkora_res.o"
"$windres" -I "$src/resources" -i "$src/resources/venkora.rc" -O res -o "$out/venkora.res"
"$windres" -i "$out/venkora.res" -J res -O rc -o "$out/venkora_decompiled.rc"
for needle in 'FILEVERSION 4, 2, 0, 9596' 'PRODUCTVERSION 4, 2, 0, 9596' '"ProductName", "tarsimo"' \
              '"InternalName", "tarsimo"' '"FileDescription", "tarsimo"' '"FileVersion", "4.2.0+20260220"' \
              '"ProductVersion", "4.2.0+20260220"' '101 14 /* RT_GROUP_ICON */' '"\060\060\000\000", 1, 32,' \
              'level=""asInvoker""' 'PerMonitorV2' '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'; do
  if ! grep -qF "$needle" "$out/venkora_decompiled.rc"; then
    echo "resource object lacks: $needle" >&2
    exit 1
  fi
done

flags=(-std=c++20 -O1 -Wall -Wextra -Werror -DUNICODE -D_UNICODE -I "$src")
sources=("$src"/win_*.cpp)
"$cxx" "${flags[@]}" "${sources[@]}" "$src/tests/win_layer_tests.cpp" "$out/venkora_res.o" \
  -static -o "$out/win_layer_tests.exe" \
  -lole32 -ldwmapi -lshcore -lversion -lshell32 -ladvapi32 -lgdi32 -luser32
echo "built $out/win_layer_tests.exe"
