// The web build played in headless Chromium, against the desktop player:
// - test runs of the page (a virtual clock, the demo's play-through script up to a frame, seed 1)
//   end with status 0 (every `expect` of the script holds) and leave on the canvas exactly the
//   picture the headless desktop player presents in the same frame: the title, the town with the
//   elder's message, the hero walked by the script's arrow keys, a battle;
// - the page played for real: the logo and the title appear, the title music is heard (Web Audio
//   analysis), keys pressed in the browser move the title's cursor and start a new game;
// - a save written in a test run is loaded by a test run after the page is reloaded;
// - games of the test's own in Japanese, Western and Korean text (code pages 932, 1252, 949,
//   with a CharSet named in the game's language) show their title and field as on the desktop,
//   and the settings scene (F1) draws its labels as the desktop does, with the page's rows only;
// - sound starts after the first key (the browser's own autoplay rule), the message box closes
//   with a key, browser shortcuts stay the browser's, the same zip chosen again starts again;
// - two tabs against one storage keep each other's saves; a refused storage fails the save;
// - ten games opened one after another run in one program, with memory flat;
// - a phone-sized touch screen fits the picture in both orientations and plays with the
//   on-screen pad; the page plays offline on a second visit; a failed download says so.
// Every message the page shows, every page error and console error fails the test unless the
// test expects it.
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
                '.data': 'application/octet-stream', '.input': 'text/plain', '.txt': 'text/plain',
                '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.zip': 'application/zip' };
// Files the server refuses, to show a failed download.
const refused = new Set();
const server = createServer((request, response) => {
  const url = new URL(request.url, 'http://localhost');
  const [base, relative] = url.pathname.startsWith('/work/')
    ? [work, url.pathname.slice('/work/'.length)]
    : [site, url.pathname === '/' ? 'index.html' : url.pathname.slice(1)];
  const file = path.resolve(base, decodeURIComponent(relative));
  if (!file.startsWith(base + path.sep) || refused.has(url.pathname)) {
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

// The browser's own autoplay rule: a page plays sound only after the user's key or click.
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  timeout: 60000,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--autoplay-policy=document-user-activation-required'],
});

// Every error of a page fails the test: uncaught errors, console errors and the messages the
// page shows in its box, unless `expected` matches them.
function watch(page, expected = null) {
  const fault = (what) => {
    if (expected && expected.test(what)) return;
    check(false, `no error in the page: ${what}`);
  };
  // The program's exit ends a test run by unwinding with an ExitStatus.
  page.on('pageerror', (error) => {
    if (!/^ExitStatus/.test(error.message)) fault(`page error: ${error.message}`);
  });
  page.on('console', (message) => {
    if (message.type() === 'error' && !/fluidsynth/.test(message.text())) fault(`console: ${message.text()}`);
  });
  page.checkMessages = async () => {
    const shown = await page.evaluate(() => torvelPage.messages).catch(() => []);
    for (const message of shown) fault(`message box: ${message}`);
  };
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

// A key held as a player holds it: several frames, even on a loaded machine whose frames come
// late, and less than the 24 frames after which a held key repeats.
async function pressKey(page, key) {
  await page.keyboard.down(key);
  await page.waitForTimeout(200);
  await page.keyboard.up(key);
}

// A test run of the page: the script, seed 1, `frames` frames; the page's output and status.
async function testRun(page, scriptName, frames, extra = '') {
  await page.goto(`${origin}/?input=/work/${scriptName}&arg=--seed&arg=1&arg=--frames&arg=${frames}${extra}`);
  await page.waitForFunction(() => torvelPage.exitStatus !== null, null, { timeout: 300000 });
  return page.evaluate(() => ({ status: torvelPage.exitStatus, output: torvelPage.output.join('\n') }));
}

// The same for a game of the test's own, zipped in the work folder.
async function gameTestRun(page, zipName, scriptName, frames) {
  await page.goto(`${origin}/?game=/work/${zipName}&input=/work/${scriptName}&arg=--seed&arg=1&arg=--frames&arg=${frames}`);
  await page.waitForFunction(() => torvelPage.exitStatus !== null, null, { timeout: 300000 });
  return page.evaluate(() => ({ status: torvelPage.exitStatus, output: torvelPage.output.join('\n') }));
}

// The desktop player's picture of the same frame, from a fresh copy of the demo (or `game`) and
// user folder.
function desktopPicture(scriptName, frames, game = null) {
  const scratch = mkdtempSync(path.join(work, 'desktop-'));
  const played = game || path.join(scratch, 'demo');
  if (!game) cpSync(demoGame, played, { recursive: true });
  const picture = path.join(work, `desktop_${path.basename(scriptName, '.input')}.png`);
  const run = spawnSync(desktopPlayer, ['--headless', '--game', played, '--seed', '1',
    '--frames', String(frames), '--input', path.join(work, scriptName), '--screenshot', `${frames}:${picture}`],
    { env: { ...process.env, XDG_DATA_HOME: scratch, XDG_CONFIG_HOME: scratch }, encoding: 'utf8', timeout: 120000 });
  check(run.status === 0, `desktop run of ${scriptName} to frame ${frames} (status ${run.status}) ${run.stderr || ''}`);
  return readPng(picture);
}

// A game of the test's own in another language: the data tool's new game with its title menu,
// hero and hero's CharSet file named in that language, built in `codePage` and zipped.
const dataTool = path.join(path.dirname(desktopPlayer), 'torvel-data');
function languageGame(name, codePage, words) {
  const folder = path.join(work, 'games', name);
  const tool = (...args) => {
    const run = spawnSync(dataTool, args, { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`torvel-data ${args.join(' ')}: ${run.stderr}`);
    return run.stdout;
  };
  tool('new-game', folder);
  const database = JSON.parse(tool('dump', path.join(folder, 'TORVEL_RT.ldb')));
  Object.assign(database.LcfVocabulary, { Term114: words.newGame, Term115: words.load, Term117: words.quit });
  const hero = database.LcfPlayer[0];
  hero.Name = words.hero;
  hero.CharSetName = words.hero;
  const json = path.join(work, 'games', `${name}.json`);
  writeFileSync(json, JSON.stringify(database));
  tool('build', json, '--code-page', String(codePage), '-o', path.join(folder, 'TORVEL_RT.ldb'));
  // The hero's own picture; the map's people keep theirs.
  cpSync(path.join(folder, 'CharSet', 'People.png'), path.join(folder, 'CharSet', `${words.hero}.png`));
  const zip = path.join(work, `${name}.zip`);
  const zipping = spawnSync('python3', [path.join(root, 'tests', 'scenarios', 'make_game_archive.py'), 'in-folder',
    folder, zip], { encoding: 'utf8' });
  if (zipping.status !== 0) throw new Error(zipping.stderr);
  return { folder, zip: `${name}.zip` };
}

// The pixels of the settings scene's row `row` (0 the first shown) that differ between two
// pictures by more than the window's shading does from one row to the next: its label and value
// drawn otherwise. The strip holds the row's text, below the row above's descenders.
function settingsRowDiffers(a, rowA, b, rowB) {
  let count = 0;
  // The lines inside the row: the cursor's frame on the row above may reach its edge lines.
  for (let y = 2; y < 11; ++y) {
    for (let x = 8; x < 312; ++x) {
      const i = ((31 + rowA * 12 + y) * a.width + x) * 4, j = ((31 + rowB * 12 + y) * b.width + x) * 4;
      if ([0, 1, 2].some((k) => Math.abs(a.rgba[i + k] - b.rgba[j + k]) > 48)) count++;
    }
  }
  return count;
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
    const page = watch(await context.newPage(), /Cannot open the game/);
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
    // The browser's autoplay rule: the sound starts with the player's first key. (Whether it is
    // silent before depends on what the automation counts as the user's activation.)
    await pressKey(page, 'Shift');
    const heard = await page.waitForFunction(() => torvelAudio.level() > 0.005, null, { timeout: 10000, polling: 100 })
      .then(() => true, () => false);
    check(heard, `the title music is heard after a key (level ${await page.evaluate(() => torvelAudio.level().toFixed(4))})`);
    // The page's thread held up for a quarter of a second: the sound mixed ahead plays on.
    const starvedBefore = await page.evaluate(() => torvelAudio.starvedFrames());
    await page.evaluate(() => {
      for (const end = performance.now() + 250; performance.now() < end;);
    });
    await page.waitForTimeout(1000);
    const starved = (await page.evaluate(() => torvelAudio.starvedFrames())) - starvedBefore;
    check(starved === 0, `a 250 ms stall of the page leaves no gap in the sound (${starved} frames of silence)`);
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
    const opened = [['open-zip', zipped, /\/Shore\.zip$/], ['open-folder', demoGame, /\/demo$/],
                    ['open-zip', zipped, /\/Shore\.zip$/]]; // the same zip again starts again
    for (const [input, file, location] of opened) {
      const before = await page.evaluate(() => torvelPage.gamesOpened);
      await page.setInputFiles(`#${input}`, file);
      await page.waitForFunction(([count, where]) => torvelPage.gamesOpened > count &&
        new RegExp(where).test(torvelPage.gameLocation), [before, location.source], { timeout: 30000 });
      check(await waitForPicture(page, titlePicture, 30),
        `a game opened with "${input}" starts from ${await page.evaluate(() => torvelPage.gameLocation)} and shows its title`);
    }
    check(await page.evaluate(() => torvelPage.programsStarted) === 1, 'every game ran in the page\'s one program');
    const errors = await page.evaluate(() => torvelPage.output.filter((l) => /error|abort|cannot/i.test(l)));
    check(errors.length === 0, `no errors printed (${errors.join(' | ')})`);

    // The browser keeps its shortcuts; the game's keys are the game's.
    await page.evaluate(() => {
      window.keysTaken = [];
      window.addEventListener('keydown', (event) => window.keysTaken.push(`${event.key}:${event.defaultPrevented}`));
    });
    for (const key of ['ArrowDown', 'ArrowUp', 'Control+f', 'Alt+ArrowLeft', 'F11', 'Tab']) await page.keyboard.press(key);
    const taken = await page.evaluate(() => window.keysTaken.join(' '));
    check(taken === 'ArrowDown:true ArrowUp:true Control:false f:false Alt:false ArrowLeft:false F11:false Tab:false',
      `only the game's keys are taken from the browser (${taken})`);
    await page.checkMessages();

    // A damaged download: the game's message in the page's modal box, naming the archive; a key
    // closes it.
    const damaged = path.join(work, 'Damaged.zip');
    spawnSync('python3', [path.join(root, 'tests', 'scenarios', 'make_game_archive.py'), 'not-zip', demoGame, damaged]);
    await page.setInputFiles('#open-zip', damaged);
    const message = await page.waitForFunction(() => !document.getElementById('message').hidden, null, { timeout: 30000 })
      .then(() => page.evaluate(() => document.getElementById('message').innerText), () => '');
    check(/^Cannot open the game/.test(message) && message.includes('Damaged.zip'),
      `a damaged zip gives the game's message in the page (${message.replace(/\s+/g, ' ').slice(0, 120)})`);
    await page.keyboard.press('Escape');
    check(await page.evaluate(() => document.getElementById('message').hidden), 'a key closes the message box');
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
      await page.waitForTimeout(200);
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

  // --- Games in other languages: titles, names and file names in their code pages ----------
  {
    const games = [
      ['Japanese', 932, { newGame: 'はじめから', load: 'つづきから', quit: 'おわる', hero: '勇者' }],
      ['Western', 1252, { newGame: 'Nouvelle épopée', load: 'Reprendre', quit: 'Arrêter', hero: 'Héroïne' }],
      ['Korean', 949, { newGame: '새 게임', load: '이어하기', quit: '끝내기', hero: '용사' }],
    ];
    // The title's menu, the field with the hero drawn from its CharSet, then the settings scene.
    writeFileSync(path.join(work, 'language.input'),
      ['200 down Decision', '202 up Decision', '400 down F1', '402 up F1', ''].join('\n'));
    for (const [name, codePage, words] of games) {
      const game = languageGame(name, codePage, words);
      for (const [what, frame] of [['title', 190], ['field', 390], ['settings', 420]]) {
        const context = await browser.newContext();
        const page = watch(await context.newPage());
        const fonts = [];
        page.on('request', (request) => {
          const match = /\/fonts\/([^/?]+)$/.exec(new URL(request.url()).pathname);
          if (match) fonts.push(match[1]);
        });
        writeFileSync(path.join(work, `${name}_${what}.input`), readFileSync(path.join(work, 'language.input')));
        const run = await gameTestRun(page, game.zip, `${name}_${what}.input`, frame);
        check(run.status === 0, `${name} game (code page ${codePage}) runs to frame ${frame} in the page` +
          (run.status === 0 ? '' : `\n${run.output}`));
        const web = await canvasPixels(page);
        await saveCanvas(page, path.join(work, `web_${name}_${what}.png`));
        const desktop = desktopPicture(`${name}_${what}.input`, frame, path.join(work, game.zip));
        if (what === 'settings') {
          // The page shows only the rows a page player can change: "Scaling" first, then
          // "Music volume" (the desktop's fourth and fifth rows), drawn as on the desktop; the
          // page's "Code page" is the desktop's row after "Language", which the page leaves out.
          const differ = [[1, 4], [2, 5], [7, 13]].map(([pageRow, desktopRow]) =>
            settingsRowDiffers(web, pageRow, desktop, desktopRow));
          check(differ.every((n) => n === 0),
            `${name}: the settings scene draws the page's rows as the desktop draws them (${differ} pixels differ)`);
          check(settingsRowDiffers(web, 4, desktop, 4) > 20,
            `${name}: the settings scene leaves out the desktop's rows (Screen, Zoom, VSync, SoundFont, Games folder)`);
        } else {
          const differ = differingPixels(web, desktop);
          check(differ === 0, `${name}: the ${what} equals the desktop player's picture of frame ${frame} (${differ} pixels differ)`);
        }
        if (what === 'title') {
          // Only the fonts of the game's code page are downloaded.
          const wanted = { 932: ['shnm6x12r.pcf.gz', 'shnmk12.pcf.gz', 'shnmk12min.pcf.gz'],
                           1252: ['f12.pcf.gz', 'h12.pcf.gz'], 949: ['f12.pcf.gz', 'h12.pcf.gz', 'wenquanyi_9pt.pcf'] };
          const got = [...new Set(fonts)].sort();
          check(got.every((font) => wanted[codePage].includes(font)) && got.includes(wanted[codePage][0]),
            `${name}: the page downloads the fonts of code page ${codePage} only (${got.join(', ')})`);
        }
        await page.checkMessages();
        await context.close();
      }
    }
  }

  // --- Two tabs against one storage, and a storage that refuses --------------------------
  {
    const context = await browser.newContext();
    // The stale tab: opened first, plays for real, and changes a setting after the other tab saved.
    const stale = watch(await context.newPage());
    await stale.goto(`${origin}/`);
    check(await waitForPicture(stale, readPng(path.join(work, 'desktop_title.png')), 30), 'the first tab shows the title');
    const saver = watch(await context.newPage());
    writeFileSync(path.join(work, 'save.input'), playthroughUntil(3600));
    const saved = await testRun(saver, 'save.input', 3600);
    check(saved.status === 0, 'the second tab saves in slot 1' + (saved.status ? `\n${saved.output}` : ''));
    await saver.waitForFunction(() => torvelPage.storing === 0 && torvelPage.storeFailures === 0, null, { timeout: 10000 });
    await stale.bringToFront();
    await pressKey(stale, 'F1');
    await stale.waitForTimeout(500);
    await pressKey(stale, 'ArrowDown'); // Music volume
    await pressKey(stale, 'ArrowLeft');
    await stale.waitForFunction(() => torvelPage.storing === 0, null, { timeout: 10000 });
    const stored = await stale.evaluate(() => torvelStorage.readAll().then((files) => files.map(([p]) => p)));
    check(stored.some((p) => /settings\.ini$/.test(p)) && stored.some((p) => /Save01\.lsd$/.test(p)),
      `the stale tab's setting is stored beside the other tab's save (${stored.join(', ')})`);
    const load = ['# From the title: Load Game, slot 1; the party stands by the crystal again',
      '200 down Down', '202 up Down', '210 down Decision', '212 up Decision', '259 down Decision', '261 up Decision',
      '389 expect hero 1 17 7', '389 expect switch 2 on', '389 expect gold 20', '389 expect item 1 3', ''].join('\n');
    writeFileSync(path.join(work, 'load.input'), load);
    const fresh = watch(await context.newPage());
    const loaded = await testRun(fresh, 'load.input', 390);
    check(loaded.status === 0, 'a new tab loads the save the stale tab did not remove' + (loaded.status ? `\n${loaded.output}` : ''));
    const save = await fresh.evaluate(() => torvelStorage.readAll()
      .then((files) => Array.from(files.find(([p]) => /Save01\.lsd$/.test(p))[1])));
    // The save leaves as the desktop's own file and comes back into another slot.
    const [download] = await Promise.all([stale.waitForEvent('download'), stale.click('#export-save')]);
    const exported = readFileSync(await download.path());
    check(download.suggestedFilename() === 'Save01.lsd' && exported.equals(Buffer.from(save)),
      `"Download save" gives slot 1's file (${download.suggestedFilename()}, ${exported.length} bytes)`);
    writeFileSync(path.join(work, 'Save02.lsd'), exported);
    await stale.setInputFiles('#import-save', path.join(work, 'Save02.lsd'));
    let imported = null;
    for (const end = Date.now() + 10000; !imported && Date.now() < end; await stale.waitForTimeout(200)) {
      imported = await stale.evaluate(() => torvelStorage.readAll().then((files) => {
        const file = files.find(([p]) => p === `${torvelPage.saveFolder}Save02.lsd`);
        return file ? Array.from(file[1]) : null;
      }));
    }
    check(imported && Buffer.from(imported).equals(exported), '"Upload save" puts the file into slot 2 of the running game');
    for (const page of [stale, saver, fresh]) await page.checkMessages();
    await context.close();

    // A save kept by the page's earlier builds (a database per folder, named by it) moves into
    // the page's storage at the first visit.
    const earlier = await browser.newContext();
    const upgraded = watch(await earlier.newPage());
    writeFileSync(path.join(work, 'blank.html'), '<!DOCTYPE html><link rel="icon" href="data:,"><title>blank</title>');
    await upgraded.goto(`${origin}/work/blank.html`);
    await upgraded.evaluate((bytes) => new Promise((resolve, reject) => {
      const request = indexedDB.open('/home/web_user/.local/share/torvel', 21);
      request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      request.onsuccess = () => {
        const transaction = request.result.transaction('FILE_DATA', 'readwrite');
        transaction.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents: new Uint8Array(bytes) },
          '/home/web_user/.local/share/torvel/demo/Save01.lsd');
        transaction.oncomplete = resolve;
        transaction.onerror = () => reject(transaction.error);
      };
      request.onerror = () => reject(request.error);
    }), save);
    const moved = await testRun(upgraded, 'load.input', 390);
    check(moved.status === 0, 'a save of the page\'s earlier builds loads after the update' +
      (moved.status ? `\n${moved.output}` : ''));
    await upgraded.checkMessages();
    await earlier.close();

    // The browser refuses every write: the save fails as on the desktop, and nothing is stored.
    const refusing = await browser.newContext();
    await refusing.addInitScript(() => {
      IDBObjectStore.prototype.put = function put() {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    const page = watch(await refusing.newPage(), /refused to keep|could not be saved/);
    const refused = await testRun(page, 'save.input', 3600);
    check(/refused to keep/.test(refused.output) && (await page.evaluate(() => torvelPage.storeFailures)) > 0,
      `a refused storage fails the save with the reason (${(refused.output.match(/.*refused.*/) || [''])[0]})`);
    await refusing.close();
  }

  // --- The SoundFont comes beside the first pictures, never before them ---------------------
  {
    const context = await browser.newContext();
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await context.route('**/soundfont/*', async (route) => {
      await held;
      await route.continue();
    });
    const page = watch(await context.newPage());
    await page.goto(`${origin}/`);
    check(await waitForPicture(page, readPng(path.join(work, 'desktop_title.png')), 30),
      'the title appears while the SoundFont is still on its way');
    await pressKey(page, 'Shift');
    release();
    const heard = await page.waitForFunction(() => torvelAudio.level() > 0.005, null, { timeout: 15000, polling: 100 })
      .then(() => true, () => false);
    check(heard, 'the title music starts once the SoundFont is there');
    await page.checkMessages();
    await context.close();
  }

  // --- An embedded page stands still until clicked, and says so ----------------------------
  {
    writeFileSync(path.join(work, 'embed.html'),
      '<!DOCTYPE html><link rel="icon" href="data:,"><title>A site</title><iframe src="/" width="700" height="600"></iframe>');
    const context = await browser.newContext();
    const page = watch(await context.newPage());
    await page.goto(`${origin}/work/embed.html`);
    const frame = await (await page.waitForSelector('iframe')).contentFrame();
    await frame.waitForFunction(() => typeof torvelPage !== 'undefined' && torvelPage.module, null, { timeout: 30000 });
    const state = () => frame.evaluate(() => ({ paused: !document.getElementById('paused').hidden,
      text: document.getElementById('paused').innerText, shown: torvelPage.picturesShown }));
    await frame.waitForFunction(() => !document.getElementById('paused').hidden, null, { timeout: 5000 }).catch(() => {});
    const before = await state();
    await page.waitForTimeout(1000);
    const still = await state();
    check(before.paused && before.text === 'Click to play' && still.shown === before.shown,
      `an embedded page stands still with "Click to play" (${JSON.stringify(still)})`);
    await frame.click('#paused');
    check(await frame.waitForFunction(() => document.getElementById('paused').hidden && torvelPage.picturesShown > 60,
      null, { timeout: 30000 }).then(() => true, () => false), 'a click on it plays the game');
    const messages = await frame.evaluate(() => torvelPage.messages);
    check(messages.length === 0, `no message in the embedded page (${messages.join(' | ')})`);
    await context.close();
  }

  // --- Ten games one after another in one program, memory flat ----------------------------
  {
    const context = await browser.newContext();
    const page = watch(await context.newPage());
    const session = await context.newCDPSession(page);
    await page.goto(`${origin}/`);
    const titlePicture = readPng(path.join(work, 'desktop_title.png'));
    check(await waitForPicture(page, titlePicture, 30), 'the title appears before the switches');
    const memory = async () => {
      await session.send('HeapProfiler.collectGarbage');
      const heap = await session.send('Runtime.getHeapUsage');
      const wasm = await page.evaluate(() => torvelPage.module.HEAPU8.length);
      return { heap: heap.usedSize / 1048576, wasm: wasm / 1048576 };
    };
    const zipped = path.join(work, 'Shore.zip');
    const used = [];
    let allShown = true;
    for (let i = 0; i < 10; ++i) {
      await page.setInputFiles(i % 2 ? '#open-folder' : '#open-zip', i % 2 ? demoGame : zipped);
      await page.waitForFunction((count) => torvelPage.gamesOpened === count, i + 1, { timeout: 30000 });
      allShown = (await waitForPicture(page, titlePicture, 30)) && allShown;
      used.push(await memory());
    }
    const programs = await page.evaluate(() => torvelPage.programsStarted);
    const grown = { heap: used[9].heap - used[1].heap, wasm: used[9].wasm - used[1].wasm };
    console.log(`     memory after each switch (MB, JS heap / program): ${used.map((m) => `${m.heap.toFixed(1)}/${m.wasm.toFixed(0)}`).join(' ')}`);
    check(allShown && programs === 1, `ten games opened one after another show their title in one program (${programs} started)`);
    check(grown.heap < 8 && grown.wasm <= 16,
      `memory stays flat from the second switch to the tenth (JS heap ${grown.heap.toFixed(1)} MB, program ${grown.wasm.toFixed(0)} MB more)`);
    await page.checkMessages();
    await context.close();
  }

  // --- A phone: the picture fits the screen, the on-screen pad plays ----------------------
  {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
      isMobile: true, hasTouch: true });
    const page = watch(await context.newPage());
    await page.goto(`${origin}/`);
    const titlePicture = readPng(path.join(work, 'desktop_title.png'));
    check(await waitForPicture(page, titlePicture, 30), 'the title appears on a phone');
    await page.waitForTimeout(1000);
    const fits = async (what) => {
      const box = await page.evaluate(() => {
        const canvas = document.getElementById('canvas').getBoundingClientRect();
        const pad = document.getElementById('touch');
        const overlap = [...pad.querySelectorAll('button')].some((b) => {
          const r = b.getBoundingClientRect();
          return r.left < canvas.right && r.right > canvas.left && r.top < canvas.bottom && r.bottom > canvas.top;
        });
        return { left: canvas.left, top: canvas.top, right: canvas.right, bottom: canvas.bottom, width: canvas.width,
                 pad: !pad.hidden, overlap, innerWidth, innerHeight, ratio: devicePixelRatio };
      });
      const sharp = Math.abs(box.width * box.ratio / 320 - Math.round(box.width * box.ratio / 320)) < 0.01;
      check(box.left >= 0 && box.top >= 0 && box.right <= box.innerWidth + 0.5 && box.bottom <= box.innerHeight + 0.5 &&
        box.width >= 320 && sharp && box.pad && !box.overlap,
        `${what}: the picture fits the screen at a sharp scale beside the pad (${JSON.stringify(box)})`);
    };
    await fits('portrait 390x844');
    await page.screenshot({ path: path.join(work, 'web_phone_portrait.png') });
    // The pad's cross and Decision: down moves the title's cursor, up back, Decision starts.
    const title = await canvasPixels(page);
    await page.tap('#cross [data-key=ArrowDown]');
    check(await waitForChange(page, title, 0, 5), 'a tap on the pad\'s Down moves the title\'s cursor');
    await page.tap('#cross [data-key=ArrowUp]');
    check(await waitForPicture(page, titlePicture, 5), 'a tap on the pad\'s Up moves it back');
    await page.tap('#actions [data-key=Enter]');
    check(await waitForChange(page, title, 1000, 10), 'a tap on the pad\'s OK starts a new game');
    await page.setViewportSize({ width: 844, height: 390 });
    await page.waitForTimeout(500);
    await fits('landscape 844x390');
    await page.screenshot({ path: path.join(work, 'web_phone_landscape.png') });
    await page.keyboard.press('Shift');
    check(await page.evaluate(() => document.getElementById('touch').hidden), 'a key pressed hides the pad');
    await page.checkMessages();
    await context.close();

    const desktop = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const wide = watch(await desktop.newPage());
    await wide.goto(`${origin}/`);
    check(await waitForPicture(wide, titlePicture, 30), 'the title appears in a desktop window');
    const width = await wide.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width);
    check(width === 960, `a 1280x800 window shows the picture three times its size (${width} pixels wide)`);
    await wide.screenshot({ path: path.join(work, 'web_desktop_window.png') });
    await wide.checkMessages();
    await desktop.close();
  }

  // --- Offline on the second visit; a failed download says so -----------------------------
  {
    const context = await browser.newContext();
    const page = watch(await context.newPage());
    await page.goto(`${origin}/`);
    const titlePicture = readPng(path.join(work, 'desktop_title.png'));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => (await caches.keys()).length === 1 &&
      (await (await caches.open((await caches.keys())[0])).keys()).length >= 14, null, { timeout: 60000, polling: 500 });
    await context.setOffline(true);
    await page.reload();
    check(await waitForPicture(page, titlePicture, 30), 'offline, a second visit plays the demo to its title');
    await page.checkMessages();
    await context.close();

    refused.add('/torvel-rt.data');
    const failing = await browser.newContext();
    const broken = watch(await failing.newPage(), /could not be downloaded|torvel-rt\.data|Failed to load resource.*403/);
    await broken.goto(`${origin}/`);
    const shown = await broken.waitForFunction(() => !document.getElementById('message').hidden, null, { timeout: 30000 })
      .then(() => broken.evaluate(() => document.getElementById('message').innerText), () => '');
    check(/could not be downloaded/.test(shown), `a failed download shows a message (${shown.replace(/\s+/g, ' ').slice(0, 100)})`);
    refused.clear();
    await failing.close();
  }
} finally {
  await browser.close();
  server.close();
}

console.log(failures === 0 ? 'browser test passed' : `browser test: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
