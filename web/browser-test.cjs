// Plays the browser build in headless Chromium as a phone would: touch at 2× density, the
// install checks, the offline start from the service worker, a new build replacing the
// cached one, sound from the first touch, then a mouse in landscape and a phone-shaped
// installed app with a notch, turned. Serves the build itself, so it can stop the server
// (offline) and serve another build on the same origin.
// Usage: node browser-test.cjs BUILD_DIR SHOTS_DIR
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');

const [buildDir, shots] = process.argv.slice(2);
const kGame = { w: 540, h: 960 };
const kWait = 30000;
const kLaunch = {
  executablePath: process.env.HEXPOP_CHROMIUM || '/usr/bin/chromium',
  // The browser's own rule for sound: it starts only after the player did something.
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--autoplay-policy=document-user-activation-required'],
};
const kPhone = { viewport: { width: 360, height: 640 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

let passed = 0, failed = 0;
function check(name, ok, detail) {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}
const startTimes = { first: [], cached: [] };
// A start from the service worker's cache draws its first frame within this, at the median
// of several starts in a row: one start alone may meet a busy machine.
const kCachedStart = { ms: 500, starts: 7 };
function median(list) {
  const s = [...list].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}
const ms = (list) => list.map((t) => t.toFixed(0)).join(', ');

// A static server for one build folder at a time, on one port throughout (a service worker
// belongs to its origin); stopping it takes the phone offline.
function makeServer() {
  const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
    '.json': 'application/json', '.png': 'image/png' };
  const sockets = new Set();
  let root = '', server = null, port = 0;
  function answer(request, response) {
    const name = decodeURIComponent(new URL(request.url, 'http://here').pathname).replace(/\/$/, '/index.html');
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) return response.writeHead(403).end();
    fs.readFile(file, (err, body) => {
      if (err) return response.writeHead(404).end();
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache' });
      response.end(body);
    });
  }
  return {
    async start(dir) {
      root = path.resolve(dir);
      server = http.createServer(answer);
      server.on('connection', (s) => { sockets.add(s); s.on('close', () => sockets.delete(s)); });
      await new Promise((ok, fail) => { server.once('error', fail); server.listen(port, '127.0.0.1', ok); });
      port = server.address().port;
    },
    async stop() {
      if (!server) return;
      const closed = new Promise((ok) => server.close(ok));
      for (const s of sockets) s.destroy();
      await closed;
      server = null;
    },
    url: (p) => `http://127.0.0.1:${port}${p}`,
  };
}
const server = makeServer();

// The files a build consists of, as its service worker names them.
function buildFiles(dir, sub = '') {
  return fs.readdirSync(path.join(dir, sub), { withFileTypes: true }).flatMap((e) => {
    const rel = sub ? sub + '/' + e.name : e.name;
    return e.isDirectory() ? buildFiles(dir, rel) : [rel];
  }).filter((f) => f !== 'sw.js').sort();
}

// What the browser build packs of assets/: all the game reads, its sound clips as Ogg Vorbis.
function gameAssets() {
  const assets = path.join(__dirname, '..', 'assets');
  const walk = (sub) => fs.readdirSync(path.join(assets, sub), { withFileTypes: true }).flatMap((e) => {
    const rel = sub ? sub + '/' + e.name : e.name;
    return e.isDirectory() ? walk(rel) : [rel];
  });
  return walk('').filter((f) => !f.endsWith('.md') && !f.startsWith('icons/'))
    .map((f) => f.replace(/^(sounds\/.*)\.wav$/, '$1.ogg')).sort();
}

// A copy of the build with hexpop.js changed, named anew like a real build; `after` changes
// it once more after naming (a server caught half-way through an update).
function derivedBuild(from, mark, after) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'hexpop-build-'));
  fs.cpSync(from, dir, { recursive: true });
  fs.appendFileSync(path.join(dir, 'hexpop.js'), `\nModule.hexpopMark = ${JSON.stringify(mark)};\n`);
  const name = execFileSync(process.execPath, [path.join(__dirname, 'stamp-build.cjs'), dir]).toString().trim();
  if (after) after(dir);
  return { dir, name };
}

// Game pixels to page pixels: the game is letterboxed in the middle of the canvas.
function toPage(rect, p) {
  const s = Math.min(rect.width / kGame.w, rect.height / kGame.h);
  return { x: rect.x + (rect.width - kGame.w * s) / 2 + p.x * s, y: rect.y + (rect.height - kGame.h * s) / 2 + p.y * s };
}
const canvasRect = (page) => page.evaluate(() => {
  const r = Module.canvas.getBoundingClientRect();
  return { x: r.left, y: r.top, width: r.width, height: r.height };
});

function watchErrors(page) {
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text() + (m.location().url ? ' (' + m.location().url + ')' : ''));
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  return errors;
}

async function open(context, query) {
  const page = await context.newPage();
  const errors = watchErrors(page);
  await page.goto(server.url('/index.html' + query));
  const started = await until(page, () => window.Module && Module.hexpopFrames >= 1);
  const firstFrame = started ? await page.evaluate(() => Module.hexpopFirstFrameMs) : NaN;
  return { page, errors, started, firstFrame };
}

async function until(page, fn, arg) {
  return page.waitForFunction(fn, arg, { timeout: kWait }).then(() => true, () => false);
}

// Asks in the page until the answer passes `ok` (or the wait is over); the last answer.
async function poll(page, fn, ok, arg) {
  const end = Date.now() + kWait;
  for (;;) {
    const got = await page.evaluate(fn, arg).catch((e) => ({ error: String(e) }));
    if (ok(got) || Date.now() > end) return got;
    await page.waitForTimeout(200);
  }
}

const ask = {
  setting: (page, key) => page.evaluate((k) => Module.ccall('hexpop_setting_int', 'number',
    ['number', 'string'], [Module.hexpopRun, k]), key),
  label: (page, p) => page.evaluate((q) => Module.ccall('hexpop_label_number', 'number',
    ['number', 'string'], [Module.hexpopRun, q]), p),
};
const moves = (page) => ask.label(page, 'Canvas/TopBar/Moves');

// Where the game shows an object (its rectangle's centre), in page pixels; null if nowhere.
async function placeOf(page, objectPath) {
  const c = await page.evaluate((q) => [0, 1].map((axis) => Module.ccall('hexpop_object_centre', 'number',
    ['number', 'string', 'number'], [Module.hexpopRun, q, axis])), objectPath);
  return c[0] < 0 ? null : toPage(await canvasRect(page), { x: c[0], y: c[1] });
}
const shown = (page, objectPath) => page.evaluate((q) => Module.ccall('hexpop_object_shown', 'number',
  ['number', 'string'], [Module.hexpopRun, q]), objectPath);

// The goal panel is up: the help page a level may bring sits over it the first time and goes
// with its OK; then a touch (or a click) on Play. True once the panel is gone.
async function startLevel(page, press) {
  if (!(await goalPanelIs(page, 1))) return false;
  await page.waitForTimeout(500);  // the panels' appear animation ends
  if ((await shown(page, 'Canvas/Tutorial')) === 1) {
    const ok = await placeOf(page, 'Canvas/Tutorial/Ok');
    await press(ok.x, ok.y);
    if (!(await until(page, () => Module.ccall('hexpop_object_shown', 'number', ['number', 'string'],
      [Module.hexpopRun, 'Canvas/Tutorial']) === 0))) return false;
  }
  const play = await placeOf(page, 'Canvas/PreTutorial/Play');
  await press(play.x, play.y);
  return goalPanelIs(page, 0);
}

// Waits until the goal panel is shown (1) or gone (0).
async function goalPanelIs(page, shown) {
  return until(page, (want) => Module.ccall('hexpop_object_shown', 'number', ['number', 'string'],
    [Module.hexpopRun, 'Canvas/PreTutorial']) === want, shown);
}

// One finger drags from `from` to `to` and lifts; with `second`, another finger lands
// half-way there and both lift together.
async function touchDrag(page, from, to, second) {
  const cdp = await page.context().newCDPSession(page);
  const finger = (p, id) => ({ x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1, id });
  const send = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  await send('touchStart', [finger(from, 1)]);
  for (let i = 1; i <= 8; i++) {
    const t = i / 8;
    const at = finger({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }, 1);
    if (second && i === 4) await send('touchStart', [at, finger(second, 2)]);
    await send('touchMove', second && i >= 4 ? [at, finger({ x: second.x, y: second.y - 5 * i }, 2)] : [at]);
    await page.waitForTimeout(16);
  }
  await send('touchEnd', []);
  await cdp.detach();
}

async function manifestAndIcons(page) {
  const cdp = await page.context().newCDPSession(page);
  const { url, errors } = await cdp.send('Page.getAppManifest');
  check('the page links a manifest that the browser reads without errors', url.endsWith('/manifest.json') && errors.length === 0,
    errors.map((e) => e.message).join(' | '));
  // The install prompt's own list of what is missing (icons, a worker, a start URL, …).
  const blocked = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors.map((e) => e.errorId);
  check('the browser finds the game installable', blocked.length === 0, blocked.join(' '));
  await cdp.detach();

  const seen = await page.evaluate(async () => {
    const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
    const load = async (src) => {
      const response = await fetch(new URL(src, document.baseURI));
      const image = await createImageBitmap(await response.blob());
      return `${image.width}x${image.height}`;
    };
    const icons = [];
    for (const icon of manifest.icons) icons.push({ ...icon, loaded: await load(icon.src).catch((e) => String(e)) });
    const touch = document.querySelector('link[rel=apple-touch-icon]');
    return {
      manifest, icons,
      appleIcon: touch ? await load(touch.href).catch((e) => String(e)) : 'none',
      theme: document.querySelector('meta[name=theme-color]')?.content,
      viewport: document.querySelector('meta[name=viewport]')?.content,
    };
  });
  const m = seen.manifest;
  check('the manifest names the game and starts it full screen, standalone at least, in portrait',
    m.name && m.short_name && m.start_url && m.display === 'fullscreen' && (m.display_override || []).includes('standalone') &&
    m.orientation === 'portrait' && /^#[0-9a-f]{6}$/i.test(m.theme_color) && /^#[0-9a-f]{6}$/i.test(m.background_color),
    JSON.stringify({ display: m.display, override: m.display_override, orientation: m.orientation }));
  const icon = (size, purpose) => seen.icons.find((i) => i.sizes === size && (i.purpose || 'any') === purpose);
  const wanted = [['192x192', 'any'], ['512x512', 'any'], ['192x192', 'maskable'], ['512x512', 'maskable']];
  check('its icons at 192 and 512 px, plain and maskable, load at their sizes',
    wanted.every(([size, purpose]) => icon(size, purpose)?.loaded === size),
    seen.icons.map((i) => `${i.src} ${i.purpose}: ${i.loaded}`).join(', '));
  check('the page has its theme colour, a home-screen icon and a viewport over the notch',
    seen.theme === m.theme_color && seen.appleIcon === '180x180' && /viewport-fit=cover/.test(seen.viewport),
    `theme ${seen.theme}, apple-touch-icon ${seen.appleIcon}`);
}

// The page goes out of sight, as when the player switches apps.
const hide = (page) => page.evaluate(() => {
  Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
});

// What the page shows of scrolling, and how many of the touch moves it took from the browser.
async function watchScroll(page) {
  return page.evaluate(() => {
    window.hexpopTouchMoves = { seen: 0, held: 0 };
    window.addEventListener('touchmove', (e) => {
      hexpopTouchMoves.seen++;
      if (e.defaultPrevented) hexpopTouchMoves.held++;
    }, { passive: true });
  });
}
const scrollState = (page) => page.evaluate(() => [scrollX, scrollY, document.scrollingElement.scrollTop,
  visualViewport.offsetTop, visualViewport.pageTop, visualViewport.scale].join(' '));

// The whole build the service worker holds, under the build's name and nothing else.
async function cachedBuild(page, name) {
  const files = buildFiles(buildDir).join(' ');
  return poll(page, async () => {
    const registration = await navigator.serviceWorker.ready;
    const scope = new URL(registration.scope).pathname;
    const names = await caches.keys();
    const held = [];
    for (const cache of names)
      for (const r of await (await caches.open(cache)).keys()) held.push(new URL(r.url).pathname.slice(scope.length));
    return { names: names.join(' '), files: held.sort().join(' ') };
  }, (got) => got.names === 'hexpop-' + name && got.files === files);
}

async function phone(browserDir) {
  const context = await chromium.launchPersistentContext(browserDir, { ...kLaunch, ...kPhone });
  // Each page starts with its storage not kept yet, and counts how often it asks to keep it.
  await context.addInitScript(() => {
    if (!navigator.storage) return;
    window.hexpopKeepAsks = 0;
    const persist = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persisted = () => Promise.resolve(false);
    navigator.storage.persist = () => { window.hexpopKeepAsks++; return persist(); };
  });
  for (const p of context.pages()) await p.close();

  // The first visit, online.
  const { page, errors, started, firstFrame } = await open(context, '?arg=--level&arg=2');
  check('first frame drawn at 360 x 640', started);
  if (!started) return context.close();
  startTimes.first.push(firstFrame);
  const build = await page.evaluate(() => Module.hexpopBuild);
  const timing = await page.evaluate(() => ({
    canvas: [Module.canvas.width, Module.canvas.height],
    downloaded: Module.hexpopDownloaded,
    barGone: !document.getElementById('loading'),
  }));
  check('the loading bar follows the download to its end and then goes', timing.downloaded === 1 && timing.barGone,
    `downloaded ${timing.downloaded}, bar ${timing.barGone ? 'gone' : 'still shown'}`);
  check('the canvas is drawn at the screen density', timing.canvas[0] === 720 && timing.canvas[1] === 1280,
    timing.canvas.join(' x '));
  check('?arg= is the command line', (await ask.setting(page, 'OpenLevel')) === 2);
  const packed = await page.evaluate(() => {
    const walk = (dir) => Module.FS.readdir(dir).filter((f) => f !== '.' && f !== '..').flatMap((f) =>
      Module.FS.isDir(Module.FS.stat(dir + '/' + f).mode) ? walk(dir + '/' + f) : [(dir + '/' + f).slice('/assets/'.length)]);
    return walk('/assets').sort().join(' ');
  });
  check("the game's assets are all in the page, the clips as Ogg Vorbis", packed === gameAssets().join(' '),
    `missing: ${gameAssets().filter((f) => !packed.split(' ').includes(f)).join(' ') || 'none'}`);
  await manifestAndIcons(page);

  check('the goal panel opens', await goalPanelIs(page, 1));
  await page.waitForTimeout(500);
  await page.screenshot({ path: path.join(shots, 'portrait-360x640.png') });
  const rect = await canvasRect(page);
  const at = (p) => toPage(rect, p);
  const tap = (on) => (x, y) => on.touchscreen.tap(x, y);
  check('taps on the help page and on Play close the goal panel', await startLevel(page, tap(page)));

  // Aim by dragging across the field and let go: the shot flies and uses a move. The tap
  // that follows comes while it is still alive and fires nothing.
  const aim = { from: at({ x: 330, y: 700 }), to: at({ x: 200, y: 380 }) };
  let before = await moves(page);
  await page.waitForTimeout(1000);  // the first bubble settles in the catapult
  await touchDrag(page, aim.from, aim.to);
  await page.touchscreen.tap(at({ x: 330, y: 400 }).x, at({ x: 330, y: 400 }).y);
  await page.waitForTimeout(1500);
  let after = await moves(page);
  check('a touch drag fires one shot', after === before - 1, `moves ${before} before the touches, ${after} after`);

  // A second finger during the aim: nothing flies, and the next drag shoots as before.
  before = after;
  await touchDrag(page, aim.from, aim.to, at({ x: 100, y: 800 }));
  await page.waitForTimeout(1500);
  after = await moves(page);
  check('a second finger during a drag fires nothing', after === before, `moves ${before} before, ${after} after`);
  await touchDrag(page, aim.from, aim.to);
  await page.waitForTimeout(1500);
  const third = await moves(page);
  check('the drag after it shoots again', third === after - 1, `moves ${after} before, ${third} after`);

  // A pull down from the top of the screen: a page would scroll, bounce or refresh.
  await watchScroll(page);
  const still = await scrollState(page);
  await touchDrag(page, at({ x: 270, y: 150 }), at({ x: 270, y: 700 }));
  const touchMoves = await page.evaluate(() => hexpopTouchMoves);
  const moved = await scrollState(page);
  check('the page does not scroll during a drag, and keeps every touch move from the browser',
    moved === still && touchMoves.seen > 0 && touchMoves.held === touchMoves.seen,
    `scroll ${still} -> ${moved}; ${touchMoves.held} of ${touchMoves.seen} moves held`);

  const f0 = await page.evaluate(() => [Module.hexpopFrames, performance.now()]);
  await page.waitForTimeout(2000);
  const f1 = await page.evaluate(() => [Module.hexpopFrames, performance.now()]);
  console.log(`${((f1[0] - f0[0]) / ((f1[1] - f0[1]) / 1000)).toFixed(1)} frames per second`);

  // The save that stored OpenLevel is written to IndexedDB; hiding or leaving the page writes again.
  check('the settings reach the browser storage', await until(page, () => Module.hexpopStored >= 1));
  const files = await page.evaluate(() => Module.FS.readdir('/data').filter((f) => f !== '.' && f !== '..'));
  check('progress is one file, without a journal beside it', files.join() === 'settings.db', files.join(' '));
  let stored = await page.evaluate(() => Module.hexpopStored);
  await hide(page);
  check('hiding the page writes the storage again', await until(page, (n) => Module.hexpopStored > n, stored));
  stored = await page.evaluate(() => Module.hexpopStored);
  await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  check('leaving the page writes the storage again', await until(page, (n) => Module.hexpopStored > n, stored));

  const held = await cachedBuild(page, build);
  check('the service worker holds the whole build under its name', held.names === 'hexpop-' + build &&
    held.files === buildFiles(buildDir).join(' '), `caches ${held.names}; ${held.files}`);
  check('no console errors while playing', errors.length === 0, errors.slice(0, 3).join(' | '));
  await page.close();

  // Offline: the server is gone; the game starts from the service worker and plays.
  await server.stop();
  const off = await open(context, '?arg=--level&arg=2&arg=--dev');
  check('with the server stopped, the reloaded page draws', off.started);
  if (!off.started) return context.close();
  startTimes.cached.push(off.firstFrame);
  check('it came from the service worker', await off.page.evaluate(() => !!navigator.serviceWorker.controller));
  check('a stored setting survives a reload', (await ask.setting(off.page, 'OpenLevel')) === 2);
  const offRect = await canvasRect(off.page);
  check('offline, a tap on Play closes the goal panel', await startLevel(off.page, tap(off.page)));
  before = await moves(off.page);
  await off.page.waitForTimeout(1000);
  await touchDrag(off.page, toPage(offRect, { x: 330, y: 700 }), toPage(offRect, { x: 200, y: 380 }));
  await off.page.waitForTimeout(1500);
  after = await moves(off.page);
  check('offline, a drag fires a shot', after === before - 1, `moves ${before} before, ${after} after`);

  // A won level (the developer keys: one move left, then win) is progress worth keeping.
  const asksBefore = await off.page.evaluate(() => window.hexpopKeepAsks);
  for (const key of ['m', 'w']) {
    await off.page.keyboard.down(key);
    await off.page.waitForTimeout(150);
    await off.page.keyboard.up(key);
  }
  check('the first won level asks the browser once to keep the storage',
    asksBefore === 0 && await until(off.page, () => window.hexpopKeepAsks === 1 && Module.hexpopStorageKept !== undefined),
    `asked ${asksBefore} times before the win, ${await off.page.evaluate(() => window.hexpopKeepAsks)} after`);
  const score = await poll(off.page, () => Module.ccall('hexpop_setting_int', 'number', ['number', 'string'],
    [Module.hexpopRun, 'Score2']), (s) => s > 0);
  check('the won level stores its score', score > 0, `Score2 ${score}`);
  stored = await off.page.evaluate(() => Module.hexpopStored);
  await hide(off.page);
  check('hiding the page writes the won level', await until(off.page, (n) => Module.hexpopStored > n, stored));
  check('no console errors offline', off.errors.length === 0, off.errors.slice(0, 3).join(' | '));
  await off.page.close();

  const back = await open(context, '?arg=--level&arg=2');
  if (back.started) startTimes.cached.push(back.firstFrame);
  check('the won level survives a reload', back.started && (await ask.setting(back.page, 'Score2')) === score);
  await back.page.close();

  // A start that cannot read the stored progress plays on, but never writes its own empty
  // progress over it, even once the storage answers again.
  const blind = await context.newPage();
  await blind.addInitScript(() => {
    const real = indexedDB.open.bind(indexedDB);
    let refusals = 11;  // every try of the start's read
    indexedDB.open = (name, version) => {
      if (name === '/data' && refusals-- > 0) throw new Error('unreadable in this test');
      return real(name, version);
    };
  });
  await blind.goto(server.url('/index.html?arg=--level&arg=2'));
  const blindStarted = await until(blind, () => window.Module && Module.hexpopFrames >= 1);
  const blindScore = blindStarted && await ask.setting(blind, 'Score2');
  if (blindStarted) await hide(blind);
  await blind.waitForTimeout(500);
  const blindStored = blindStarted && await blind.evaluate(() => Module.hexpopStored || 0);
  await blind.close();
  const sighted = await open(context, '?arg=--level&arg=2');
  const sightedScore = sighted.started && await ask.setting(sighted.page, 'Score2');
  check('a start that cannot read the progress plays without it and leaves it stored',
    blindStarted && blindScore === -1 && blindStored === 0 && sightedScore === score,
    `started ${blindStarted}, its Score2 ${blindScore}, writes ${blindStored}; the next start's Score2 ${sightedScore}`);
  await sighted.page.close();

  // Still offline: repeat starts, timed, with the ends of the phases the page marks.
  const repeats = [], phases = {};
  for (let i = 0; i < kCachedStart.starts; i++) {
    const again = await open(context, '?arg=--level&arg=2');
    if (again.started) {
      repeats.push(again.firstFrame);
      const marks = await again.page.evaluate(() => performance.getEntriesByType('mark')
        .filter((m) => m.name.startsWith('hexpop ')).map((m) => [m.name.slice(7), m.startTime]));
      for (const [name, at] of marks) (phases[name] = phases[name] || []).push(at);
    }
    await again.page.close();
  }
  startTimes.cached.push(...repeats);
  check(`a repeat start from the cache draws its first frame in under ${kCachedStart.ms} ms at the median`,
    repeats.length === kCachedStart.starts && median(repeats) < kCachedStart.ms,
    `median ${median(repeats).toFixed(0)} ms of ${ms(repeats)}`);
  console.log('  phases of a repeat start, ended at (median ms): ' +
    Object.entries(phases).map(([name, at]) => `${name} ${median(at).toFixed(0)}`).join(', '));

  // A new build on the server: the next start still runs the cached one, whole, while the
  // new one installs and takes over; the start after that runs the new one.
  const second = derivedBuild(buildDir, 'second');
  await server.start(second.dir);
  const old = await open(context, '?arg=--level&arg=2');
  if (old.started) startTimes.cached.push(old.firstFrame);
  const oldRuns = old.started && await old.page.evaluate(() => [Module.hexpopBuild, String(Module.hexpopMark)].join(' '));
  check('with a new build served, the next start runs the cached build, page and game alike',
    oldRuns === build + ' undefined', oldRuns);
  const swapped = old.started && await poll(old.page, async () => (await caches.keys()).join(' '),
    (names) => names === 'hexpop-' + second.name);
  check('the new build installs beside it, takes over and deletes the old cache', swapped === 'hexpop-' + second.name, swapped);
  check('no console errors while the new build installs', old.errors.length === 0, old.errors.slice(0, 3).join(' | '));
  if (old.started) await old.page.close();
  const fresh = await open(context, '?arg=--level&arg=2');
  if (fresh.started) startTimes.cached.push(fresh.firstFrame);
  const freshRuns = fresh.started && await fresh.page.evaluate(() => [Module.hexpopBuild, String(Module.hexpopMark)].join(' '));
  check('the start after that runs the new build, page and game alike', freshRuns === second.name + ' second', freshRuns);
  const scoreAfter = fresh.started && await ask.setting(fresh.page, 'Score2');
  check('the progress outlives the change of build', scoreAfter === score, `Score2 ${scoreAfter}, won with ${score}`);

  // A server caught half-way through an update: a file that is not of its build. The worker
  // installs nothing, and the build in use stays.
  const broken = derivedBuild(second.dir, 'third', (dir) => fs.appendFileSync(path.join(dir, 'hexpop.data'), 'x'));
  await server.stop();
  await server.start(broken.dir);
  const outcome = fresh.started && await fresh.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update().catch(() => {});
    const worker = registration.installing || registration.waiting;
    if (!worker) return 'no update found';
    return new Promise((ok) => {
      const settled = () => ['installed', 'activated', 'redundant'].includes(worker.state) && ok(worker.state);
      worker.addEventListener('statechange', settled);
      settled();
    });
  });
  const kept = fresh.started && await fresh.page.evaluate(async () => (await caches.keys()).join(' '));
  check('a build whose files do not match their sums is not installed', outcome === 'redundant' &&
    kept === 'hexpop-' + second.name, `the new worker ended ${outcome}; caches ${kept}`);
  if (fresh.started) await fresh.page.close();
  const next = await open(context, '');
  const stillRuns = next.started && await next.page.evaluate(() => Module.hexpopBuild);
  check('and the next start runs the build in use', stillRuns === second.name, stillRuns);
  await context.close();
  for (const b of [second, broken]) fs.rmSync(b.dir, { recursive: true, force: true });
}

// Sound: nothing the test does counts as the player's action until the touch (playwright's
// own calls into a page would), so the page is read through the protocol alone.
async function firstTouchSound(browser) {
  const context = await browser.newContext(kPhone);
  await context.addInitScript(() => {
    const resume = AudioContext.prototype.resume;
    AudioContext.prototype.resume = function () {
      if (!window.hexpopResumedOn) window.hexpopResumedOn = window.event ? window.event.type : 'no event';
      return resume.call(this);
    };
  });
  const page = await context.newPage();
  const errors = watchErrors(page);
  const cdp = await context.newCDPSession(page);
  const peek = async (expression) =>
    (await cdp.send('Runtime.evaluate', { expression, returnByValue: true, userGesture: false })).result.value;
  await page.goto(server.url('/index.html?arg=--level&arg=1'));
  const end = Date.now() + kWait;
  while (!(await peek('!!(window.Module && Module.hexpopFrames >= 1)')) && Date.now() < end) await page.waitForTimeout(100);
  const state = () => peek('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
  const quiet = await state();
  check('before any touch the sound waits for the player', quiet === 'suspended', quiet);
  const p = { x: 180, y: 600 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 1 }] });
  await page.waitForTimeout(100);
  const askedOn = await peek('window.hexpopResumedOn || "not asked"');
  check('the press of the first touch asks the sound to resume', ['touchstart', 'pointerdown'].includes(askedOn),
    `asked on ${askedOn}; the sound is ${await state()} while the finger is down`);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const lifted = Date.now() + 3000;
  let playing = await state();
  while (playing !== 'running' && Date.now() < lifted) {
    await page.waitForTimeout(100);
    playing = await state();
  }
  check('after the first tap the sound plays', playing === 'running', playing);
  check('no console errors around the first touch', errors.length === 0, errors.slice(0, 3).join(' | '));
  await context.close();
}

async function landscapeMouse(browser) {
  const context = await browser.newContext({ viewport: { width: 640, height: 360 } });
  const { page, errors, started, firstFrame } = await open(context, '?arg=--level&arg=1');
  check('first frame drawn at 640 x 360', started);
  if (!started) return context.close();
  startTimes.first.push(firstFrame);
  check('the goal panel opens in landscape', await goalPanelIs(page, 1));
  await page.waitForTimeout(500);
  await page.screenshot({ path: path.join(shots, 'landscape-640x360.png') });
  check('clicks on the help page and on Play close the goal panel', await startLevel(page, (x, y) => page.mouse.click(x, y)));
  check('no console errors with the mouse', errors.length === 0, errors.slice(0, 3).join(' | '));
  await context.close();
}

// A new player's way into the game: the splash, the main menu, the map with level 1 open,
// level 1 won (through the developer key), and the map again with level 2 open.
async function firstTrip(browser) {
  const context = await browser.newContext(kPhone);
  const { page, errors, started } = await open(context, '?arg=--dev');
  check('a plain start draws its first frame', started);
  if (!started) return context.close();
  const tapOn = async (objectPath) => {
    const at = await placeOf(page, objectPath);
    if (!at) return false;
    await page.touchscreen.tap(at.x, at.y);
    return true;
  };
  const isShown = (objectPath, want) => until(page, (q) => Module.ccall('hexpop_object_shown', 'number',
    ['number', 'string'], [Module.hexpopRun, q[0]]) === q[1], [objectPath, want]);
  const scene = (want) => until(page, (w) => Module.ccall('hexpop_object_shown', 'number', ['number', 'string'],
    [Module.hexpopRun, w]) === 1, want);
  check('it opens on the splash screen', await isShown('Canvas/Splash', 1));
  await page.waitForTimeout(300);
  await tapOn('Canvas/Splash/Play');
  check('a tap there shows the main menu', await isShown('Canvas/Splash', 0));
  await tapOn('Canvas/MainMenu/PlayMain');
  check('Play on the main menu opens the map', await scene('LevelMap'));
  await page.waitForTimeout(500);
  await tapOn('Level2');
  await page.waitForTimeout(600);
  check('level 2 is locked at first', (await shown(page, 'Canvas/MenuPlay')) === 0);
  await tapOn('Level1');
  check('a tap on level 1 shows its pre-level menu', await isShown('Canvas/MenuPlay', 1));
  await page.waitForTimeout(600);
  await tapOn('Canvas/MenuPlay/Image/Play');
  check('its Play starts level 1', await startLevel(page, (x, y) => page.touchscreen.tap(x, y)));
  await page.keyboard.down('w');
  await page.waitForTimeout(150);
  await page.keyboard.up('w');
  check('the won level shows its result and Next', await isShown('Canvas/MenuComplete/Image/Next', 1));
  await page.waitForTimeout(300);
  await tapOn('Canvas/MenuComplete/Image/Next');
  check('Next leads back to the map', await scene('LevelMap'));
  await page.waitForTimeout(600);
  await tapOn('Level2');
  check('level 2 is open now', await isShown('Canvas/MenuPlay', 1));
  await page.screenshot({ path: path.join(shots, 'trip-level2-360x640.png') });
  check('no console errors on the way', errors.length === 0, errors.slice(0, 3).join(' | '));
  await context.close();
}

// A phone-shaped phone with a notch and rounded corners (its safe area), the game installed
// from its manifest and started as an app, then turned to landscape.
async function installedApp(browserDir) {
  const context = await chromium.launchPersistentContext(browserDir,
    { ...kLaunch, viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const notch = { top: 47, bottom: 34, left: 0, right: 0 };
  const turned = { top: 0, bottom: 21, left: 47, right: 47 };
  const page = context.pages()[0] || await context.newPage();
  await page.goto(server.url('/index.html'));
  await until(page, () => window.Module && Module.hexpopFrames >= 1);
  const cdp = await context.newCDPSession(page);
  const manifestId = server.url('/');
  const launched = context.waitForEvent('page', { timeout: kWait }).catch(() => null);
  const installed = await cdp.send('PWA.install', { manifestId, installUrlOrBundleUrl: server.url('/index.html') })
    .then(() => cdp.send('PWA.launch', { manifestId })).then(() => true, (e) => String(e));
  const app = installed === true ? await launched : null;
  check('the browser installs the game and starts it as an app', !!app, installed === true ? '' : installed);
  if (!app) return context.close();
  const errors = watchErrors(app);
  const appCdp = await context.newCDPSession(app);
  await appCdp.send('Emulation.setSafeAreaInsetsOverride', { insets: notch });
  await app.reload();
  check('the app draws its first frame', await until(app, () => window.Module && Module.hexpopFrames >= 1));
  const mode = await app.evaluate(() => ['fullscreen', 'standalone', 'minimal-ui', 'browser']
    .find((m) => matchMedia(`(display-mode: ${m})`).matches));
  console.log(`the installed app reports display-mode ${mode} (headless Chromium draws no browser frame either way)`);
  const clear = (rect, viewport, inset) => rect.x === inset.left && rect.y === inset.top &&
    rect.width === viewport.width - inset.left - inset.right && rect.height === viewport.height - inset.top - inset.bottom;
  let rect = await canvasRect(app);
  check('the game keeps clear of the notch and the rounded corners', clear(rect, { width: 390, height: 844 }, notch),
    JSON.stringify(rect));
  check('the app opens on the splash screen', await until(app, () => Module.ccall('hexpop_object_shown', 'number',
    ['number', 'string'], [Module.hexpopRun, 'Canvas/Splash']) === 1));
  await app.waitForTimeout(500);
  await app.screenshot({ path: path.join(shots, 'installed-app-390x844.png') });

  // Turned: a tablet or a phone that ignores the manifest's orientation.
  await appCdp.send('Emulation.setSafeAreaInsetsOverride', { insets: turned });
  await app.setViewportSize({ width: 844, height: 390 });
  const resized = await until(app, () => Module.canvas.width === 750 * 3 && Module.canvas.height === 369 * 3);
  rect = await canvasRect(app);
  check('turned, the canvas takes the new safe area at the screen density', resized && clear(rect, { width: 844, height: 390 }, turned),
    JSON.stringify(rect) + ' ' + (await app.evaluate(() => [Module.canvas.width, Module.canvas.height].join('x'))));
  await app.waitForTimeout(300);
  await app.screenshot({ path: path.join(shots, 'installed-app-turned-844x390.png') });
  const play = await placeOf(app, 'Canvas/Splash/Play');
  await app.touchscreen.tap(play.x, play.y);
  check('turned, the game letterboxes again: a tap on the splash screen\'s button still lands on it',
    await until(app, () => Module.ccall('hexpop_object_shown', 'number', ['number', 'string'],
      [Module.hexpopRun, 'Canvas/Splash']) === 0));

  // Upright again, in a level: how a player sees the game.
  await appCdp.send('Emulation.setSafeAreaInsetsOverride', { insets: notch });
  await app.setViewportSize({ width: 390, height: 844 });
  await app.goto(server.url('/index.html?arg=--level&arg=5'));
  const playing = await until(app, () => window.Module && Module.hexpopFrames >= 1) &&
    await startLevel(app, (x, y) => app.touchscreen.tap(x, y));
  check('upright again, a level starts in the app', playing);
  await app.waitForTimeout(1000);
  await app.screenshot({ path: path.join(shots, 'installed-app-playing-390x844.png') });
  check('no console errors in the installed app', errors.length === 0, errors.slice(0, 3).join(' | '));
  await context.close();
}

(async () => {
  const profiles = fs.mkdtempSync(path.join(os.tmpdir(), 'hexpop-profiles-'));
  let browser = null;
  try {
    await server.start(buildDir);
    await phone(path.join(profiles, 'phone'));
    await server.stop();
    await server.start(buildDir);
    browser = await chromium.launch(kLaunch);
    await firstTouchSound(browser);
    await landscapeMouse(browser);
    await firstTrip(browser);
    await installedApp(path.join(profiles, 'app'));
  } catch (e) {
    check('the test ran to its end', false, String(e && e.stack || e));
  } finally {
    if (browser) await browser.close();
    await server.stop();
    fs.rmSync(profiles, { recursive: true, force: true });
  }
  console.log(`first frame after navigation: first visit ${ms(startTimes.first)} ms (median ` +
    `${median(startTimes.first).toFixed(0)}); from the cache ${ms(startTimes.cached)} ms (median ` +
    `${median(startTimes.cached).toFixed(0)})`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})();
