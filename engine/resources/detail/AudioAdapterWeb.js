// The page's half of AudioAdapterWeb.cpp. Decoded sounds are AudioBuffers, made without any
// AudioContext, so loading never asks the browser for sound before the player has touched the
// page. The one AudioContext is made once the page may play (the player's first key, click or
// touch, or a play call after one) and every voice goes through its one master gain.
//
// A voice's play is kept by the clock, not by the context: until the browser lets the page sound,
// or while it holds the context suspended, voices play on unheard, as if muted, and whatever is
// still playing is sounded from where it has got to once the context runs. So the game never
// waits for sound, and the music it started is heard from the player's first key.
var LibraryVqAudio = {
  $VqAudio: {
    started: false,
    // Why audio is silent; null while it is not.
    silentReason: null,
    context: null,
    master: null,
    muted: false,
    // Number -> {buffer, key, users}; a file's key -> the number of its buffer.
    buffers: {},
    bufferOfKey: {},
    nextBuffer: 1,
    // Number -> {buffer, duration (ms), loop, asked, startedAt (ms), node}.
    voices: {},
    nextVoice: 1,
    // Number -> 0 while decoding, then a buffer's number or -1.
    jobs: {},
    nextJob: 1,
    listening: false,
    // Keys and clicks give the page the right to sound as they go down, touches only as the
    // finger lifts.
    gestures: ['keydown', 'pointerdown', 'pointerup', 'touchstart', 'touchend'],

    contextType: function() {
      return window.AudioContext || window.webkitAudioContext;
    },

    goSilent: function(reason) {
      VqAudio.silentReason = reason;
      VqAudio.listen(false);
      for (var id in VqAudio.voices) {
        VqAudio.hush(VqAudio.voices[id]);
      }
    },

    listen: function(on) {
      if (on === VqAudio.listening) {
        return;
      }
      VqAudio.listening = on;
      VqAudio.gestures.forEach(function(type) {
        if (on) {
          window.addEventListener(type, VqAudio.unlock, {'capture': true, 'passive': true});
        } else {
          window.removeEventListener(type, VqAudio.unlock, true);
        }
      });
    },

    // Called in the player's gesture, the one moment a browser lets a page start sound. Not
    // every event grants it (a touch's start, the Escape key): a context made or resumed
    // without it stays suspended and the browser warns, so those wait for the next one.
    unlock: function() {
      var granted = !navigator.userActivation || navigator.userActivation.isActive;
      if (VqAudio.silentReason !== null || !granted) {
        return;
      }
      if (!VqAudio.context && !VqAudio.makeContext()) {
        return;
      }
      if (VqAudio.context.state !== 'running') {
        var resumed = VqAudio.context.resume();
        if (resumed && resumed.catch) {
          // A refusal leaves the listeners in place for the next gesture.
          resumed.catch(function() {});
        }
      }
    },

    mayStart: function() {
      return !!(navigator.userActivation && navigator.userActivation.hasBeenActive);
    },

    makeContext: function() {
      var context;
      try {
        context = new (VqAudio.contextType())();
      } catch (e) {
        VqAudio.goSilent('the browser made no AudioContext: ' + e.message);
        return false;
      }
      VqAudio.context = context;
      VqAudio.master = context.createGain();
      VqAudio.master.gain.value = VqAudio.muted ? 0 : 1;
      VqAudio.master.connect(context.destination);
      context.addEventListener('statechange', VqAudio.stateChanged);
      VqAudio.stateChanged();
      return true;
    },

    // A running context sounds every voice still playing; one the browser suspends drops its
    // sources, to be sounded again where they will have got to.
    stateChanged: function() {
      var context = VqAudio.context;
      if (VqAudio.silentReason !== null || !context) {
        return;
      }
      var running = context.state === 'running';
      VqAudio.listen(!running && context.state !== 'closed');
      for (var id in VqAudio.voices) {
        var voice = VqAudio.voices[id];
        if (!running) {
          VqAudio.hush(voice);
        } else if (!voice.node && VqAudio.playing(voice)) {
          VqAudio.sound(voice);
        }
      }
    },

    playing: function(voice) {
      if (voice.asked && !voice.loop &&
        performance.now() - voice.startedAt >= voice.duration) {
        voice.asked = false;
      }
      return voice.asked;
    },

    // Starts the voice's samples at the point its play has reached.
    sound: function(voice) {
      var context = VqAudio.context;
      var node = context.createBufferSource();
      node.buffer = VqAudio.buffers[voice.buffer].buffer;
      node.loop = voice.loop;
      node.connect(VqAudio.master);
      node.onended = function() {
        node.disconnect();
        if (voice.node === node) {
          voice.node = null;
        }
      };
      var elapsed = (performance.now() - voice.startedAt) / 1000;
      var length = node.buffer.duration;
      var offset = voice.loop ? elapsed % length : Math.min(elapsed, length);
      node.start(0, offset < 0.01 ? 0 : offset);
      voice.node = node;
    },

    hush: function(voice) {
      var node = voice.node;
      if (!node) {
        return;
      }
      voice.node = null;
      node.onended = null;
      try {
        node.stop();
      } catch (e) {
        // Never started: nothing to stop.
      }
      node.disconnect();
    },

    makeBuffer: function(channels, frames, rate) {
      // Quoted, so that a minifier keeps the names the browser reads.
      return new AudioBuffer({'numberOfChannels': channels, 'length': frames,
                              'sampleRate': rate});
    },

    addBuffer: function(key, buffer) {
      var id = VqAudio.nextBuffer++;
      VqAudio.buffers[id] = {buffer: buffer, key: key, users: 1};
      VqAudio.bufferOfKey[key] = id;
      return id;
    },
  },

  // 0 when Web Audio is there; -1, with audio silent from then on, when it is not.
  vqAudioStart: function() {
    if (!VqAudio.started) {
      VqAudio.started = true;
      if (!VqAudio.contextType()) {
        VqAudio.goSilent('this browser has no Web Audio');
      } else {
        try {
          VqAudio.makeBuffer(1, 1, 44100);
        } catch (e) {
          VqAudio.goSilent('this browser makes no AudioBuffer: ' + e.message);
        }
      }
      if (VqAudio.silentReason === null && !VqAudio.context) {
        VqAudio.listen(true);
      }
    }
    return VqAudio.silentReason === null ? 0 : -1;
  },

  // 1, and the reason in text when size allows, once audio is silent; 0 before.
  vqAudioSilenceReason: function(text, size) {
    if (VqAudio.silentReason === null) {
      return 0;
    }
    if (size > 0) {
      stringToUTF8(VqAudio.silentReason, text, size);
    }
    return 1;
  },

  vqAudioShareBuffer: function(key) {
    var id = VqAudio.bufferOfKey[UTF8ToString(key)];
    if (!id) {
      return 0;
    }
    VqAudio.buffers[id].users++;
    return id;
  },

  // The new buffer's number, or 0 when the browser refuses its shape (a sample rate out of its
  // range).
  vqAudioMakeBuffer: function(key, channels, frames, rate) {
    try {
      return VqAudio.addBuffer(UTF8ToString(key), VqAudio.makeBuffer(channels, frames, rate));
    } catch (e) {
      return 0;
    }
  },

  vqAudioFillChannel: function(id, channel, samples, count, offset) {
    var from = samples >> 2;
    VqAudio.buffers[id].buffer.copyToChannel(HEAPF32.subarray(from, from + count), channel,
                                             offset);
  },

  // Starts decoding a compressed file by the browser's decoder, which takes a copy of the
  // bytes: an OfflineAudioContext, which needs no gesture. The job's number, or 0.
  vqAudioDecodeStart: function(key, bytes, size) {
    var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (VqAudio.silentReason !== null || !Offline) {
      return 0;
    }
    var name = UTF8ToString(key);
    var copy = HEAPU8.slice(bytes, bytes + size);
    var job = VqAudio.nextJob++;
    VqAudio.jobs[job] = 0;
    var decoded = function(buffer) {
      VqAudio.jobs[job] = VqAudio.addBuffer(name, buffer);
    };
    var refused = function() {
      VqAudio.jobs[job] = -1;
    };
    try {
      var decoding = new Offline(1, 1, 48000).decodeAudioData(copy.buffer, decoded, refused);
      if (decoding && decoding.catch) {
        // Already answered through refused; the promise's own rejection must not show
        // as unhandled.
        decoding.catch(function() {});
      }
    } catch (e) {
      refused();
    }
    return job;
  },

  // 0 while the job runs, then once its buffer's number, or -1 when the file did not decode.
  vqAudioDecodeResult: function(job) {
    var result = VqAudio.jobs[job];
    if (result !== 0) {
      delete VqAudio.jobs[job];
    }
    return result;
  },

  vqAudioReleaseBuffer: function(id) {
    var entry = VqAudio.buffers[id];
    if (!entry || --entry.users > 0) {
      return;
    }
    delete VqAudio.buffers[id];
    if (VqAudio.bufferOfKey[entry.key] === id) {
      delete VqAudio.bufferOfKey[entry.key];
    }
  },

  vqAudioMakeVoice: function(buffer) {
    var id = VqAudio.nextVoice++;
    VqAudio.voices[id] = {
      buffer: buffer,
      duration: VqAudio.buffers[buffer].buffer.duration * 1000,
      loop: false,
      asked: false,
      startedAt: 0,
      node: null,
    };
    return id;
  },

  vqAudioReleaseVoice: function(id) {
    var voice = VqAudio.voices[id];
    if (voice) {
      VqAudio.hush(voice);
      delete VqAudio.voices[id];
    }
  },

  vqAudioPlay: function(id, loop) {
    var voice = VqAudio.voices[id];
    if (!voice || VqAudio.silentReason !== null) {
      return;
    }
    VqAudio.hush(voice);
    voice.loop = loop !== 0;
    voice.asked = true;
    voice.startedAt = performance.now();
    if (!VqAudio.context && VqAudio.mayStart()) {
      VqAudio.makeContext();
    }
    if (VqAudio.context && VqAudio.context.state === 'running') {
      VqAudio.sound(voice);
    }
  },

  vqAudioStop: function(id) {
    var voice = VqAudio.voices[id];
    if (voice) {
      voice.asked = false;
      VqAudio.hush(voice);
    }
  },

  vqAudioIsPlaying: function(id) {
    var voice = VqAudio.voices[id];
    return voice && VqAudio.silentReason === null && VqAudio.playing(voice) ? 1 : 0;
  },

  vqAudioSetMuted: function(muted) {
    VqAudio.muted = muted !== 0;
    if (VqAudio.master) {
      VqAudio.master.gain.value = VqAudio.muted ? 0 : 1;
    }
  },
};

autoAddDeps(LibraryVqAudio, '$VqAudio');
mergeInto(LibraryManager.library, LibraryVqAudio);
