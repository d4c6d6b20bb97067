#!/usr/bin/env bash
# The Windows packages, made and checked on Debian 12: `scripts/windows.py --help` says how.
bash "$(dirname "$0")/ensure_packages.sh" python3 && exec /usr/bin/python3 "$(dirname "$0")/windows.py" "$@"
