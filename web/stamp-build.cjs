// Names a finished browser build after its content and writes what depends on that name:
// index.html (from web/index.html, with the build's name in it) and sw.js (from web/sw.js,
// with the name and every file's SHA-256, so the worker caches the whole set or nothing).
// Run by scripts/build-web.sh; the browser test runs it on a changed copy to make a second
// build. Usage: node stamp-build.cjs BUILD_DIR
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const dir = process.argv[2];
if (!dir || !fs.statSync(dir, { throwIfNoEntry: false })?.isDirectory()) {
  console.error('usage: node stamp-build.cjs BUILD_DIR');
  process.exit(2);
}
const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
const page = fs.readFileSync(path.join(__dirname, 'index.html'), 'utf8');
const worker = fs.readFileSync(path.join(__dirname, 'sw.js'), 'utf8');

// Every file the page may load, as paths relative to the build folder; the two written here
// are not read from it.
function walk(sub) {
  return fs.readdirSync(path.join(dir, sub), { withFileTypes: true }).flatMap((e) => {
    const rel = sub ? sub + '/' + e.name : e.name;
    return e.isDirectory() ? walk(rel) : [rel];
  });
}
const files = walk('').filter((f) => f !== 'index.html' && f !== 'sw.js').sort();
const sums = new Map(files.map((f) => [f, sha256(fs.readFileSync(path.join(dir, f)))]));

// The name covers the files and both templates, so any change to what a player gets
// changes it, and an unchanged build keeps its name (and the players their cache).
const build = sha256([...sums].map(([f, s]) => f + ' ' + s).concat(sha256(page), sha256(worker)).join('\n'))
  .slice(0, 16);
const stamped = page.split('@HEXPOP_BUILD@').join(build);
if (stamped === page) throw new Error('web/index.html has no @HEXPOP_BUILD@ to stamp');
fs.writeFileSync(path.join(dir, 'index.html'), stamped);
sums.set('index.html', sha256(stamped));

const list = '[\n' + [...sums].sort().map((e) => '  ' + JSON.stringify(e)).join(',\n') + '\n]';
const script = worker.replace("'@HEXPOP_BUILD@'", JSON.stringify(build)).replace('[] /* @HEXPOP_FILES@ */', list);
if (script.includes('@HEXPOP_')) throw new Error('web/sw.js: a placeholder was not filled');
fs.writeFileSync(path.join(dir, 'sw.js'), script);
console.log(build);
