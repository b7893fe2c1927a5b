// The files that may keep an `as never` or `as any` cast, each for the reason given; the lint refuses
// such a cast anywhere else. A cast here is one where a library's own types are wrong.
export const CASTS_ALLOWED = {
  // react-native's Pressable style callback has no `hovered`, which react-native-web passes.
  'src/chrome/MobileTopBar.tsx': 'Pressable hover state',
  'src/chrome/TitleBar.tsx': 'Pressable hover state',
  'src/components/controls.tsx': 'Pressable hover state',
  'src/screens/agent/AgentScreen.tsx': 'Pressable hover state',
  'src/screens/agent/KeySetup.tsx': 'Pressable hover state',
  'src/screens/settings/pickers.tsx': 'Pressable hover state',
  // View's onPointerDown is typed with the native responder event, the web hands a DOM pointer event.
  'src/chrome/Sidebar.tsx': 'DOM pointer event on a View',
  // FlatList's CellRendererComponent prop type does not accept a component that forwards a ref.
  'src/screens/goals/GoalDetailScreen.tsx': 'FlatList cell renderer',
  // The chart's locale comes in as the stored text; formatDayKeyAbbr takes the narrower Locale.
  'src/components/charts/XpBarChart.tsx': 'locale text',
  // Settings keep pause ranges as the JSON they were stored as.
  'src/screens/today/TodayScreen.tsx': 'stored pause ranges',
};
