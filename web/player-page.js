'use strict';
// The player's page: starts the program with the game and options the address names, keeps the
// user's saves and settings in the browser's storage (IndexedDB), plays the program's sound and
// MIDI, and shows its messages. The program calls into torvelPage, torvelAudio and torvelMidi.
//
// The demo starts at once; a game folder or zip from the user's disk (the page's buttons, or
// dropped on the page) replaces it (openUserGame). Address parameters:
//   arg=...        extra command-line arguments for the program, one per parameter
//   input=URL      an input script (with `expect` lines) fetched and given as --input; with it,
//                  or with arg=--headless, the run is a test run: a virtual clock, no sound
//                  device, every frame drawn on the canvas (docs/web.md)

// Folders of the page's file system that live in the browser's storage.
const kStoredFolders = ['/home/web_user/.local/share/torvel', '/home/web_user/.config/torvel'];

const torvelPage = {
  module: null,
  exitStatus: null, // the program's exit status once it ended
  output: [], // lines the program printed, standard output and error alike
  storing: 0, // writes to the browser's storage not yet finished
  storeFailures: 0,
  quitRequested: false, // the program leaves its game at its next frame (another game was opened)
  userGame: null, // { name, files: [[relative path, Uint8Array]] } opened from the user's disk
  gameLocation: null, // where the running game lies in the program's file system
  picturesShown: 0,

  showPicture(rgba, width, height) {
    const canvas = document.getElementById('canvas');
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    // A view of the program's memory, not a copy: the picture is drawn before the program runs on.
    const pixels = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, width * height * 4);
    const picture = new ImageData(pixels, width, height);
    canvas.getContext('2d').putImageData(picture, 0, 0);
    this.picturesShown++;
  },

  // Copies the stored folders to IndexedDB (after each save and settings change).
  storeUserFiles() {
    this.storing++;
    this.module.FS.syncfs(false, (error) => {
      this.storing--;
      if (error) {
        this.storeFailures++;
        console.error('The save could not be kept in the browser\'s storage:', error);
      }
    });
  },

  showMessage(title, text) {
    const box = document.getElementById('message');
    box.querySelector('h2').textContent = title;
    box.querySelector('pre').textContent = text;
    box.hidden = false;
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
      // Browsers start sound only after the user's first key or click on the page.
      const resume = () => this.context && this.context.resume();
      for (const type of ['keydown', 'pointerdown']) window.addEventListener(type, resume, { capture: true });
      resume();
      return true;
    } catch (error) {
      console.warn('No sound: ' + error);
      this.context = null;
      return false;
    }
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

  async open(soundFont, rate) {
    try {
      await JSSynth.waitForReady();
      this.synth = new JSSynth.Synthesizer();
      this.synth.init(rate, { initialGain: 0.5, midiChannelCount: 16 });
      await this.synth.loadSFont(soundFont.slice().buffer);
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

// Makes every folder and file under `path` read-only: saves of a game go to the user's folder.
function makeReadOnly(FS, path) {
  const node = FS.stat(path);
  if (FS.isDir(node.mode)) {
    for (const name of FS.readdir(path)) {
      if (name !== '.' && name !== '..') makeReadOnly(FS, path + '/' + name);
    }
    FS.chmod(path, 0o555);
  } else {
    FS.chmod(path, 0o444);
  }
}

// Mounts the stored folders and reads them back from IndexedDB.
function mountStorage(module) {
  const FS = module.FS;
  for (const folder of kStoredFolders) {
    FS.mkdirTree(folder);
    FS.mount(module.IDBFS, {}, folder);
  }
  module.addRunDependency('storage');
  FS.syncfs(true, (error) => {
    if (error) console.error('The saves in the browser\'s storage could not be read:', error);
    module.removeRunDependency('storage');
  });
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
// stored folder, under the game's name): a folder's files under /games/NAME, a zip as /games/NAME.zip.
function placeUserGame(FS, game) {
  FS.mkdirTree('/games');
  for (const [relative, bytes] of game.files) {
    const file = '/games/' + relative;
    FS.mkdirTree(file.slice(0, file.lastIndexOf('/')));
    FS.writeFile(file, bytes);
  }
  makeReadOnly(FS, '/games');
  return '/games/' + game.name;
}

async function startPlayer(game) {
  const params = new URLSearchParams(location.search);
  const { args, input } = await programArguments(params);
  const headless = args.includes('--headless') || input !== null;
  const config = {
    canvas: document.getElementById('canvas'),
    print: (line) => torvelPage.print(line),
    printErr: (line) => torvelPage.print(line),
    onExit: (status) => {
      torvelPage.exitStatus = status;
      if (torvelPage.userGame) startUserGame();
      else if (!headless && status === 0) torvelPage.showMessage('The game has ended', 'Reload the page to play again.');
    },
    preRun: [() => mountStorage(config)],
  };
  torvelPage.exitStatus = null;
  torvelPage.quitRequested = false;
  const module = await TorvelPlayer(config);
  torvelPage.module = module;
  makeReadOnly(module.FS, '/demo');
  if (input) {
    module.FS.mkdirTree('/test');
    module.FS.writeFile('/test/input.txt', input);
  }
  const location_ = game ? placeUserGame(module.FS, game) : '/demo';
  torvelPage.gameLocation = location_;
  const all = ['--game', location_, ...args];
  if (headless && !args.includes('--headless')) all.push('--headless');
  document.body.dataset.state = 'running';
  module.callMain(all);
}

function startUserGame() {
  const game = torvelPage.userGame;
  torvelPage.userGame = null;
  startPlayer(game).catch(showStartFailure);
}

// Plays a game from the user's disk: the running game ends at its next frame, then this one
// starts in a new program.
function openUserGame(game) {
  if (!game || game.files.length === 0) return;
  document.getElementById('message').hidden = true;
  torvelPage.userGame = game;
  if (torvelPage.exitStatus !== null) startUserGame();
  else torvelPage.quitRequested = true;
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
  torvelPage.showMessage('The player could not start', String(error && error.stack ? error.stack : error));
}

function listenForUserGames() {
  for (const id of ['open-folder', 'open-zip']) {
    const input = document.getElementById(id);
    if (!input) continue;
    input.addEventListener('change', async () => openUserGame(await gameFromFileList(input.files)));
  }
  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', async (event) => {
    event.preventDefault();
    openUserGame(await gameFromDrop(event.dataTransfer));
  });
}

// The program ends by unwinding with an ExitStatus; that is no error of the page.
window.addEventListener('error', (event) => {
  if (event.error && event.error.name === 'ExitStatus') event.preventDefault();
});

window.addEventListener('load', () => {
  listenForUserGames();
  startPlayer(null).catch(showStartFailure);
});
