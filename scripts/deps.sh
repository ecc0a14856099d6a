# Sourced by the scripts beside it: makes sure the Debian packages a step needs are installed,
# and tells the project's version.
# As root it installs what is missing; otherwise it says what to install and stops.

ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$'; then
      missing+=("$package")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]} ..." >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# What every build needs.
BUILD_PACKAGES=(cmake ninja-build g++ make)

# What the tests need besides: GoogleTest; Graphviz (dot reads the --dot pictures); bubblewrap (the
# grader's sandbox); tmux for the sessions in a real terminal, and for the GBK one localedef's
# locale sources (locales), luit (x11-utils) and the font encodings luit converts with.
TEST_PACKAGES=(libgtest-dev graphviz bubblewrap tmux locales x11-utils xfonts-encodings groff-base)

# Whether all of the given packages are installed, saying nothing.
have_packages() {
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q '^install ok installed$' || return 1
  done
}

# The web edition: Emscripten (Debian's, whose optimiser runs under node and looks for Debian's
# node modules), and for its tests Debian's Chromium with a Chinese font.
WEB_PACKAGES=(emscripten)
WEB_TEST_PACKAGES=(chromium fonts-noto-cjk)
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Whether node and npm are there.
have_node() {
  command -v npm >/dev/null && command -v node >/dev/null
}

# Makes sure node and npm are there: the machine's own, else Debian's.
ensure_node() {
  have_node || ensure_packages nodejs npm
}

# Installs the page's npm packages as web/package-lock.json pins them, again only when the
# lockfile changed since the last install. npm refuses a Node the packages were not made for
# (`engines` in web/package.json, engine-strict in web/.npmrc).
ensure_web_modules() {
  ensure_node
  if [ ! -f web/node_modules/.package-lock.json ] ||
    [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
    (cd web && npm ci --no-audit --no-fund)
  fi
}

# The project's version, as project() in CMakeLists.txt gives it (run from the project's root).
project_version() {
  sed -n 's/^project(graph-demo VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt
}

# The web edition's page as scripts/web makes it, from the project's root.
web_page() {
  echo "dist/graph-demo-$(project_version).html"
}
