// The app's day at night, on a fixed page clock: at 01:30-03:30 local (the day start is 04:00, so the logical
// day is still the date before) on ordinary nights and the nights the clocks change. Quick add, the task form's
// Tomorrow chip and its date field's today mark, a weekly and a weekday block from the schedule dialog, a day template
// applied, and Today's sections each give the day their rule names. One list of checks, driven by chromium
// (night-days.e2e.mjs) and by the desktop window (screens/night-window.mjs) through the same small driver.

// The spring nights have no 02:30: their first clock is 01:30, an hour before the gap. The autumn 02:30 is the
// second one. A template row 02:30-03:30 on the logical day lands in the small hours of the next date.
export const NIGHTS = [
  { zone: 'Europe/Berlin', name: 'ordinary', clocks: ['2026-03-11T01:30:00Z', '2026-03-11T02:30:00Z'], day: '2026-03-10', weekday: 'Tue',
    next: '2026-03-17', date: '10 Mar 2026', tomorrow: '12 Mar 2026', calendar: '2026-03-11', template: 'Work, 02:30-03:30' },
  { zone: 'Europe/Berlin', name: 'spring-forward', clocks: ['2026-03-29T00:30:00Z', '2026-03-29T01:30:00Z'], day: '2026-03-28', weekday: 'Sat',
    next: '2026-04-04', date: '28 Mar 2026', tomorrow: '30 Mar 2026', calendar: '2026-03-29', template: 'Work, 03:00-04:00' },
  { zone: 'Europe/Berlin', name: 'fall-back', clocks: ['2026-10-25T01:30:00Z', '2026-10-25T02:30:00Z'], day: '2026-10-24', weekday: 'Sat',
    next: '2026-10-31', date: '24 Oct 2026', tomorrow: '26 Oct 2026', calendar: '2026-10-25', template: 'Work, 02:30-03:30' },
  { zone: 'America/New_York', name: 'spring-forward', clocks: ['2026-03-08T06:30:00Z', '2026-03-08T07:30:00Z'], day: '2026-03-07', weekday: 'Sat',
    next: '2026-03-14', date: '7 Mar 2026', tomorrow: '9 Mar 2026', calendar: '2026-03-08', template: 'Work, 03:00-04:00' },
];

/** The seven day keys, Monday first, of the week that holds a day key. */
const weekOf = (key) => {
  const noon = Date.parse(`${key}T12:00:00Z`);
  const monday = noon - ((new Date(noon).getUTCDay() + 6) % 7) * 86_400_000;
  return Array.from({ length: 7 }, (_, i) => new Date(monday + i * 86_400_000).toISOString().slice(0, 10));
};

export const localHm = (iso, zone) =>
  new Intl.DateTimeFormat('en-GB', { timeZone: zone, hour: '2-digit', minute: '2-digit' }).format(new Date(iso));

/** A name for one night at one clock, unique within a profile that runs several. */
export const tagOf = (night, clock) => `${night.zone.split('/').pop()}-${night.name}-${localHm(clock, night.zone).replace(':', '')}`;

/**
 * Every check of one night at one clock. The driver `d` (all waits bounded, answers false when they run out):
 *   goto(route, screen), fill(label, text), enter(label), key(name), click(role, name | RegExp),
 *   clickText(within, text), present(selector, text?), gone(selector), count(selector), label(role, prefix),
 *   attr(selector, name), shot(file, selector?), check(label, ok, detail)
 * Titles carry the tag, so one profile can hold several nights.
 */
export async function nightChecks(d, night, clock) {
  const tag = tagOf(night, clock);
  const settles = async (what, read, want) => {
    let got;
    for (const end = Date.now() + 8000; ; await new Promise((r) => setTimeout(r, 100))) {
      got = await read();
      if (got === want || Date.now() > end) break;
    }
    d.check(`${tag}: ${what}`, got === want, `${got} for ${want}`);
  };
  const must = async (what, ok) => {
    if (!(await ok)) throw new Error(`${tag}: ${what}`);
  };

  // Quick add: due at the end of the logical day (03:59 of the next date, which the detail shows as that day
  // without a time), listed under Today, not overdue.
  const title = `Night task ${tag}`;
  await must('Today is shown', d.goto('/today', 'today'));
  await must('the quick add field takes the title', d.fill('New task', title));
  await d.enter('New task');
  d.check(`${tag}: a quick add is listed under Today`, await d.present('[data-section="today"]', title));
  d.check(`${tag}: and not as overdue`, (await d.count('[data-section="overdue"]', title)) === 0);
  await d.shot(`night-today-${tag}.png`);
  await must('the task opens', d.clickText('[data-section="today"]', title));
  await must('the task detail is shown', d.present('[data-screen="task-detail"]'));
  await settles('the quick add is due on the logical day', () => d.label('button', 'Deadline, '), `Deadline, ${night.date}`);

  // The task form: "Tomorrow 12:00" is the next calendar date; the date field marks the calendar date as today.
  await must('Tasks is shown', d.goto('/tasks', 'tasks'));
  await must('New task is pressed', d.click('button', 'New task'));
  await must('the task form is shown', d.present('[data-screen="task-form"]'));
  await must('the Tomorrow chip is pressed', d.click('button', 'Tomorrow 12:00'));
  await settles('Tomorrow 12:00 is the next calendar date', () => d.label('button', 'Deadline, '), `Deadline, ${night.tomorrow}, 12:00`);
  await must('the date field opens', d.click('button', /^Deadline, /));
  await settles("the date field's today is the calendar date", () => d.attr('[aria-current="date"]', 'data-pick-day'), night.calendar);
  await d.key('Escape');
  await must('the date field closes', d.gone('[aria-current="date"]'));

  // A weekly busy block from the schedule dialog: titled, labelled and repeating on the logical day.
  const block = `Block ${tag}`;
  await must('the block dialog is shown', d.goto('/schedule?view=week&add=block', 'block-form'));
  await must('Busy is chosen', d.click('tab', 'Busy'));
  await must('the block takes a name', d.fill('Name', block));
  d.check(`${tag}: the dialog offers every week on the logical day`, await d.click('radio', `Every week on ${night.weekday}`));
  await d.shot(`night-block-${tag}.png`, '[data-screen="block-form"]');
  await must('Add is pressed', d.click('button', /^Add( anyway)?$/));
  await must('the dialog closes', d.gone('[data-screen="block-form"]'));
  // "Every weekday" made at the same hour, on the same day (the anchor is still today), the dialog opened anew.
  const workdays = `Weekdays ${tag}`;
  await must('Today is shown between the dialogs', d.goto('/today', 'today'));
  await must('the block dialog is shown again', d.goto('/schedule?view=week&add=block', 'block-form'));
  await must('Busy is chosen again', d.click('tab', 'Busy'));
  await must('the weekday block takes a name', d.fill('Name', workdays));
  await must('every weekday is chosen', d.click('radio', 'Every weekday'));
  await must('Add is pressed for the weekday block', d.click('button', /^Add( anyway)?$/));
  await must('the weekday dialog closes', d.gone('[data-screen="block-form"]'));
  await must('the next week is shown', d.goto(`/schedule?view=week&day=${night.next}`, 'schedule'));
  d.check(`${tag}: the block repeats on the logical day a week later`, await d.present(`[data-day-col="${night.next}"] [aria-label^="${block}, "]`));
  // Every weekday: Monday to Friday of that week's logical days, not the weekend.
  const week = weekOf(night.next);
  const onDays = [];
  for (const day of week.slice(0, 5)) if (await d.present(`[data-day-col="${day}"] [aria-label^="${workdays}, "]`)) onDays.push(day);
  for (const day of week.slice(5)) if ((await d.count(`[data-day-col="${day}"] [aria-label^="${workdays}, "]`)) > 0) onDays.push(day);
  d.check(`${tag}: every weekday lands on Monday to Friday of the logical days`, onDays.join() === week.slice(0, 5).join(), onDays.join());

  // A template row 02:30-03:30 on the logical day keeps its hour, moved past the gap on a spring night.
  const template = `Night ${tag}`;
  const applied = `[data-day-col="${night.day}"] [aria-label="${night.template}"]`;
  await must('the logical day is shown', d.goto(`/schedule?view=day&day=${night.day}`, 'schedule'));
  // Counted once the day's blocks are drawn, which this night's own weekly block shows: a count taken when only
  // the column was there saw none of an earlier night's rows (0 -> 2).
  await must("the logical day's blocks are drawn", d.present(`[data-day-col="${night.day}"] [aria-label^="${block}, "]`));
  const before = await d.count(applied);
  await must('New template is pressed', d.click('button', 'New template'));
  await must('the template takes a name', d.fill('Name', template));
  await must('the row takes its start', d.fill('From 1', '02:30'));
  await must('the row takes its end', d.fill('To 1', '03:30'));
  await must('Create template is pressed', d.click('button', 'Create template'));
  await must('the template is applied', d.click('button', `Apply ${template}`));
  let after = before;
  for (const end = Date.now() + 8000; after === before && Date.now() < end; await new Promise((r) => setTimeout(r, 100))) after = await d.count(applied);
  d.check(`${tag}: the template's row lands as ${night.template}`, after === before + 1, `${before} -> ${after}`);
  await d.shot(`night-schedule-${tag}.png`);
}
