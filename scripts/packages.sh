# The Debian packages each part of the project needs; sourced by the scripts.
# shellcheck disable=SC2034

# SCFVIEW.COM's tests: DOSBox under a virtual X server, keys typed by xdotool.
DOS_PACKAGES=(dosbox xvfb xdotool)

BUILD_PACKAGES=(cmake g++ make pkg-config libpng-dev zlib1g-dev libgtest-dev)

# The format check (scripts/check-format.sh): Debian's clang-format.
FORMAT_PACKAGES=(clang-format)

# scftool: GIF output; pictures in (PNG through libpng, GIF, JPEG, WebP).
TOOL_PACKAGES=(libgif-dev libjpeg62-turbo-dev libwebp-dev)

# Stress testing: the benchmarks (bench/) build with every preset so that they
# cannot rot; the fuzz targets (fuzz/, scripts/fuzz.sh) need clang's libFuzzer.
BUILD_PACKAGES+=(libbenchmark-dev)
FUZZ_PACKAGES=(clang-14 libclang-rt-14-dev)
# The fuzz targets' source coverage (scripts/fuzz-coverage.sh): llvm-profdata, llvm-cov.
FUZZ_COVERAGE_PACKAGES=(llvm-14)
# The picture_import seeds (fuzz/picture-seeds.py): Debian's Python with
# Pillow, libjpeg-turbo's cjpeg and jpegtran, libwebp's cwebp and img2webp.
FUZZ_SEED_PACKAGES=(python3 python3-pil libjpeg-turbo-progs webp)

# The window display (SDL2) and its tests in a real X server: Xvfb, and the X
# libraries the test driver uses to find the window, press keys (XTest) and
# take screenshots.
WINDOW_PACKAGES=(libsdl2-dev libx11-dev libxtst-dev xvfb)

# The terminal display's tests run scfview in tmux, and in real terminals on
# Xvfb with the window tests' X libraries: xterm (sixel, as a VT340), mlterm
# (sixel), kitty (its graphics, on Mesa's software renderer) and foot (sixel)
# in weston's X11 window; each with a font.
TERMINAL_PACKAGES=(tmux xterm mlterm kitty libgl1-mesa-dri foot weston fonts-dejavu-core)

# Installing and packaging: the man pages are built with scdoc; the package
# tests need dpkg-deb and dpkg-shlibdeps (dpkg-dev, with file for CPack),
# lintian and man.
BUILD_PACKAGES+=(scdoc)
INSTALL_PACKAGES=(dpkg-dev file lintian man-db)

# The web page: built with emscripten (web/), its page.js bundled with esbuild,
# tested in a headless chromium
# driven from Python; scripts/run-web.sh serves it with Python, which checks
# the site's Brotli copies with python3-brotli before it sends them. The
# painter's downloads are also tested in Firefox ESR, over Marionette.
WEB_PACKAGES=(emscripten esbuild chromium python3 brotli python3-brotli firefox-esr)

# The engine tests (tests/engines): Godot 3's headless build loads the
# SpriteFrames resources; Phaser, PixiJS and spine-core come from npm
# (scripts/engine-packages.sh), run by Node.js and the web tests' chromium.
ENGINE_PACKAGES=(godot3-server)
