// The captcha page: runs the vendor's widget and reports to the app that frames it, by window
// messages only (the framed page never reaches the app's command bridge).
(function () {
  'use strict';
  var VENDOR = 'https://challenges.cloudflare.com/turnstile/v0/api.js';
  var ALLOWED = ['tallowind://localhost', 'http://tallowind.localhost', location.origin];
  var query = new URLSearchParams(location.search);
  var loopback = /^(127\.0\.0\.1|localhost)$/.test(location.hostname);

  // A page served from this machine (development and tests) may name a vendor stand-in on this
  // machine; a page served from the web host always loads the vendor.
  function vendorUrl() {
    var v = query.get('vendor');
    if (loopback && v) {
      try {
        var u = new URL(v);
        if (u.protocol === 'http:' && (u.hostname === '127.0.0.1' || u.hostname === 'localhost')) return u.toString();
      } catch (e) {}
    }
    return VENDOR;
  }

  var parentOrigin = null;
  try {
    if (location.ancestorOrigins && location.ancestorOrigins.length) parentOrigin = location.ancestorOrigins[0];
  } catch (e) {}
  var targets = parentOrigin === null ? ALLOWED : ALLOWED.indexOf(parentOrigin) >= 0 ? [parentOrigin] : [];
  var framed = window.parent !== window;

  function post(event, token) {
    var msg = { type: 'turnstile', event: event };
    if (token) msg.token = token;
    if (window.ReactNativeWebView) {
      window.ReactNativeWebView.postMessage(JSON.stringify(msg));
      return;
    }
    if (!framed) return;
    for (var i = 0; i < targets.length; i++) {
      try {
        window.parent.postMessage(msg, targets[i]);
      } catch (e) {}
    }
  }

  var widgetId = null;
  function resetTurnstile() {
    if (widgetId !== null && window.turnstile) window.turnstile.reset(widgetId);
  }
  window.resetTurnstile = resetTurnstile;
  window.addEventListener('message', function (ev) {
    if (ev.source !== window.parent || ALLOWED.indexOf(ev.origin) < 0) return;
    if (ev.data && ev.data.type === 'turnstile-reset') resetTurnstile();
  });

  window.onTurnstileLoad = function () {
    var sitekey = query.get('sitekey');
    var theme = query.get('theme');
    if (!sitekey) return post('error');
    post('ready');
    widgetId = window.turnstile.render('#widget', {
      sitekey: sitekey,
      appearance: 'always',
      theme: theme === 'light' || theme === 'dark' ? theme : 'auto',
      size: 'flexible',
      callback: function (t) { post('token', t); },
      'error-callback': function () { post('error'); },
      'timeout-callback': function () { post('expired'); },
      'expired-callback': function () { post('expired'); },
      'before-interactive-callback': function () { post('interactive'); },
      'after-interactive-callback': function () { post('done'); },
    });
  };

  var s = document.createElement('script');
  var src = new URL(vendorUrl());
  src.searchParams.set('render', 'explicit');
  src.searchParams.set('onload', 'onTurnstileLoad');
  s.src = src.toString();
  s.async = true;
  s.onerror = function () { post('error'); };
  document.head.appendChild(s);
})();
