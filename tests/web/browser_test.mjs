// The web build played in headless Chromium, against the desktop player:
// - test runs of the page (a virtual clock, the demo's play-through script up to a frame, seed 1)
//   end with status 0 (every `expect` of the script holds) and leave on the canvas exactly the
//   picture the headless desktop player presents in the same frame: the title, the town with the
//   elder's message, the hero walked by the script's arrow keys, a battle;
// - the page played for real: the logo and the title appear, the title music is heard (Web Audio
//   analysis), keys pressed in the browser move the title's cursor and start a new game;
// - a save written in a test run is loaded by a test run after the page is reloaded.
// Usage: node browser_test.mjs SITE DESKTOP_PLAYER DEMO_GAME WORK_FOLDER
import { spawnSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { readPng } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..', '..');
const require = createRequire(path.join(root, 'web', 'package.json'));
const { chromium } = require('playwright-core');

const [site, desktopPlayer, demoGame, work] = process.argv.slice(2).map((p) => path.resolve(p));
if (!work) throw new Error('usage: browser_test.mjs SITE DESKTOP_PLAYER DEMO_GAME WORK_FOLDER');
rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });
const playthrough = readFileSync(path.join(root, 'tests', 'scenarios', 'demo_playthrough.input'), 'utf8');

let failures = 0;
function check(condition, what) {
  console.log(`${condition ? 'ok  ' : 'FAIL'} ${what}`);
  if (!condition) failures++;
}

// The play-through's lines up to `lastFrame`. Its picture checks name golden files the page does
// not have; the pictures are compared here instead, against the desktop player's.
function playthroughUntil(lastFrame) {
  return playthrough
    .split('\n')
    .filter((line) => {
      const match = /^(\d+)\s/.exec(line);
      return !match || (Number(match[1]) <= lastFrame && !/expect picture/.test(line));
    })
    .join('\n');
}

// --- The static site and the work folder, served on the loopback interface -----------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.input': 'text/plain', '.txt': 'text/plain' };
const server = createServer((request, response) => {
  const url = new URL(request.url, 'http://localhost');
  const [base, relative] = url.pathname.startsWith('/work/')
    ? [work, url.pathname.slice('/work/'.length)]
    : [site, url.pathname === '/' ? 'index.html' : url.pathname.slice(1)];
  const file = path.resolve(base, decodeURIComponent(relative));
  if (!file.startsWith(base + path.sep)) {
    response.writeHead(403).end();
    return;
  }
  try {
    const body = readFileSync(file);
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(body);
  } catch {
    response.writeHead(404).end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  timeout: 60000,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
});

// Pages print what went wrong in them into the test's log.
function watch(page) {
  // The program's exit unwinds with an ExitStatus, which the page reports as uncaught.
  page.on('pageerror', (error) => {
    if (!/^ExitStatus/.test(error.message)) console.log(`     page error: ${error.message}`);
  });
  page.on('console', (message) => {
    if (message.type() === 'error' && !/fluidsynth/.test(message.text())) console.log(`     page console: ${message.text()}`);
  });
  return page;
}

async function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, rgba: Array.from(data) };
  });
}

async function saveCanvas(page, file) {
  const url = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  writeFileSync(file, Buffer.from(url.split(',')[1], 'base64'));
}

function differingPixels(a, b) {
  if (a.width !== b.width || a.height !== b.height) return a.width * a.height;
  let count = 0;
  for (let i = 0; i < a.width * a.height * 4; i += 4) {
    if (a.rgba[i] !== b.rgba[i] || a.rgba[i + 1] !== b.rgba[i + 1] || a.rgba[i + 2] !== b.rgba[i + 2]) count++;
  }
  return count;
}

// Waits until the canvas shows `picture` exactly; false after `seconds`.
async function waitForPicture(page, picture, seconds) {
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    if (differingPixels(picture, await canvasPixels(page)) === 0) return true;
    await page.waitForTimeout(100);
  }
  return false;
}

// Waits until the canvas differs from `picture` in more than `pixels` pixels; false after `seconds`.
async function waitForChange(page, picture, pixels, seconds) {
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    if (differingPixels(picture, await canvasPixels(page)) > pixels) return true;
    await page.waitForTimeout(100);
  }
  return false;
}

// A key held as a player holds it: several frames.
async function pressKey(page, key) {
  await page.keyboard.down(key);
  await page.waitForTimeout(120);
  await page.keyboard.up(key);
}

// A test run of the page: the script, seed 1, `frames` frames; the page's output and status.
async function testRun(page, scriptName, frames, extra = '') {
  await page.goto(`${origin}/?input=/work/${scriptName}&arg=--seed&arg=1&arg=--frames&arg=${frames}${extra}`);
  await page.waitForFunction(() => torvelPage.exitStatus !== null, null, { timeout: 300000 });
  return page.evaluate(() => ({ status: torvelPage.exitStatus, output: torvelPage.output.join('\n') }));
}

// The desktop player's picture of the same frame, from a fresh copy of the demo and user folder.
function desktopPicture(scriptName, frames) {
  const scratch = mkdtempSync(path.join(work, 'desktop-'));
  cpSync(demoGame, path.join(scratch, 'demo'), { recursive: true });
  const picture = path.join(work, `desktop_${path.basename(scriptName, '.input')}.png`);
  const run = spawnSync(desktopPlayer, ['--headless', '--game', path.join(scratch, 'demo'), '--seed', '1',
    '--frames', String(frames), '--input', path.join(work, scriptName), '--screenshot', `${frames}:${picture}`],
    { env: { ...process.env, XDG_DATA_HOME: scratch, XDG_CONFIG_HOME: scratch }, encoding: 'utf8', timeout: 120000 });
  check(run.status === 0, `desktop run of ${scriptName} to frame ${frames} (status ${run.status}) ${run.stderr || ''}`);
  return readPng(picture);
}

try {
  // --- The same frames in the page and on the desktop ---------------------------------------
  const frames = [
    ['title', 190],          // the title's menu
    ['town', 959],           // the town after the intro and the name input
    ['walked', 1100],        // walked up and left with the arrow keys
    ['elder', 1407],         // the elder's message with its choices
    ['battle', 6420],        // a random encounter on the shore
  ];
  for (const [name, frame] of frames) {
    const script = `${name}.input`;
    writeFileSync(path.join(work, script), playthroughUntil(frame));
    const context = await browser.newContext();
    const page = watch(await context.newPage());
    const started = Date.now();
    const run = await testRun(page, script, frame);
    const seconds = (Date.now() - started) / 1000;
    check(run.status === 0, `page test run to frame ${frame} (${name}) ends with status 0 in ${seconds.toFixed(1)} s` +
      (run.status === 0 ? '' : `\n${run.output}`));
    const web = await canvasPixels(page);
    await saveCanvas(page, path.join(work, `web_${name}.png`));
    const differ = differingPixels(web, desktopPicture(script, frame));
    check(differ === 0, `${name}: the canvas equals the desktop player's picture of frame ${frame} (${differ} pixels differ)`);
    await context.close();
  }

  // --- Played for real: pictures, keys and sound -----------------------------------------
  {
    const context = await browser.newContext();
    const page = watch(await context.newPage());
    const started = Date.now();
    await page.goto(`${origin}/`);
    await page.waitForFunction(() => {
      const c = document.getElementById('canvas');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      return d.some((v, i) => i % 4 !== 3 && v !== 0);
    }, null, { timeout: 60000 });
    console.log(`     first picture ${((Date.now() - started) / 1000).toFixed(2)} s after the page was opened`);
    // The logo, then the title (the desktop player's picture of it) with its music.
    const titlePicture = readPng(path.join(work, 'desktop_title.png'));
    check(await waitForPicture(page, titlePicture, 30), 'the title appears as on the desktop');
    console.log(`     the title ${((Date.now() - started) / 1000).toFixed(2)} s after the page was opened`);
    const heard = await page.waitForFunction(() => torvelAudio.level() > 0.005, null, { timeout: 10000, polling: 100 })
      .then(() => true, () => false);
    check(heard, `the title music is heard (level ${await page.evaluate(() => torvelAudio.level().toFixed(4))})`);
    await saveCanvas(page, path.join(work, 'web_real_title.png'));
    const title = await canvasPixels(page);
    // The title's menu takes keys once its scene has settled, a few frames after its picture.
    await page.waitForTimeout(1000);
    await pressKey(page, 'ArrowDown');
    check(await waitForChange(page, title, 0, 5), 'ArrowDown in the browser moves the title\'s cursor');
    await pressKey(page, 'ArrowUp');
    check(await waitForPicture(page, titlePicture, 5), 'ArrowUp in the browser moves it back');
    await pressKey(page, 'Enter');
    check(await waitForChange(page, title, 1000, 10), 'Enter in the browser starts a new game');
    await page.waitForTimeout(1000);
    await saveCanvas(page, path.join(work, 'web_real_new_game.png'));
    const shown = await page.evaluate(async () => {
      const before = torvelPage.picturesShown;
      await new Promise((resolve) => setTimeout(resolve, 3000));
      return torvelPage.picturesShown - before;
    });
    console.log(`     ${(shown / 3).toFixed(1)} pictures a second shown during the intro`);

    // The user's own game from the disk, as a zip and as a folder: the running game ends and
    // the chosen one starts at its title.
    const zipped = path.join(work, 'Shore.zip');
    const zipping = spawnSync('python3', [path.join(root, 'tests', 'scenarios', 'make_game_archive.py'), 'in-folder',
      demoGame, zipped], { encoding: 'utf8' });
    check(zipping.status === 0, `the demo zipped for opening ${zipping.stderr || ''}`);
    const opened = [['open-zip', zipped, '/games/Shore.zip'], ['open-folder', demoGame, '/games/demo']];
    for (const [input, file, location] of opened) {
      await page.setInputFiles(`#${input}`, file);
      await page.waitForFunction((where) => torvelPage.gameLocation === where, location, { timeout: 30000 });
      check(await waitForPicture(page, titlePicture, 30), `a game opened with "${input}" starts from ${location} and shows its title`);
    }
    const errors = await page.evaluate(() => torvelPage.output.filter((l) => /error|abort|cannot/i.test(l)));
    check(errors.length === 0, `no errors printed (${errors.join(' | ')})`);
    // A damaged download: the game's message in the page's box, naming the archive.
    const damaged = path.join(work, 'Damaged.zip');
    spawnSync('python3', [path.join(root, 'tests', 'scenarios', 'make_game_archive.py'), 'not-zip', demoGame, damaged]);
    await page.setInputFiles('#open-zip', damaged);
    const message = await page.waitForFunction(() => !document.getElementById('message').hidden, null, { timeout: 30000 })
      .then(() => page.evaluate(() => document.getElementById('message').innerText), () => '');
    check(/^Cannot open the game/.test(message) && message.includes('Damaged.zip'),
      `a damaged zip gives the game's message in the page (${message.replace(/\s+/g, ' ').slice(0, 120)})`);
    await context.close();
  }

  // --- A game controller in the browser's standard layout ----------------------------------
  {
    const context = await browser.newContext();
    // Headless Chromium has no pads: the page sees one whose buttons the test holds.
    await context.addInitScript(() => {
      window.testPad = { buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })), axes: [0, 0, 0, 0] };
      navigator.getGamepads = () => [{ id: 'test pad', index: 0, connected: true, mapping: 'standard',
        timestamp: performance.now(), axes: window.testPad.axes, buttons: window.testPad.buttons }];
    });
    const page = watch(await context.newPage());
    await page.goto(`${origin}/`);
    const titlePicture = readPng(path.join(work, 'desktop_title.png'));
    check(await waitForPicture(page, titlePicture, 30), 'the title appears with a pad connected');
    await page.waitForTimeout(1000);
    const hold = async (button) => {
      await page.evaluate((b) => { window.testPad.buttons[b] = { pressed: true, value: 1 }; }, button);
      await page.waitForTimeout(150);
      await page.evaluate((b) => { window.testPad.buttons[b] = { pressed: false, value: 0 }; }, button);
      await page.waitForTimeout(300);
    };
    await hold(13); // the pad's cross, down
    check(await waitForChange(page, titlePicture, 0, 5), 'the pad\'s cross moves the title\'s cursor');
    await hold(12); // up again, onto New Game
    check(await waitForPicture(page, titlePicture, 5), 'the pad\'s cross moves it back');
    await hold(0); // the bottom face button decides
    check(await waitForChange(page, titlePicture, 1000, 10), 'the pad\'s decision button starts a new game');
    await context.close();
  }

  // --- A save survives a reload -------------------------------------------------------------
  {
    const context = await browser.newContext();
    const page = watch(await context.newPage());
    writeFileSync(path.join(work, 'save.input'), playthroughUntil(3600));
    const saved = await testRun(page, 'save.input', 3600);
    check(saved.status === 0, 'the run that saves in slot 1 ends with status 0' + (saved.status ? `\n${saved.output}` : ''));
    await page.waitForFunction(() => torvelPage.storing === 0 && torvelPage.storeFailures === 0, null, { timeout: 10000 });
    const load = ['# From the title: Load Game, slot 1; the party stands by the crystal again',
      '200 down Down', '202 up Down', '210 down Decision', '212 up Decision', '259 down Decision', '261 up Decision',
      '389 expect hero 1 17 7', '389 expect switch 2 on', '389 expect gold 20', '389 expect item 1 3', ''].join('\n');
    writeFileSync(path.join(work, 'load.input'), load);
    await page.reload();
    const loaded = await testRun(page, 'load.input', 390);
    check(loaded.status === 0, 'after a reload, slot 1 loads with the party by the crystal' +
      (loaded.status ? `\n${loaded.output}` : ''));
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
}

console.log(failures === 0 ? 'browser test passed' : `browser test: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
