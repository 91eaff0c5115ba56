// Plays the browser build in headless Chromium as a phone would: touch at 2× density, then
// a mouse in landscape. Usage: node browser-test.cjs BASE_URL SHOTS_DIR
'use strict';
const { chromium } = require('playwright-core');
const path = require('path');

const [base, shots] = process.argv.slice(2);
const kGame = { w: 540, h: 960 };
const kPlay = { x: 270, y: 560 };  // the goal panel's Play button, in game pixels
const kWait = 30000;

let passed = 0, failed = 0;
function check(name, ok, detail) {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'PASS' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

// Game pixels to page pixels: the game is letterboxed in the middle of the viewport.
function toPage(viewport, p) {
  const s = Math.min(viewport.width / kGame.w, viewport.height / kGame.h);
  return { x: (viewport.width - kGame.w * s) / 2 + p.x * s, y: (viewport.height - kGame.h * s) / 2 + p.y * s };
}

async function open(context, query) {
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text() + (m.location().url ? ' (' + m.location().url + ')' : ''));
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(base + '/index.html' + query);
  const started = await page.waitForFunction(() => window.Module && Module.hexpopFrames >= 1, null, { timeout: kWait })
    .then(() => true, () => false);
  return { page, errors, started };
}

const ask = {
  setting: (page, key) => page.evaluate((k) => Module.ccall('hexpop_setting_int', 'number',
    ['number', 'string'], [Module.hexpopRun, k]), key),
  label: (page, p) => page.evaluate((q) => Module.ccall('hexpop_label_number', 'number',
    ['number', 'string'], [Module.hexpopRun, q]), p),
};

async function until(page, fn, arg) {
  return page.waitForFunction(fn, arg, { timeout: kWait }).then(() => true, () => false);
}

// Waits until the goal panel is shown (1) or gone (0).
async function goalPanelIs(page, shown) {
  return until(page, (want) => Module.ccall('hexpop_object_shown', 'number', ['number', 'string'],
    [Module.hexpopRun, 'Canvas/PreTutorial']) === want, shown);
}

async function touchDrag(page, from, to) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, radiusX: 4, radiusY: 4, force: 1, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= 8; i++) {
    const t = i / 8;
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove',
      touchPoints: point({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }) });
    await page.waitForTimeout(16);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

async function phone(browser) {
  const viewport = { width: 360, height: 640 };
  const context = await browser.newContext({ viewport, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const { page, errors, started } = await open(context, '?arg=--level&arg=2');
  check('first frame drawn at 360 x 640', started);
  if (!started) return context.close();
  const timing = await page.evaluate(() => ({
    firstFrame: Module.hexpopFirstFrameMs,
    canvas: [Module.canvas.width, Module.canvas.height],
    downloaded: Module.hexpopDownloaded,
    barGone: !document.getElementById('loading'),
  }));
  check('the loading bar follows the download to its end and then goes', timing.downloaded === 1 && timing.barGone,
    `downloaded ${timing.downloaded}, bar ${timing.barGone ? 'gone' : 'still shown'}`);
  check('the canvas is drawn at the screen density', timing.canvas[0] === 720 && timing.canvas[1] === 1280,
    timing.canvas.join(' x '));
  check('?arg= is the command line', (await ask.setting(page, 'OpenLevel')) === 2);

  check('the goal panel opens', await goalPanelIs(page, 1));
  await page.screenshot({ path: path.join(shots, 'portrait-360x640.png') });
  const play = toPage(viewport, kPlay);
  await page.touchscreen.tap(play.x, play.y);
  check('a tap on Play closes the goal panel', await goalPanelIs(page, 0));

  // Aim by dragging across the field and let go: the shot flies and uses a move. The tap
  // that follows comes while it is still alive and fires nothing.
  const moves = await ask.label(page, 'Canvas/TopBar/Moves');
  await page.waitForTimeout(1000);  // the first bubble settles in the catapult
  await touchDrag(page, toPage(viewport, { x: 330, y: 700 }), toPage(viewport, { x: 200, y: 380 }));
  const field = toPage(viewport, { x: 330, y: 400 });
  await page.touchscreen.tap(field.x, field.y);
  await page.waitForTimeout(1500);
  const after = await ask.label(page, 'Canvas/TopBar/Moves');
  check('a touch drag fires one shot', after === moves - 1, `moves ${moves} before the touches, ${after} after`);

  const f0 = await page.evaluate(() => [Module.hexpopFrames, performance.now()]);
  await page.waitForTimeout(3000);
  const f1 = await page.evaluate(() => [Module.hexpopFrames, performance.now()]);
  const fps = (f1[0] - f0[0]) / ((f1[1] - f0[1]) / 1000);
  console.log(`first frame ${timing.firstFrame.toFixed(0)} ms after navigation; ${fps.toFixed(1)} frames per second`);

  // The save that stored OpenLevel is written to IndexedDB; a fresh load finds it.
  check('the settings reach the browser storage', await until(page, () => Module.hexpopStored >= 1));
  const files = await page.evaluate(() => Module.FS.readdir('/data').filter((f) => f !== '.' && f !== '..'));
  check('progress is one file, without a journal beside it', files.join() === 'settings.db', files.join(' '));
  const stored = await page.evaluate(() => Module.hexpopStored);
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  check('hiding the page writes the storage again', await until(page, (n) => Module.hexpopStored > n, stored));
  check('no console errors while playing', errors.length === 0, errors.slice(0, 3).join(' | '));
  await page.close();
  const again = await open(context, '');
  check('the reloaded page draws', again.started);
  if (again.started) check('a stored setting survives a reload', (await ask.setting(again.page, 'OpenLevel')) === 2);
  check('no console errors after the reload', again.errors.length === 0, again.errors.slice(0, 3).join(' | '));
  await context.close();
}

async function landscapeMouse(browser) {
  const viewport = { width: 640, height: 360 };
  const context = await browser.newContext({ viewport });
  const { page, errors, started } = await open(context, '?arg=--level&arg=1');
  check('first frame drawn at 640 x 360', started);
  if (!started) return context.close();
  check('the goal panel opens in landscape', await goalPanelIs(page, 1));
  await page.screenshot({ path: path.join(shots, 'landscape-640x360.png') });
  const play = toPage(viewport, kPlay);
  await page.mouse.click(play.x, play.y);
  check('a click on Play closes the goal panel', await goalPanelIs(page, 0));
  check('no console errors with the mouse', errors.length === 0, errors.slice(0, 3).join(' | '));
  await context.close();
}

(async () => {
  const browser = await chromium.launch({
    executablePath: process.env.HEXPOP_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required'],
  });
  try {
    await phone(browser);
    await landscapeMouse(browser);
  } catch (e) {
    check('the test ran to its end', false, String(e));
  } finally {
    await browser.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
})();
