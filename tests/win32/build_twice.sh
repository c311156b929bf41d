#!/usr/bin/env bash
# Two builds of the Windows programs from the same sources, in two scratch folders of
# different names, must give the same bytes: nothing of the clock or of the build folder's
# path may reach the files. The same for a product built with tarrowin-build, the publishers'
# one command, into output folders of different names.
# usage: build_twice.sh SOURCE_DIR TARROWIN_BUILD
set -uo pipefail
source_dir=$1 build_command=$2

fail() { echo "build_twice: FAILED: $*" >&2; exit 1; }
for tool in i686-w64-mingw32-g++ cmake ninja; do
  command -v "$tool" >/dev/null ||
    fail "$tool is not installed (scripts/install-deps installs g++-mingw-w64-i686, cmake and ninja-build)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/tarrowin-build-twice.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The compiler itself must produce both files: no cache may hand the second build the first one's objects.
export CCACHE_DISABLE=1

build() {  # FOLDER: the Windows programs built there
  local folder=$1
  cmake -S "$source_dir/win32" -B "$folder/win32" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/i686-w64-mingw32.cmake" \
    -DTARROWIN_PROGRAMS_DIR="$folder/programs" >"$folder.configure.log" 2>&1 ||
    fail "configuring $folder/win32 failed: $(tail -5 "$folder.configure.log")"
  cmake --build "$folder/win32" >"$folder.build.log" 2>&1 ||
    fail "building in $folder/win32 failed: $(tail -20 "$folder.build.log")"
}

build "$work/first"
sleep 1  # a second of the clock between the two, so that a time stamp would show
build "$work/second-with-a-longer-name"
for program in installer-lzhuf.exe installer-lzma.exe uninstaller.exe; do
  first=$work/first/programs/$program
  second=$work/second-with-a-longer-name/programs/$program
  [ -s "$first" ] && [ -s "$second" ] || fail "a build left no $program"
  cmp "$first" "$second" >&2 || fail "the two builds of $program differ"
  echo "build_twice: two builds in different folders gave the same $(stat -c %s "$first") bytes of $program"
done

# The second example twice with tarrowin-build, into output folders of different names.
for out in "$work/first/product" "$work/second-with-a-longer-name/product"; do
  "$build_command" "$source_dir/examples/lumenwick/product.ini" "$out" >"$out.log" 2>&1 ||
    fail "tarrowin-build failed for $out: $(cat "$out.log")"
  sleep 1
done
cmp "$work/first/product/setup.exe" "$work/second-with-a-longer-name/product/setup.exe" >&2 ||
  fail "two tarrowin-build runs gave different setup.exe files"
echo "build_twice: two tarrowin-build runs gave the same $(stat -c %s "$work/first/product/setup.exe") bytes"
