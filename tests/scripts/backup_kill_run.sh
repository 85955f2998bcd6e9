#!/usr/bin/env bash
# A short backup kill run: one padded save started again and again with the clock moved on, every start
# SIGKILLed (while it starts, in the middle of its copy, while it plays); after every kill each backup
# passes its integrity check, no more than eight are kept and none was taken within the hour of another.
set -euo pipefail
exec python3 "$(dirname "$0")/../../tools/store/backup_kill_run.py" --game "$1" --starts "${BACKUP_KILL_STARTS:-40}" --seed 7
