#!/usr/bin/env bash
# Run the day and zone sensitive suites under several machine time zones: day keys, streaks, recurrences,
# typed block times, reminders and the calendar pull must not depend on the zone or its daylight-saving
# switches. One vitest process for all zones: vitest.zones.mts makes each zone a project whose workers
# start with its TZ, and names the suites.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! npx vitest run -c vitest.zones.mts --reporter=dot --maxWorkers="$(../../scripts/test-workers)"; then
  echo "[rules-tz] failed (the failing zone is the project named before each failure)"
  exit 1
fi
echo "[rules-tz] all zones passed"
