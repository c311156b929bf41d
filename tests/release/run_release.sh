#!/usr/bin/env bash
# Tarrowin as a publisher gets it, used from folders that hold nothing of the source tree or
# the build tree.
#
# usage: run_release.sh STEP SOURCE_DIR BUILD_DIR WORK_DIR VERSION [WINE_PREFIX]
#   install  cmake --install into an empty prefix; Lumenwick, copied from the installed
#            example, built from another folder by the installed tool, which opens nothing of
#            either tree (traced), into the bytes the build tree's tool makes
#   deb      the package CPack makes, unpacked with dpkg-deb -x into an empty folder: its
#            dependencies, Lumenwick built from its example and previewed headless, installed
#            on the simulated machine
#   lintian  no error on that package
#   zip      the Windows zip unpacked into an empty folder: its layout, and Lumenwick built by
#            its tarrowin-build.exe on Wine (in WINE_PREFIX) into the bytes the Linux tool makes
set -uo pipefail
step=$1 source_dir=$2 build=$3 work=$4 version=$5 wine_prefix=${6:-}

fail() {
  echo "release: FAILED ($step): $*" >&2
  exit 1
}

# A folder in the system's temporary space, away from both trees, removed at the end.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tarrowin-release.XXXXXX") || fail "cannot make a temporary folder"
trap 'rm -rf "$scratch"' EXIT
deb=$work/cpack/tarrowin_${version}_amd64.deb
lumenwick_files=(Lumenwick.exe Lumenwick.hlp Lwsync.exe ReadMe.txt Lwcore.dll)

# The files the program opened, by a trace, that lie in either tree.
tree_files() {  # TRACE
  grep -E "\"($source_dir|$build)(/|\")" "$1" | grep -v ENOENT | head -5
}

case $step in
install)
  prefix=$scratch/prefix
  cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -5 "$scratch/install.log")"
  for file in bin/tarrowin-build lib/tarrowin/installer-lzhuf.exe lib/tarrowin/installer-lzma.exe \
    lib/tarrowin/uninstaller.exe lib/tarrowin/preview-setup-lzma lib/tarrowin/preview-uninstall-lzma \
    lib/tarrowin/resources/tarrowin.rc lib/tarrowin/resources/banner-font.bin \
    share/doc/tarrowin/publishers-guide.md share/doc/tarrowin/examples/lumenwick/product.ini; do
    [ -f "$prefix/$file" ] || fail "the installation has no $file"
  done
  [ -x "$prefix/bin/tarrowin-build" ] && [ -x "$prefix/lib/tarrowin/preview-setup-lzma" ] ||
    fail "the installed programs are not executable"
  grep -q '^# Tarrowin: the publisher' "$prefix/share/doc/tarrowin/publishers-guide.md" &&
    grep -q '^## Getting Tarrowin' "$prefix/share/doc/tarrowin/publishers-guide.md" &&
    grep -q '^### Signing' "$prefix/share/doc/tarrowin/publishers-guide.md" ||
    fail "the installed guide is not the publisher's section of the README"
  elsewhere=$scratch/elsewhere
  mkdir -p "$elsewhere"
  cp -r "$prefix/share/doc/tarrowin/examples/lumenwick" "$elsewhere/"
  cd "$elsewhere" || fail "no $elsewhere"
  # The sanitizers' leak checker cannot work under a tracer.
  ASAN_OPTIONS=detect_leaks=0 strace -f -e trace=%file -o "$scratch/trace" \
    "$prefix/bin/tarrowin-build" lumenwick/product.ini out >"$scratch/build.log" 2>&1 ||
    fail "the installed tool failed: $(cat "$scratch/build.log")"
  opened=$(tree_files "$scratch/trace")
  [ -z "$opened" ] || fail "the installed tool opened files of the trees: $opened"
  grep -q "\"$prefix/bin/../lib/tarrowin/installer-lzma.exe\"" "$scratch/trace" ||
    fail "the installed tool did not take its kit from $prefix/lib/tarrowin"
  "$build/bin/tarrowin-build" lumenwick/product.ini from-tree >"$scratch/tree.log" 2>&1 ||
    fail "the build tree's tool failed: $(cat "$scratch/tree.log")"
  for file in setup.exe setup uninstall; do
    cmp "out/$file" "from-tree/$file" || fail "the installed tool's $file differs from the build tree's"
  done
  [ "$("$prefix/bin/tarrowin-build" --version)" = "tarrowin-build $version" ] || fail "--version is not $version"
  echo "installed into a prefix; Lumenwick built from $elsewhere: $(stat -c %s out/setup.exe) bytes as from the tree"
  ;;

deb)
  rm -rf "$work/cpack"
  cpack --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$scratch/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -10 "$scratch/cpack.log")"
  [ -f "$deb" ] || fail "cpack wrote no $deb: $(ls "$work/cpack")"
  depends=$(dpkg-deb -f "$deb" Depends) || fail "dpkg-deb cannot read $deb"
  for package in libc6 libstdc++6 liblzma5 libsdl2-2.0-0 libfreetype6 libfontconfig1 fonts-liberation fonts-dejavu-core; do
    tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qxF "$package" || fail "the package does not depend on $package: $depends"
  done
  root=$scratch/root
  mkdir -p "$root"
  dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
  [ "$(ls "$root")" = usr ] || fail "the package puts files outside /usr: $(ls "$root")"
  [ -f "$root/usr/share/doc/tarrowin/copyright" ] && [ -f "$root/usr/share/doc/tarrowin/changelog.gz" ] ||
    fail "the package has no copyright or changelog"
  elsewhere=$scratch/elsewhere
  mkdir -p "$elsewhere"
  cp -r "$root/usr/share/doc/tarrowin/examples/lumenwick" "$elsewhere/"
  cd "$elsewhere" || fail "no $elsewhere"
  "$root/usr/bin/tarrowin-build" lumenwick/product.ini out >"$scratch/build.log" 2>&1 ||
    fail "the packaged tool failed: $(cat "$scratch/build.log")"
  cp "$source_dir/tests/release/lumenwick.script" "$scratch/"
  # 1 is the installer's own exit code at the end of every run.
  WINSIM_DISPLAY=headless WINSIM_PREFIX=$scratch/machine WINSIM_SCRIPT=$scratch/lumenwick.script \
    timeout 120 out/setup >"$scratch/preview.log" 2>&1
  status=$?
  [ $status -eq 1 ] || fail "the preview ended with $status: $(tail -5 "$scratch/preview.log")"
  installed="$scratch/machine/drives/c/Program Files/Hollowfen Labs/Lumenwick"
  for file in "${lumenwick_files[@]}"; do
    cmp "lumenwick/files/$file" "$installed/$file" || fail "the preview did not install $file as it is"
  done
  [ -s "$scratch/farewell.png" ] || fail "the preview's script took no screenshot"
  echo "unpacked $(basename "$deb"); Lumenwick built and installed by its preview"
  ;;

lintian)
  [ -f "$deb" ] || fail "no $deb: the deb step makes it"
  lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1
  grep -v '^running with root privileges' "$scratch/lintian.log"
  ! grep -q '^E: ' "$scratch/lintian.log" || fail "lintian reports errors"
  grep -q '^running with root privileges\|^[WIN]: \|^$' "$scratch/lintian.log" || [ ! -s "$scratch/lintian.log" ] ||
    fail "lintian did not run: $(head -3 "$scratch/lintian.log")"
  ;;

zip)
  [ -n "$wine_prefix" ] && [ -d "$wine_prefix" ] || fail "no Wine prefix: the windows_tool.boot step makes it"
  command -v wine >/dev/null || fail "wine is not installed (scripts/install-deps installs it)"
  rm -rf "$work/zip"
  cmake -DKIT_DIR="$build/lib/tarrowin" -DTOOL="$build/bin/tarrowin-build.exe" \
    -DGUIDE="$build/release/publishers-guide.md" -DEXAMPLE="$source_dir/examples/lumenwick" \
    -DVERSION="$version" -DOUTPUT_DIR="$work/zip" -P "$source_dir/cmake/WindowsZip.cmake" >"$scratch/zip.log" 2>&1 ||
    fail "WindowsZip.cmake failed: $(cat "$scratch/zip.log")"
  zip=$work/zip/tarrowin-$version-windows.zip
  [ -f "$zip" ] || fail "no $zip"
  unpacked=$scratch/unpacked
  mkdir -p "$unpacked"
  (cd "$unpacked" && unzip -q "$zip") || fail "unzip failed"
  top=$unpacked/tarrowin-$version
  [ "$(ls "$unpacked")" = "tarrowin-$version" ] || fail "the zip's top is not one folder tarrowin-$version"
  for file in bin/tarrowin-build.exe lib/tarrowin/installer-lzhuf.exe lib/tarrowin/installer-lzma.exe \
    lib/tarrowin/uninstaller.exe lib/tarrowin/resources/banner-font.bin publishers-guide.txt \
    examples/lumenwick/product.ini; do
    [ -f "$top/$file" ] || fail "the zip has no $file"
  done
  ! ls "$top/lib/tarrowin" | grep -q preview || fail "the zip holds the Linux previews"
  grep -q $'^# Tarrowin: the publisher.*\r$' "$top/publishers-guide.txt" || fail "the guide is not in Windows' line ends"
  cd "$top" || fail "no $top"
  WINEPREFIX=$wine_prefix WINEARCH=win32 WINEDEBUG=-all DISPLAY= \
    wine 'bin\tarrowin-build.exe' 'examples\lumenwick\product.ini' out >"$scratch/wine.log" 2>&1 ||
    fail "tarrowin-build.exe from the zip failed: $(cat "$scratch/wine.log")"
  "$build/bin/tarrowin-build" examples/lumenwick/product.ini "$scratch/linux" >"$scratch/linux.log" 2>&1 ||
    fail "the Linux tool failed: $(cat "$scratch/linux.log")"
  cmp out/setup.exe "$scratch/linux/setup.exe" || fail "the zip's tool built another setup.exe than the Linux tool"
  [ "$(ls out)" = setup.exe ] || fail "the zip's tool wrote $(ls out | tr '\n' ' ')"
  echo "unzipped $(basename "$zip"); Lumenwick built on Wine: $(stat -c %s out/setup.exe) bytes as on Linux"
  ;;

*) fail "unknown step" ;;
esac
