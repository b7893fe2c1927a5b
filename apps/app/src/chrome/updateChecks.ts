// The settings area's automatic update checks as the root layout calls them. Updates need the desktop
// shell's updater; until the settings area brings its checker, the hook has nothing to start.
export function useUpdateChecks(): void {}
