// SPDX-License-Identifier: GPL-3.0-or-later
// The Tavik remote station in the browser: log in, then one WebSocket carries the radio's state as JSON
// and its audio and scope rows as binary frames; every change the operator makes here goes back as a
// typed request, which only the client with control may make.
"use strict";

// ---- Pure parts: no page, no network (the browser tests call them through TavikPage) ----

const LOWEST_HZ = 100000;
const HIGHEST_HZ = 30000000;
const DIGIT_COUNT = 8;  // 10 MHz down to 1 Hz

// The frequency's digits, the 10 MHz digit first.
function digitsOf(hz) {
  const digits = [];
  for (let place = DIGIT_COUNT - 1; place >= 0; --place) {
    digits.push(Math.floor(hz / 10 ** place) % 10);
  }
  return digits;
}

// One step of the digit at `place` (0 the hertz), carrying as a dial does; held to the tuning range.
function stepDigit(hz, place, steps) {
  return Math.min(HIGHEST_HZ, Math.max(LOWEST_HZ, hz + steps * 10 ** place));
}

// The digit at `place` typed over; nothing when that leaves the tuning range.
function setDigit(hz, place, digit) {
  const unit = 10 ** place;
  const next = hz - (Math.floor(hz / unit) % 10) * unit + digit * unit;
  return next >= LOWEST_HZ && next <= HIGHEST_HZ ? next : null;
}

// A typed frequency: MHz below 100 ("14.074"), kHz below 100000 ("7074", "7074.5"), else Hz
// ("7,074,000"); nothing for other text or a frequency outside the tuning range.
function parseFrequency(text) {
  const cleaned = String(text).trim().replace(/[\s,_]/g, "");
  if (!/^\d+(\.\d*)?$|^\.\d+$/.test(cleaned)) {
    return null;
  }
  const value = Number(cleaned);
  const hz = Math.round(value < 100 ? value * 1e6 : value < 100000 ? value * 1e3 : value);
  return hz >= LOWEST_HZ && hz <= HIGHEST_HZ ? hz : null;
}

// "14.195.000": MHz, kHz and Hz in groups, as the radio's display shows them.
function formatFrequency(hz) {
  if (hz === null || hz === undefined) {
    return "–";
  }
  const text = String(hz).padStart(7, "0");
  return `${text.slice(0, -6)}.${text.slice(-6, -3)}.${text.slice(-3)}`;
}

const FRAME_HEADER = 12;  // u8 kind, u8 0, u16 count, f64 ms
const FRAME_AUDIO = 1;
const FRAME_ROW = 2;
const FRAME_MICROPHONE = 3;

// A binary frame's header and payload; nothing for a frame too short to hold its header or of a kind
// this page does not read.
function parseFrame(buffer) {
  if (!(buffer instanceof ArrayBuffer) || buffer.byteLength < FRAME_HEADER) {
    return null;
  }
  const view = new DataView(buffer);
  const kind = view.getUint8(0);
  if (kind !== FRAME_AUDIO && kind !== FRAME_ROW) {
    return null;
  }
  return {
    kind,
    count: view.getUint16(2, true),
    ms: view.getFloat64(4, true),
    payload: new Uint8Array(buffer, FRAME_HEADER),
  };
}

// A microphone frame: `samples` per channel at 48 kHz, taken at `ms` on this computer's clock.
function microphoneFrame(samples, ms, packet) {
  const frame = new Uint8Array(FRAME_HEADER + packet.byteLength);
  const view = new DataView(frame.buffer);
  view.setUint8(0, FRAME_MICROPHONE);
  view.setUint16(2, samples, true);
  view.setFloat64(4, ms, true);
  frame.set(new Uint8Array(packet), FRAME_HEADER);
  return frame.buffer;
}

// A scope row's levels from its zlib stream; nothing when it does not inflate to `bins` levels.
async function inflateRow(payload, bins) {
  try {
    const stream = new Blob([payload]).stream().pipeThrough(new DecompressionStream("deflate"));
    const levels = new Uint8Array(await new Response(stream).arrayBuffer());
    return levels.length === bins ? levels : null;
  } catch {
    return null;
  }
}

// A level 0..255 in dBFS, -120..0.
function levelDb(level) {
  return -120 + (level * 120) / 255;
}

// The program's perceptual colour scale: lightness rising evenly from black, the hue turning from
// violet through red and orange to pale yellow, the chroma cut back to what sRGB can show.
function perceptualColours() {
  const white = [0.95047, 1.0, 1.08883];
  const delta = 6 / 29;
  const labInverse = (t) => (t > delta ? t * t * t : 3 * delta * delta * (t - 4 / 29));
  const fromLab = (l, a, b) => {
    const fy = (l + 16) / 116;
    const x = white[0] * labInverse(fy + a / 500);
    const y = white[1] * labInverse(fy);
    const z = white[2] * labInverse(fy - b / 200);
    return [3.2404542 * x - 1.5371385 * y - 0.4985314 * z, -0.969266 * x + 1.8760108 * y + 0.041556 * z,
            0.0556434 * x - 0.2040259 * y + 1.0572252 * z];
  };
  const inGamut = (rgb) => rgb.every((c) => c >= -1e-9 && c <= 1 + 1e-9);
  const encoded = (c) => (c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055);
  const table = [];
  for (let step = 0; step < 256; ++step) {
    const t = step / 255;
    const lightness = 97 * t;
    const hue = ((300 + 150 * t) * Math.PI) / 180;
    let chroma = 80 * Math.sqrt(4 * t * (1 - t));
    let fitting = 0;
    for (let halving = 0; halving < 30; ++halving) {
      const trial = (fitting + chroma) / 2;
      if (inGamut(fromLab(lightness, trial * Math.cos(hue), trial * Math.sin(hue)))) {
        fitting = trial;
      } else {
        chroma = trial;
      }
    }
    const rgb = fromLab(lightness, fitting * Math.cos(hue), fitting * Math.sin(hue));
    table.push(rgb.map((c) => Math.round(255 * encoded(Math.min(1, Math.max(0, c))))));
  }
  return table;
}

// The levels the scope shows, as the Band Scope's Auto sets them: from a little under the noise floor
// (the row's 20th percentile) to 60 dB above it, or to the strongest level when that is higher; each
// end moves a quarter of the way to the new row's, so the picture does not flicker.
function autoLevels(levels, previous) {
  const sorted = Array.from(levels).sort((a, b) => a - b);
  const floor = sorted[Math.floor(sorted.length * 0.2)];
  const low = Math.max(0, floor - 8);
  const high = Math.min(255, Math.max(low + 128, sorted[sorted.length - 1]));
  if (!previous) {
    return { low, high };
  }
  return { low: previous.low + (low - previous.low) / 4, high: previous.high + (high - previous.high) / 4 };
}

// A level's share of the shown range, 0..1.
function shownShare(level, range) {
  return Math.min(1, Math.max(0, (level - range.low) / (range.high - range.low)));
}

// Frequency rises to the right on the scope in every mode: below the dial (sense -1) the audio axis
// runs from right to left.
function audioAtX(x, width, scope) {
  const share = Math.min(1, Math.max(0, x / width));
  return scope.sense < 0 ? scope.high - share * (scope.high - scope.low) : scope.low + share * (scope.high - scope.low);
}

function xOfAudio(audio, width, scope) {
  const share = (audio - scope.low) / (scope.high - scope.low);
  return (scope.sense < 0 ? 1 - share : share) * width;
}

// The dial frequency an audio frequency is heard from: the receive frequency is heard at the reference
// (the pitch in CW and FSK, 0 Hz otherwise).
function dialOfAudio(audio, scope) {
  return scope.receive === null || scope.receive === undefined
      ? null : scope.receive + scope.sense * (audio - (scope.reference || 0));
}

// This computer's clock against the server's, from pings: the offset of the answer with the shortest
// round trip of the last few, which is the one least skewed by the network.
class ServerClock {
  constructor() {
    this.samples = [];
  }
  pong(sentMs, serverMs, nowMs) {
    this.samples.push({ rtt: nowMs - sentMs, offset: serverMs - (sentMs + nowMs) / 2 });
    if (this.samples.length > 10) {
      this.samples.shift();
    }
  }
  best() {
    return this.samples.reduce((a, b) => (a === null || b.rtt < a.rtt ? b : a), null);
  }
  // The server's clock now, or nothing before the first answer.
  serverNow(nowMs) {
    const best = this.best();
    return best === null ? null : nowMs + best.offset;
  }
}

// ---- The page ----

const $ = (id) => document.getElementById(id);

class AudioPlayer {
  constructor() {
    this.context = null;
    this.decoder = null;
    this.nextTime = 0;
    this.muted = false;
    this.volume = 0.8;
    this.lastDelayMs = null;
  }

  // Made on the operator's first gesture, so the browser lets it play.
  start() {
    if (this.context === null) {
      this.context = new AudioContext({ sampleRate: 48000, latencyHint: "interactive" });
      this.gain = this.context.createGain();
      this.analyser = this.context.createAnalyser();
      this.analyser.fftSize = 4096;
      this.gain.connect(this.analyser);
      this.analyser.connect(this.context.destination);
      this.applyVolume();
    }
    if (this.context.state === "suspended") {
      this.context.resume();
    }
  }

  applyVolume() {
    if (this.gain) {
      this.gain.gain.value = this.muted ? 0 : this.volume;
    }
  }

  ensureDecoder() {
    if (typeof AudioDecoder === "undefined") {
      if (!this.toldNoDecoder) {
        this.toldNoDecoder = true;
        station.tell("This browser cannot play the station's audio here: it decodes audio only on a secure page " +
                     "(https://, or http://127.0.0.1 through an SSH tunnel).");
      }
      return false;
    }
    if (this.decoder === null || this.decoder.state === "closed") {
      this.decoder = new AudioDecoder({
        output: (data) => this.play(data),
        error: () => { this.decoder = null; },
      });
      this.decoder.configure({ codec: "opus", sampleRate: 48000, numberOfChannels: 1 });
    }
    return true;
  }

  // An audio frame: its capture time on the server's clock rides along as the chunk's timestamp.
  frame(frame) {
    if (this.context === null || !this.ensureDecoder()) {
      return;
    }
    this.decoder.decode(new EncodedAudioChunk({ type: "key", timestamp: Math.round(frame.ms * 1000), data: frame.payload }));
  }

  play(data) {
    const samples = new Float32Array(data.numberOfFrames);
    data.copyTo(samples, { planeIndex: 0, format: "f32-planar" });
    const capturedMs = data.timestamp / 1000;
    const rate = data.sampleRate;
    data.close();
    const buffer = this.context.createBuffer(1, samples.length, rate);
    buffer.copyToChannel(samples, 0);
    const now = this.context.currentTime;
    // A small buffer: start 60 ms ahead after a gap. Past 150 ms ahead a packet is left out, so the
    // backlog a burst of packets leaves shrinks back rather than delaying every word after it.
    const ahead = this.nextTime - now;
    if (ahead < 0) {
      this.nextTime = now + 0.06;
    } else if (ahead > 0.15) {
      return;
    }
    const source = this.context.createBufferSource();
    source.buffer = buffer;
    source.connect(this.gain);
    source.start(this.nextTime);
    const heardAtMs = performance.timeOrigin + performance.now() +
      (this.nextTime - now + (this.context.outputLatency || this.context.baseLatency || 0)) * 1000;
    this.nextTime += buffer.duration;
    this.heard(capturedMs, heardAtMs);
  }

  heard(capturedMs, heardAtMs) {
    const server = station.clock.serverNow(heardAtMs);
    if (server !== null) {
      this.lastDelayMs = server - capturedMs;
    }
  }
}

// The microphone while PTT is held: 20 ms Opus packets from 48 kHz mono.
class Microphone {
  constructor() {
    this.stream = null;
    this.encoder = null;
    this.pending = [];
    this.pendingLength = 0;
  }

  async open() {
    if (typeof AudioEncoder === "undefined") {
      throw new Error("this browser cannot encode audio (no WebCodecs)");
    }
    this.stream = await navigator.mediaDevices.getUserMedia({ audio: { channelCount: 1, echoCancellation: true } });
    this.context = new AudioContext({ sampleRate: 48000 });
    const source = this.context.createMediaStreamSource(this.stream);
    this.processor = this.context.createScriptProcessor(1024, 1, 1);
    this.processor.onaudioprocess = (event) => this.samples(event.inputBuffer.getChannelData(0));
    source.connect(this.processor);
    this.processor.connect(this.context.destination);
    this.encoder = new AudioEncoder({
      output: (chunk) => this.packet(chunk),
      error: (error) => station.tell(`Microphone: ${error.message}`),
    });
    this.encoder.configure({ codec: "opus", sampleRate: 48000, numberOfChannels: 1, bitrate: 32000, opus: { frameDuration: 20000 } });
  }

  close() {
    if (this.stream) {
      this.stream.getTracks().forEach((track) => track.stop());
      this.processor.disconnect();
      this.context.close();
      if (this.encoder.state !== "closed") {
        this.encoder.close();
      }
    }
    this.stream = null;
  }

  samples(input) {
    if (!station.pttHeld || this.encoder === null || this.encoder.state !== "configured") {
      this.pending = [];
      this.pendingLength = 0;
      return;
    }
    this.pending.push(new Float32Array(input));
    this.pendingLength += input.length;
    while (this.pendingLength >= 960) {
      const block = new Float32Array(960);
      let filled = 0;
      while (filled < 960) {
        const head = this.pending[0];
        const take = Math.min(head.length, 960 - filled);
        block.set(head.subarray(0, take), filled);
        filled += take;
        if (take === head.length) {
          this.pending.shift();
        } else {
          this.pending[0] = head.subarray(take);
        }
      }
      this.pendingLength -= 960;
      const ms = performance.timeOrigin + performance.now();
      this.encoder.encode(new AudioData({ format: "f32-planar", sampleRate: 48000, numberOfFrames: 960,
                                          numberOfChannels: 1, timestamp: Math.round(ms * 1000), data: block }));
    }
  }

  packet(chunk) {
    if (!station.pttHeld) {
      return;
    }
    const data = new Uint8Array(chunk.byteLength);
    chunk.copyTo(data);
    const samples = Math.round(((chunk.duration || 20000) * 48000) / 1e6);
    station.sendBinary(microphoneFrame(samples, chunk.timestamp / 1000, data.buffer));
  }
}

class Scope {
  constructor() {
    this.spectrum = $("spectrum");
    this.waterfall = $("waterfall");
    this.colours = perceptualColours();
    this.info = null;
    this.levels = null;
    this.rows = 0;
    this.spectrum.addEventListener("click", (event) => this.click(event));
    this.waterfall.addEventListener("click", (event) => this.click(event));
    this.spectrum.addEventListener("mousemove", (event) => this.readout(event));
    this.waterfall.addEventListener("mousemove", (event) => this.readout(event));
  }

  setInfo(info) {
    this.info = info;
    this.drawAxis();
    this.drawSpectrum();
  }

  async row(frame) {
    const levels = await inflateRow(frame.payload, frame.count);
    if (levels === null) {
      return;
    }
    this.levels = levels;
    this.range = autoLevels(levels, this.range);
    this.drawRow(levels);
    this.drawSpectrum();
    this.rows += 1;
    this.waterfall.dataset.rows = String(this.rows);
  }

  // Levels in screen order: frequency rising to the right.
  ordered(levels) {
    return this.info && this.info.sense < 0 ? Array.from(levels).reverse() : levels;
  }

  drawRow(levels) {
    const canvas = this.waterfall;
    if (canvas.width !== levels.length) {
      canvas.width = levels.length;
    }
    const context = canvas.getContext("2d");
    context.drawImage(canvas, 0, 1);
    const row = context.createImageData(levels.length, 1);
    const ordered = this.ordered(levels);
    for (let i = 0; i < levels.length; ++i) {
      const [r, g, b] = this.colours[Math.round(255 * shownShare(ordered[i], this.range))];
      row.data.set([r, g, b, 255], i * 4);
    }
    context.putImageData(row, 0, 0);
  }

  drawSpectrum() {
    const canvas = this.spectrum;
    const width = canvas.clientWidth || canvas.width;
    const height = canvas.clientHeight || canvas.height;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const context = canvas.getContext("2d");
    context.fillStyle = "#0b1020";
    context.fillRect(0, 0, width, height);
    const info = this.info;
    if (info && info.passband) {
      const [a, b] = info.passband.map(
          (dial) => xOfAudio((dial - info.receive) * info.sense + (info.reference || 0), width, info));
      context.fillStyle = "rgba(80, 140, 255, 0.22)";
      context.fillRect(Math.min(a, b), 0, Math.abs(b - a), height);
    }
    if (info && info.pitch) {
      context.strokeStyle = "#e0c040";
      context.setLineDash([4, 4]);
      const x = xOfAudio(info.pitch, width, info);
      context.beginPath();
      context.moveTo(x, 0);
      context.lineTo(x, height);
      context.stroke();
      context.setLineDash([]);
    }
    if (this.levels) {
      const ordered = this.ordered(this.levels);
      context.strokeStyle = "#7fe0ff";
      context.beginPath();
      for (let x = 0; x < width; ++x) {
        const first = Math.floor((x * ordered.length) / width);
        const last = Math.max(first + 1, Math.floor(((x + 1) * ordered.length) / width));
        let strongest = 0;
        for (let i = first; i < last; ++i) {
          strongest = Math.max(strongest, ordered[i]);
        }
        const y = height - shownShare(strongest, this.range) * height;
        if (x === 0) {
          context.moveTo(x, y);
        } else {
          context.lineTo(x, y);
        }
      }
      context.stroke();
    }
  }

  drawAxis() {
    const axis = $("scope-axis");
    axis.replaceChildren();
    const info = this.info;
    if (!info || info.receive === null) {
      return;
    }
    for (let i = 0; i <= 4; ++i) {
      const dial = dialOfAudio(audioAtX(i / 4, 1, info), info);
      const tick = document.createElement("span");
      tick.textContent = (dial / 1000).toFixed(1);
      axis.append(tick);
    }
  }

  readout(event) {
    if (!this.info) {
      return;
    }
    const rect = event.target.getBoundingClientRect();
    const audio = audioAtX(event.clientX - rect.left, rect.width, this.info);
    const dial = dialOfAudio(audio, this.info);
    $("scope-readout").textContent = dial === null ? `${Math.round(audio)} Hz` : `${(dial / 1000).toFixed(3)} kHz`;
  }

  click(event) {
    if (!this.info) {
      return;
    }
    const rect = event.target.getBoundingClientRect();
    station.send({ t: "scopeClick", audio: Math.round(audioAtX(event.clientX - rect.left, rect.width, this.info)) });
  }
}

class Station {
  constructor() {
    this.clock = new ServerClock();
    this.socket = null;
    this.me = null;
    this.mayTransmit = false;
    this.state = null;
    this.clients = null;
    this.pttHeld = false;
    this.pending = {};  // VFO: a frequency asked for and not yet reported
    this.player = new AudioPlayer();
    this.microphone = new Microphone();
    this.scope = null;
    this.pingTimer = null;
  }

  // ---- the session ----

  async boot() {
    this.buildPage();
    try {
      const answer = await fetch("/session", { credentials: "same-origin" });
      if (answer.status === 204) {
        this.connect();
        return;
      }
    } catch {
      // No server answered: the login form says so when it is used.
    }
    this.showLogin();
  }

  showLogin(error = "") {
    $("station").hidden = true;
    $("logout").hidden = true;
    $("login").hidden = false;
    $("login-error").textContent = error;
    $("name").value = localStorage.getItem("tavik-name") || "";
    $("passphrase").focus();
  }

  async login(event) {
    event.preventDefault();
    this.player.start();
    const name = $("name").value.trim();
    localStorage.setItem("tavik-name", name);
    $("login-button").disabled = true;
    try {
      const answer = await fetch("/login", {
        method: "POST",
        credentials: "same-origin",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ passphrase: $("passphrase").value, name }),
      });
      if (answer.status === 204) {
        $("passphrase").value = "";
        this.connect();
      } else {
        // The station's own words, else plain ones of the page's.
        const wait = answer.headers.get("Retry-After");
        let why = answer.status === 429 ? `Too many failed logins: try again in ${wait || 60} s`
                                        : "The passphrase was not accepted.";
        try {
          why = (await answer.json()).error || why;
        } catch {
          // An answer without a reason: the plain one above.
        }
        $("login-error").textContent = why;
      }
    } catch {
      $("login-error").textContent = "The station did not answer.";
    } finally {
      $("login-button").disabled = false;
    }
  }

  async logout() {
    this.releasePtt();
    if (this.socket) {
      this.socket.onclose = null;
      this.socket.close();
      this.socket = null;
    }
    await fetch("/logout", { method: "POST", credentials: "same-origin" }).catch(() => {});
    this.setLink(false, "Logged out");
    this.showLogin();
  }

  connect() {
    $("login").hidden = true;
    $("station").hidden = false;
    $("logout").hidden = false;
    this.setLink(false, "Connecting…");
    const socket = new WebSocket(`${location.protocol === "https:" ? "wss" : "ws"}://${location.host}/ws`);
    socket.binaryType = "arraybuffer";
    socket.onmessage = (event) => this.received(event.data);
    socket.onclose = (event) => {
      if (event.reason) {
        this.tell(event.reason);
      }
      this.closed();
    };
    this.socket = socket;
    this.restartPings(1000);
  }

  // The socket is gone: nothing is held any more; back in again while the session lasts.
  async closed() {
    this.socket = null;
    this.pttHeld = false;
    this.showPtt();
    this.setLink(false, "Connection lost");
    clearInterval(this.pingTimer);
    let answer = null;
    try {
      answer = await fetch("/session", { credentials: "same-origin" });
    } catch {
      // The station is away: try again shortly.
    }
    if (answer && answer.status === 401) {
      this.showLogin("The session has ended: log in again.");
      return;
    }
    setTimeout(() => { if (this.socket === null && $("login").hidden) this.connect(); }, 2000);
  }

  send(message) {
    if (this.socket && this.socket.readyState === WebSocket.OPEN) {
      this.socket.send(JSON.stringify(message));
    }
  }

  sendBinary(frame) {
    if (this.socket && this.socket.readyState === WebSocket.OPEN) {
      this.socket.send(frame);
    }
  }

  restartPings(interval) {
    clearInterval(this.pingTimer);
    this.pingTimer = setInterval(() => this.ping(), interval);
  }

  ping() {
    this.send({ t: "ping", c: performance.timeOrigin + performance.now() });
  }

  received(data) {
    if (data instanceof ArrayBuffer) {
      const frame = parseFrame(data);
      if (frame && frame.kind === FRAME_AUDIO) {
        this.player.frame(frame);
      } else if (frame && frame.kind === FRAME_ROW) {
        this.scope.row(frame);
      }
      return;
    }
    let message;
    try {
      message = JSON.parse(data);
    } catch {
      return;
    }
    const handlers = {
      hello: () => this.hello(message),
      state: () => this.showState(message),
      meter: () => this.showMeter(message.s),
      memories: () => this.showMemories(message.channels),
      clients: () => this.showClients(message),
      scope: () => this.scope.setInfo(message),
      notice: () => this.tell(message.text),
      pong: () => this.pong(message),
    };
    (handlers[message.t] || (() => {}))();
  }

  hello(message) {
    this.me = message.you;
    this.mayTransmit = Boolean(message.mayTransmit);
    this.send({ t: "media", audio: true, scope: true });
    this.ping();
    this.showPtt();
  }

  pong(message) {
    this.clock.pong(message.c, message.s, performance.timeOrigin + performance.now());
    const delay = this.player.lastDelayMs;
    $("delay").textContent = delay === null ? "Delay: –" : `Delay: ${Math.max(0, Math.round(delay))} ms`;
  }

  tell(text) {
    const notice = $("notice");
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(this.noticeTimer);
    this.noticeTimer = setTimeout(() => { notice.hidden = true; }, 8000);
  }

  hasControl() {
    return this.clients !== null && this.me !== null && this.clients.control === this.me;
  }

  // ---- what the radio says ----

  setLink(linked, words) {
    const badge = $("link");
    badge.textContent = words;
    badge.classList.toggle("on", linked);
    badge.classList.toggle("off", !linked);
  }

  showState(state) {
    this.state = state;
    this.setLink(state.linked, state.link);
    for (const vfo of ["A", "B"]) {
      const reported = state[`vfo${vfo}`];
      if (this.pending[vfo] && this.pending[vfo].hz === reported) {
        this.letGoOf(vfo);
      }
      const row = $(`vfo-${vfo}`);
      this.showDigits(row, this.pending[vfo] ? this.pending[vfo].hz : reported);
      const roles = [state.rx === vfo ? "RX" : "", state.tx === vfo ? "TX" : ""].filter(Boolean);
      row.querySelector(".roles").textContent = roles.join(" ");
      row.classList.toggle("receiving", state.rx === vfo);
    }
    $("memory-line").hidden = state.rx !== "M" && state.tx !== "M";
    $("channel").textContent = state.channel;
    $("memory-frequency").textContent = `${formatFrequency(state.frequency)} Hz`;
    this.showModes(state);
    document.querySelectorAll("button.rx").forEach((b) => b.classList.toggle("chosen", b.dataset.source === state.rx));
    document.querySelectorAll("button.tx").forEach((b) => b.classList.toggle("chosen", b.dataset.source === state.tx));
    $("split").hidden = !state.split;
    this.showPressed($("rit"), state.rit);
    this.showPressed($("xit"), state.xit);
    if (document.activeElement !== $("offset")) {
      $("offset").value = state.offset;
    }
    this.showFilters(state);
    $("transmit-line").textContent = state.transmitting ? "Transmitting" : "";
    $("transmit-line").classList.toggle("transmitting", state.transmitting);
    this.enableControls();
  }

  showPressed(button, on) {
    button.setAttribute("aria-pressed", String(Boolean(on)));
    button.classList.toggle("chosen", Boolean(on));
  }

  showModes(state) {
    const box = $("modes");
    const names = state.modes || [];
    if (box.dataset.names !== names.join(",")) {
      box.replaceChildren(...names.map((name) => {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = name;
        button.dataset.mode = name;
        button.addEventListener("click", () => this.send({ t: "mode", mode: name }));
        return button;
      }));
      box.dataset.names = names.join(",");
    }
    box.querySelectorAll("button").forEach((b) => b.classList.toggle("chosen", b.dataset.mode === state.mode));
  }

  showFilters(state) {
    const choices = state.filterChoices || {};
    for (const key of ["f883", "f455"]) {
      const select = $(key);
      const list = choices[key] || [];
      const signature = JSON.stringify(list);
      if (select.dataset.signature !== signature) {
        select.replaceChildren(...list.map(([code, words]) => new Option(words, String(code))));
        select.dataset.signature = signature;
      }
      if (state.filters) {
        select.value = String(state.filters[key]);
      }
    }
    if (state.filters) {
      $("api").checked = state.filters.api;
      $("slope-low").value = state.filters.slopeLow;
      $("slope-high").value = state.filters.slopeHigh;
      $("slope-low-value").textContent = state.filters.slopeLow;
      $("slope-high-value").textContent = state.filters.slopeHigh;
    }
  }

  showMeter(level) {
    const lamps = $("smeter").querySelectorAll(".lamp");
    lamps.forEach((lamp, index) => lamp.classList.toggle("lit", index < level));
    $("smeter").dataset.level = String(level);
  }

  showMemories(channels) {
    const body = $("memory-table").querySelector("tbody");
    body.replaceChildren(...channels.map((channel) => {
      const row = document.createElement("tr");
      const cells = [String(channel.n).padStart(2, "0"), formatFrequency(channel.frequency), channel.mode || "", channel.comment || ""];
      for (const text of cells) {
        const cell = document.createElement("td");
        cell.textContent = text;
        row.append(cell);
      }
      const recall = document.createElement("button");
      recall.type = "button";
      recall.textContent = "Recall";
      recall.addEventListener("click", () => this.send({ t: "recall", channel: channel.n }));
      const last = document.createElement("td");
      last.append(recall);
      row.append(last);
      return row;
    }));
    this.enableControls();
  }

  showClients(message) {
    this.clients = message;
    if (typeof message.mayTransmit === "boolean") {
      this.mayTransmit = message.mayTransmit;
    }
    const list = $("client-list");
    list.replaceChildren(...message.clients.map((client) => {
      const item = document.createElement("li");
      const roles = [client.control ? "control" : "", client.ptt ? "PTT" : ""].filter(Boolean);
      item.textContent = `${client.name || "(no name)"}${client.id === this.me ? " (you)" : ""} from ${client.from}` +
        (roles.length ? ` — ${roles.join(", ")}` : "");
      return item;
    }));
    const nameOf = (id) => {
      const client = message.clients.find((c) => c.id === id);
      return client ? client.name || "(no name)" : "someone";
    };
    let line;
    if (message.control === null || message.control === undefined) {
      line = "Nobody has control";
    } else if (message.control === this.me) {
      line = "You have control";
    } else {
      line = `${nameOf(message.control)} has control: you are watching`;
    }
    if (message.ptt !== null && message.ptt !== undefined) {
      line += message.ptt === this.me ? " · you hold PTT" : ` · ${nameOf(message.ptt)} holds PTT`;
    }
    $("control-line").textContent = line;
    $("take-control").hidden = message.control !== null && message.control !== undefined;
    this.enableControls();
    this.showPtt();
  }

  enableControls() {
    const may = this.hasControl() && this.state !== null && this.state.linked;
    document.querySelectorAll("#station button, #station input, #station select").forEach((control) => {
      if (control.closest("#audio") && control.id !== "ptt") {
        return;  // listening is everyone's
      }
      if (control.id === "list-memories" || control.id === "ptt") {
        return;
      }
      control.disabled = !may;
    });
    document.querySelectorAll(".digit").forEach((digit) => digit.classList.toggle("disabled", !may || !this.tunable(digit)));
  }

  tunable(digit) {
    const vfo = digit.closest(".vfo").dataset.vfo;
    return this.state !== null && this.state[`vfo${vfo}`] !== null;
  }

  // ---- the frequency's digits ----

  buildPage() {
    for (const row of document.querySelectorAll(".vfo")) {
      const box = row.querySelector(".digits");
      for (let place = DIGIT_COUNT - 1; place >= 0; --place) {
        const digit = document.createElement("span");
        digit.className = "digit";
        digit.tabIndex = 0;
        digit.dataset.place = String(place);
        digit.setAttribute("aria-label", `digit ${10 ** place} Hz`);
        digit.addEventListener("wheel", (event) => this.wheel(event, digit), { passive: false });
        digit.addEventListener("keydown", (event) => this.digitKey(event, digit));
        box.append(digit);
        if (place === 6 || place === 3) {
          const dot = document.createElement("span");
          dot.className = "dot";
          dot.textContent = ".";
          box.append(dot);
        }
      }
    }
    const lamps = $("smeter").querySelector(".lamps");
    for (let index = 0; index < 30; ++index) {
      const lamp = document.createElement("span");
      lamp.className = index < 15 ? "lamp" : "lamp over";
      lamps.append(lamp);
    }
    this.scope = new Scope();
    this.wireControls();
  }

  showDigits(row, hz) {
    const digits = row.querySelectorAll(".digit");
    const values = hz === null || hz === undefined ? null : digitsOf(hz);
    let leading = true;
    digits.forEach((digit, index) => {
      if (values === null) {
        digit.textContent = "–";
        return;
      }
      leading = leading && values[index] === 0 && index < DIGIT_COUNT - 1;
      digit.textContent = String(values[index]);
      digit.classList.toggle("leading", leading);
    });
    row.dataset.frequency = hz === null || hz === undefined ? "" : String(hz);
  }

  currentOf(vfo) {
    if (this.pending[vfo]) {
      return this.pending[vfo].hz;
    }
    return this.state ? this.state[`vfo${vfo}`] : null;
  }

  tune(vfo, hz) {
    if (!this.hasControl() || hz === null) {
      return;
    }
    // Shown at once, until the station reports it; after 2 s what the station last said shows whatever it
    // was, since the station sends no state that did not change.
    this.letGoOf(vfo);
    this.pending[vfo] = {
      hz,
      timer: setTimeout(() => {
        this.letGoOf(vfo);
        if (this.state) {
          this.showState(this.state);
        }
      }, 2000),
    };
    this.showDigits($(`vfo-${vfo}`), hz);
    this.send({ t: "tune", vfo, frequency: hz });
  }

  letGoOf(vfo) {
    if (this.pending[vfo]) {
      clearTimeout(this.pending[vfo].timer);
      delete this.pending[vfo];
    }
  }

  step(digit, steps) {
    const vfo = digit.closest(".vfo").dataset.vfo;
    const now = this.currentOf(vfo);
    if (now !== null && now !== undefined) {
      this.tune(vfo, stepDigit(now, Number(digit.dataset.place), steps));
    }
  }

  // A notch of a mouse wheel is one step; a touchpad's small deltas add up to one.
  wheel(event, digit) {
    event.preventDefault();
    const delta = event.deltaMode === WheelEvent.DOM_DELTA_PIXEL ? event.deltaY : event.deltaY * 50;
    if (Math.abs(delta) >= 50) {
      this.wheelRest = 0;
      this.step(digit, delta < 0 ? 1 : -1);
      return;
    }
    this.wheelRest = (this.wheelRest || 0) + delta;
    if (Math.abs(this.wheelRest) >= 50) {
      this.step(digit, this.wheelRest < 0 ? 1 : -1);
      this.wheelRest = 0;
    }
  }

  digitKey(event, digit) {
    const neighbours = Array.from(digit.parentElement.querySelectorAll(".digit"));
    const index = neighbours.indexOf(digit);
    const move = (by) => {
      const next = neighbours[index + by];
      if (next) {
        next.focus();
      }
    };
    if (event.key === "ArrowUp") {
      this.step(digit, 1);
    } else if (event.key === "ArrowDown") {
      this.step(digit, -1);
    } else if (event.key === "ArrowLeft") {
      move(-1);
    } else if (event.key === "ArrowRight") {
      move(1);
    } else if (/^[0-9]$/.test(event.key)) {
      const vfo = digit.closest(".vfo").dataset.vfo;
      const now = this.currentOf(vfo);
      const next = now === null ? null : setDigit(now, Number(digit.dataset.place), Number(event.key));
      if (next === null) {
        this.tell("That frequency is outside 100 kHz to 30 MHz.");
      } else {
        this.tune(vfo, next);
      }
      move(1);
    } else {
      return;
    }
    event.preventDefault();
  }

  // ---- the controls ----

  wireControls() {
    $("login").addEventListener("submit", (event) => this.login(event));
    $("logout").addEventListener("click", () => this.logout());
    $("take-control").addEventListener("click", () => this.send({ t: "control" }));
    $("type-frequency").addEventListener("submit", (event) => {
      event.preventDefault();
      const hz = parseFrequency($("typed").value);
      const vfo = this.state && this.state.rx === "B" ? "B" : "A";
      if (hz === null) {
        this.tell("Type a frequency from 100 kHz to 30 MHz: 14.074 (MHz), 7074 (kHz) or 7074000 (Hz).");
        return;
      }
      this.tune(vfo, hz);
      $("typed").value = "";
    });
    document.querySelectorAll("button.rx").forEach((b) => b.addEventListener("click", () => this.send({ t: "rx", source: b.dataset.source })));
    document.querySelectorAll("button.tx").forEach((b) => b.addEventListener("click", () => this.send({ t: "tx", source: b.dataset.source })));
    $("rit").addEventListener("click", () => this.send({ t: "rit", on: !(this.state && this.state.rit) }));
    $("xit").addEventListener("click", () => this.send({ t: "xit", on: !(this.state && this.state.xit) }));
    $("offset").addEventListener("change", () => {
      const hz = Math.round(Number($("offset").value) / 10) * 10;
      if (Number.isFinite(hz)) {
        this.send({ t: "offset", hz: Math.max(-2540, Math.min(2540, hz)) });
      }
    });
    $("clear-offset").addEventListener("click", () => this.send({ t: "offset", hz: 0 }));
    for (const id of ["f883", "f455", "api", "slope-low", "slope-high"]) {
      $(id).addEventListener("change", () => this.sendFilters());
    }
    $("slope-low").addEventListener("input", () => { $("slope-low-value").textContent = $("slope-low").value; });
    $("slope-high").addEventListener("input", () => { $("slope-high-value").textContent = $("slope-high").value; });
    $("list-memories").addEventListener("click", () => this.send({ t: "listMemories" }));
    $("mute").addEventListener("click", () => {
      this.player.start();
      this.player.muted = !this.player.muted;
      this.player.applyVolume();
      this.showPressed($("mute"), this.player.muted);
    });
    $("volume").addEventListener("input", () => {
      this.player.start();
      this.player.volume = Number($("volume").value) / 100;
      this.player.applyVolume();
    });
    // A page opened with a live session has had no gesture yet: the first one lets the audio play.
    document.addEventListener("pointerdown", () => this.player.start(), { once: true });
    document.addEventListener("keydown", () => this.player.start(), { once: true });
    this.wirePtt();
    $("microphone").addEventListener("change", () => this.chooseMicrophone());
  }

  sendFilters() {
    this.send({
      t: "filters",
      f883: Number($("f883").value),
      f455: Number($("f455").value),
      api: $("api").checked,
      slopeLow: Number($("slope-low").value),
      slopeHigh: Number($("slope-high").value),
    });
  }

  // ---- transmitting ----

  wirePtt() {
    const button = $("ptt");
    button.addEventListener("pointerdown", (event) => {
      button.setPointerCapture(event.pointerId);
      this.holdPtt();
    });
    for (const release of ["pointerup", "pointercancel", "lostpointercapture"]) {
      button.addEventListener(release, () => this.releasePtt());
    }
    button.addEventListener("contextmenu", (event) => event.preventDefault());
    const typing = (event) => event.target.matches("input[type=text], input[type=password], input[type=number], select");
    document.addEventListener("keydown", (event) => {
      if (event.code === "Space" && !typing(event) && !button.disabled) {
        event.preventDefault();
        if (!event.repeat) {
          this.holdPtt();
        }
      }
    });
    document.addEventListener("keyup", (event) => {
      if (event.code === "Space" && this.pttHeld) {
        event.preventDefault();
        this.releasePtt();
      }
    });
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "hidden") {
        this.releasePtt();
      }
    });
    window.addEventListener("blur", () => this.releasePtt());
    window.addEventListener("pagehide", () => this.releasePtt());
  }

  holdPtt() {
    if (this.pttHeld || !this.hasControl() || !this.mayTransmit) {
      return;
    }
    this.pttHeld = true;
    this.send({ t: "ptt", on: true });
    this.restartPings(500);
    this.showPtt();
  }

  releasePtt() {
    if (!this.pttHeld) {
      return;
    }
    this.pttHeld = false;
    this.send({ t: "ptt", on: false });
    this.restartPings(1000);
    this.showPtt();
  }

  showPtt() {
    const button = $("ptt");
    button.disabled = !(this.hasControl() && this.mayTransmit);
    button.classList.toggle("held", this.pttHeld);
    button.title = this.mayTransmit ? "" : "The operator has not allowed remote clients to transmit.";
  }

  async chooseMicrophone() {
    if ($("microphone").checked) {
      try {
        await this.microphone.open();
      } catch (error) {
        $("microphone").checked = false;
        this.tell(`No microphone: ${error.message}`);
      }
    } else {
      this.microphone.close();
    }
  }
}

const station = new Station();

globalThis.TavikPage = {
  digitsOf, stepDigit, setDigit, parseFrequency, formatFrequency, parseFrame, microphoneFrame, inflateRow,
  levelDb, autoLevels, shownShare, perceptualColours, audioAtX, xOfAudio, dialOfAudio, ServerClock, station,
};

document.addEventListener("DOMContentLoaded", () => station.boot());
