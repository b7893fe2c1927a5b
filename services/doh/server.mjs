#!/usr/bin/env node
// DNS-over-HTTPS stand-in on 127.0.0.1 answering the JSON form (GET ?name=&type=, accept
// application/dns-json) for test domains:
//   nomail.test      only a null MX ("0 .")
//   missing.test     no such domain (Status 3)
//   aaaa-only.test   no MX, one AAAA record
//   broken.test      HTTP 500
//   anything else    one MX record
//   node services/doh/server.mjs [--port N]
import http from 'node:http';

const TYPES = { A: 1, MX: 15, AAAA: 28 };

function answer(name, type) {
  const n = name.replace(/\.$/, '').toLowerCase();
  const q = [{ name: `${n}.`, type: TYPES[type] ?? 0 }];
  if (n === 'missing.test' || n.endsWith('.missing.test')) return { Status: 3, Question: q };
  if (n === 'nomail.test') return { Status: 0, Question: q, Answer: type === 'MX' ? [{ name: `${n}.`, type: 15, TTL: 300, data: '0 .' }] : [] };
  if (n === 'aaaa-only.test') return { Status: 0, Question: q, Answer: type === 'AAAA' ? [{ name: `${n}.`, type: 28, TTL: 300, data: '::1' }] : [] };
  if (type === 'MX') return { Status: 0, Question: q, Answer: [{ name: `${n}.`, type: 15, TTL: 300, data: `10 mx.${n}.` }] };
  if (type === 'A') return { Status: 0, Question: q, Answer: [{ name: `${n}.`, type: 1, TTL: 300, data: '127.0.0.1' }] };
  return { Status: 0, Question: q };
}

const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  res.setHeader('access-control-allow-origin', '*');
  res.setHeader('access-control-allow-headers', 'accept');
  if (req.method === 'OPTIONS') return res.end();
  const name = url.searchParams.get('name') || '';
  const type = (url.searchParams.get('type') || 'A').toUpperCase();
  if (url.pathname !== '/dns-query' || !name) {
    res.statusCode = 400;
    return res.end();
  }
  if (name.replace(/\.$/, '').toLowerCase() === 'broken.test') {
    res.statusCode = 500;
    return res.end();
  }
  res.setHeader('content-type', 'application/dns-json');
  res.end(JSON.stringify(answer(name, type)));
});

const i = process.argv.indexOf('--port');
server.listen(i > 0 ? Number(process.argv[i + 1]) : 0, '127.0.0.1', () => {
  console.log(`TALLOWIND_DOH_URL=http://127.0.0.1:${server.address().port}/dns-query`);
  console.log('ready');
});
for (const s of ['SIGINT', 'SIGTERM']) process.on(s, () => server.close(() => process.exit(0)));
