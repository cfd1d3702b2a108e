#!/usr/bin/env bash
# The installed programs and the Debian package, from outside the build tree.
# Usage: install-test.sh CASE BUILD_DIR SOURCE_DIR VERSION
#   tree        cmake --install into a DESTDIR: what is installed, and the
#               installed scfview (headless) and scftool run from elsewhere
#   window      the installed scfview in a window under Xvfb, its display
#               module found where it was installed
#   man_pages   both installed man pages render without warnings
#   package     cpack -G DEB: name, fields, contents, lintian
#   docs_agree  the guides (docs/settings.md, docs/exit-codes.md) and the man
#               page list the same settings and exit codes, and the settings
#               guide every setting and display --help names
# Exit code 77: skipped, with the reason on standard output.
set -euo pipefail

case_name=$1 build=$2 source=$3 version=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/scfview-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Runs from a folder of its own, outside the build and source trees.
cd "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
skip() {
  echo "skipped: $*"
  exit 77
}
expect_file() { [ -f "$1" ] || fail "missing $1"; }

# Installs the build under the prefix /usr in DESTDIR $work/root.
install_tree() {
  DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" ||
    fail "cmake --install failed: $(cat "$work/install.log")"
  root=$work/root/usr
}

test_tree() {
  install_tree
  local f
  for f in bin/scfview bin/scftool share/doc/scfview/README.md share/doc/scfview/LICENSE \
    share/doc/scfview/copyright share/doc/scfview/changelog.gz share/doc/scfview/docs/settings.md \
    share/scfview/examples/test.SCF share/scfview/examples/test.txt \
    share/scfview/examples/several.SCF lib/scfview/scfview-png.so \
    lib/scfview/scfview-compress.so; do
    expect_file "$root/$f"
  done
  if [ -f "$build/dos/SCFVIEW.COM" ]; then expect_file "$root/share/scfview/dos/SCFVIEW.COM"; fi
  if [ -f "$build/web/site/scfview.wasm" ]; then
    for f in index.html scfview.wasm scfview.wasm.gz service-worker.js manifest.webmanifest; do
      expect_file "$root/share/scfview/web/$f"
    done
    # The README's one command serves the installed site.
    python3 "$root/share/scfview/serve.py" "$root/share/scfview/web" >"$work/serve.out" 2>&1 &
    local server=$! address=""
    for _ in $(seq 100); do
      address=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/serve.out" || true)
      [ -n "$address" ] && break
      sleep 0.1
    done
    local page
    page=$(python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1]).read().decode())' "$address" || true)
    kill "$server"
    wait "$server" 2>/dev/null || true
    [[ "$page" == *"<title>scfview</title>"* ]] || fail "the installed site was not served at $address"
    # scftool paint finds the installed site from its own place.
    "$root/bin/scftool" paint "$work/painted.SCF" --no-browser >"$work/paint.out" 2>&1 &
    server=$!
    address=""
    for _ in $(seq 100); do
      address=$(grep -o 'http://127.0.0.1:[0-9]*/[0-9a-f]*/' "$work/paint.out" || true)
      [ -n "$address" ] && break
      sleep 0.1
    done
    page=$(python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1]).read().decode())' "$address" || true)
    kill -INT "$server"
    wait "$server" || fail "scftool paint did not end cleanly on Ctrl+C: $(cat "$work/paint.out")"
    [[ "$page" == *"<title>scfview</title>"* ]] ||
      fail "scftool paint did not serve the installed site: $(cat "$work/paint.out")"
  fi
  # Only the programs, their modules and data: nothing of the tests,
  # benchmarks or fuzz targets, nothing outside these folders.
  local stray
  stray=$(cd "$work/root" && find . -type f | grep -Ev '^\./usr/(bin/(scfview|scftool)|lib/scfview/[^/]+\.so|share/(man/man1/[a-z]+\.1\.gz|scfview/(examples|dos)/[^/]+|scfview/web/.+|scfview/serve\.py|doc/scfview/.+))$' || true)
  [ -z "$stray" ] || fail "installed but not wanted: $stray"

  [ "$("$root/bin/scfview" --version)" = "scfview $version" ] || fail "scfview --version"
  [ "$("$root/bin/scftool" --version)" = "scftool $version" ] || fail "scftool --version"

  # The installed viewer on an installed sample, keys scripted, snapshots kept;
  # its first screen equals the build's own run on the source's sample.
  local code=0
  env -i PATH=/usr/bin:/bin SCFVIEW_DISPLAY=headless SCFVIEW_KEYS="right right esc" \
    SCFVIEW_SNAPSHOT="$work/shots" "$root/bin/scfview" "$root/share/scfview/examples/test.SCF" \
    >"$work/out" 2>"$work/err" || code=$?
  [ "$code" = 0 ] || fail "installed scfview ended with $code: $(cat "$work/err")"
  [ ! -s "$work/out" ] && [ ! -s "$work/err" ] || fail "installed scfview printed something"
  for f in screen-0001.png screen-0002.png screen-0003.png text.txt; do
    expect_file "$work/shots/$f"
  done
  mkdir "$work/reference"
  (cd "$source/examples" && env -i PATH=/usr/bin:/bin SCFVIEW_DISPLAY=headless \
    SCFVIEW_KEYS="esc" SCFVIEW_SNAPSHOT="$work/reference" "$build/scfview")
  cmp -s "$work/shots/screen-0001.png" "$work/reference/screen-0001.png" ||
    fail "the installed scfview shows another first screen than the build's"

  # A headless run without snapshots loads neither libpng nor zlib, nor
  # their modules: only what every run needs.
  mkdir "$work/ld"
  env -i PATH=/usr/bin:/bin SCFVIEW_DISPLAY=headless SCFVIEW_KEYS="right esc" LD_DEBUG=files \
    LD_DEBUG_OUTPUT="$work/ld/run" "$root/bin/scfview" "$root/share/scfview/examples/test.SCF" ||
    fail "installed scfview, headless without snapshots, failed"
  local loaded
  loaded=$(cat "$work"/ld/run.* | grep -o 'file=[^ ]*' | sort -u | tr '\n' ' ')
  [[ "$loaded" == *libc.so* ]] || fail "LD_DEBUG named no libraries: $(cat "$work"/ld/run.*)"
  case "$loaded" in
  *libz.so* | *libpng* | *scfview-*) fail "a headless run loaded $loaded" ;;
  esac

  "$root/bin/scftool" list "$root/share/scfview/examples/several.SCF" >"$work/list" ||
    fail "installed scftool list failed"
  grep -q '^scfview loads record 2, ' "$work/list" || fail "scftool list: $(cat "$work/list")"
  echo "installed tree, scfview and scftool: ok"
}

test_window() {
  install_tree
  local module=$root/lib/scfview/scfview-window.so
  [ -f "$module" ] || skip "this build installs no window module (lib/scfview/scfview-window.so)"
  command -v Xvfb >/dev/null || skip "Xvfb is missing (Debian package xvfb)"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1200x24 >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
  local i
  for i in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  local code=0
  env -i PATH=/usr/bin:/bin DISPLAY=":$(head -n1 "$work/display")" SCFVIEW_DISPLAY=window \
    SCFVIEW_KEYS="right esc" SCFVIEW_SNAPSHOT="$work/shots" timeout 60 "$root/bin/scfview" \
    "$root/share/scfview/examples/test.SCF" >"$work/out" 2>"$work/err" || code=$?
  [ "$code" = 0 ] || fail "installed scfview in a window ended with $code: $(cat "$work/err")"
  expect_file "$work/shots/screen-0002.png"
  expect_file "$work/shots/text.txt"
  echo "installed scfview in a window under Xvfb: ok"
}

test_man_pages() {
  command -v scdoc >/dev/null || skip "scdoc is missing (Debian package scdoc), so no man pages"
  command -v man >/dev/null || skip "man is missing (Debian package man-db)"
  install_tree
  local page
  for page in scfview scftool; do
    local file=$root/share/man/man1/$page.1.gz
    expect_file "$file"
    MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.err" ||
      fail "man -l $page.1.gz failed: $(cat "$work/$page.err")"
    [ ! -s "$work/$page.err" ] || fail "man -l $page.1.gz warns: $(cat "$work/$page.err")"
    grep -q "^scfview $version " "$work/$page.txt" || fail "$page(1) does not give version $version"
    grep -q '/usr/share/scfview/examples' "$work/$page.txt" ||
      fail "$page(1) does not name the installed samples"
  done
  echo "man pages: ok"
}

test_package() {
  command -v dpkg-deb >/dev/null || skip "dpkg-deb is missing (Debian package dpkg)"
  command -v dpkg-shlibdeps >/dev/null || skip "dpkg-shlibdeps is missing (Debian package dpkg-dev)"
  (cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
    fail "cpack failed: $(cat "$work/cpack.log")"
  local deb
  deb=$work/package/scfview_${version}_$(dpkg --print-architecture).deb
  expect_file "$deb"
  [ "$(dpkg-deb -f "$deb" Package)" = scfview ] || fail "Package"
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version"
  [ "$(dpkg-deb -f "$deb" Section)" = graphics ] || fail "Section"
  # Read whole before matching: grep -q stops early, and under pipefail the
  # writer's broken pipe would fail the check.
  [[ "$(dpkg-deb -f "$deb" Description)" == *sprite* ]] || fail "Description"
  local depends
  depends=$(dpkg-deb -f "$deb" Depends)
  for library in libc6 libpng16-16 libgif7 libjpeg62-turbo libwebp7 libwebpdemux2 zlib1g; do
    [[ "$depends" == *"$library "* ]] || fail "Depends lacks $library: $depends"
  done
  dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
  for f in ./usr/bin/scfview ./usr/bin/scftool ./usr/share/man/man1/scfview.1.gz \
    ./usr/share/man/man1/scftool.1.gz ./usr/share/doc/scfview/copyright \
    ./usr/share/doc/scfview/changelog.gz ./usr/share/scfview/examples/test.SCF; do
    grep -qxF "$f" "$work/contents" || fail "the package lacks $f"
  done
  if grep -q '^\./usr/lib/scfview/' "$work/contents" && ! [[ "$depends" == *libsdl2* ]]; then
    fail "the package has modules but no SDL2 dependency: $depends"
  fi
  command -v lintian >/dev/null || skip "lintian is missing (Debian package lintian); the rest passed"
  lintian "$deb" >"$work/lintian" 2>/dev/null || true
  if grep -q '^E:' "$work/lintian"; then fail "lintian: $(cat "$work/lintian")"; fi
  echo "package $(basename "$deb"): ok"
  cat "$work/lintian"
}

# The names of the settings and the exit codes, from the guides' tables and
# from the man page's sections, must be the same.
test_docs_agree() {
  local settings=$source/docs/settings.md codes=$source/docs/exit-codes.md man=$source/man/scfview.1.scd
  section() { awk -v start="$2" '$0 ~ start {on=1; next} /^#/ {on=0} on' "$1"; }
  section "$settings" '^# Settings' | grep -o '^| `SCFVIEW_[A-Z_]*`' | tr -d '|` ' | sort >readme-settings
  section "$man" '^# SETTINGS' | grep -o '^\*SCFVIEW_[A-Z_]*\*' | tr -d '*' | sort >man-settings
  section "$codes" '^# Exit codes' | grep -o '^| [0-9]* |' | tr -d '| ' | sort -un >readme-codes
  section "$man" '^# EXIT STATUS' | grep -o '^\*[0-9]*\*$' | tr -d '*' | sort -un >man-codes
  [ -s readme-settings ] && [ -s readme-codes ] || fail "no tables found in the guides"
  diff -u readme-settings man-settings || fail "settings: docs/settings.md (-) and scfview(1) (+) differ"
  diff -u readme-codes man-codes || fail "exit codes: docs/exit-codes.md (-) and scfview(1) (+) differ"
  # Every setting and display this build's --help names (made from the
  # settings' rows and the display table) is in the settings guide's table too.
  "$build/scfview" --help >help
  grep -o '^  SCFVIEW_[A-Z_]*' help | tr -d ' ' | sort >help-settings
  [ -s help-settings ] || fail "no settings in scfview --help"
  comm -23 help-settings readme-settings | grep . && fail "settings --help names that docs/settings.md lacks"
  local display_row name
  display_row=$(section "$settings" '^# Settings' | grep '^| `SCFVIEW_DISPLAY`')
  for name in $(awk '/^Displays/ {on=1; next} on && /^  [a-z]/ {print $1} /^$/ {on=0}' help); do
    case $display_row in *"\`$name\`"*) ;; *) fail "docs/settings.md's SCFVIEW_DISPLAY row lacks $name" ;; esac
  done
  echo "docs/ and scfview(1): $(wc -l <readme-settings) settings, $(wc -l <readme-codes) exit codes, the same"
}

"test_$case_name"
