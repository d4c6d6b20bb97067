#!/usr/bin/env bash
# Makes the Windows package on Debian: builds Qt for Windows once (cached
# outside the checkout), cross-builds Kelvaro with mingw-w64, runs every QtTest
# suite under 64-bit Wine, and packs Kelvaro-<version>-Windows.zip, which is
# then unpacked and started under Wine once, with a screenshot of each tab.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

cache=${KELVARO_CACHE:-$HOME/.cache/kelvaro}
qt_prefix=$cache/qt5-mingw64
staging=$cache/mingw64-headers
build=$source_dir/build/windows
jobs=${KELVARO_JOBS:-$(nproc 2>/dev/null || echo 2)}
display=${KELVARO_WINE_DISPLAY:-:61}

bash scripts/ensure_packages.sh g++-mingw-w64-x86-64-posix wine64 xvfb xauth x11-utils xdotool \
  imagemagick cmake make perl python3 dpkg-dev xz-utils unzip ca-certificates \
  nlohmann-json3-dev fonts-wqy-microhei
# The 64-bit loader itself: the plain `wine` wrapper asks for 32-bit Wine.
wine=$(dpkg -L wine64 | grep -m1 -E '/(bin|lib/wine)/wine64$')

step() { printf '\n== %s\n' "$*"; }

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
}

# ---- Wine, on an X display of its own ----

xvfb_pid=
stop_display() {
  if [ -n "$xvfb_pid" ]; then
    "$(dirname "$wine")/wineserver" -k 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}
trap stop_display EXIT

# Wine needs an X display even for Qt's offscreen platform.
start_display() {
  Xvfb "$display" -screen 0 1400x1000x24 -nolisten tcp >/dev/null 2>&1 &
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

# A 64-bit prefix kept in the cache; wineboot makes it on first use.
export WINEPREFIX=$cache/wine64-prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
prepare_wine() {
  [ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot --init >/dev/null 2>&1
  "$(dirname "$wine")/wineserver" -w
}

# ---- The QtTest suites under Wine ----

# Checks that cannot run under Wine here, for a reason a Windows PC does not
# share: suite | its test functions | why. They are listed, never dropped.
readback="they read the PDF back with poppler's pdftotext, pdffonts or pdfinfo, which Debian has for Linux only; on Windows they run where those tools are on PATH"
wine_gaps=(
  "test_pdf_report|report_text_can_be_found_and_copied fonts_are_embedded long_reports_repeat_the_table_header_on_each_page without_a_birthday_the_report_says_why_ages_are_missing|$readback"
  "test_file_menu|pdf_report_of_the_chosen_child printing_sends_the_report_to_the_printer|$readback"
)

gap_of() {
  local entry
  for entry in "${wine_gaps[@]}"; do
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
  local runtime
  runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")
  export WINEPATH="Z:$qt_prefix/bin;Z:$runtime;Z:/usr/x86_64-w64-mingw32/lib"
  # Wine does not hand variables named QT_... over to Windows programs, so
  # they are set on the Windows side, by cmd. The offscreen platform on
  # Windows reads its fonts from a folder, not from the system: it gets the
  # Chinese font the Linux build uses.
  local settings='set QT_QPA_PLATFORM=offscreen&& set QT_QPA_FONTDIR=Z:\usr\share\fonts\truetype\wqy&& '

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
  if [ ${#failed[@]} -gt 0 ]; then
    echo "Failed under Wine: ${failed[*]} (whole output in $tests/<suite>.txt)" >&2
    exit 1
  fi
  echo "Every suite passed under Wine."
}

# ---- The package, unpacked and started as a parent would ----

make_package() {
  step "Packing the ZIP"
  rm -f "$build"/Kelvaro-*-Windows.zip
  (cd "$build" && cpack -G ZIP >/dev/null)
  zip=$(ls "$build"/Kelvaro-*-Windows.zip)
  unzip -Z1 "$zip" | sed 's/^/  /'
  echo "$zip ($(du -h "$zip" | cut -f1))"
}

wait_for_window() {
  local window
  for _ in $(seq 150); do
    window=$(xdotool search --name "$1" 2>/dev/null | tail -n 1 || true)
    if [ -n "$window" ]; then
      echo "$window"
      return
    fi
    sleep 0.2
  done
  return 1
}

# Without a window manager the close comes as Windows' own Alt+F4.
close_window() {
  xdotool windowfocus --sync "$1" 2>/dev/null || true
  xdotool key --window "$1" alt+F4
}

# Starts kelvaro.exe in `folder`, waits for its main window and leaves its
# process id in `program` and its window in `window`.
start_program() {
  (cd "$1" && exec "$wine" kelvaro.exe >/dev/null 2>&1) &
  program=$!
  window=$(wait_for_window '视力检查记录表') || { echo "the main window did not show" >&2; exit 1; }
}

end_program() {
  close_window "$window"
  local status=0
  wait "$program" || status=$?
  [ "$status" -eq 0 ] || { echo "kelvaro.exe ended with status $status" >&2; exit 1; }
}

start_from_zip() {
  step "Starting kelvaro.exe under Wine from a fresh unpack"
  local unpacked
  unpacked=$(mktemp -d)
  unzip -q "$zip" -d "$unpacked"
  [ "$(ls "$unpacked")" = "Kelvaro" ] || { echo "the ZIP does not hold one Kelvaro folder" >&2; exit 1; }
  local folder=$unpacked/Kelvaro program window

  start_program "$folder"
  [ -d "$folder/KelvaroData" ] || { echo "KelvaroData was not created beside kelvaro.exe" >&2; exit 1; }
  end_program
  echo "Main window shown, KelvaroData created beside kelvaro.exe, exit status 0 once closed."

  # Once more with a child and three examinations, for a picture of each tab.
  write_sample_data "$folder/KelvaroData"
  start_program "$folder"
  local shots=$build/screenshots tab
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
  rm -rf "$unpacked"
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

began=$(date +%s)
build_qt
stage_json_headers
build_kelvaro
start_display
prepare_wine
run_suites
make_package
start_from_zip
stop_display
step "Done in $(( $(date +%s) - began )) s: $zip"
