# The Debian packages each part of the project needs; sourced by the scripts.
# shellcheck disable=SC2034

# SCFVIEW.COM's tests: DOSBox under a virtual X server, keys typed by xdotool.
DOS_PACKAGES=(dosbox xvfb xdotool)

BUILD_PACKAGES=(cmake g++ make pkg-config libpng-dev libgtest-dev)
