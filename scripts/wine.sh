# Sourced by the scripts beside it: a quiet, quick wine in a scratch folder of its own, removed
# (with its server stopped) when the script exits.
wine_scratch=$(mktemp -d)
export WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;winedbg.exe=d"
export WINEPREFIX=$wine_scratch/prefix TMPDIR=$wine_scratch/tmp
mkdir -p "$WINEPREFIX" "$TMPDIR"
wine_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$wine_scratch"
}
trap wine_cleanup EXIT
wineserver -p >/dev/null 2>&1
wineboot -i >/dev/null 2>&1
