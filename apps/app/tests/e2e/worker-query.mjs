// Sends one request into the browser build's database worker, beside the app's own messages, and answers the
// worker's reply to it as it came. The rounds read and seed the page's real tables through `workerQuery`.
export async function workerRequest(page, request) {
  const worker = page.workers()[0] ?? (await page.waitForEvent('worker', { timeout: 10000 }));
  return worker.evaluate(
    (request) =>
      new Promise((resolve) => {
        const id = 900000 + Math.floor(Math.random() * 100000);
        const original = self.postMessage;
        self.postMessage = (msg) => {
          if (msg && msg.id === id) {
            self.postMessage = original;
            return resolve(msg);
          }
          return original.call(self, msg);
        };
        self.onmessage({ data: { ...request, id } });
      }),
    request,
  );
}

// Runs one statement in the worker.
export async function workerQuery(page, sql, params = [], method = 'all') {
  const msg = await workerRequest(page, { op: 'query', sql, params, method });
  if (!msg.ok) throw new Error(msg.error.message);
  return msg.json !== undefined ? JSON.parse(msg.json) : msg.rows;
}
