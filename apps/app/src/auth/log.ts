// Logging for the account features. Backend and library messages can echo what was sent (an
// address, a code, a token fragment), so logs carry only an error's class, status and code.

export function errorTag(err: unknown): string {
  if (err && typeof err === 'object') {
    const e = err as { name?: unknown; status?: unknown; code?: unknown };
    const parts = [typeof e.name === 'string' ? e.name : 'Error'];
    if (typeof e.status === 'number') parts.push(String(e.status));
    if (typeof e.code === 'string' && /^[a-z0-9_]{1,64}$/i.test(e.code)) parts.push(e.code);
    return parts.join(' ');
  }
  return typeof err;
}

export function warn(message: string, key?: string, err?: unknown): void {
  const args: unknown[] = [message];
  if (key !== undefined) args.push(key);
  if (err !== undefined) args.push(errorTag(err));
  console.warn(...args);
}
