#!/usr/bin/env bash
# Run the day and zone sensitive suites under several machine time zones: day keys, streaks, recurrences,
# typed block times, reminders and the calendar pull must not depend on the zone or its daylight-saving
# switches. One vitest process per zone, all zones at once (their start-up and collection overlap); the
# workers are shared out between them and inherit TZ. Each zone's output is printed whole, in order.
set -euo pipefail
cd "$(dirname "$0")/.."
# The store's day-bound actions (tasks, routines, payouts, recurrences), not its storage and transfer suites;
# the schedule's maths, not its rendered screens (those run once, in the machine's zone).
suites=(tests/rules tests/reminders tests/calendar/plan.test.ts tests/screens/schedule-grid.test.ts
  tests/store/actions.test.ts tests/store/payouts.test.ts tests/store/recurring-habits-rewards.test.ts)
zones=(UTC Europe/Berlin America/New_York Pacific/Apia Asia/Kolkata)
workers=$(../../scripts/test-workers)
each=$(( (workers + ${#zones[@]} - 1) / ${#zones[@]} ))
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pids=()
for i in "${!zones[@]}"; do
  zone=${zones[$i]}
  # A half-hour offset without daylight saving: the day rules only.
  if [ "$zone" = Asia/Kolkata ]; then set -- tests/rules; else set -- "${suites[@]}"; fi
  TZ="$zone" npx vitest run --reporter=dot --maxWorkers="$each" "$@" >"$out/$i" 2>&1 &
  pids+=($!)
done
failed=()
for i in "${!zones[@]}"; do
  rc=0
  wait "${pids[$i]}" || rc=$?
  echo "[rules-tz] TZ=${zones[$i]}"
  cat "$out/$i"
  ((rc == 0)) || failed+=("${zones[$i]}")
done
if ((${#failed[@]})); then
  echo "[rules-tz] failed under: ${failed[*]}"
  exit 1
fi
echo "[rules-tz] all zones passed"
