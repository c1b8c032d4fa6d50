# Shared by the scripts that run the module under Wine (sourced, not run):
# a private Wine prefix under the build folder, and an Xvfb screen of our own.
# Only the Xvfb and the wineserver started here are ever stopped here.
#
#   source tests/wine/wine_screen.sh BUILD_DIR
#   prepare_prefix; start_screen 1024x768x24; ...; stop_screen

wine_build=$1
export WINEPREFIX=$wine_build/wine-prefix
export WINEARCH=win32
export WINEDEBUG=-all
xvfb_pid=""

require_wine() {
  local tool
  for tool in wine wineserver wineboot Xvfb; do
    command -v "$tool" >/dev/null || { echo "wine: $tool is missing (scripts/setup.sh installs it)"; return 1; }
  done
}

# Safe under "set -e": nothing to stop is no failure.
stop_screen() {
  # -k ends the wineserver of this prefix only, and the programs it serves.
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}

# Xvfb picks a free display and tells us its number.
start_screen() {  # WIDTHxHEIGHTxDEPTH
  local numberfile
  numberfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$numberfile" ] && break
    sleep 0.1
  done
  export DISPLAY=:$(tr -d '\n' <"$numberfile")
  rm -f "$numberfile"
  [ "$DISPLAY" != ":" ]
}

# Wine's own fonts (Debian's fonts-wine): Marlett draws the caption buttons,
# and the bitmap Courier and MS Sans Serif give the stock fixed font and the
# dialog font their Windows metrics (the fixed font 8 pixels a character).
# This Wine never reads the package's folder, and from folders other than
# C:\windows\Fonts it takes scalable fonts only, so they are copied there.
# Without them every face falls back to DejaVu: the close box shows the letter
# "r", and the fixed font is 6 pixels a character, so the side lists' amounts
# end under "Description". Copied again only when the package's files are newer.
wine_fonts=/usr/share/wine/fonts
install_wine_fonts() {
  local fonts=$WINEPREFIX/drive_c/windows/Fonts
  if [ ! -f "$wine_fonts/marlett.ttf" ]; then
    echo "wine: Wine's own fonts are missing in $wine_fonts (scripts/setup.sh installs fonts-wine); the window will not look as on Windows"
    return 0
  fi
  mkdir -p "$fonts"
  cp -p -u "$wine_fonts"/*.ttf "$wine_fonts"/*.fon "$fonts"/
}

# Made once (about 5-20 s); unmanaged X windows spare a wait each time one hides.
prepare_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating the prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # The prefix is made on a screen of its own; the caller's display, if it
    # has one, is the one to use afterwards.
    local display=${DISPLAY-} had_display=${DISPLAY+set}
    start_screen 1024x768x24 || return 1
    # No .NET or HTML engine: their installers would only put up boxes of their own.
    WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    stop_screen
    if [ -n "$had_display" ]; then export DISPLAY=$display; else unset DISPLAY; fi
  fi
  install_wine_fonts
}
