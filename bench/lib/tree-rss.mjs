import fs from 'node:fs';

/**
 * Resident memory of a process and all its descendants (the web and network processes), in KiB, in all
 * and by program name (`byName`, e.g. WebKitWebProcess).
 */
export function treeRss(root) {
  const parent = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      parent.set(Number(d), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch { /* gone */ }
  }
  const tree = [root];
  for (let i = 0; i < tree.length; i++) for (const [pid, pp] of parent) if (pp === tree[i]) tree.push(pid);
  let kib = 0;
  const byName = {};
  for (const pid of tree) {
    try {
      const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
      const k = Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
      const name = /Name:\s+(\S+)/.exec(status)?.[1] ?? '?';
      kib += k;
      byName[name] = (byName[name] ?? 0) + k;
    } catch { /* gone */ }
  }
  return { kib, processes: tree.length, byName };
}
