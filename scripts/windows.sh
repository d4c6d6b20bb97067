#!/usr/bin/env bash
# Makes the Windows packages on Debian: builds Qt for Windows once (cached
# outside the checkout), cross-builds Kelvaro with mingw-w64, checks the
# executable's version details, manifest and stripping, runs every QtTest
# suite under 64-bit Wine (with poppler's tools answering their PDF read-backs
# from the Linux side), and makes Kelvaro-<version>-Windows.zip and the setup
# program Kelvaro-<version>-Setup.exe (NSIS). Under Wine it then starts the
# unpacked ZIP (a screenshot of each tab), tries the data folder's lock
# (after a crash, through a second Wine prefix and a subst drive), the scaling
# at 96, 120, 144 and 192 dpi, and the setup program (install, start from the
# shortcut, install again, uninstall). It ends with a list of what it checked.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source_dir=$PWD

cache=${KELVARO_CACHE:-$HOME/.cache/kelvaro}
qt_prefix=$cache/qt5-mingw64
staging=$cache/mingw64-headers
build=$source_dir/build/windows
jobs=${KELVARO_JOBS:-$(nproc 2>/dev/null || echo 2)}
display=${KELVARO_WINE_DISPLAY:-:61}

bash scripts/ensure_packages.sh g++-mingw-w64-x86-64-posix wine64 xvfb xauth x11-utils xdotool \
  imagemagick cmake make perl python3 dpkg-dev xz-utils unzip ca-certificates \
  nlohmann-json3-dev fonts-wqy-microhei poppler-utils nsis qttranslations5-l10n
# The 64-bit loader itself: the plain `wine` wrapper asks for 32-bit Wine.
wine=$(dpkg -L wine64 | grep -m1 -E '/(bin|lib/wine)/wine64$')

step() { printf '\n== %s\n' "$*"; }

# What the script checked, for the list at the end; a check that fails is
# listed too, and the script then ends with status 1 once everything ran.
checked_list=()
failures=()
wine_cannot=()
checked() {
  echo "  ok: $*"
  checked_list+=("$*")
}
failed() {
  echo "  FAILED: $*" >&2
  failures+=("$*")
}
# Runs a test command: a check when it succeeds, a failure when not.
expect() {
  local what=$1
  shift
  if "$@"; then checked "$what"; else failed "$what"; fi
}

# The configure line decides what the cached Qt is; a changed line rebuilds it.
qt_configure_flags=(
  -opensource -confirm-license
  -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32-
  -release -shared -nomake examples -nomake tests
  -no-opengl -no-dbus -no-openssl -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre
  -no-icu -no-sql-sqlite
  # Debian's source package leaves out wintab.h, which tablet events need.
  -no-feature-tabletevent
)

build_qt() {
  local stamp=$qt_prefix/.kelvaro-qt-built
  local wanted
  wanted="5.15.8 ${qt_configure_flags[*]}"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
    echo "Qt for Windows: cached in $qt_prefix"
    return
  fi
  step "Building Qt 5.15.8 qtbase for Windows into $qt_prefix (once; takes a while)"
  local work=$cache/qt5-mingw64-work
  rm -rf "$work" "$qt_prefix"
  mkdir -p "$work/apt/lists/partial" "$work/src"

  # Debian's own source package, through a private source list: the system's
  # apt lists stay as they are.
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  cat > "$work/apt/sources.list" <<EOF
deb-src [signed-by=$keyring] http://deb.debian.org/debian bookworm main
EOF
  local apt_private=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
                     -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
                     -o "APT::Sandbox::User=root")
  apt-get "${apt_private[@]}" update -qq
  (cd "$work/src" && apt-get "${apt_private[@]}" source -qq qtbase-opensource-src)
  local src
  src=$(find "$work/src" -maxdepth 1 -type d -name 'qtbase-opensource-src-*' | head -n 1)
  [ -n "$src" ] || { echo "the Qt source package did not unpack" >&2; exit 1; }

  mkdir -p "$work/build"
  (cd "$work/build" && "$src/configure" -prefix "$qt_prefix" "${qt_configure_flags[@]}" > "$work/configure.log" 2>&1) \
    || { tail -n 40 "$work/configure.log" >&2; exit 1; }
  make -C "$work/build" -j "$jobs" > "$work/make.log" 2>&1 || { tail -n 40 "$work/make.log" >&2; exit 1; }
  make -C "$work/build" install > "$work/install.log" 2>&1 || { tail -n 40 "$work/install.log" >&2; exit 1; }
  printf '%s' "$wanted" > "$stamp"
  rm -rf "$work"
}

# nlohmann-json is header-only: its headers and CMake files are copied into a
# prefix of their own, so that the cross compiler never sees the host's
# /usr/include.
stage_json_headers() {
  rm -rf "$staging"
  mkdir -p "$staging/include" "$staging/share/cmake"
  cp -r /usr/include/nlohmann "$staging/include/"
  cp -r /usr/share/cmake/nlohmann_json "$staging/share/cmake/"
}

build_kelvaro() {
  step "Cross-building Kelvaro for Windows in $build"
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw64-toolchain.cmake" \
    -DCMAKE_PREFIX_PATH="$qt_prefix;$staging" -DCMAKE_BUILD_TYPE=Release -DKELVARO_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$jobs"
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
}

# The folder both packages hold, installed afresh: nothing a test run left in
# the build tree (a KelvaroData above all) can reach a parent.
stage=$build/Kelvaro-staged
install_program() {
  step "Installing into $stage"
  rm -rf "$stage"
  cmake --install "$build" --prefix "$stage" >/dev/null
  (cd "$stage" && find . -type f | sed 's|^\./|  |' | sort)
  expect "Qt's own texts in Chinese travel with the program: translations/qtbase_zh_CN.qm" \
    test -s "$stage/translations/qtbase_zh_CN.qm"
}

check_executable() {
  step "Checking kelvaro.exe: version details, manifest, stripped"
  local exe=$stage/kelvaro.exe
  if python3 scripts/windows_checks.py resources "$exe" "$version"; then
    checked "kelvaro.exe's resources read back with windres: icon, version $version, 视力检查记录表, manifest for Windows 10/11, per-monitor DPI aware, asInvoker"
  else
    failed "kelvaro.exe's resources (see above)"
  fi
  local debug symbols
  debug=$(x86_64-w64-mingw32-objdump -h "$exe" | awk '$2 ~ /^\.debug/ {print $2}' | tr '\n' ' ')
  symbols=$(x86_64-w64-mingw32-nm "$exe" 2>&1 | grep -vc 'no symbols' || true)
  if [ -z "$debug" ] && [ "$symbols" -eq 0 ]; then
    checked "kelvaro.exe is stripped: no debugging sections, no symbols ($(du -k "$exe" | cut -f1) KB)"
  else
    failed "kelvaro.exe is not stripped: sections ${debug:-none}, $symbols symbols"
  fi
}

# ---- Wine, on an X display of its own ----

xvfb_pid=
stop_display() {
  if [ -n "$xvfb_pid" ]; then
    "$wineserver" -k 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}
trap 'stop_relay; stop_display' EXIT

# Wine needs an X display even for Qt's offscreen platform.
# start_display [display [screen size]]: a laptop's 1400x1000 unless told.
start_display() {
  local display=${1:-$display}
  screen_size=${2:-1400x1000}
  Xvfb "$display" -screen 0 "${screen_size}x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  # The X server writes its process id into this lock file; another server's
  # id there means the display was someone else's.
  local lock=/tmp/.X${display#:}-lock
  for _ in $(seq 50); do
    kill -0 "$xvfb_pid" 2>/dev/null || break
    if xdpyinfo >/dev/null 2>&1 && [ "$(tr -d ' \n' < "$lock" 2>/dev/null)" = "$xvfb_pid" ]; then
      return
    fi
    sleep 0.1
  done
  xvfb_pid=
  echo "Xvfb did not start on $display (in use? choose another with KELVARO_WINE_DISPLAY)" >&2
  exit 1
}

# A 64-bit prefix kept in the cache; wineboot makes it on first use. Wine's
# menu builder stays off: it would copy shortcuts into this machine's menus.
export WINEPREFIX=$cache/wine64-prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe="
wineserver=$(dirname "$wine")/wineserver
# Also for a second prefix: WINEPREFIX=... prepare_wine.
prepare_wine() {
  local folder profile
  [ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot --init >/dev/null 2>&1
  "$wineserver" -w
  profile=$(unix_path "$(windows_variable USERPROFILE)")
  [ -d "$profile" ] || { echo "no profile folder in $WINEPREFIX" >&2; exit 1; }
  # Wine links the Desktop and Documents of the Windows account to this
  # machine's home folder: the setup program's shortcut would land there. In
  # this prefix they are folders of their own, as on a PC.
  for folder in Desktop Documents Downloads Music Pictures Videos Templates; do
    folder=$profile/$folder
    if [ -L "$folder" ]; then
      rm "$folder"
      mkdir "$folder"
    fi
  done
  # NSIS's Chinese pages ask for SimSun (宋体), which every Chinese Windows
  # has and Wine has not: the Chinese font of this machine stands in for it.
  local font
  for font in SimSun 宋体; do
    "$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$font" /t REG_SZ \
      /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
  done
  # 96 dpi (100 %), whatever a run before left.
  set_dpi 96
}

# The Windows form of a path on this side (through Wine's Z: drive).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
# A variable of the Windows account, such as LOCALAPPDATA.
windows_variable() { "$wine" cmd /c "echo %$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }

# The screen's dots per inch as Windows' display settings give them (125 % is 120).
set_dpi() {
  "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  "$wineserver" -w
}

# ---- The QtTest suites under Wine ----

# Checks that cannot run under Wine here, for a reason a Windows PC does not
# share: "suite|its test functions|why". They are listed, never dropped. The
# PDF read-backs are no longer among them: poppler's tools answer them from
# the Linux side (scripts/poppler_relay.sh).
wine_gaps=()

gap_of() {
  local entry
  for entry in ${wine_gaps[@]+"${wine_gaps[@]}"}; do
    if [ "${entry%%|*}" = "$1" ]; then
      echo "$entry"
      return
    fi
  done
}

run_suites() {
  step "Running every QtTest suite under 64-bit Wine ($wine, offscreen platform)"
  local tests=$build/tests
  # Qt finds its plugins beside the executable, as in the package.
  mkdir -p "$tests/platforms" "$tests/styles"
  cp "$qt_prefix/plugins/platforms/qoffscreen.dll" "$qt_prefix/plugins/platforms/qwindows.dll" "$tests/platforms/"
  cp "$qt_prefix/plugins/styles/"*.dll "$tests/styles/"
  # Qt's Chinese texts, where the program looks first (beside itself) and
  # where a Qt for Windows with its translations has them (Qt's own folder).
  mkdir -p "$tests/translations" "$qt_prefix/translations"
  cp "$stage/translations/"*.qm "$tests/translations/"
  cp "$stage/translations/"*.qm "$qt_prefix/translations/"
  local runtime
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
  export WINEPATH="Z:$qt_prefix/bin;Z:$runtime;Z:/usr/x86_64-w64-mingw32/lib"
  # Wine does not hand variables named QT_... over to Windows programs, so
  # they are set on the Windows side, by cmd. The offscreen platform on
  # Windows reads its fonts from a folder, not from the system: it gets the
  # Chinese font the Linux build uses.
  local settings='set QT_QPA_PLATFORM=offscreen&& set QT_QPA_FONTDIR=Z:\usr\share\fonts\truetype\wqy&& '
  # The suites' PDF read-backs go to poppler's tools on this side, which keep
  # a copy of each PDF they read for the checks after the suites.
  rm -rf "$relay" "$read_back"
  mkdir -p "$relay"
  bash scripts/poppler_relay.sh "$relay" "$read_back" &
  relay_pid=$!
  settings+="set KELVARO_POPPLER_RELAY=Z:${relay//\//\\}&& "

  local failed=() not_run=() reasons=() skipped_inside=() suite name gap started result totals line
  for suite in "$tests"/test_*.exe; do
    name=$(basename "$suite" .exe)
    gap=$(gap_of "$name")
    local functions=()
    if [ -n "$gap" ]; then
      local skipped=${gap#*|} all f
      skipped=${skipped%%|*}
      all=$(cd "$tests" && "$wine" cmd /c "$settings$name.exe -functions" 2>/dev/null | tr -d '\r' | sed -n 's/()$//p')
      for f in $all; do
        if [[ " $skipped " == *" $f "* ]]; then
          not_run+=("$name::$f")
        else
          functions+=("$f")
        fi
      done
      for f in $skipped; do
        [[ " $(echo $all) " == *" $f "* ]] || echo "windows.sh: $name has no test function $f any more" >&2
      done
      reasons+=("$name: ${gap##*|}")
    fi
    started=$(date +%s)
    rm -f "$tests/$name.txt"
    result=0
    (cd "$tests" && timeout 600 "$wine" cmd /c "$settings$name.exe -o $name.txt,txt ${functions[*]}") >/dev/null 2>&1 \
      || result=$?
    totals=$(tr -d '\r' < "$tests/$name.txt" 2>/dev/null | grep -a '^Totals:' || true)
    printf '%-24s %-66s %4d s\n' "$name" "${totals:-ended without a result (status $result)}" $(( $(date +%s) - started ))
    # QSKIP lines name the check and say why (POSIX-only fault injection, a missing tool).
    while IFS= read -r line; do
      line=${line#SKIP   : }
      skipped_inside+=("${line%%(*}: ${line##*) }")
    done < <(tr -d '\r' < "$tests/$name.txt" 2>/dev/null | grep -a '^SKIP' || true)
    if [ "$result" -ne 0 ] || [ -z "$totals" ]; then
      failed+=("$name")
      tr -d '\r' < "$tests/$name.txt" 2>/dev/null | grep -a -A3 '^FAIL' | head -n 40 || true
    fi
  done
  if [ ${#not_run[@]} -gt 0 ]; then
    echo
    echo "Not run under Wine (the rest of their suites ran):"
    printf '  %s\n' "${not_run[@]}"
    echo "Why:"
    printf '  %s\n' "${reasons[@]}"
  fi
  if [ ${#skipped_inside[@]} -gt 0 ]; then
    echo
    echo "Skipped by the suites themselves, with their reason (count of data rows):"
    printf '%s\n' "${skipped_inside[@]}" | uniq -c | sed 's/^ */  /'
  fi
  stop_relay
  local poppler_skips
  poppler_skips=$(printf '%s\n' ${skipped_inside[@]+"${skipped_inside[@]}"} | grep -c -i 'poppler\|pdftotext\|relay' || true)
  if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed under Wine: ${failed[*]} (whole output in $tests/<suite>.txt)" >&2
    exit 1
  fi
  echo "Every suite passed under Wine."
  checked "every QtTest suite passed under Wine"
  expect "no PDF read-back of the suites was skipped under Wine" test "$poppler_skips" -eq 0
}

relay=$build/poppler-relay
read_back=$build/pdf-read-back
relay_pid=
stop_relay() {
  if [ -n "$relay_pid" ]; then
    kill "$relay_pid" 2>/dev/null || true
    wait "$relay_pid" 2>/dev/null || true
    relay_pid=
  fi
}

# The reports the Windows build wrote in the suites, as poppler reads them on
# this side: the whole report of 小明 (as on 2026-12-24) and the one exported
# through the "文件" menu for 王,"小红".
check_reports() {
  step "Checking the PDF reports the Windows build wrote, with pdftotext, pdffonts and pdfinfo"
  local entry pdf child date text fonts info
  for entry in "test_pdf_report/报告.pdf|小明|2026-12-24" "test_file_menu/红.pdf|王,\"小红\"|2024-03-01"; do
    IFS='|' read -r pdf child date <<< "$entry"
    pdf=$read_back/$pdf
    if [ ! -s "$pdf" ]; then
      failed "${pdf#"$read_back"/}: no such report was read back from the suites"
      continue
    fi
    text=$(pdftotext "$pdf" - 2>/dev/null || true)
    fonts=$(pdffonts "$pdf" 2>/dev/null | tail -n +3)
    info=$(pdfinfo "$pdf" 2>/dev/null || true)
    expect "${pdf##*/}: pdftotext finds the child's name $child" grep -qF -- "$child" <<< "$text"
    expect "${pdf##*/}: pdftotext finds the date $date" grep -qF -- "$date" <<< "$text"
    expect "${pdf##*/}: pdftotext finds the disclaimer 本报告仅供参考，不能代替医生的诊断。" \
      grep -qF -- "本报告仅供参考，不能代替医生的诊断。" <<< "$text"
    # pdffonts: name, type, encoding, emb, sub, uni, object, generation.
    expect "${pdf##*/}: pdffonts lists $(wc -l <<< "$fonts") fonts, each embedded" \
      awk 'NF >= 8 { n++; if ($(NF-4) != "yes") bad++ } END { exit !(n > 0 && !bad) }' <<< "$fonts"
    expect "${pdf##*/}: pdfinfo gives A4 pages ($(sed -n 's/^Page size: *//p' <<< "$info"), $(sed -n 's/^Pages: *//p' <<< "$info") pages)" \
      grep -qE '^Page size: .* pts \(A4\)$' <<< "$info"
  done
}

# ---- The packages ----

make_package() {
  step "Packing the ZIP"
  rm -f "$build"/Kelvaro-*-Windows.zip
  (cd "$build" && cpack -G ZIP >/dev/null)
  zip=$(ls "$build"/Kelvaro-*-Windows.zip)
  unzip -Z1 "$zip" | sed 's/^/  /'
  echo "$zip ($(du -h "$zip" | cut -f1))"
  local listed staged
  listed=$(unzip -Z1 "$zip" | grep -v '/$' | sed 's|^Kelvaro/||' | sort)
  staged=$(cd "$stage" && find . -type f | sed 's|^\./||' | sort)
  expect "the ZIP holds one Kelvaro folder with the same files as the installed folder" \
    test "$listed" = "$staged"
}

# Kelvaro-<version>-Setup.exe from the installed folder. The uninstaller
# removes exactly the files installed, listed here, so KelvaroData and
# anything else the parent keeps in the folder stay.
make_setup() {
  step "Making the setup program with makensis"
  local list=$build/setup-files.nsh file
  {
    echo '!macro REMOVE_PROGRAM_FILES'
    (cd "$stage" && find . -type f | sed 's|^\./||' | sort) | while IFS= read -r file; do
      printf '  Delete "$INSTDIR\\%s"\n' "${file//\//\\}"
    done
    (cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | sort -r) | while IFS= read -r file; do
      printf '  RMDir "$INSTDIR\\%s"\n' "${file//\//\\}"
    done
    echo '!macroend'
  } > "$list"
  setup=$build/Kelvaro-$version-Setup.exe
  rm -f "$setup"
  # -WX: a warning of makensis (a missing string, an unused page) fails the build.
  (cd packaging && makensis -V2 -WX -INPUTCHARSET UTF8 -DVERSION="$version" -DSOURCE="$stage" -DFILES="$list" -DOUTFILE="$setup" \
    kelvaro.nsi)
  echo "$setup ($(du -h "$setup" | cut -f1))"
  expect "makensis made Kelvaro-$version-Setup.exe (Unicode, SimpChinese, MUI2, per user)" test -s "$setup"
}

# ---- Starting the program under Wine as a parent would ----

# The last visible window whose title is `1` (a regular expression), within
# `2` seconds (15 by default).
wait_for_window() {
  local window tries=$(( ${2:-15} * 5 ))
  for _ in $(seq "$tries"); do
    window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 || true)
    if [ -n "$window" ]; then
      echo "$window"
      return
    fi
    sleep 0.2
  done
  return 1
}

count_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }

# Without a window manager the close comes as Windows' own Alt+F4.
close_window() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --window "$1" alt+F4
}

# The main window's title is "👁️ 视力检查记录表".
main_title='视力检查记录表$'

# try_program <folder> [program]: starts kelvaro.exe (or the Windows path
# given) in `folder` and waits for its main window; leaves the process id in
# `program` and the window in `window`. Fails when no main window shows; the
# process is then ended.
try_program() {
  local before
  before=$(count_windows "$main_title")
  (cd "$1" && exec "$wine" "${2:-kelvaro.exe}" >/dev/null 2>&1) &
  program=$!
  window=
  for _ in $(seq 100); do
    if [ "$(count_windows "$main_title")" -gt "$before" ]; then
      window=$(xdotool search --onlyvisible --name "$main_title" | tail -n 1)
      return 0
    fi
    kill -0 "$program" 2>/dev/null || break
    sleep 0.2
  done
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  return 1
}

start_program() {
  try_program "$@" || { echo "the main window did not show" >&2; exit 1; }
}

# Closes the window as a parent would; the exit status must be 0.
end_program() {
  close_window "$window"
  local status=0
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || { echo "kelvaro.exe ended with status $status" >&2; exit 1; }
}

start_from_zip() {
  step "Starting kelvaro.exe under Wine from a fresh unpack"
  # A folder with Chinese characters and a space, as a parent's Downloads has.
  unpacked="$(mktemp -d)/下载的 文件"
  mkdir -p "$unpacked"
  unzip -q "$zip" -d "$unpacked"
  [ "$(ls "$unpacked")" = "Kelvaro" ] || { echo "the ZIP does not hold one Kelvaro folder" >&2; exit 1; }
  folder=$unpacked/Kelvaro
  local program window

  start_program "$folder"
  [ -d "$folder/KelvaroData" ] || { echo "KelvaroData was not created beside kelvaro.exe" >&2; exit 1; }
  end_program
  checked "the unpacked ZIP starts in a folder named with Chinese characters and a space: main window shown, KelvaroData created beside kelvaro.exe, exit status 0 once closed"

  # Once more with a child and three examinations, for a picture of each tab.
  write_sample_data "$folder/KelvaroData"
  start_program "$folder"
  shots=$build/screenshots
  local tab
  rm -rf "$shots"
  mkdir -p "$shots"
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  sleep 1
  for tab in 1 2 3 4 5; do
    import -window root "$shots/windows-tab-$tab.png"
    xdotool key --window "$window" ctrl+Tab
    sleep 0.7
  done
  end_program
  echo "A screenshot of each tab: $shots/windows-tab-{1..5}.png"
}

# ---- The data folder's lock ----

# A second start while `program` runs must be refused: its "提示" box shows,
# no second main window. `1` says how the folder is reached, the rest starts
# the second program. Closes the box and the first window afterwards.
expect_refused() {
  local how=$1 box second status=0
  shift
  local before
  before=$(count_windows "$main_title")
  "$@" &
  second=$!
  box=$(wait_for_window '^提示$' 20) || box=
  if [ -n "$box" ] && [ "$(count_windows "$main_title")" -eq "$before" ]; then
    close_window "$box"
    wait "$second" || status=$?
    if [ "$status" -eq 0 ]; then
      checked "a second start $how is refused while the first runs (its \"提示\" box shows, it ends with status 0)"
    else
      failed "a second start $how showed its box but ended with status $status"
    fi
  else
    failed "a second start $how was not refused: $(count_windows "$main_title") main windows, ${box:-no} box"
    kill "$second" 2>/dev/null || true
    wait "$second" 2>/dev/null || true
  fi
}

check_lock() {
  step "The data folder's lock under Wine"
  local program window lock=$folder/KelvaroData/kelvaro.lock

  # A crash: wineserver -k ends every Windows process of the prefix at once,
  # kill -9 ends the program alone, with Wine's server still running.
  local how
  for how in "wineserver -k" "kill -9"; do
    start_program "$folder"
    if [ "$how" = "kill -9" ]; then
      kill -9 "$program"
    else
      "$wineserver" -k
    fi
    wait "$program" 2>/dev/null || true
    if try_program "$folder"; then
      end_program
      checked "after $how of a running kelvaro.exe, the next start opens the window"
    else
      failed "after $how of a running kelvaro.exe, the next start did not open the window"
    fi
  done

  expect "the lock is kelvaro.lock inside KelvaroData" test -f "$lock"
  local attributes
  attributes=$("$wine" cmd /c attrib "$(windows_path "$lock")" 2>/dev/null | tr -d '\r' | head -n 1)
  expect "kelvaro.lock is hidden (attrib: ${attributes:-nothing})" grep -qE '^[A-Z ]*H[A-Z ]* [A-Z]:' <<< "$attributes"

  # Two Windows accounts: a second prefix has its own %TEMP% and its own
  # Wine server; both reach the one folder through Z:.
  local second_prefix=$cache/wine64-prefix-second-account
  WINEPREFIX=$second_prefix prepare_wine
  start_program "$folder"
  expect_refused "from a second Windows account (a second Wine prefix, its own %TEMP%)" \
    env WINEPREFIX="$second_prefix" bash -c 'cd "$1" && exec "$2" kelvaro.exe >/dev/null 2>&1' _ "$folder" "$wine"
  end_program
  WINEPREFIX=$second_prefix "$wineserver" -k 2>/dev/null || true

  # The same folder as a drive of its own, K:, the program started from K:\
  # with its data in K:\KelvaroData. Wine's subst.exe maps nothing (it only
  # answers success), so the drive is made as winecfg makes one: a link in
  # the prefix's dosdevices.
  local drive=$WINEPREFIX/dosdevices/k:
  rm -f "$drive"
  ln -s "$folder" "$drive"
  if "$wine" cmd /c 'if exist K:\kelvaro.exe (exit 0) else (exit 1)' >/dev/null 2>&1; then
    start_program "$folder"
    expect_refused "through a drive letter K: (K:\\KelvaroData)" \
      bash -c 'cd "$1" && exec "$2" "K:\\kelvaro.exe" >/dev/null 2>&1' _ "$folder" "$wine"
    end_program
  else
    failed "the drive K: did not reach the folder"
  fi
  rm -f "$drive"

  wine_cannot+=(
    "Windows' own release of a LockFileEx lock when a process dies: under Wine the Wine server releases it (shown above for kill -9 and wineserver -k); a power cut cannot be shown at all"
    "two real Windows accounts: both Wine prefixes run as one Linux user, so the folder's permissions between accounts are not tried"
    "a network share (SMB) opened from two PCs: the lock then depends on the file server, which Wine on one machine does not have"
    "subst: Wine's subst.exe reports success but maps no drive; the drive letter was made as winecfg makes one"
  )
}

# ---- Scaling ----

# At each dpi, on a screen big enough for the window at 192 dpi: the window is
# 1000x700 logical pixels, that is dpi/96 times as many physical ones, and its
# picture is the 96-dpi picture enlarged (both kinds of text, sized in pixels
# by the style sheet and in points, keep their proportion).
check_scaling() {
  step "Scaling under Wine at 96, 120, 144 and 192 dpi"
  local program window dpi width height x y want_width want_height similarity
  stop_display
  start_display "$scaling_display" 2400x1700
  for dpi in 96 120 144 192; do
    set_dpi "$dpi"
    start_program "$folder"
    sleep 1.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
    width=$WIDTH height=$HEIGHT
    import -window "$window" "$shots/windows-$dpi-dpi.png"
    end_program
    want_width=$(( 1000 * dpi / 96 )) want_height=$(( 700 * dpi / 96 ))
    expect "at $dpi dpi the window is ${width}x${height} physical pixels (1000x700 logical: ${want_width}x${want_height})" \
      test "$(( width - want_width ))" -ge -2 -a "$(( width - want_width ))" -le 2 \
      -a "$(( height - want_height ))" -ge -2 -a "$(( height - want_height ))" -le 2
    if [ "$dpi" -ne 96 ]; then
      similarity=$(likeness 96 "$dpi" "$width" "$height")
      expect "at $dpi dpi the window is the 96-dpi window enlarged, texts in proportion (likeness ${similarity:-none}, at least $likeness_needed)" \
        awk -v s="$similarity" -v need="$likeness_needed" 'BEGIN { exit !(s + 0 >= need) }'
    fi
    # Above 100 % the pictures must also agree among themselves: a fault of
    # the 96-dpi picture alone then stands out as such.
    if [ "$dpi" -gt 120 ]; then
      similarity=$(likeness 120 "$dpi" "$width" "$height")
      expect "at $dpi dpi the window is the 120-dpi window enlarged (likeness ${similarity:-none}, at least $likeness_needed)" \
        awk -v s="$similarity" -v need="$likeness_needed" 'BEGIN { exit !(s + 0 >= need) }'
    fi
  done
  stop_display
  start_display
  # 144 dpi on the 1400x1000 screen: 1500x1050 does not fit and is fitted.
  set_dpi 144
  start_program "$folder"
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root "$shots/windows-144-dpi-fitted.png"
  end_program
  set_dpi 96
  expect "at 144 dpi on a 1400x1000 screen the window is fitted: ${WIDTH}x${HEIGHT} at ${X},${Y}, wider than 1000" \
    test "$X" -ge 0 -a "$Y" -ge 0 -a "$(( X + WIDTH ))" -le 1400 -a "$(( Y + HEIGHT ))" -le 1000 -a "$WIDTH" -gt 1000
  echo "Screenshots: $shots/windows-{96,120,144,192}-dpi.png, $shots/windows-144-dpi-fitted.png"
}
# likeness <from dpi> <to dpi> <width> <height>: the picture at the first
# enlarged to the second's size, compared with it.
likeness() {
  convert "$shots/windows-$1-dpi.png" -filter Triangle -resize "$3x$4!" png:- \
    | compare -metric NCC - "$shots/windows-$2-dpi.png" null: 2>&1 || true
}
scaling_display=${KELVARO_WINE_SCALING_DISPLAY:-:62}
# How alike the enlarged 96-dpi picture and the picture at another dpi must
# be (normalized cross-correlation, 1 for equal pictures).
likeness_needed=0.9

# ---- The setup program ----

# wizard_page <program> <title> <screenshot> <what>: starts an NSIS wizard,
# takes a picture of its first page and ends it there (with every Windows
# process of the prefix: the uninstaller goes on in a copy of itself).
wizard_page() {
  local wizard page
  "$wine" "$1" >/dev/null 2>&1 &
  wizard=$!
  if page=$(wait_for_window "$2" 30); then
    sleep 1.5
    import -window "$page" "$3"
    checked "$4"
  else
    failed "$4: no window"
  fi
  "$wineserver" -k 2>/dev/null || true
  wait "$wizard" 2>/dev/null || true
}

# A fingerprint of a folder: every file's checksum and size, every folder.
fingerprint() {
  (cd "$1" && find . -printf '%y %s %p\n' | sort && find . -type f -print0 | sort -z | xargs -0 -r sha256sum)
}

check_setup() {
  step "The setup program under Wine: silent install, start from the shortcut, install again, uninstall"
  local local_appdata programs instdir desktop menu key=Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvaro
  local_appdata=$(windows_variable LOCALAPPDATA)
  instdir=$(unix_path "$local_appdata\\Programs\\Kelvaro")
  desktop=$(unix_path "$(windows_variable USERPROFILE)\\Desktop")/视力检查记录表.lnk
  menu=$(unix_path "$(windows_variable APPDATA)\\Microsoft\\Windows\\Start Menu\\Programs")/视力检查记录表.lnk
  # What a run before may have left.
  rm -rf "$instdir" "$desktop" "$menu"
  "$wine" reg delete "HKCU\\$key" /f >/dev/null 2>&1 || true

  # The wizard's first page, as a parent sees it; nothing is installed yet.
  wizard_page "$(windows_path "$setup")" '^视力检查记录表 安装' "$shots/setup-welcome.png" \
    "the setup wizard opens in Chinese (screenshot setup-welcome.png)"

  "$wine" "$(windows_path "$setup")" /S >/dev/null 2>&1 || failed "the silent install ended with status $?"
  "$wineserver" -w
  local differences
  differences=$(diff -r "$stage" "$instdir" 2>&1 | grep -v "^Only in $instdir: uninstall.exe$" || true)
  expect "a silent install (/S) puts the program into %LOCALAPPDATA%\\Programs\\Kelvaro, every file as in the ZIP" \
    test -z "$differences" -a -f "$instdir/kelvaro.exe"
  [ -z "$differences" ] || printf '%s\n' "$differences" | head -n 10
  expect "the install carries translations/qtbase_zh_CN.qm" test -s "$instdir/translations/qtbase_zh_CN.qm"
  local values
  values=$(python3 scripts/windows_checks.py registry "$WINEPREFIX/user.reg" "$key" || true)
  expect "the uninstaller is registered under HKCU\\$key, named 视力检查记录表" \
    grep -qxF "DisplayName=视力检查记录表" <<< "$values"
  expect "the registration names the uninstaller and the version $version" \
    grep -qxF "UninstallString=\"$local_appdata\\Programs\\Kelvaro\\uninstall.exe\"" <<< "$values"
  grep -qxF "DisplayVersion=$version" <<< "$values" || failed "DisplayVersion is not $version: $values"

  local link target= working=
  for link in "$desktop" "$menu"; do
    if [ -f "$link" ]; then
      { read -r target; read -r working; } < <(python3 scripts/windows_checks.py shortcut "$link") || true
      expect "the shortcut ${link##*/} ($( [ "$link" = "$desktop" ] && echo desktop || echo Start menu)) starts $target in $working" \
        test "${target,,}" = "${local_appdata,,}\\programs\\kelvaro\\kelvaro.exe" -a "${working,,}" = "${local_appdata,,}\\programs\\kelvaro"
    else
      failed "no shortcut ${link##*/} ($link)"
    fi
  done

  # The desktop shortcut's target, started as Explorer starts it.
  local program window
  if try_program "$(unix_path "$working")" "$target"; then
    end_program
    expect "the shortcut's target starts and creates KelvaroData beside itself" test -d "$instdir/KelvaroData"
  else
    failed "the shortcut's target did not open the window"
  fi
  write_sample_data "$instdir/KelvaroData"
  local before
  before=$(fingerprint "$instdir/KelvaroData")

  "$wine" "$(windows_path "$setup")" /S >/dev/null 2>&1 || failed "the second silent install ended with status $?"
  "$wineserver" -w
  expect "a second install over the first leaves KelvaroData byte for byte" \
    test "$(fingerprint "$instdir/KelvaroData")" = "$before"

  wizard_page "$local_appdata\\Programs\\Kelvaro\\uninstall.exe" '^视力检查记录表 ' "$shots/uninstall-confirm.png" \
    "the uninstaller's first page says in Chinese that KelvaroData is kept (screenshot uninstall-confirm.png)"
  expect "the uninstaller's first page left everything in place" test "$(fingerprint "$instdir/KelvaroData")" = "$before" -a -f "$instdir/kelvaro.exe"

  # The uninstaller copies itself to %TEMP% and goes on from there: the Wine
  # server's end is its end.
  "$wine" "$local_appdata\\Programs\\Kelvaro\\uninstall.exe" /S >/dev/null 2>&1 || true
  "$wineserver" -w
  expect "a silent uninstall leaves KelvaroData byte for byte" test "$(fingerprint "$instdir/KelvaroData")" = "$before"
  local left
  left=$(cd "$instdir" && ls -A)
  expect "the uninstall removes every program file, the uninstaller too (left: $(echo $left))" test "$left" = "KelvaroData"
  expect "the uninstall removes both shortcuts" test ! -e "$desktop" -a ! -e "$menu"
  expect "the uninstall removes its registration" \
    bash -c '! python3 scripts/windows_checks.py registry "$1" "$2" >/dev/null' _ "$WINEPREFIX/user.reg" "$key"
  rm -rf "$instdir"
  wine_cannot+=(
    "the wizard's later pages and the uninstaller's last page (which says where the data was kept): the installs here are silent (/S) after the first page's screenshot; their texts are in packaging/kelvaro.nsi, Chinese only (MUI2, SimpChinese)"
    "SmartScreen's warning about an unsigned program (\"更多信息\" → \"仍要运行\"): Wine has none"
  )
}

write_sample_data() {
  cat > "$1/children.json" <<'JSON'
[
  {
    "id": "20240301090000",
    "name": "小明",
    "gender": "男",
    "birthday": "2017-05-01",
    "note": "左眼弱视"
  }
]
JSON
  cat > "$1/records_20240301090000.json" <<'JSON'
[
  {"date": "2025-09-01", "time": "09:30", "location": "市儿童医院", "doctor": "王医生",
   "naked_right": "4.7", "naked_left": "4.8", "sphere_right": "-1.25", "sphere_left": "-0.75",
   "cylinder_right": "-0.50", "cylinder_left": "-0.25", "axl_right": "24.35", "axl_left": "24.10", "id": "20250901093000"},
  {"date": "2025-03-01", "time": "10:00", "location": "市儿童医院", "doctor": "王医生",
   "naked_right": "4.8", "naked_left": "4.9", "sphere_right": "-1.00", "sphere_left": "-0.50",
   "cylinder_right": "-0.50", "cylinder_left": "-0.25", "axl_right": "24.15", "axl_left": "23.95", "id": "20250301100000"},
  {"date": "2024-09-01", "time": "08:45", "location": "市儿童医院", "doctor": "李医生",
   "naked_right": "4.9", "naked_left": "5.0", "sphere_right": "-0.50", "sphere_left": "-0.25",
   "cylinder_right": "-0.25", "cylinder_left": "0.00", "axl_right": "23.90", "axl_left": "23.75", "id": "20240901084500"}
]
JSON
}

summary() {
  step "What was checked"
  printf '  %s\n' "${checked_list[@]}"
  echo
  echo "What Wine cannot show:"
  printf '  %s\n' ${wine_cannot[@]+"${wine_cannot[@]}"}
  if [ ${#failures[@]} -gt 0 ]; then
    echo
    echo "FAILED:" >&2
    printf '  %s\n' "${failures[@]}" >&2
    return 1
  fi
}

main() {
  local began
  began=$(date +%s)
  build_qt
  stage_json_headers
  build_kelvaro
  install_program
  check_executable
  start_display
  prepare_wine
  run_suites
  check_reports
  make_package
  make_setup
  start_from_zip
  check_lock
  check_scaling
  check_setup
  stop_display
  rm -rf "${unpacked%/*}"
  summary || { step "Done in $(( $(date +%s) - began )) s, with failures"; exit 1; }
  step "Done in $(( $(date +%s) - began )) s: $zip, $setup"
}

# Sourced (for trying one step), it only defines the steps.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  main
fi
