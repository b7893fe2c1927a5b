// Runs one statement in the browser build's database worker, beside the app's own messages: the rounds read
// and seed the page's real tables through it.
export async function workerQuery(page, sql, params = [], method = 'all') {
  const worker = page.workers()[0] ?? (await page.waitForEvent('worker', { timeout: 10000 }));
  return worker.evaluate(
    ([sql, params, method]) =>
      new Promise((resolve, reject) => {
        const id = 900000 + Math.floor(Math.random() * 100000);
        const original = self.postMessage;
        self.postMessage = (msg) => {
          if (msg && msg.id === id) {
            self.postMessage = original;
            return msg.ok ? resolve(msg.json !== undefined ? JSON.parse(msg.json) : msg.rows) : reject(new Error(msg.error.message));
          }
          return original.call(self, msg);
        };
        self.onmessage({ data: { id, op: 'query', sql, params, method } });
      }),
    [sql, params, method],
  );
}
