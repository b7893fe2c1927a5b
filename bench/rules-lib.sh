# Sourced by the bench/rules-* benchmarks: bundles the game rules once into a temporary ESM file.
# Prints the path of the bundle. An optional argument names another entry under src/.
rules_bundle() {
  local root app out entry=${1:-rules/index.ts}
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  app="$root/apps/app"
  out=$(mktemp -d /tmp/tallowind-rules-bench.XXXXXX)
  (cd "$app" && npx --no-install rolldown "src/$entry" --file "$out/rules.mjs" --format esm --platform node >/dev/null)
  echo "$out/rules.mjs"
}
