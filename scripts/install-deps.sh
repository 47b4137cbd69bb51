#!/usr/bin/env bash
# Installs the Debian packages Vantrelle needs to build, test, benchmark and fuzz.
# Idempotent: does nothing (and prints nothing) when every package is already present.
set -euo pipefail

PACKAGES=(
    # build
    g++ cmake ninja-build make pkg-config ccache qt6-base-dev qt6-svg-dev libzip-dev zipcmp zipmerge ziptool
    nlohmann-json3-dev zlib1g-dev libssl-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    # fonts covering every interface language
    fonts-dejavu-core fonts-noto-ui-core fonts-wqy-microhei
    # fuzzing (libFuzzer, sanitizer runtimes)
    clang libclang-rt-14-dev
    # desktop integration checks (entries, metainfo, MIME database)
    desktop-file-utils appstream shared-mime-info
    # reading exported PDF pictures back in the tests
    poppler-utils
    # screenshots under a virtual display
    xvfb xauth imagemagick
)

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    SUDO=()
elif command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
else
    echo "install-deps: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
# Recommends pull GTK and Vulkan drivers in with Qt; none of them is needed.
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
