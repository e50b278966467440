'use strict';
// The player's page: starts one program for the page's life with the game and options the
// address names, keeps the user's saves and settings in the browser's storage (IndexedDB, one
// record per file), plays the program's sound and MIDI, shows its messages, fits the picture to
// the screen and gives touch screens a pad. The program calls into torvelPage, torvelAudio and
// torvelMidi.
//
// The demo starts at once; a game folder or zip from the user's disk (the page's buttons, or
// dropped on the page) replaces it in the same program (openUserGame). Address parameters:
//   arg=...        extra command-line arguments for the program, one per parameter
//   game=URL       a game's zip file on the web (the page's own site, or one that allows it) to
//                  play instead of the demo
//   input=URL      an input script (with `expect` lines) fetched and given as --input; with it,
//                  or with arg=--headless, the run is a test run: a virtual clock, no sound
//                  device, every frame drawn on the canvas (docs/web.md)

// Folders of the page's file system whose files live in the browser's storage.
const kStoredFolders = ['/home/web_user/.local/share/torvel/', '/home/web_user/.config/torvel/'];
const kSoundFont = 'soundfont/TimGM6mb.sf2';

function isStored(path) {
  return kStoredFolders.some((folder) => path.startsWith(folder));
}

function folderOf(path) {
  return path.slice(0, path.lastIndexOf('/'));
}

// The stored files: one IndexedDB record per file, keyed by its path in the program's file
// system. A file is written on its own when the program replaces it, so a tab never removes or
// reverts a file it did not write itself; the page's other tabs get the new bytes at once.
const torvelStorage = {
  database: null,
  created: false, // the store was made in this visit: saves of the page's earlier builds move in
  channel: typeof BroadcastChannel === 'function' ? new BroadcastChannel('torvel-files') : null,

  open() {
    if (!this.database) {
      this.database = new Promise((resolve, reject) => {
        const request = indexedDB.open('torvel-files', 1);
        request.onupgradeneeded = () => {
          this.created = true;
          request.result.createObjectStore('files');
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      this.database.catch(() => { this.database = null; });
    }
    return this.database;
  },

  // Every stored file: [[path, bytes]].
  async readAll() {
    const database = await this.open();
    return new Promise((resolve, reject) => {
      const transaction = database.transaction('files', 'readonly');
      const store = transaction.objectStore('files');
      const keys = store.getAllKeys();
      const values = store.getAll();
      transaction.oncomplete = () => resolve(keys.result.map((key, i) => [key, values.result[i]]));
      transaction.onerror = () => reject(transaction.error);
    });
  },

  // The files earlier builds of the page kept (a database per stored folder, named by it, whose
  // "FILE_DATA" records hold each file's `contents`): [[path, bytes]], none when there is none.
  async readEarlierBuilds() {
    const files = [];
    for (const folder of kStoredFolders) {
      const database = await new Promise((resolve) => {
        const request = indexedDB.open(folder.slice(0, -1));
        // No such database: nothing to move, and none is made.
        request.onupgradeneeded = () => request.transaction.abort();
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
      });
      if (!database) continue;
      if (database.objectStoreNames.contains('FILE_DATA')) {
        const transaction = database.transaction('FILE_DATA', 'readonly');
        const store = transaction.objectStore('FILE_DATA');
        const keys = store.getAllKeys();
        const values = store.getAll();
        await new Promise((resolve) => { transaction.oncomplete = resolve; transaction.onerror = resolve; });
        (keys.result || []).forEach((key, i) => {
          const contents = values.result[i] && values.result[i].contents;
          if (typeof key === 'string' && contents && isStored(key)) files.push([key, new Uint8Array(contents)]);
        });
      }
      database.close();
    }
    return files;
  },

  // Resolves once the file is stored; rejects when the browser refuses.
  async write(path, bytes) {
    const database = await this.open();
    await new Promise((resolve, reject) => {
      const transaction = database.transaction('files', 'readwrite');
      transaction.oncomplete = resolve;
      transaction.onerror = () => reject(transaction.error);
      transaction.onabort = () => reject(transaction.error || new Error('the write was cut short'));
      transaction.objectStore('files').put(bytes, path);
    });
    if (this.channel) this.channel.postMessage({ path, bytes });
  },
};

const torvelPage = {
  module: null,
  headless: false,
  exitStatus: null, // a test run's exit status once it ended
  output: [], // lines the program printed, standard output and error alike
  messages: [], // every message the page showed: "title: text"
  storing: 0, // writes to the browser's storage not yet finished
  storeFailures: 0,
  quitRequested: false, // the program leaves its game at its next frame (another game was opened)
  gameLocation: null, // where the running game lies in the program's file system
  saveFolder: null, // where the running game's saves are
  gamesOpened: 0,
  programsStarted: 0,
  picturesShown: 0,
  smooth: false,
  nextGame: null, // { resolve } while the program waits for the next game
  pendingGame: null, // the location of a game opened while another one ran

  showPicture(rgba, width, height) {
    const canvas = document.getElementById('canvas');
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      this.fitCanvas();
    }
    // A view of the program's memory, not a copy: the picture is drawn before the program runs on.
    const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4);
    canvas.getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
    if (this.picturesShown++ === 0) document.getElementById('progress').hidden = true;
  },

  // The canvas as large as its place on the page allows: a whole number of the screen's own
  // pixels for each of the picture's, so that every pixel keeps its sharp square; a place
  // smaller than the picture scales it down to fit.
  fitCanvas() {
    const canvas = document.getElementById('canvas');
    const place = document.getElementById('screen');
    const width = place.clientWidth, height = place.clientHeight;
    if (width === 0 || height === 0) return;
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.min(width / canvas.width, height / canvas.height);
    const sharp = Math.floor(fit * ratio + 1e-6) / ratio;
    const scale = sharp >= 1 / ratio ? sharp : fit;
    canvas.style.width = `${canvas.width * scale}px`;
    canvas.style.height = `${canvas.height * scale}px`;
    canvas.style.imageRendering = this.smooth ? 'auto' : 'pixelated';
  },

  // Keeps one file the program replaced in the browser's storage; false when it refused.
  async storeFile(path, bytes) {
    if (!isStored(path)) return true;
    this.storing++;
    try {
      await torvelStorage.write(path, bytes);
      return true;
    } catch (error) {
      this.storeFailures++;
      console.warn(`The browser refused to keep ${path}: ${error}`);
      return false;
    } finally {
      this.storing--;
      refreshSaveList();
    }
  },

  // The modal message box: closes with a key, a click or its button, then runs `onClose`.
  showMessage(title, text, onClose = null) {
    this.messages.push(`${title}: ${text}`);
    const box = document.getElementById('message');
    box.querySelector('h2').textContent = title;
    box.querySelector('pre').textContent = text;
    box.hidden = false;
    this.onMessageClosed = onClose;
    document.getElementById('message-close').focus();
  },

  closeMessage() {
    const box = document.getElementById('message');
    if (box.hidden) return;
    box.hidden = true;
    const onClose = this.onMessageClosed;
    this.onMessageClosed = null;
    document.getElementById('canvas').focus();
    if (onClose) onClose();
  },

  // The program's game ended; resolves with the next game's location when the player opens one
  // (or, after a game that ended as it should, plays the same one again).
  gameEnded(status) {
    return new Promise((resolve) => {
      const start = (location) => {
        this.nextGame = null;
        this.quitRequested = false;
        removeOtherGames(this.module.FS, location);
        this.gameLocation = location;
        resolve(location);
      };
      this.nextGame = { start };
      if (this.pendingGame) {
        const location = this.pendingGame;
        this.pendingGame = null;
        start(location);
      } else if (status === 0) {
        const again = this.gameLocation;
        this.showMessage('The game has ended', 'Close this message to play it again.', () => {
          if (this.nextGame && this.nextGame.start === start) start(again);
        });
      }
    });
  },

  // Starts the game at `location` in the program: at once when it waits, else after the running
  // game ends at its next frame.
  playGame(location) {
    if (this.nextGame) this.nextGame.start(location);
    else {
      this.pendingGame = location;
      this.quitRequested = true;
    }
  },

  print(line) {
    this.output.push(line);
    console.log(line);
  },
};

const torvelAudio = {
  context: null,
  node: null,

  async open(rate) {
    if (!window.AudioContext || !window.AudioWorkletNode) return false;
    try {
      this.context = new AudioContext({ sampleRate: rate, latencyHint: 'interactive' });
      await this.context.audioWorklet.addModule('audio-worklet.js');
      this.node = new AudioWorkletNode(this.context, 'torvel-mix', { numberOfInputs: 0, outputChannelCount: [2] });
      this.analyser = this.context.createAnalyser();
      this.node.connect(this.analyser);
      this.node.connect(this.context.destination);
      this.resume();
      return true;
    } catch (error) {
      console.warn('No sound: ' + error);
      this.context = null;
      return false;
    }
  },

  // Browsers start sound only after the user's first key or tap on the page.
  // A resume still waiting when the game ends and closes the context is no error.
  resume() {
    if (this.context && this.context.state === 'suspended') this.context.resume().catch(() => {});
  },

  close() {
    if (this.context) this.context.close();
    this.context = null;
  },

  // Frames played since the sound started, or -1 while none plays.
  playedFrames() {
    if (!this.context || this.context.state !== 'running') return -1;
    return Math.floor(this.context.currentTime * this.context.sampleRate);
  },

  push(samples) {
    this.node.port.postMessage(samples, [samples.buffer]);
  },

  // Frames the worklet played as silence since the sound started because the mix came late.
  starvedFrames() {
    if (!this.node) return Promise.resolve(0);
    return new Promise((resolve) => {
      this.node.port.onmessage = (event) => resolve(event.data);
      this.node.port.postMessage('starved?');
    });
  },

  // The loudness of what plays now (root mean square of the last samples), for tests.
  level() {
    if (!this.analyser) return 0;
    const samples = new Float32Array(this.analyser.fftSize);
    this.analyser.getFloatTimeDomainData(samples);
    let sum = 0;
    for (const s of samples) sum += s * s;
    return Math.sqrt(sum / samples.length);
  },
};

const torvelMidi = {
  synth: null,
  left: null,
  right: null,
  soundFonts: new Map(), // address: promise of its bytes, downloaded once for the page

  // The SoundFont's bytes, downloading it at the first call.
  soundFont(url) {
    if (!this.soundFonts.has(url)) {
      const download = fetch(url).then((response) => {
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
        return response.arrayBuffer();
      });
      download.catch((error) => console.warn(`No MIDI music: the SoundFont ${url} could not be downloaded: ${error}`));
      this.soundFonts.set(url, download);
    }
    return this.soundFonts.get(url);
  },

  // The synthesiser plays silence until the SoundFont is there: the game never waits for it.
  async open(url, rate) {
    try {
      await JSSynth.waitForReady();
      const synth = new JSSynth.Synthesizer();
      synth.init(rate, { initialGain: 0.5, midiChannelCount: 16 });
      this.synth = synth;
      this.soundFont(url)
        .then((bytes) => synth === this.synth && synth.loadSFont(bytes.slice(0)))
        .catch((error) => console.warn(`No MIDI music: ${error}`));
      return true;
    } catch (error) {
      console.warn('No MIDI synthesiser: ' + error);
      this.close();
      return false;
    }
  },

  close() {
    if (this.synth) this.synth.close();
    this.synth = null;
  },

  shortMessage(status, channel, data1, data2) {
    const synth = this.synth;
    switch (status) {
      case 0x80: synth.midiNoteOff(channel, data1); break;
      case 0x90: synth.midiNoteOn(channel, data1, data2); break;
      case 0xa0: synth.midiKeyPressure(channel, data1, data2); break;
      case 0xb0: synth.midiControl(channel, data1, data2); break;
      case 0xc0: synth.midiProgramChange(channel, data1); break;
      case 0xd0: synth.midiChannelPressure(channel, data1); break;
      case 0xe0: synth.midiPitchBend(channel, data1 | (data2 << 7)); break;
    }
  },

  systemExclusive(data) {
    this.synth.midiSysEx(data);
  },

  // Renders `frames` stereo frames into the program's memory at heap[index...], interleaved.
  render(heap, index, frames) {
    if (!this.left || this.left.length !== frames) {
      this.left = new Float32Array(frames);
      this.right = new Float32Array(frames);
    }
    this.synth.render([this.left, this.right]);
    for (let i = 0; i < frames; ++i) {
      heap[index + 2 * i] = this.left[i];
      heap[index + 2 * i + 1] = this.right[i];
    }
  },

  // Silence, controllers reset and each channel back to its first instrument.
  reset() {
    for (let channel = 0; channel < 16; ++channel) {
      this.synth.midiAllSoundsOff(channel);
      this.synth.midiControl(channel, 121, 0);
      this.synth.midiControl(channel, 0, 0);
      this.synth.midiControl(channel, 32, 0);
      this.synth.midiProgramChange(channel, 0);
    }
  },
};

// --- Files ---------------------------------------------------------------------------------

// Makes every folder and file under `path` read-only (`mode` 0o555/0o444), or writable again
// (0o755/0o644) so that it can be removed.
function setModes(FS, path, writable) {
  const node = FS.stat(path);
  if (FS.isDir(node.mode)) {
    if (writable) FS.chmod(path, 0o755);
    for (const name of FS.readdir(path)) {
      if (name !== '.' && name !== '..') setModes(FS, path + '/' + name, writable);
    }
    if (!writable) FS.chmod(path, 0o555);
  } else {
    FS.chmod(path, writable ? 0o644 : 0o444);
  }
}

function removeTree(FS, path) {
  const node = FS.stat(path);
  if (FS.isDir(node.mode)) {
    for (const name of FS.readdir(path)) {
      if (name !== '.' && name !== '..') removeTree(FS, path + '/' + name);
    }
    FS.rmdir(path);
  } else {
    FS.unlink(path);
  }
}

function writeStoredFile(FS, path, bytes) {
  FS.mkdirTree(folderOf(path));
  FS.writeFile(path, bytes);
}

// Writes the stored files into the program's file system before the program starts.
function loadStorage(module) {
  module.addRunDependency('storage');
  torvelStorage.readAll()
    .then(async (files) => {
      if (torvelStorage.created) {
        for (const [path, bytes] of await torvelStorage.readEarlierBuilds()) {
          await torvelStorage.write(path, bytes);
          files.push([path, bytes]);
        }
      }
      for (const [path, bytes] of files) if (isStored(path)) writeStoredFile(module.FS, path, bytes);
    })
    .catch((error) => torvelPage.showMessage('Saves unavailable',
      `The saves kept in this browser could not be read (${error}). Games run, but their saves may not be kept.`))
    .finally(() => module.removeRunDependency('storage'));
}

// A file another tab of the page stored: this tab's program sees it at once.
if (torvelStorage.channel) {
  torvelStorage.channel.onmessage = (event) => {
    const { path, bytes } = event.data;
    if (torvelPage.module && isStored(path)) writeStoredFile(torvelPage.module.FS, path, bytes);
    refreshSaveList();
  };
}

async function programArguments(params) {
  const args = params.getAll('arg');
  const input = params.get('input');
  if (input) {
    const response = await fetch(input);
    if (!response.ok) throw new Error('Cannot fetch the input script ' + input);
    const text = new Uint8Array(await response.arrayBuffer());
    return { args: [...args, '--input', '/test/input.txt'], input: text };
  }
  return { args, input: null };
}

// A file or folder name from the user's disk, kept only when it names nothing but itself.
function safePathOf(relative) {
  const parts = relative.split('/').filter((part) => part !== '');
  if (parts.length === 0 || parts.some((part) => part === '.' || part === '..' || part.includes('\0'))) return null;
  return parts.join('/');
}

// Writes the user's game into the program's file system, read-only (its saves go to the user's
// stored folder, under the game's name), in a folder of its own: a folder's files under
// /games/N/NAME, a zip as /games/N/NAME.zip.
function placeUserGame(FS, game) {
  const folder = `/games/${++torvelPage.gamesOpened}`;
  for (const [relative, bytes] of game.files) {
    const file = `${folder}/${relative}`;
    FS.mkdirTree(folderOf(file));
    FS.writeFile(file, bytes);
  }
  setModes(FS, folder, false);
  return `${folder}/${game.name}`;
}

// Removes the games opened before, once the program has left them, but the one at `location`.
function removeOtherGames(FS, location) {
  if (!FS.analyzePath('/games').exists) return;
  for (const name of FS.readdir('/games')) {
    const folder = `/games/${name}`;
    if (name === '.' || name === '..' || location.startsWith(folder + '/')) continue;
    setModes(FS, folder, true);
    removeTree(FS, folder);
  }
}

// --- Starting ------------------------------------------------------------------------------

function setProgress(fraction, text) {
  const progress = document.getElementById('progress');
  progress.querySelector('progress').value = fraction;
  if (text) progress.querySelector('div').textContent = text;
}

// The zip file at the address `url`, as a game from the user's disk.
async function gameFromUrl(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`Cannot download the game ${url}: ${response.status} ${response.statusText}`);
  const name = safePathOf(decodeURIComponent(new URL(url, location.href).pathname.split('/').pop())) || 'game.zip';
  return { name, files: [[name, new Uint8Array(await response.arrayBuffer())]] };
}

async function startPlayer() {
  const params = new URLSearchParams(location.search);
  const { args, input } = await programArguments(params);
  const game = params.get('game') ? await gameFromUrl(params.get('game')) : null;
  const headless = args.includes('--headless') || input !== null;
  torvelPage.headless = headless;
  const config = {
    canvas: document.getElementById('canvas'),
    print: (line) => torvelPage.print(line),
    printErr: (line) => torvelPage.print(line),
    onExit: (status) => { torvelPage.exitStatus = status; },
    preRun: [() => loadStorage(config)],
    // Emscripten's loader reports "Downloading data... (loaded/total)" while the files come.
    setStatus: (text) => {
      const match = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (match) setProgress(Number(match[1]) / Number(match[2]), 'Loading the player\u2026');
    },
    onAbort: (reason) => showStartFailure(reason),
  };
  torvelPage.exitStatus = null;
  torvelPage.programsStarted++;
  const module = await TorvelPlayer(config);
  torvelPage.module = module;
  setModes(module.FS, '/demo', false);
  if (input) {
    module.FS.mkdirTree('/test');
    module.FS.writeFile('/test/input.txt', input);
  }
  torvelPage.gameLocation = game ? placeUserGame(module.FS, game) : '/demo';
  const all = ['--game', torvelPage.gameLocation, ...args];
  if (headless && !args.includes('--headless')) all.push('--headless');
  else if (!headless) torvelMidi.soundFont(kSoundFont); // beside the logo, not before it
  document.body.dataset.state = 'running';
  module.callMain(all);
}

// Plays a game from the user's disk: the running game ends at its next frame, then this one
// starts in the same program.
function openUserGame(game) {
  if (!game || game.files.length === 0 || !torvelPage.module || torvelPage.headless) return;
  torvelPage.closeMessage();
  torvelPage.playGame(placeUserGame(torvelPage.module.FS, game));
}

async function gameFromFileList(files) {
  const list = [...files];
  if (list.length === 1 && /\.zip$/i.test(list[0].name)) {
    const name = safePathOf(list[0].name);
    return name && { name, files: [[name, new Uint8Array(await list[0].arrayBuffer())]] };
  }
  const entries = [];
  for (const file of list) {
    const relative = safePathOf(file.webkitRelativePath || file.name);
    if (relative) entries.push([relative, new Uint8Array(await file.arrayBuffer())]);
  }
  if (entries.length === 0) return null;
  return { name: entries[0][0].split('/')[0], files: entries };
}

// Every file under a dropped folder, with its path from the folder's parent.
async function filesOfEntry(entry) {
  if (entry.isFile) {
    const file = await new Promise((resolve, reject) => entry.file(resolve, reject));
    const relative = safePathOf(entry.fullPath);
    return relative ? [[relative, new Uint8Array(await file.arrayBuffer())]] : [];
  }
  const reader = entry.createReader();
  const files = [];
  for (;;) {
    const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
    if (batch.length === 0) return files;
    for (const child of batch) files.push(...(await filesOfEntry(child)));
  }
}

async function gameFromDrop(dataTransfer) {
  const entry = [...dataTransfer.items].map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry()).find(Boolean);
  if (entry && entry.isDirectory) return { name: safePathOf(entry.name), files: await filesOfEntry(entry) };
  return gameFromFileList(dataTransfer.files);
}

function showStartFailure(error) {
  torvelPage.exitStatus = -1;
  document.getElementById('progress').hidden = true;
  const text = String(error && error.stack ? error.stack : error);
  const download = /NetworkError|Failed to fetch|Not Found|torvel-rt\.(wasm|data)|both async and sync fetching/i.test(text);
  torvelPage.showMessage(download ? 'The player could not be downloaded' : 'The player could not start',
    download ? `Check the connection and reload the page.\n\n${text}` : text);
}

// --- The page's buttons ----------------------------------------------------------------------

function listenForUserGames() {
  for (const [button, id] of [['choose-folder', 'open-folder'], ['choose-zip', 'open-zip']]) {
    const input = document.getElementById(id);
    document.getElementById(button).addEventListener('click', () => input.click());
    input.addEventListener('change', async () => {
      const game = await gameFromFileList(input.files);
      input.value = ''; // the same file chosen again starts it again
      openUserGame(game);
    });
  }
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', async (event) => {
    event.preventDefault();
    openUserGame(await gameFromDrop(event.dataTransfer));
  });
}

// The running game's saves, for the download button.
function refreshSaveList() {
  const select = document.getElementById('save-slot');
  const module = torvelPage.module;
  const folder = torvelPage.saveFolder;
  const names = [];
  if (module && folder && module.FS.analyzePath(folder).exists) {
    for (const name of module.FS.readdir(folder)) if (/^Save\d\d\.lsd$/i.test(name)) names.push(name);
  }
  names.sort();
  const chosen = select.value;
  const options = names.map((name) => new Option(name.replace(/^Save(\d\d)\.lsd$/i, 'Save $1'), name));
  select.replaceChildren(...(options.length ? options : [new Option('No save yet', '')]));
  if (names.includes(chosen)) select.value = chosen;
  select.disabled = names.length === 0;
  document.getElementById('export-save').disabled = names.length === 0;
}

function listenForSaves() {
  const select = document.getElementById('save-slot');
  select.addEventListener('focus', refreshSaveList);
  select.addEventListener('pointerdown', refreshSaveList);
  document.getElementById('export-save').addEventListener('click', () => {
    const name = select.value;
    if (!name || !torvelPage.saveFolder) return;
    const bytes = torvelPage.module.FS.readFile(torvelPage.saveFolder + name);
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });
  const input = document.getElementById('import-save');
  document.getElementById('choose-save').addEventListener('click', () => input.click());
  input.addEventListener('change', async () => {
    const file = input.files[0];
    input.value = '';
    if (file) importSave(file.name, new Uint8Array(await file.arrayBuffer()));
  });
}

// A save file from the user's disk becomes the running game's save of the slot its name gives.
async function importSave(name, bytes) {
  const slot = /^Save(\d\d)\.lsd$/i.exec(name);
  const folder = torvelPage.saveFolder;
  if (!slot || Number(slot[1]) < 1 || Number(slot[1]) > 15 || !folder || !torvelPage.module) {
    torvelPage.showMessage('Not a save', `"${name}" is no save file: saves are named Save01.lsd to Save15.lsd.`);
    return;
  }
  const path = `${folder}Save${slot[1]}.lsd`;
  if (!(await torvelPage.storeFile(path, bytes))) {
    torvelPage.showMessage('Not kept', 'The browser refused to keep the save in the site\'s storage.');
    return;
  }
  writeStoredFile(torvelPage.module.FS, path, bytes);
  refreshSaveList();
}

// --- Keys, focus and touch -------------------------------------------------------------------

// The message box is modal: a key or a click closes it, and reaches nothing else. Registered
// before the program's own listeners, so that it runs first.
function listenForMessageBox() {
  const box = document.getElementById('message');
  window.addEventListener('keydown', (event) => {
    torvelAudio.resume();
    if (event.isTrusted) showTouchControls(false);
    if (box.hidden) return;
    event.stopImmediatePropagation();
    if (event.key !== 'Tab') event.preventDefault();
    if (!event.repeat && !event.ctrlKey && !event.altKey && !event.metaKey && event.key !== 'Tab') torvelPage.closeMessage();
  }, { capture: true });
  window.addEventListener('keyup', (event) => {
    if (!box.hidden) event.stopImmediatePropagation();
  }, { capture: true });
  box.addEventListener('click', () => torvelPage.closeMessage());
}

// The game stands still while the page has no focus (as on the desktop); the page says why and
// takes it back with a click. An embedded page starts so.
function listenForFocus() {
  const paused = document.getElementById('paused');
  const update = () => {
    paused.hidden = torvelPage.headless || document.hasFocus() || !torvelPage.module;
  };
  window.addEventListener('focus', update);
  window.addEventListener('blur', update);
  document.addEventListener('visibilitychange', update);
  paused.addEventListener('click', () => {
    window.focus();
    document.getElementById('canvas').focus();
    torvelAudio.resume();
    update();
  });
  setInterval(update, 500);
}

function showTouchControls(shown) {
  const touch = document.getElementById('touch');
  if (touch.hidden === !shown) return;
  touch.hidden = !shown;
  document.body.classList.toggle('touch', shown);
  torvelPage.fitCanvas();
}

// The on-screen pad: each button holds its key while touched, as a key of the keyboard, and at
// least a tenth of a second, so that the game sees a quick tap.
function listenForTouch() {
  const press = (key, type) => window.dispatchEvent(new KeyboardEvent(type, { key, code: key, bubbles: true }));
  for (const button of document.querySelectorAll('#touch button')) {
    const key = button.dataset.key;
    let held = false;
    let since = 0;
    const release = () => {
      if (!held) return;
      held = false;
      setTimeout(() => press(key, 'keyup'), Math.max(0, since + 100 - performance.now()));
    };
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      button.setPointerCapture(event.pointerId);
      torvelAudio.resume();
      if (!document.getElementById('message').hidden) {
        torvelPage.closeMessage();
        return;
      }
      held = true;
      since = performance.now();
      press(key, 'keydown');
    });
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) button.addEventListener(type, release);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }
  window.addEventListener('pointerdown', (event) => {
    torvelAudio.resume();
    if (event.pointerType === 'touch') showTouchControls(true);
  }, { capture: true });
  window.addEventListener('gamepadconnected', () => showTouchControls(false));
  const touchScreen = navigator.maxTouchPoints > 0 || (window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
  if (touchScreen) showTouchControls(true);
}

// The program ends a test run by unwinding with an ExitStatus; that is no error of the page.
window.addEventListener('error', (event) => {
  if (event.error && event.error.name === 'ExitStatus') {
    event.preventDefault();
    return;
  }
  // A file of the player that did not download fails in Emscripten's loader, before the program.
  if (!torvelPage.module) showStartFailure(event.message);
});

listenForMessageBox();

window.addEventListener('load', () => {
  listenForUserGames();
  listenForSaves();
  listenForFocus();
  listenForTouch();
  refreshSaveList();
  window.addEventListener('resize', () => torvelPage.fitCanvas());
  if (window.ResizeObserver) new ResizeObserver(() => torvelPage.fitCanvas()).observe(document.getElementById('screen'));
  torvelPage.fitCanvas();
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
  if ('serviceWorker' in navigator && location.protocol !== 'file:' && !new URLSearchParams(location.search).has('input')) {
    navigator.serviceWorker.register('service-worker.js').catch((error) => console.warn('No offline copy: ' + error));
  }
  if (typeof TorvelPlayer !== 'function') {
    showStartFailure(new Error('NetworkError: the player\'s program (torvel-rt.js) could not be downloaded'));
    return;
  }
  startPlayer().catch(showStartFailure);
});
