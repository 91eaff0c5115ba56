// The game's service worker: after the first visit the game starts from here, offline too.
// One worker holds one build, cached under the build's name as a complete set checked
// against the sums below (scripts/build-web.sh fills them in), and answers from it first.
// A new build installs beside the one in use and takes over once a page of the old one has
// loaded everything (the page asks); it then deletes the older caches, and the next start
// runs it. A page names its build in every request (?v=) and gets that build's files from
// its cache (a page of a build no cache holds came from the network, and so does the rest);
// a page still loading when another lets a new build take over starts again (index.html).
// So no page runs with files of two builds.
'use strict';
const kBuild = '@HEXPOP_BUILD@';
const kFiles = [] /* @HEXPOP_FILES@ */;  // [path, SHA-256] for every file of the build
const kPrefix = 'hexpop-';
const kCache = kPrefix + kBuild;

async function sha256(bytes) {
  const sum = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(sum, (b) => b.toString(16).padStart(2, '0')).join('');
}

// Every file or none: a file that does not match its sum (a server half-way through an
// update, a stale copy on the way) fails the install, and the build in use stays.
async function install() {
  const got = await Promise.all(kFiles.map(async ([file, sum]) => {
    const response = await fetch(file + '?v=' + kBuild, { cache: 'no-cache' });
    if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
    const body = await response.arrayBuffer();
    if (await sha256(body) !== sum) throw new Error(`${file} is not the one of build ${kBuild}`);
    // The type matters: the wasm compiles while it streams in only as application/wasm.
    const type = response.headers.get('Content-Type') || 'application/octet-stream';
    return [file, new Response(body, { headers: { 'Content-Type': type } })];
  }));
  const cache = await caches.open(kCache);
  try {
    await Promise.all(got.map(([file, response]) => cache.put(file, response)));
  } catch (e) {
    await caches.delete(kCache);
    throw e;
  }
}

self.addEventListener('install', (event) => event.waitUntil(install()));

self.addEventListener('activate', (event) => event.waitUntil((async () => {
  for (const name of await caches.keys())
    if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
})()));

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

async function answer(request, file, build) {
  const name = kPrefix + build;
  if (await caches.has(name)) {
    const hit = await (await caches.open(name)).match(file);
    if (hit) return hit;
  }
  return fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let file = url.pathname.slice(scope.pathname.length);
  // The page, whatever its query says (the query is the game's command line).
  if (request.mode === 'navigate' && (file === '' || file === 'index.html')) file = 'index.html';
  event.respondWith(answer(request, file, url.searchParams.get('v') || kBuild));
});
