# The Debian packages each part of the project needs; sourced by the scripts.
# shellcheck disable=SC2034
BUILD_PACKAGES=(cmake g++ make pkg-config libpng-dev libgtest-dev)

# The window display (SDL2) and its tests in a real X server: Xvfb, and the X
# libraries the test driver uses to find the window, press keys (XTest) and
# take screenshots.
WINDOW_PACKAGES=(libsdl2-dev libx11-dev libxtst-dev xvfb)
