# Sourced by ./play and ./test: installs the Debian packages a fresh machine lacks.
# Usage: ensure_packages pkg...
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the game needs (the test and benchmark libraries too: the build configures them).
build_packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libglew-dev
    nlohmann-json3-dev libgl1-mesa-dev libgtest-dev libgmock-dev libbenchmark-dev)
# What running the tests adds: a virtual display with software GL, clang for the sanitizers and fuzzers.
test_packages=(clang libclang-rt-14-dev xvfb xauth libgl1-mesa-dri)
# What bench/frame_ratio.sh adds: GNU time for a run's CPU.
bench_packages=(time)
