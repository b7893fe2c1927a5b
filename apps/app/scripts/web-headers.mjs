// Writes dist/_headers from the template: the hashes of the index page's inline scripts (they change whenever those
// scripts change) and the origins of the services the build was made against, in the content security policy. The
// services are the build's own settings, the same EXPO_PUBLIC_* values Expo inlines into the page; an unset one is
// the hosted service's address.
//   node scripts/web-headers.mjs dist
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);

/** The hosted services, each as the policy names it when the build names no other. */
export const HOSTED = {
  backend: 'https://tallowind.supabase.co',
  doh: 'https://cloudflare-dns.com',
  captcha: 'https://challenges.cloudflare.com',
  crash: 'https://*.ingest.sentry.io https://*.ingest.us.sentry.io https://*.ingest.de.sentry.io',
};

/**
 * The origin of a service address from the build's settings. Only the origin goes into the policy, so no part of the
 * setting can add a source or a directive of its own; an address that is not http(s) stops the build.
 */
export function originOf(name, value) {
  let url;
  try {
    url = new URL(value);
  } catch {
    throw new Error(`${name} is not an address: ${JSON.stringify(value)}`);
  }
  if (url.protocol !== 'https:' && url.protocol !== 'http:') throw new Error(`${name} is not an http(s) address: ${JSON.stringify(value)}`);
  return url.origin;
}

/** The services' sources for the policy, from the build's settings (an environment). */
export function serviceSources(env) {
  const set = (name) => (typeof env[name] === 'string' && env[name].trim() ? env[name].trim() : null);
  const pick = (name, hosted) => (set(name) ? originOf(name, set(name)) : hosted);
  return {
    backend: pick('EXPO_PUBLIC_TALLOWIND_BACKEND_URL', HOSTED.backend),
    doh: pick('EXPO_PUBLIC_TALLOWIND_DOH_URL', HOSTED.doh),
    captcha: pick('EXPO_PUBLIC_TALLOWIND_CAPTCHA_SCRIPT', HOSTED.captcha),
    crash: pick('EXPO_PUBLIC_TALLOWIND_CRASH_DSN', HOSTED.crash),
  };
}

/** The header rules for an export whose index page is `html`, built with the settings in `env`. */
export function headerRules(html, env) {
  const hashes = [...html.matchAll(/<script(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/g)]
    .map((m) => m[1])
    .filter((s) => s.length > 0)
    .map((s) => `'sha256-${crypto.createHash('sha256').update(s, 'utf8').digest('base64')}'`);
  const sources = serviceSources(env);
  const template = fs.readFileSync(path.join(here, 'headers.template'), 'utf8');
  return template
    .replace('{{INLINE_SCRIPT_HASHES}}', hashes.join(' '))
    .replace(/\{\{(BACKEND|DOH|CAPTCHA|CRASH)\}\}/g, (_m, k) => sources[k.toLowerCase()]);
}

/** Writes dist/_headers for the export in `dist`. */
export function writeHeaderRules(dist, env) {
  const html = fs.readFileSync(path.join(dist, 'index.html'), 'utf8');
  fs.writeFileSync(path.join(dist, '_headers'), headerRules(html, env));
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
  try {
    writeHeaderRules(process.argv[2], process.env);
  } catch (e) {
    console.error(`[web-headers] ${e.message}`);
    process.exit(2);
  }
}
