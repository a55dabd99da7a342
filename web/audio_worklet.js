// The audio thread's side of the game's sound: plays the mixed samples the page posts, in order,
// and says how much it played, how often it found nothing to play and how loud it was.
'use strict';

class MokurinFeed extends AudioWorkletProcessor {
  constructor() {
    super();
    this.chunks = []; // interleaved stereo Float32Arrays
    this.offset = 0; // sample frames of chunks[0] already played
    this.played = 0;
    this.starved = 0;
    this.peak = 0;
    this.quanta = 0;
    this.port.onmessage = (e) => this.chunks.push(e.data);
  }

  process(inputs, outputs) {
    const left = outputs[0][0];
    const right = outputs[0][1] || left;
    let i = 0;
    while (i < left.length && this.chunks.length) {
      const c = this.chunks[0];
      const n = Math.min(left.length - i, c.length / 2 - this.offset);
      for (let k = 0; k < n; ++k, ++i) {
        const l = c[2 * (this.offset + k)];
        const r = c[2 * (this.offset + k) + 1];
        left[i] = l;
        right[i] = r;
        this.peak = Math.max(this.peak, Math.abs(l), Math.abs(r));
      }
      this.offset += n;
      if (this.offset * 2 >= c.length) {
        this.chunks.shift();
        this.offset = 0;
      }
    }
    if (i < left.length) {
      left.fill(0, i);
      right.fill(0, i);
      if (this.played > 0) ++this.starved; // before the first samples there is nothing to miss
    }
    this.played += i;
    if (++this.quanta % 16 === 0)
      this.port.postMessage({ played: this.played, starved: this.starved, peak: this.peak });
    return true;
  }
}

registerProcessor('mokurin-feed', MokurinFeed);
