#!/usr/bin/env bash
# Runs poppler's tools (pdftotext, pdffonts, pdfinfo, pdftoppm) on the Linux
# side for test suites that run under Wine, where Debian has no Windows build
# of them: the suites' PDF read-back checks then run on the PDF files the
# Windows build wrote. tests/support/pdf_reading sends the requests when
# KELVARO_POPPLER_RELAY names the folder below.
#   scripts/poppler_relay.sh <request folder> [<folder for a copy of each PDF read>]
# A request <suite>-<process id>-<count>.request holds the tool and its
# arguments, separated by NUL bytes; the answer is <id>.out (standard output),
# then <id>.status (exit status). Windows paths are mapped through
# $WINEPREFIX/dosdevices. The copies go to <kept folder>/<suite>/. Runs until
# it is killed.
set -uo pipefail
requests=$1
kept=${2:-}

# C:/users/... or C:\users\... to the Unix path Wine maps that drive to.
unix_path() {
  if [[ $1 =~ ^([A-Za-z]):[/\\](.*)$ ]]; then
    local drive=${BASH_REMATCH[1],,} rest=${BASH_REMATCH[2]//\\//} root
    root=$(readlink -f "$WINEPREFIX/dosdevices/$drive:") || return 1
    printf '%s/%s' "${root%/}" "$rest"
  else
    printf '%s' "$1"
  fi
}

answer() {
  local request=$1 base=${1%.request} words tool mapped=() word path status=0 suite keep=
  suite=${base##*/}
  suite=${suite%-*-*}
  [ -z "$kept" ] || keep=$kept/$suite
  mapfile -d '' words < "$request"
  tool=${words[0]:-}
  case $tool in
    pdftotext | pdffonts | pdfinfo | pdftoppm) ;;
    *) status=127 ;;
  esac
  for word in "${words[@]:1}"; do
    path=$(unix_path "$word") || status=2
    mapped+=("$path")
    if [ -n "$keep" ] && [[ $path == *.pdf ]] && [ -f "$path" ] && [ ! -e "$keep/${path##*/}" ]; then
      mkdir -p "$keep"
      cp "$path" "$keep/"
    fi
  done
  if [ "$status" -eq 0 ]; then
    "$tool" "${mapped[@]}" > "$base.out" 2>/dev/null || status=$?
  else
    : > "$base.out"
  fi
  rm -f "$request"
  echo "$status" > "$base.status.part"
  mv "$base.status.part" "$base.status"
}

[ -d "$requests" ] || { echo "poppler_relay.sh: no folder $requests" >&2; exit 1; }
[ -z "$kept" ] || mkdir -p "$kept"
shopt -s nullglob
while :; do
  for request in "$requests"/*.request; do
    answer "$request"
  done
  sleep 0.02
done
