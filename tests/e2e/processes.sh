# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the e2e scripts that start programs. Under set -e, a kill of a program that has already
# ended fails, and a cleanup stopping there would leave the others running and the folder behind.
stop_processes() {
  local pid
  for pid in "$@"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
