/* Service worker: runtime caching for the installed web app. Nothing is precached by name except
   the shell, because bundle names change with every export. */
'use strict';

var CACHE = 'tallowind-v2';
var SHELL = '/';
var BUILD = 'tallowind-build-';
var KEEP_BUILDS = 2;
var SCRIPT_DIR = '/_expo/static/js/web/';

function buildIdOf(html) {
  var re = /src="(\/_expo\/static\/js\/web\/[^"]+\.js)"/g;
  var m, last = null;
  while ((m = re.exec(html))) last = m[1];
  return last ? last.slice(SCRIPT_DIR.length).replace(/\.js$/, '') : null;
}

function counterOf(name) {
  return parseInt(name.slice(BUILD.length), 10) || 0;
}

function buildCaches() {
  return caches.keys().then(function (names) {
    return names.filter(function (n) { return n.indexOf(BUILD) === 0; }).sort(function (a, b) { return counterOf(a) - counterOf(b); });
  });
}

function isImmutable(path) {
  return path.indexOf('/_expo/static/') === 0 || path.indexOf('/assets/') === 0 || /\.wasm$/.test(path);
}

function isPublicStatic(path) {
  return path.indexOf('/fonts/') === 0 || path.indexOf('/icons/') === 0;
}

function isHtml(res) {
  return (res.headers.get('content-type') || '').indexOf('text/html') !== -1;
}

function storable(key, res) {
  return !!res && res.status === 200 && (key === SHELL || !isHtml(res));
}

// Builds are tracked one at a time: each run waits for the previous one.
var tracking = Promise.resolve();
function trackBuild(html) {
  tracking = tracking.then(function () {
    var id = buildIdOf(html);
    if (!id) return;
    return buildCaches().then(function (list) {
      var newest = list[list.length - 1];
      var next = Promise.resolve();
      if (!newest || newest.slice(-(id.length + 1)) !== '-' + id) {
        var name = BUILD + ((newest ? counterOf(newest) : 0) + 1) + '-' + id;
        list.push(name);
        next = caches.open(name);
      }
      return next.then(function () {
        var old = list.slice(0, Math.max(0, list.length - KEEP_BUILDS));
        return Promise.all(old.map(function (n) { return caches.delete(n); }));
      });
    });
  }).catch(function () {});
  return tracking;
}

function currentCacheName() {
  return buildCaches().then(function (list) { return list.length ? list[list.length - 1] : CACHE; });
}

function put(cacheName, request, res) {
  return caches.open(cacheName).then(function (c) { return c.put(request, res); }).catch(function () {});
}

function carryOverBundles() {
  return caches.open(CACHE).then(function (shared) {
    return shared.match(SHELL).then(function (shell) {
      if (!shell) return;
      return shell.text().then(trackBuild).then(function () {
        return buildCaches().then(function (list) {
          if (!list.length) return;
          var target = list[list.length - 1];
          var entry = SCRIPT_DIR + target.replace(/^tallowind-build-\d+-/, '') + '.js';
          return caches.open(target).then(function (targetCache) {
            // The entry may still sit in an older cache: its chunk list decides what is carried over.
            return caches.match(entry).then(function (entryRes) {
              return (entryRes ? entryRes.text() : Promise.resolve(''));
            }).then(function (entryText) {
              var wanted = new Set([entry]);
              var re = /\/_expo\/static\/js\/web\/[^"'\s]+?\.js/g, m;
              while ((m = re.exec(entryText))) wanted.add(m[0]);
              return caches.keys().then(function (names) {
                var sources = names.filter(function (n) { return n.indexOf('tallowind-') === 0 && n.indexOf(BUILD) !== 0; });
                return Promise.all(sources.map(function (name) {
                  return caches.open(name).then(function (cache) {
                    return cache.keys().then(function (reqs) {
                      return Promise.all(reqs.map(function (req) {
                        var path = new URL(req.url).pathname;
                        if (!isImmutable(path)) return;
                        var want = path.indexOf('/_expo/static/js/') !== 0 || wanted.has(path);
                        var copy = !want ? Promise.resolve() : cache.match(req).then(function (res) {
                          if (!res || res.status !== 200 || isHtml(res)) return;
                          return targetCache.match(req).then(function (have) { if (!have) return targetCache.put(req, res); });
                        });
                        return copy.then(function () { if (name === CACHE) return cache.delete(req); });
                      }));
                    });
                  });
                }));
              });
            });
          });
        });
      });
    });
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches.open(CACHE)
      .then(function (c) { return c.add(SHELL); })
      .catch(function () {})
      .then(function () { return self.skipWaiting(); })
  );
});

self.addEventListener('activate', function (event) {
  event.waitUntil(
    carryOverBundles().catch(function () {})
      .then(function () { return caches.keys(); })
      .then(function (names) {
        return Promise.all(names.filter(function (n) { return n !== CACHE && n.indexOf(BUILD) !== 0; }).map(function (n) { return caches.delete(n); }));
      })
      .then(function () { return self.clients.claim(); })
  );
});

function navigation(request) {
  return fetch(request).then(function (res) {
    if (!isHtml(res) || res.status !== 200) return res;
    var copy = res.clone();
    return copy.text().then(function (html) {
      return trackBuild(html).then(function () {
        return put(CACHE, SHELL, new Response(html, { status: 200, headers: res.headers })).then(function () { return res; });
      });
    });
  }, function () {
    return caches.open(CACHE).then(function (c) { return c.match(SHELL, { ignoreSearch: true }); }).then(function (hit) {
      return hit || Response.error();
    });
  });
}

function immutable(request) {
  return currentCacheName().then(function (current) {
    return caches.open(current).then(function (cache) { return cache.match(request); }).then(function (hit) {
      if (hit) return hit;
      return caches.match(request).then(function (old) {
        if (old) {
          put(current, request, old.clone());
          return old;
        }
        return fetch(request).then(function (res) {
          if (isHtml(res)) return fetch(request, { cache: 'reload' });
          return res;
        }).then(function (res) {
          if (storable(request.url, res)) put(current, request, res.clone());
          return res;
        });
      });
    });
  });
}

function staleWhileRevalidate(request) {
  return caches.match(request).then(function (hit) {
    var refresh = fetch(request).then(function (res) {
      if (storable(request.url, res)) put(CACHE, request, res.clone());
      return res;
    });
    if (hit) {
      refresh.catch(function () {});
      return hit;
    }
    return refresh;
  });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || request.headers.has('range')) return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin || url.pathname.indexOf('/captcha') === 0) return;
  if (request.mode === 'navigate') return event.respondWith(navigation(request));
  if (isImmutable(url.pathname)) return event.respondWith(immutable(request));
  if (isPublicStatic(url.pathname)) return event.respondWith(staleWhileRevalidate(request));
});

// A click on a reminder shown through this worker: an open window routes to it (the page listens for
// the message), or a new window opens there. Only a path of this origin is followed.
self.addEventListener('notificationclick', function (event) {
  event.notification.close();
  var target = '/';
  try {
    var url = new URL((event.notification.data && event.notification.data.url) || '/', self.location.origin);
    if (url.origin === self.location.origin) target = url.pathname + url.search + url.hash;
  } catch (e) {}
  event.waitUntil(self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then(function (list) {
    if (!list.length) return self.clients.openWindow(target);
    list[0].postMessage({ type: 'notification-click', url: target });
    return list[0].focus();
  }));
});

// Reminders woken by web push: the page keeps its latest plan under "planned" in this database; an
// (empty) push shows the reminders due around now that were not shown yet. The worker writes only
// "shownUntil".
var PUSH_DB = 'tallowind-push';
var PUSH_STORE = 'reminders';
var LOOKAHEAD_MS = 30000;
var LATE_MS = 600000;
var REMINDER_ICON = '/icons/icon-192.png';

function atOf(r) { return Date.parse(r && r.at); }

function pickReminders(list, shownUntil, now) {
  var recent = list.filter(function (r) { var t = atOf(r); return t >= now - LATE_MS && t <= now + LOOKAHEAD_MS; })
    .sort(function (a, b) { return atOf(a) - atOf(b); });
  var fresh = recent.filter(function (r) { return atOf(r) > shownUntil; });
  if (fresh.length) return { show: fresh, shownUntil: Math.max(shownUntil, now + LOOKAHEAD_MS) };
  // Shown again under its own tag, the last one replaces itself quietly: a push must show something.
  return { show: recent.length ? [recent[recent.length - 1]] : [], shownUntil: shownUntil };
}

function pushDbRequest(mode, run) {
  return new Promise(function (resolve, reject) {
    var open = indexedDB.open(PUSH_DB, 1);
    open.onupgradeneeded = function () { open.result.createObjectStore(PUSH_STORE); };
    open.onerror = function () { reject(open.error); };
    open.onsuccess = function () {
      var db = open.result;
      try {
        var tx = db.transaction(PUSH_STORE, mode);
        var req = run(tx.objectStore(PUSH_STORE));
        tx.oncomplete = function () { db.close(); resolve(req.result); };
        tx.onerror = tx.onabort = function () { db.close(); reject(tx.error); };
      } catch (e) {
        db.close();
        reject(e);
      }
    };
  });
}

function showDueReminders() {
  return Promise.all([
    pushDbRequest('readonly', function (s) { return s.get('planned'); }),
    pushDbRequest('readonly', function (s) { return s.get('shownUntil'); }),
  ]).then(function (got) {
    var picked = pickReminders(Array.isArray(got[0]) ? got[0] : [], typeof got[1] === 'number' ? got[1] : 0, Date.now());
    if (!picked.show.length) throw new Error('no reminder due');
    return pushDbRequest('readwrite', function (s) { return s.put(picked.shownUntil, 'shownUntil'); }).then(function () {
      return Promise.all(picked.show.map(function (r) {
        return self.registration.showNotification(r.title, { body: r.body, tag: r.id, icon: REMINDER_ICON, data: { url: r.url } });
      }));
    });
  }).catch(function () {
    // The worker does not know the interface language.
    return self.registration.showNotification('tallowind', { body: 'You have a reminder', tag: 'tallowind-reminder', icon: REMINDER_ICON });
  });
}

// The push carries no payload that is read: what to show comes from the page's plan.
self.addEventListener('push', function (event) {
  event.waitUntil(showDueReminders());
});
