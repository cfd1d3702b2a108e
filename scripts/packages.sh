# The Debian packages each part of the project needs; sourced by the scripts.
# shellcheck disable=SC2034
BUILD_PACKAGES=(cmake g++ make pkg-config libpng-dev libgtest-dev)
# The terminal display's tests run scfview in tmux.
TERMINAL_PACKAGES=(tmux)
