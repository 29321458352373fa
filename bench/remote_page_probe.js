/* SPDX-License-Identifier: GPL-3.0-or-later */
/* What the remote station's bench watches inside the page, added once the page is logged in, as
   TavikPage.station.probe: what arrives on the socket (payload bytes by kind, the text's by message and
   how many states came the same as the one before, audio frames and the gaps between them); the page's
   own input events (wheel, click) as the browser stamped them, and the clicks' messages as they go to
   the socket; and, once it listens and is armed, the first loud audio out of the decoder and the moment
   the page's audio analyser hears its 1000 Hz bin rise. Times are performance.timeOrigin +
   performance.now(): ms since the epoch on this machine's clock. The bench sends it as one line, so it
   has no line comments. */
(() => {
  const station = TavikPage.station;
  if (station.probe) {
    return true;
  }
  const now = () => performance.timeOrigin + performance.now();
  const probe = {
    text: 0, audio: 0, rows: 0, audioFrames: 0, rowFrames: 0, lastAudio: null, worstGap: 0,
    types: {}, events: [], sends: [], states: [], armed: false, heard: null, loud: null, level: null,
    listening: null,
    reset() {
      this.text = this.audio = this.rows = this.audioFrames = this.rowFrames = 0;
      this.types = {};
      this.lastAudio = null;
      this.worstGap = 0;
    },
    counts() {
      return { text: this.text, audio: this.audio, rows: this.rows, audioFrames: this.audioFrames,
               rowFrames: this.rowFrames, worstGap: this.worstGap, types: this.types, at: now() };
    },
    /* The analyser's level at 1000 Hz, in dB. */
    tone() {
      const analyser = station.player.analyser;
      if (!analyser) {
        return null;
      }
      const levels = new Float32Array(analyser.frequencyBinCount);
      analyser.getFloatFrequencyData(levels);
      return levels[Math.round(1000 * analyser.fftSize / analyser.context.sampleRate)];
    },
  };
  station.probe = probe;
  const received = station.received.bind(station);
  station.received = (data) => {
    const at = now();
    if (data instanceof ArrayBuffer) {
      const kind = new Uint8Array(data)[0];
      if (kind === 1) {
        probe.audio += data.byteLength;
        probe.audioFrames += 1;
        if (probe.lastAudio !== null) {
          probe.worstGap = Math.max(probe.worstGap, at - probe.lastAudio);
        }
        probe.lastAudio = at;
      } else if (kind === 2) {
        probe.rows += data.byteLength;
        probe.rowFrames += 1;
      }
    } else {
      const bytes = new TextEncoder().encode(data).length;
      probe.text += bytes;
      const message = JSON.parse(data);
      const type = probe.types[message.t] || (probe.types[message.t] = { bytes: 0, count: 0 });
      type.bytes += bytes;
      type.count += 1;
      if (message.t === "state") {
        type.unchanged = (type.unchanged || 0) + (data === probe.lastState ? 1 : 0);
        probe.lastState = data;
        probe.states.push([at, message.vfoA]);
        if (probe.states.length > 50) {
          probe.states.shift();
        }
      }
    }
    received(data);
  };
  /* While armed, the first decoded audio that is loud: its capture time and when the decoder gave it. */
  const play = station.player.play.bind(station.player);
  station.player.play = (data) => {
    if (probe.armed && probe.loud === null) {
      const samples = new Float32Array(data.numberOfFrames);
      data.copyTo(samples, { planeIndex: 0, format: "f32-planar" });
      if (samples.some((value) => Math.abs(value) > 0.1)) {
        probe.loud = [data.timestamp / 1000, now()];
      }
    }
    play(data);
  };
  /* What the page sends for a click, as it goes to the socket. */
  const send = station.send.bind(station);
  station.send = (message) => {
    if (message.t === "tune" || message.t === "mode") {
      probe.sends.push([message.t, now(), message.frequency || message.mode]);
    }
    send(message);
  };
  for (const type of ["wheel", "click"]) {
    document.addEventListener(type, (event) => probe.events.push([type, performance.timeOrigin + event.timeStamp]),
                              { capture: true });
  }
  /* The analyser is read only while the bench listens, so the other pages do no more than a user's. */
  probe.listen = () => {
    if (!probe.listening) {
      probe.listening = setInterval(() => {
        probe.level = probe.tone();
        if (probe.armed && probe.level !== null && probe.level > -60) {
          probe.heard = now();
          probe.armed = false;
        }
      }, 2);
    }
    return true;
  };
  return true;
})()
