#!/usr/bin/env bash
# A short kill campaign: one save played through runs of the game that are all SIGKILLed, between
# commands, while frames run and while it starts, with another program opening the store read-write
# at random moments; after every kill nothing the game had committed is missing and the store is whole.
set -euo pipefail
exec python3 "$(dirname "$0")/../../tools/store/kill_campaign.py" --game "$1" --kills "${KILL_ROUNDS:-40}" --seed 11
