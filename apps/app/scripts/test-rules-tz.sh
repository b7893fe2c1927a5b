#!/usr/bin/env bash
# Run the day and zone sensitive suites under several machine time zones: day keys, streaks, recurrences,
# typed block times, reminders and the calendar pull must not depend on the zone or its daylight-saving
# switches. One vitest process per zone; its workers inherit TZ.
set -euo pipefail
cd "$(dirname "$0")/.."
# The store's day-bound actions (tasks, routines, payouts, recurrences), not its storage and transfer suites;
# the schedule's maths, not its rendered screens (those run once, in the machine's zone).
suites=(tests/rules tests/reminders tests/calendar/plan.test.ts tests/screens/schedule-grid.test.ts
  tests/store/actions.test.ts tests/store/payouts.test.ts tests/store/recurring-habits-rewards.test.ts)
failed=()
workers=$(../../scripts/test-workers)
run() {
  local zone=$1
  shift
  echo "[rules-tz] TZ=$zone"
  if ! TZ="$zone" npx vitest run --reporter=dot --maxWorkers="$workers" "$@"; then
    failed+=("$zone")
  fi
}
for zone in UTC Europe/Berlin America/New_York Pacific/Apia; do
  run "$zone" "${suites[@]}"
done
# A half-hour offset without daylight saving: the day rules only.
run Asia/Kolkata tests/rules
if ((${#failed[@]})); then
  echo "[rules-tz] failed under: ${failed[*]}"
  exit 1
fi
echo "[rules-tz] all zones passed"
