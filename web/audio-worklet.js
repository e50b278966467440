'use strict';
// Plays the player's mix: interleaved stereo chunks posted by the page, in order, silence when
// none is waiting. More than half a second waiting means the page got ahead (a tab that was in
// the background): the oldest chunks are dropped so the sound stays in step with the game.
// The frames played as silence for want of a chunk, once the sound started, are counted: the
// page asks for the count with the message "starved?".
class TorvelMix extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = [];
    this.offset = 0; // samples of chunks[0] already played
    this.waiting = 0; // frames waiting
    this.started = false;
    this.starved = 0;
    this.port.onmessage = (event) => {
      if (event.data === 'starved?') {
        this.port.postMessage(this.starved);
        return;
      }
      this.started = true;
      this.chunks.push(event.data);
      this.waiting += event.data.length / 2;
      while (this.waiting > sampleRate / 2 && this.chunks.length > 1) {
        const dropped = this.chunks.shift();
        this.waiting -= (dropped.length - this.offset) / 2;
        this.offset = 0;
      }
    };
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    for (let i = 0; i < left.length; ++i) {
      const chunk = this.chunks[0];
      if (!chunk) {
        left[i] = 0;
        right[i] = 0;
        if (this.started) this.starved++;
        continue;
      }
      left[i] = chunk[this.offset];
      right[i] = chunk[this.offset + 1];
      this.offset += 2;
      this.waiting -= 1;
      if (this.offset >= chunk.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    return true;
  }
}

registerProcessor('torvel-mix', TorvelMix);
