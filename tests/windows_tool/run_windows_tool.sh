#!/usr/bin/env bash
# tarrowin-build.exe on Wine beside tarrowin-build on Linux, in a 32-bit prefix of its own (a
# console program: no X server).
#
# usage: run_windows_tool.sh STEP LINUX_TOOL WINDOWS_TOOL SOURCE_DIR WORK_DIR
#   boot        a fresh prefix in WORK_DIR/prefix (the steps below use it)
#   same-bytes  the example, Lumenwick and the widest product, each also in the other codec
#               (both codecs with and without an uninstaller), Lumenwick with --best, and a
#               product of folder trees (Qtish, 300 files), built
#               by both tools: setup.exe the same byte for byte; the Windows tool given drive letters,
#               backslashes, slashes and paths relative to its working folder, and its OUTDIR
#               holding setup.exe alone
#   messages    faulty descriptions: the same message from both tools, exit status 1, no OUTDIR;
#               --sign through cmd.exe with {in} and {out} in a folder whose name holds spaces
#               and '&' (the command gets both paths whole), and in one holding '%' (refused,
#               saying why)
#   interrupt   Ctrl+C (SIGINT to Wine's process, which Wine hands to the program as the console's
#               Ctrl+C) while a large product is packed and while the signing command runs:
#               the staging folder gone, an OUTDIR that was there holding what it held, one
#               the build made gone, the signing command ended, the exit code of a program
#               ended by Ctrl+C
#   version     --version and --help on both
set -uo pipefail
step=$1 linux_tool=$2 windows_tool=$3 source_dir=$4 work=$5

fail() {
  echo "windows tool: FAILED ($step): $*" >&2
  exit 1
}

command -v wine >/dev/null || fail "wine is not installed (scripts/install-deps installs wine and wine32:i386)"
if command -v dpkg-query >/dev/null &&
  ! dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed'; then
  fail "wine32:i386 is not installed (scripts/install-deps installs it)"
fi
[ -x "$linux_tool" ] || fail "no $linux_tool"
[ -f "$windows_tool" ] || fail "no $windows_tool (the cross compiler's POSIX thread model builds it)"

export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
unset WAYLAND_DISPLAY

# The Windows path of a Linux path, as Wine's Z: drive shows the root.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# Runs the Windows tool, its messages without the console's carriage returns.
wine_tool() {
  local errors status
  errors=$(mktemp)
  wine "$windows_tool" "$@" 2>"$errors" | tr -d '\r'
  status=${PIPESTATUS[0]}
  tr -d '\r' <"$errors" >&2
  rm -f "$errors"
  return "$status"
}

case $step in
boot)
  rm -rf "$work"
  mkdir -p "$work"
  wineboot -i >"$work/boot.log" 2>&1 || fail "wineboot failed: $(tail -5 "$work/boot.log")"
  wineserver -w
  ;;

same-bytes)
  [ -d "$WINEPREFIX" ] || fail "no prefix: the boot step makes it"
  products=$work/products
  rm -rf "$products" "$work/linux" "$work/windows"
  mkdir -p "$products" "$work/linux" "$work/windows"
  # Each product's folder copied, the description in its own codec and in the other.
  copy() {  # NAME FOLDER
    cp -r "$source_dir/$2" "$products/$1"
    rm -f "$products/$1/CMakeLists.txt"
  }
  copy example resources
  copy lumenwick examples/lumenwick
  copy widest tests/wizard/widest
  other_codec() {  # FROM TO: the same product in the other codec
    cp -r "$products/$1" "$products/$2"
    if grep -q '^codec = lzma' "$products/$2/product.ini"; then
      sed -i 's/^codec = lzma/codec = lzhuf/' "$products/$2/product.ini"
    else
      sed -i '0,/^\[product\]/s//[product]\ncodec = lzma/' "$products/$2/product.ini"
    fi
  }
  # A product of folder trees, its files listed by walking them.
  python3 "$source_dir/tests/product/make_qtish_product" "$products/qtish" >/dev/null ||
    fail "make_qtish_product failed"
  other_codec example example-lzma
  other_codec lumenwick lumenwick-lzhuf
  other_codec widest widest-lzma
  grep -q '^codec = lzma' "$products/example-lzma/product.ini" || fail "the example's LZMA copy is still LZHUF"
  grep -q '^codec = lzhuf' "$products/lumenwick-lzhuf/product.ini" || fail "Lumenwick's LZHUF copy is still LZMA"
  # OUTDIR's name, the product, how the Windows tool is given its paths from the work folder,
  # and the options of both tools.
  cases=(
    "example example drive-backslashes"
    "example-lzma example-lzma relative-slashes"
    "lumenwick lumenwick relative-backslashes"
    "lumenwick-lzhuf lumenwick-lzhuf drive-slashes"
    "widest widest drive-backslashes"
    "widest-lzma widest-lzma relative-slashes"
    "lumenwick-lzhuf-best lumenwick-lzhuf relative-slashes --best -j 1"
    "qtish qtish drive-backslashes"
  )
  cd "$work" || fail "no $work"
  for entry in "${cases[@]}"; do
    read -r name product form options <<<"$entry"
    read -ra options <<<"${options:-}"
    "$linux_tool" "${options[@]}" "$products/$product/product.ini" "$work/linux/$name" >"$work/$name-linux.log" 2>&1 ||
      fail "$name: the Linux tool failed: $(cat "$work/$name-linux.log")"
    case $form in
    drive-backslashes) ini=$(windows_path "$products/$product/product.ini") out=$(windows_path "$work/windows/$name") ;;
    drive-slashes) ini="Z:$products/$product/product.ini" out="Z:$work/windows/$name" ;;
    relative-slashes) ini=products/$product/product.ini out=windows/$name ;;
    relative-backslashes) ini="products\\$product\\product.ini" out="windows\\$name" ;;
    esac
    wine_tool "${options[@]}" "$ini" "$out" >"$work/$name-windows.log" 2>&1 ||
      fail "$name: tarrowin-build.exe $ini $out failed: $(cat "$work/$name-windows.log")"
    cmp "$work/linux/$name/setup.exe" "$work/windows/$name/setup.exe" ||
      fail "$name: setup.exe differs between the Linux and the Windows tool ($form)"
    left=$(ls -A "$work/windows/$name")
    [ "$left" = setup.exe ] || fail "$name: the Windows tool's OUTDIR holds $(echo $left) where it should hold setup.exe alone"
    echo "$name ($form): the same $(stat -c %s "$work/linux/$name/setup.exe") bytes"
  done
  # The pairs of codecs made different programs, as they must for the comparison to mean anything.
  ! cmp -s "$work/linux/lumenwick/setup.exe" "$work/linux/lumenwick-lzhuf/setup.exe" ||
    fail "Lumenwick in both codecs gave the same program"
  ! cmp -s "$work/linux/lumenwick-lzhuf/setup.exe" "$work/linux/lumenwick-lzhuf-best/setup.exe" ||
    fail "Lumenwick with --best gave the same program as without"
  ;;

messages)
  [ -d "$WINEPREFIX" ] || fail "no prefix: the boot step makes it"
  faults=$work/faults
  rm -rf "$faults"
  mkdir -p "$faults"
  cd "$faults" || fail "no $faults"
  # NAME and the change to Lumenwick's description that makes it faulty.
  cases=(
    "codec s/^codec = lzma/codec = zip/"
    "missing-file s/^source = \\(.*\\)/source = \\1.gone/"
    "unknown-key s/^tagline = /taglin = /"
  )
  for entry in "${cases[@]}"; do
    read -r name change <<<"$entry"
    cp -r "$source_dir/examples/lumenwick" "$name"
    sed -i "$change" "$name/product.ini"
    cmp -s "$name/product.ini" "$source_dir/examples/lumenwick/product.ini" && fail "$name: the description is unchanged"
    "$linux_tool" "$name/product.ini" "$name-linux" >/dev/null 2>"$name-linux.err"
    linux_status=$?
    wine_tool "$name/product.ini" "$name-windows" >/dev/null 2>"$name-windows.err"
    windows_status=$?
    [ $linux_status -eq 1 ] && [ $windows_status -eq 1 ] ||
      fail "$name: exit status $linux_status on Linux and $windows_status on Windows, not 1 and 1"
    grep -q "^tarrowin-build: $name/product.ini:[0-9]*: " "$name-linux.err" ||
      fail "$name: the Linux tool names no file and line: $(cat "$name-linux.err")"
    # The same but for the separators, which are the system's in the paths the tool makes.
    diff "$name-linux.err" <(tr '\\' / <"$name-windows.err") || fail "$name: the tools' messages differ"
    [ ! -e "$name-windows" ] || fail "$name: the failed build left its OUTDIR $name-windows"
    echo "$name: $(cat "$name-windows.err")"
  done
  grep -qF "reads 'missing-file\\files\\Lumenwick.exe.gone'" missing-file-windows.err ||
    fail "the Windows tool names the missing file other than in backslashes: $(cat missing-file-windows.err)"

  # --sign through cmd.exe. copy writes the program unsigned, which the build refuses after the
  # command ran: the message shows cmd.exe found {in} and wrote {out} through the folder's
  # spaces and '&'.
  cp -r "$source_dir/examples/lumenwick" product
  out="signed & sealed/out dir"
  wine_tool --sign "copy /b {in} {out}" product/product.ini "$out" >/dev/null 2>sign.err
  status=$?
  [ $status -eq 1 ] || fail "--sign with copy: exit status $status, not 1: $(cat sign.err)"
  grep -q "which is not the program signed" sign.err ||
    fail "--sign with copy: cmd.exe did not copy {in} to {out}: $(cat sign.err)"
  [ ! -e "$out" ] && [ -d "signed & sealed" ] && [ -z "$(ls -A "signed & sealed")" ] ||
    fail "--sign with copy: the failed build left $(ls -A "signed & sealed")"
  echo "sign: $(head -1 sign.err)"
  # A quoted path in the publisher's command is not quoted again.
  wine_tool --sign 'copy /b "{in}" "{out}"' product/product.ini "$out" >/dev/null 2>sign-quoted.err
  grep -q "which is not the program signed" sign-quoted.err ||
    fail "--sign with \"{in}\" \"{out}\": cmd.exe did not copy {in} to {out}: $(cat sign-quoted.err)"
  # A path cmd.exe would expand: refused before anything runs, the reason given.
  wine_tool --sign "copy /b {in} {out}" product/product.ini "100%done" >/dev/null 2>sign-percent.err
  status=$?
  [ $status -eq 1 ] || fail "--sign into 100%done: exit status $status, not 1"
  grep -q "cannot be given its paths: .*holds '%'" sign-percent.err ||
    fail "--sign into 100%done: not refused for its '%': $(cat sign-percent.err)"
  [ ! -e "100%done" ] || fail "--sign into 100%done: the refused build left its OUTDIR"
  echo "sign into 100%done: $(head -1 sign-percent.err)"
  ;;

interrupt)
  [ -d "$WINEPREFIX" ] || fail "no prefix: the boot step makes it"
  slow=$work/slow
  rm -rf "$slow"
  mkdir -p "$slow"
  cd "$slow" || fail "no $slow"
  {
    printf '[product]\nname = Slow\nversion = 1.0\ntagline = Takes A While\ncodec = lzma\npublisher = Slow Works\n'
    printf 'web_page = http://slow.example/\nsupport_email = s@slow.example\nfile_timestamp = 2001-02-03 04:05:06\n'
    printf '[entry]\nfile = a.exe\nflags = ENTRY_TO_WINDOWS_DIR\n'
    for file in b.dat c.txt d.txt e.txt; do printf '[entry]\nfile = %s\nflags = ENTRY_IN_PROGRAM_DIR\n' $file; done
  } >product.ini
  printf 'Terms.\r\n' >LICENSE.txt
  for file in a.exe c.txt d.txt e.txt; do echo "$file" >"$file"; done
  # Noise, which the LZMA codec packs slowly on one thread: seconds under Wine.
  head -c 24000000 /dev/urandom >b.dat
  for outdir in mine new; do
    rm -rf "$outdir"
    if [ $outdir = mine ]; then
      mkdir "$outdir"
      echo mine >"$outdir/notes.txt"
    fi
    wine "$windows_tool" -j 1 product.ini "$outdir" >/dev/null 2>"$outdir.err" &
    build=$!
    staging=
    for _ in $(seq 200); do
      staging=$(ls -d "$outdir"/.tarrowin-build-* 2>/dev/null)
      [ -n "$staging" ] && [ -n "$(ls "$staging/generated" 2>/dev/null)" ] && break
      sleep 0.05
    done
    [ -n "$staging" ] || { kill -KILL $build; fail "$outdir: the build made no staging folder in 10 s"; }
    sleep 0.3
    kill -INT $build
    wait $build
    status=$?
    # STATUS_CONTROL_C_EXIT, 0xC000013A, of which a Unix parent sees the low byte.
    [ $status -eq $((0xC000013A & 0xFF)) ] || fail "$outdir: exit status $status, not Ctrl+C's: $(cat "$outdir.err")"
    if [ $outdir = mine ]; then
      left=$(ls -A mine)
      [ "$left" = notes.txt ] || fail "mine: the interrupted build left $(echo $left) where notes.txt alone was"
    else
      [ ! -e new ] || fail "new: the interrupted build left the OUTDIR it made: $(ls -A new)"
    fi
    echo "$outdir: interrupted, nothing left"
  done
  # While the signing command runs (cmd.exe and the ping it waits on, children of the build):
  # they end with it, and the folder they held files in goes.
  cp -r "$source_dir/examples/lumenwick" lumenwick
  rm -rf signing
  mkdir signing
  echo mine >signing/notes.txt
  waiting="ping -n 61 127.0.0.1"
  wine "$windows_tool" --sign "$waiting >nul & copy /b {in} {out}" lumenwick/product.ini signing >/dev/null 2>signing.err &
  build=$!
  # The ping itself, not the build or cmd.exe, whose command lines hold its words too.
  for _ in $(seq 200); do
    pgrep -f "^$waiting" >/dev/null && break
    sleep 0.05
  done
  pgrep -f "^$waiting" >/dev/null || { kill -KILL $build; fail "signing: the signing command never ran: $(cat signing.err)"; }
  kill -INT $build
  wait $build
  status=$?
  [ $status -eq $((0xC000013A & 0xFF)) ] || fail "signing: exit status $status, not Ctrl+C's: $(cat signing.err)"
  left=$(ls -A signing)
  [ "$left" = notes.txt ] || fail "signing: the interrupted build left $(echo $left) where notes.txt alone was"
  ! pgrep -f "^$waiting" >/dev/null || fail "signing: the signing command outlived the build"
  echo "signing: interrupted, its command ended, nothing left"
  ;;

version)
  [ -d "$WINEPREFIX" ] || fail "no prefix: the boot step makes it"
  linux_version=$("$linux_tool" --version) || fail "--version failed on Linux"
  windows_version=$(wine_tool --version) || fail "--version failed on Windows"
  [[ $linux_version =~ ^tarrowin-build\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$linux_version'"
  [ "$linux_version" = "$windows_version" ] || fail "--version: '$linux_version' on Linux, '$windows_version' on Windows"
  project_version=$(sed -n 's/^project(Tarrowin VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
  [ "$linux_version" = "tarrowin-build $project_version" ] || fail "--version printed '$linux_version', the project is $project_version"
  help=$(wine_tool --help) || fail "--help failed on Windows"
  grep -q '^usage: tarrowin-build ' <<<"$help" || fail "--help on Windows prints no usage: $help"
  grep -q 'OUTDIR\\setup.exe' <<<"$help" || fail "--help on Windows does not say it builds OUTDIR\\setup.exe alone: $help"
  grep -q 'OUTDIR/setup (its preview' <<<"$("$linux_tool" --help)" || fail "--help on Linux does not name the preview"
  echo "$windows_version"
  ;;

*) fail "unknown step" ;;
esac
