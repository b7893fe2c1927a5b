// The casts that switch the type check off (`as never`, `as any`, `as unknown as`), file by file, one
// reason per cast. The lint counts them: a file with one more than its list fails, and so does a list
// longer than the file's casts, so the list stays exact.
export const CASTS_ALLOWED = {
  'src/calendar/sync.ts': [
    "a blocks row with its NULL columns dropped is the store's Block; the query builder types those columns as null",
    "a calendars row read by the query builder is the store's Calendar, which spells its empty columns as absent",
    "the calendars rows read by the query builder are the store's Calendars, as above",
  ],
  'src/components/motion.tsx': [
    "an Animated style handed on as a plain ViewStyle: the props it goes to take only plain values in their types",
    'the press scale, an Animated value in a plain ViewStyle, as above',
    'the hover scale and opacity, Animated values in a plain ViewStyle, as above',
  ],
  'src/components/pager.tsx': ['the page slide, Animated values in a plain ViewStyle: the props it goes to take only plain values in their types'],
  'src/db/errors.ts': ["drizzle's prepared query keeps queryWithCache out of its public types; the scrub wraps it"],
  'src/db/tables.ts': ['the row type carrier of a table entry: its value is never read'],
  'src/rules/series-plans.ts': ['a frozen empty plan: Object.freeze types it readonly, and a plan is typed with mutable lists'],
  'src/rules/settings.ts': ['frozen default pause ranges: Object.freeze types them readonly, and the settings type keeps a mutable list'],
  'src/screens/goals/GoalDetailScreen.tsx': ["the list's own scrolling call stands in for the ScrollView the scroll memory expects"],
  'src/store/db.ts': [
    "rows decoded by the table's own columns have the registry's row shape, which the raw read cannot know",
    "shouldDisableInsert is a column method drizzle leaves out of its types",
  ],
  'src/store/transfer.ts': [
    "a collection of the store written through its table name, as the database's rows",
    "the settings read through their column names",
    "a collection copied through its key into a new state",
    "an imported collection written through its key",
    "a collection emptied through its key",
    "the state's collections, profile and settings compared and merged as plain records",
  ],
  'src/theme/tokens.ts': ["a frozen token group: built by name from the fallback palette, it has the group's keys"],
};
