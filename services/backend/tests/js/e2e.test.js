// The stand-in driven by supabase-js 2 itself: every auth flow, the REST reads, every
// procedure with its refusals, both functions, and seq ordering under concurrent pushes.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { startBackend, lastCode } = require('./harness');

let b;
before(async () => { b = await startBackend(['--email-interval', '2']); });
after(async () => { if (b) await b.stop(); });

const hex = (n) => crypto.randomBytes(n).toString('hex');
let seqEmail = 0;
const newEmail = () => `user${++seqEmail}-${hex(3)}@example.com`;

async function account() {
  const c = b.client();
  const email = newEmail();
  const { data, error } = await c.auth.signUp({ email, password: 'secret-1', options: { captchaToken: b.captcha.token() } });
  assert.equal(error, null);
  assert.ok(data.session);
  return { c, email, id: data.user.id };
}

function item(table, id, updatedAt, extra = {}) {
  return { table_name: table, id, updated_at: updatedAt, deleted_at: null, ciphertext_hex: '01' + hex(40), ...extra };
}

test('sign-up, sign-in and their refusals', async () => {
  const c = b.client();
  const email = newEmail();
  let r = await c.auth.signUp({ email, password: 'secret-1' });
  assert.equal(r.error.code, 'captcha_failed', 'no captcha token');
  r = await c.auth.signUp({ email, password: 'secret-1', options: { captchaToken: 'bad' } });
  assert.equal(r.error.code, 'captcha_failed', 'refused token');
  r = await c.auth.signUp({ email, password: 'short', options: { captchaToken: b.captcha.token() } });
  assert.equal(r.error.code, 'weak_password');
  assert.equal(r.error.name, 'AuthWeakPasswordError');
  r = await c.auth.signUp({ email: `  ${email.toUpperCase()}  `, password: 'secret-1', options: { captchaToken: b.captcha.token() } });
  assert.equal(r.error, null);
  assert.equal(r.data.user.email, email);
  assert.ok(r.data.session.access_token);
  r = await c.auth.signUp({ email, password: 'secret-1', options: { captchaToken: b.captcha.token() } });
  assert.equal(r.error.code, 'user_already_exists');

  const d = b.client();
  r = await d.auth.signInWithPassword({ email, password: 'wrong-pw', options: { captchaToken: b.captcha.token() } });
  assert.equal(r.error.code, 'invalid_credentials');
  assert.equal(r.error.message, 'Invalid login credentials');
  r = await d.auth.signInWithPassword({ email, password: 'secret-1' });
  assert.equal(r.error.code, 'captcha_failed');
  r = await d.auth.signInWithPassword({ email, password: 'secret-1', options: { captchaToken: b.captcha.token() } });
  assert.equal(r.error, null);
  const u = await d.auth.getUser();
  assert.equal(u.data.user.email, email);
  assert.deepEqual(u.data.user.app_metadata.providers, ['email']);

  // refresh rotates the refresh token and keeps the user
  const before = (await d.auth.getSession()).data.session;
  const ref = await d.auth.refreshSession();
  assert.equal(ref.error, null);
  assert.notEqual(ref.data.session.refresh_token, before.refresh_token);
  assert.equal(ref.data.user.id, u.data.user.id);

  // a refresh token used again after the grace period ends its session
  await b.admin('PATCH', 'settings', { refresh_reuse_s: 0 });
  try {
    const e = b.client();
    const s = await e.auth.signInWithPassword({ email, password: 'secret-1', options: { captchaToken: b.captcha.token() } });
    const first = s.data.session.refresh_token;
    const next = await e.auth.refreshSession();
    assert.equal(next.error, null);
    const reuse = await b.client().auth.refreshSession({ refresh_token: first });
    assert.equal(reuse.error.code, 'refresh_token_already_used');
    const after = await b.client().auth.refreshSession({ refresh_token: next.data.session.refresh_token });
    assert.ok(after.error, 'the whole session ended');
  } finally {
    await b.admin('PATCH', 'settings', { refresh_reuse_s: 10 });
  }

  // sign-out with scope local ends only this session
  assert.equal((await d.auth.signOut({ scope: 'local' })).error, null);
  const stale = b.createClient(b.cfg.url, b.cfg.anon_key, {
    auth: { persistSession: false, autoRefreshToken: false },
    global: { headers: { Authorization: `Bearer ${ref.data.session.access_token}` } },
  });
  const q = await stale.from('sync_rows').select('*');
  assert.equal(q.status, 401);
  assert.equal((await c.auth.getUser()).error, null, 'the other session stays');
});

test('confirmation switch, mailed codes and rate limits', async () => {
  await b.admin('PATCH', 'settings', { confirm_email: true });
  try {
    const c = b.client();
    const email = newEmail();
    let r = await c.auth.signUp({ email, password: 'secret-1', options: { captchaToken: b.captcha.token() } });
    assert.equal(r.error, null);
    assert.equal(r.data.session, null, 'needs confirmation');
    r = await c.auth.signInWithPassword({ email, password: 'secret-1', options: { captchaToken: b.captcha.token() } });
    assert.equal(r.error.code, 'email_not_confirmed');
    const mail = await lastCode(b, email);
    assert.equal(mail.kind, 'signup');
    assert.match(mail.code, /^\d{8}$/);
    r = await c.auth.verifyOtp({ email, token: mail.code, type: 'signup' });
    assert.equal(r.error, null);
    assert.ok(r.data.session);
    r = await c.auth.verifyOtp({ email, token: mail.code, type: 'signup' });
    assert.equal(r.error.code, 'otp_expired', 'a code works once');
    assert.equal(r.error.message, 'Token has expired or is invalid');
  } finally {
    await b.admin('PATCH', 'settings', { confirm_email: false });
  }

  // one mail per address per interval; the refusal names the seconds to wait
  const { email } = await account();
  const c = b.client();
  assert.equal((await c.auth.resetPasswordForEmail(email, { captchaToken: b.captcha.token() })).error, null);
  const r = await c.auth.resetPasswordForEmail(email, { captchaToken: b.captcha.token() });
  assert.equal(r.error.status, 429);
  assert.equal(r.error.code, 'over_email_send_rate_limit');
  assert.match(r.error.message, /for security purposes, you can only request this after \d+ seconds?/i);
  assert.equal((await c.auth.resetPasswordForEmail(email)).error.code, 'captcha_failed');
  // unknown addresses answer alike
  assert.equal((await c.auth.resetPasswordForEmail(newEmail(), { captchaToken: b.captcha.token() })).error, null);

  await b.admin('PATCH', 'settings', { signin_limit: 3 });
  try {
    let last;
    for (let i = 0; i < 4; i++)
      last = await c.auth.signInWithPassword({ email, password: 'nope-nope', options: { captchaToken: b.captcha.token() } });
    assert.equal(last.error.status, 429);
    assert.equal(last.error.code, 'over_request_rate_limit');
  } finally {
    await b.admin('PATCH', 'settings', { signin_limit: 30 });
    await b.admin('DELETE', 'rate-limits');
  }
});

test('password reset by code ends the other sessions', async () => {
  const { c: main, email, id } = await account();
  const other = b.client();
  assert.equal((await other.auth.signInWithPassword({ email, password: 'secret-1', options: { captchaToken: b.captcha.token() } })).error, null);
  assert.equal((await main.auth.resetPasswordForEmail(email, { captchaToken: b.captcha.token() })).error, null);
  const mail = await lastCode(b, email);
  assert.equal(mail.kind, 'recovery');

  const recovery = b.client();
  let r = await recovery.auth.verifyOtp({ email, token: '00000000', type: 'recovery' });
  assert.equal(r.error.code, 'otp_expired');
  r = await recovery.auth.verifyOtp({ email, token: mail.code, type: 'recovery' });
  assert.equal(r.error, null);
  assert.equal(r.data.user.id, id);
  r = await recovery.auth.updateUser({ password: 'secret-1' });
  assert.equal(r.error.code, 'same_password');
  r = await recovery.auth.updateUser({ password: 'abc' });
  assert.equal(r.error.code, 'weak_password');
  r = await recovery.auth.updateUser({ password: 'secret-2' });
  assert.equal(r.error, null);

  // the two sessions that existed before are over; the recovering one stays
  const ended = await other.auth.getUser();
  assert.ok(ended.error);
  assert.equal(ended.error.name, 'AuthSessionMissingError');
  const refreshed = await main.auth.refreshSession();
  assert.ok(refreshed.error, 'refresh of an ended session fails');
  assert.equal((await recovery.auth.getUser()).error, null);
  r = await b.client().auth.signInWithPassword({ email, password: 'secret-2', options: { captchaToken: b.captcha.token() } });
  assert.equal(r.error, null);
});

test('one-time sign-in code for an existing account only', async () => {
  const { email, id } = await account();
  const c = b.client();
  let r = await c.auth.signInWithOtp({ email, options: { shouldCreateUser: false } });
  assert.equal(r.error.code, 'captcha_failed');
  r = await c.auth.signInWithOtp({ email, options: { shouldCreateUser: false, captchaToken: b.captcha.token() } });
  assert.equal(r.error, null);
  const mail = await lastCode(b, email);
  assert.equal(mail.kind, 'email');
  r = await c.auth.verifyOtp({ email, token: mail.code, type: 'email' });
  assert.equal(r.error, null);
  assert.equal(r.data.user.id, id);

  const stranger = newEmail();
  r = await c.auth.signInWithOtp({ email: stranger, options: { shouldCreateUser: false, captchaToken: b.captcha.token() } });
  assert.equal(r.error, null);
  const { messages } = await b.admin('GET', `mail?email=${encodeURIComponent(stranger)}`);
  assert.equal(messages.length, 0, 'no account, no code');
});

test('push and pull through REST and RPC', async () => {
  const { c, id } = await account();
  const rows = [item('tasks', 't1', '2024-05-01T10:00:00.123Z'), item('goals', 'g1', '2024-05-01T10:00:00Z'),
    item('tasks', 't2', '2024-05-02T00:00:00.001Z', { deleted_at: '2024-05-02T00:00:00.001Z' })];
  let r = await c.rpc('push_sync_rows', { p_rows: rows, p_generation: 1 });
  assert.equal(r.error, null);
  assert.deepEqual(r.data.map((a) => [a.out_table_name, a.out_id, a.out_updated_at]), [
    ['tasks', 't1', '2024-05-01T10:00:00.123Z'], ['goals', 'g1', '2024-05-01T10:00:00.000Z'],
    ['tasks', 't2', '2024-05-02T00:00:00.001Z']]);

  // an older copy is refused and left out; an equal time replaces
  r = await c.rpc('push_sync_rows', { p_rows: [item('tasks', 't1', '2024-05-01T10:00:00.122Z'), item('goals', 'g1', '2024-05-01T10:00:00.000Z')] });
  assert.deepEqual(r.data.map((a) => a.out_id), ['g1']);

  const page = await c.from('sync_rows').select('*').gt('seq', 0).order('seq', { ascending: true }).limit(500);
  assert.equal(page.error, null);
  assert.deepEqual(page.data.map((x) => x.id), ['t1', 't2', 'g1']);
  const t1 = page.data[0];
  assert.equal(t1.user_id, id);
  assert.equal(new Date(t1.updated_at).toISOString(), '2024-05-01T10:00:00.123Z');
  assert.equal(t1.ciphertext, '\\x' + rows[0].ciphertext_hex);
  const seqs = page.data.map((x) => x.seq);
  assert.ok(seqs[0] < seqs[1] && seqs[1] < seqs[2]);

  const after = await c.from('sync_rows').select('*').gt('seq', seqs[0]).order('seq').limit(1);
  assert.deepEqual(after.data.map((x) => x.id), ['t2']);
  const byList = await c.from('sync_rows').select('*').in('seq', [seqs[0], seqs[2], 999999999]);
  assert.deepEqual(byList.data.map((x) => x.id).sort(), ['g1', 't1']);
  const count = await c.from('sync_rows').select('*', { count: 'exact', head: true }).is('deleted_at', null).in('table_name', ['tasks', 'goals']);
  assert.equal(count.error, null);
  assert.equal(count.count, 2);
  const one = await c.from('sync_rows').select('id, table_name').eq('id', 't1').single();
  assert.deepEqual(one.data, { id: 't1', table_name: 'tasks' });

  // another account sees none of it, even asked by id
  const { c: other } = await account();
  const peek = await other.from('sync_rows').select('*').eq('id', 't1');
  assert.deepEqual(peek.data, []);
  const none = await other.from('sync_rows').select('*', { count: 'exact', head: true });
  assert.equal(none.count, 0);

  // clients never write the tables directly
  const w = await c.from('sync_rows').insert({ seq: 1, table_name: 'tasks', id: 'x', updated_at: '2024-01-01T00:00:00Z', ciphertext: '\\x01', user_id: id });
  assert.equal(w.status, 403);
  const del = await c.from('sync_rows').delete().eq('id', 't1');
  assert.equal(del.status, 403);

  r = await c.rpc('push_sync_rows', { p_rows: [item('tasks', 't9', '2024-06-01T00:00:00Z')], p_generation: 2 });
  assert.match(r.error.message, /stale dek generation/);

  await b.admin('PATCH', 'sync-limits', { max_rows: 4 });
  try {
    r = await c.rpc('push_sync_rows', { p_rows: [item('tasks', 'a', '2024-06-01T00:00:00Z'), item('tasks', 'b', '2024-06-01T00:00:00Z')] });
    assert.match(r.error.message, /sync_limit: rows/);
    const still = await c.from('sync_rows').select('*', { count: 'exact', head: true });
    assert.equal(still.count, 3, 'a refused batch stores nothing');
  } finally {
    await b.admin('PATCH', 'sync-limits', { max_rows: 200000 });
  }
});

test('key wraps, rotation, switch back and cloud reset', async () => {
  const { c } = await account();
  let r = await c.from('dek_generation').select('generation');
  assert.deepEqual(r.data, []);
  const key = await c.rpc('random_server_key').single();
  assert.equal(key.error, null);
  assert.match(key.data.server_key, /^\\x[0-9a-f]{64}$/);
  assert.equal(typeof key.data.key_id, 'string');
  r = await c.rpc('provision_server_wrap', { p_wrapped_dek: '\\x' + hex(72), p_key_id: key.data.key_id });
  assert.equal(r.error, null);
  const key2 = await c.rpc('random_server_key').single();
  r = await c.rpc('provision_server_wrap', { p_wrapped_dek: '\\x' + hex(72), p_key_id: key2.data.key_id });
  assert.ok(r.error, 'a second wrap is refused');
  let wraps = await c.from('dek_wraps').select('*').eq('user_id', (await c.auth.getUser()).data.user.id);
  assert.equal(wraps.data.length, 1);
  assert.equal(wraps.data[0].method, 'server');
  assert.equal(wraps.data[0].server_key, key.data.server_key);

  await c.rpc('push_sync_rows', { p_rows: [item('tasks', 'r1', '2024-01-01T00:00:00Z'), item('tasks', 'r2', '2024-01-02T00:00:00Z')] });
  const before = (await c.from('sync_rows').select('*').order('seq')).data;
  const stage = (rowsIn) => rowsIn.map((x) => ({ table_name: x.table_name, id: x.id, updated_at: x.updated_at, ciphertext_hex: '01' + hex(30) }));
  const params = { p_wrapped_dek: '\\x' + hex(72), p_salt: '\\x' + hex(16), p_argon2_params: { m: 19456, t: 2, p: 1 }, p_norm: 'NFKC' };

  // rows that change after the rotation began make the commit fail
  assert.equal((await c.rpc('begin_dek_rotation')).error, null);
  assert.equal((await c.rpc('stage_rotated_rows', { p_rows: stage(before) })).error, null);
  await c.rpc('push_sync_rows', { p_rows: [item('tasks', 'r1', '2024-03-01T00:00:00Z')] });
  r = await c.rpc('rotate_dek_to_passphrase', { ...params, p_generation: 1 });
  assert.match(r.error.message, /dek_rotation: stale rows/);

  const current = (await c.from('sync_rows').select('*').order('seq')).data;
  await c.rpc('begin_dek_rotation');
  const staged = stage(current);
  await c.rpc('stage_rotated_rows', { p_rows: staged });
  r = await c.rpc('rotate_dek_to_passphrase', { ...params, p_generation: 2 });
  assert.match(r.error.message, /stale dek generation/);
  r = await c.rpc('rotate_dek_to_passphrase', { ...params, p_generation: 1 });
  assert.equal(r.error, null);
  assert.equal(r.data, 2);
  const rotated = (await c.from('sync_rows').select('*').order('seq')).data;
  assert.deepEqual(rotated.map((x) => x.ciphertext).sort(), staged.map((x) => '\\x' + x.ciphertext_hex).sort());
  assert.ok(Math.min(...rotated.map((x) => x.seq)) > Math.max(...current.map((x) => x.seq)), 'new seq numbers');
  assert.deepEqual((await c.from('dek_generation').select('generation')).data, [{ generation: 2 }]);
  wraps = (await c.from('dek_wraps').select('*')).data;
  assert.equal(wraps[0].method, 'passphrase');
  assert.deepEqual(wraps[0].argon2_params, { m: 19456, t: 2, p: 1 });
  assert.equal(wraps[0].kdf, 'argon2id');

  const key3 = await c.rpc('random_server_key').single();
  r = await c.rpc('switch_to_server', { p_wrapped_dek: '\\x' + hex(72), p_key_id: key3.data.key_id });
  assert.equal(r.error, null);
  wraps = (await c.from('dek_wraps').select('method, server_key')).data;
  assert.deepEqual(wraps, [{ method: 'server', server_key: key3.data.server_key }]);
  assert.deepEqual((await c.from('dek_generation').select('generation')).data, [{ generation: 2 }]);
  r = await c.rpc('switch_to_server', { p_wrapped_dek: '\\x' + hex(72), p_key_id: key3.data.key_id });
  assert.ok(r.error, 'only from passphrase mode');

  r = await c.rpc('reset_cloud_data');
  assert.equal(r.error, null);
  assert.deepEqual((await c.from('sync_rows').select('*')).data, []);
  assert.deepEqual((await c.from('dek_wraps').select('*')).data, []);
  assert.deepEqual((await c.from('dek_generation').select('generation')).data, [{ generation: 3 }]);
  r = await c.rpc('push_sync_rows', { p_rows: [item('tasks', 'n', '2024-01-01T00:00:00Z')], p_generation: 2 });
  assert.match(r.error.message, /stale dek generation/);
});

test('web push schedule, answer reports and account deletion', async () => {
  const { c, email } = await account();
  let r = await c.rpc('replace_web_push_schedule', { p_endpoint: 'https://push.example/abc', p_times: ['2030-01-01T08:00:00.000Z', '2030-01-02T08:00:00Z'] });
  assert.equal(r.error, null);
  r = await c.rpc('replace_web_push_schedule', { p_endpoint: 'https://push.example/abc', p_times: ['2030-01-03T08:00:00Z'] });
  assert.equal(r.error, null);
  const sched = await c.from('web_push_schedule').select('endpoint, fire_at');
  assert.equal(sched.data.length, 1);
  assert.equal(new Date(sched.data[0].fire_at).toISOString(), '2030-01-03T08:00:00.000Z');
  r = await c.rpc('replace_web_push_schedule', { p_endpoint: 'javascript:alert(1)', p_times: [] });
  assert.ok(r.error);

  const report = { reason: 'wrong', comment: null, prompt: 'p', answer: 'a', model: 'm', app_version: '1.0.0' };
  r = await c.from('ai_reports').insert(report);
  assert.equal(r.error, null);
  r = await b.client().from('ai_reports').insert(report);
  assert.equal(r.error, null, 'reports without an account too');
  r = await c.from('ai_reports').insert({ ...report, reason: 'nonsense' });
  assert.ok(r.error);
  r = await c.from('ai_reports').select('*');
  assert.ok(r.error, 'reports are not readable by clients');

  await c.rpc('push_sync_rows', { p_rows: [item('tasks', 'd1', '2024-01-01T00:00:00Z')] });
  r = await c.rpc('delete_my_account');
  assert.equal(r.error, null);
  r = await b.client().auth.signInWithPassword({ email, password: 'secret-1', options: { captchaToken: b.captcha.token() } });
  assert.equal(r.error.code, 'invalid_credentials');
});

test('functions: sync-ping and the calendar token exchange', async () => {
  const { c } = await account();
  let r = await c.functions.invoke('sync-ping', { body: {} });
  assert.equal(r.error, null);
  assert.deepEqual(r.data, { notified: 0 });
  r = await b.client().functions.invoke('sync-ping', { body: {} });
  assert.equal(r.error.context.status, 401, 'needs a signed-in account');

  r = await c.functions.invoke('google-calendar', { body: { action: 'exchange', client: 'desktop', code: 'good-code', redirectUri: 'http://127.0.0.1:5555', codeVerifier: 'v'.repeat(43) } });
  assert.equal(r.error, null);
  assert.equal(r.data.refreshToken, 'rt-live');
  assert.equal(r.data.accessToken, 'at-1');
  assert.equal(r.data.email, 'cal@example.com');
  assert.ok(Math.abs(r.data.expiresAt - (Date.now() + 3599000)) < 60000);
  const sent = b.calendar.requests.at(-1);
  assert.equal(sent.redirect_uri, 'http://127.0.0.1:5555');
  assert.equal(sent.client_secret, 'desktop-secret');

  r = await c.functions.invoke('google-calendar', { body: { action: 'refresh', client: 'desktop', refreshToken: 'rt-live' } });
  assert.equal(r.data.accessToken, 'at-2');
  r = await c.functions.invoke('google-calendar', { body: { action: 'refresh', client: 'desktop', refreshToken: 'rt-dead' } });
  assert.equal(r.error.context.status, 410);
  r = await c.functions.invoke('google-calendar', { body: { action: 'refresh', client: 'nobody', refreshToken: 'rt-live' } });
  assert.equal(r.error.context.status, 400);
});

test('bad input is refused cleanly', async () => {
  const { c } = await account();
  const token = (await c.auth.getSession()).data.session.access_token;
  const base = { apikey: b.cfg.anon_key, authorization: `Bearer ${token}`, 'content-type': 'application/json' };
  const call = (p, init = {}) => fetch(`${b.cfg.url}${p}`, { ...init, headers: { ...base, ...(init.headers || {}) } });

  let res = await call('/rest/v1/rpc/push_sync_rows', { method: 'POST', body: '{"p_rows": [' });
  assert.equal(res.status, 400);
  res = await call('/rest/v1/rpc/push_sync_rows', { method: 'POST', body: JSON.stringify({ p_rows: 'x'.repeat(2 << 20) }) });
  assert.equal(res.status, 413);
  res = await call('/rest/v1/pg_shadow?select=*');
  assert.equal(res.status, 404);
  res = await call('/rest/v1/sync_rows?select=passwd');
  assert.equal(res.status, 400);
  res = await call('/rest/v1/sync_rows?select=*&id=eq.' + encodeURIComponent("x' OR '1'='1"));
  assert.deepEqual(await res.json(), []);
  res = await call('/rest/v1/sync_rows?select=*&' + encodeURIComponent('id"; drop table sync_rows; --') + '=eq.1');
  assert.equal(res.status, 400);
  res = await call('/rest/v1/rpc/push_sync_rows', { method: 'POST', body: JSON.stringify({ p_rows: [], p_evil: 1 }) });
  assert.equal(res.status, 404);
  res = await call('/rest/v1/rpc/pg_sleep', { method: 'POST', body: '{}' });
  assert.equal(res.status, 404);

  // forged and expired tokens
  const [h, p] = token.split('.');
  const forged = `${h}.${p}.${crypto.createHmac('sha256', 'not-the-secret').update(`${h}.${p}`).digest('base64url')}`;
  res = await call('/rest/v1/sync_rows?select=*', { headers: { authorization: `Bearer ${forged}` } });
  assert.equal(res.status, 401);
  const claims = JSON.parse(Buffer.from(p, 'base64url'));
  const oldBody = Buffer.from(JSON.stringify({ ...claims, exp: Math.floor(Date.now() / 1000) - 10 })).toString('base64url');
  const expired = `${h}.${oldBody}.${crypto.createHmac('sha256', b.jwtSecret).update(`${h}.${oldBody}`).digest('base64url')}`;
  res = await call('/rest/v1/sync_rows?select=*', { headers: { authorization: `Bearer ${expired}` } });
  assert.equal(res.status, 401);
  const noneAlg = `${Buffer.from('{"alg":"none"}').toString('base64url')}.${p}.`;
  res = await call('/auth/v1/user', { headers: { authorization: `Bearer ${noneAlg}` } });
  assert.equal(res.status, 401);
  res = await call('/rest/v1/sync_rows?select=*', { headers: { apikey: 'sb_publishable_wrong' } });
  assert.equal(res.status, 401);
  res = await call('/admin/v1/mail', { headers: { authorization: `Bearer ${b.cfg.anon_key}` } });
  assert.equal(res.status, 401);
});

test('1,000 concurrent pushes from two accounts keep seq order for pulls', async () => {
  const accounts = [await account(), await account()];
  const pulled = accounts.map(() => new Map());
  let pushing = true;
  const puller = async (i) => {
    const { c } = accounts[i];
    let cursor = 0;
    for (;;) {
      const done = !pushing;
      const page = await c.from('sync_rows').select('seq, id, updated_at').gt('seq', cursor).order('seq').limit(500);
      assert.equal(page.error, null);
      for (const row of page.data) pulled[i].set(row.id, row.seq);
      if (page.data.length) cursor = page.data.at(-1).seq;
      if (done && page.data.length < 500) return;
      if (!page.data.length) await new Promise((r) => setTimeout(r, 5));
    }
  };
  const pullers = [puller(0), puller(1)];
  const pushes = [];
  for (let n = 0; n < 1000; n++) {
    const a = accounts[n % 2];
    // rows are pushed repeatedly, so some pushes replace rows and move them to a higher seq
    const rows = [item('tasks', `row-${n % 150}`, new Date(Date.UTC(2024, 0, 1) + n * 1000).toISOString()), item('goals', `g-${n}`, '2024-01-01T00:00:00Z')];
    pushes.push(a.c.rpc('push_sync_rows', { p_rows: rows, p_generation: 1 }).then((r) => { assert.equal(r.error, null); return r.data.length; }));
  }
  const accepted = await Promise.all(pushes);
  assert.ok(accepted.every((n) => n >= 1));
  pushing = false;
  await Promise.all(pullers);
  for (let i = 0; i < 2; i++) {
    const all = (await accounts[i].c.from('sync_rows').select('seq, id').order('seq').limit(1000)).data;
    assert.equal(all.length, 75 + 500, 'no lost or doubled rows');
    assert.equal(new Set(all.map((r) => r.seq)).size, all.length);
    // every row's final version was seen by the incremental pull
    for (const row of all) assert.equal(pulled[i].get(row.id), row.seq, `pull missed ${row.id}`);
  }
});
