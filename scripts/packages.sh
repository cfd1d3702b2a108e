# The Debian packages each part of the project needs; sourced by the scripts.
# shellcheck disable=SC2034
BUILD_PACKAGES=(cmake g++ make pkg-config libpng-dev libgtest-dev)

# scftool: GIF output.
TOOL_PACKAGES=(libgif-dev)
