#!/usr/bin/env bash
# Run the game-rule tests under several machine time zones: day keys, streaks and recurrences
# must not depend on the zone or its daylight-saving switches. Vitest workers inherit TZ.
set -euo pipefail
cd "$(dirname "$0")/.."
zones=(UTC Europe/Berlin America/New_York Pacific/Apia Asia/Kolkata)
failed=()
workers=$(../../scripts/test-workers)
for zone in "${zones[@]}"; do
  echo "[rules-tz] TZ=$zone"
  if ! TZ="$zone" npx vitest run --maxWorkers="$workers" tests/rules tests/reminders; then
    failed+=("$zone")
  fi
done
if ((${#failed[@]})); then
  echo "[rules-tz] failed under: ${failed[*]}"
  exit 1
fi
echo "[rules-tz] all zones passed"
