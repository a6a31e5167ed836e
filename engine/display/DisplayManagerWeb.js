// The page's half of the display (DisplayManagerWeb.cpp): the canvas the grid of cells is drawn on,
// and the page's key, mouse and focus events, queued until the input phase reads them.
mergeInto(LibraryManager.library, {
  $vqDisplay: {
    canvas: null,
    context: null,
    family: "",
    // 0xRRGGBBAA of the background, and of the fill and stroke the context has now.
    background: 255,
    fillRgba: null,
    strokeRgba: null,
    // [kind, key, button, x, y] each, oldest first (vq_display_poll_event).
    events: [],
    // A tab that stops reading, hung or stopped in a debugger, loses its oldest events instead
    // of growing without end.
    maxEvents: 4096,
    keyRepeat: true,
    // KeyboardEvent.code to the engine's key (vq_display_name_key).
    keyOf: {},
    listeners: [],
    // Whether the canvas's size has been taken up since the display opened.
    sized: false,
    left: 0,
    top: 0,
    width: 0,
    height: 0,
    cellWidth: 1,
    cellHeight: 1,
    glyphSize: 1,
    emboldened: false,
    // Per character code, where its glyph goes in a cell (glyphOf); per 0xRRGGBBAA its style.
    glyphs: [],
    styles: null,
    fullScreenPending: false,
    fullScreenRefused: false,
    faces: [],
    iconUrl: null,

    // The page events' kinds, as DisplayManagerWeb.cpp reads them.
    focusLost: 1,
    focusGained: 2,
    keyDown: 3,
    keyUp: 4,
    buttonDown: 5,
    buttonUp: 6,
    mouseMove: 7,

    loadFont: async function(path, family) {
      try {
        const face = new FontFace(family, FS.readFile(path));
        await face.load();
        document.fonts.add(face);
        vqDisplay.faces.push(face);
        return 0;
      } catch (error) {
        return -1;
      }
    },

    readIcon: async function(path, size) {
      try {
        const picture = await createImageBitmap(new Blob([FS.readFile(path)]));
        HEAP32[size >> 2] = picture.width;
        HEAP32[(size >> 2) + 1] = picture.height;
        picture.close();
        return 0;
      } catch (error) {
        return -1;
      }
    },

    push: function(kind, key, button, x, y) {
      const events = vqDisplay.events;
      if (events.length >= vqDisplay.maxEvents) events.shift();
      events.push([kind, key, button, x, y]);
    },

    // Keys the game uses do nothing else on the page (scrolling, going back, moving the focus
    // away), unless they are typed into another control or held with Ctrl or Meta; F keys other
    // than F11 stay the browser's (reload, developer tools).
    claims: function(event, known) {
      const target = event.target;
      const ours = target === vqDisplay.canvas || target === document.body ||
                   target === document.documentElement;
      return ours && known && !event.ctrlKey && !event.metaKey && !/^F\d+$/.test(event.code);
    },

    // F11 belongs to the page, as it does to the desktop's window: the browser switches full
    // screen only while a key or click is being handled, so it happens here.
    switchFullScreen: function(wanted) {
      const page = document.documentElement;
      let switching;
      if (wanted && !document.fullscreenElement && page.requestFullscreen) {
        switching = page.requestFullscreen();
      } else if (!wanted && document.fullscreenElement) {
        switching = document.exitFullscreen();
      } else {
        vqDisplay.fullScreenRefused = wanted !== !!document.fullscreenElement;
        return;
      }
      vqDisplay.fullScreenPending = true;
      switching.then(() => { vqDisplay.fullScreenPending = false; },
                     () => { vqDisplay.fullScreenPending = false;
                             vqDisplay.fullScreenRefused = true; });
    },

    onKey: function(event, kind) {
      if (event.code === "F11") {
        event.preventDefault();
        if (kind === vqDisplay.keyDown && !event.repeat) {
          vqDisplay.switchFullScreen(!document.fullscreenElement);
        }
        return;
      }
      const key = vqDisplay.keyOf[event.code];
      const known = key !== undefined;
      if (vqDisplay.claims(event, known)) event.preventDefault();
      if (event.repeat && !vqDisplay.keyRepeat) return;
      vqDisplay.push(kind, known ? key : -1, -1, 0, 0);
    },

    // A mouse position in the canvas's own pixels.
    onMouse: function(event, kind) {
      const canvas = vqDisplay.canvas;
      const box = canvas.getBoundingClientRect();
      const x = Math.floor((event.clientX - box.left) * canvas.width / Math.max(box.width, 1));
      const y = Math.floor((event.clientY - box.top) * canvas.height / Math.max(box.height, 1));
      vqDisplay.push(kind, -1, kind === vqDisplay.mouseMove ? -1 : event.button, x, y);
    },

    listen: function(target, type, handler) {
      target.addEventListener(type, handler);
      vqDisplay.listeners.push({ target: target, type: type, handler: handler });
    },

    styleOf: function(rgba) {
      let style = vqDisplay.styles.get(rgba);
      if (style === undefined) {
        style = "#" + (rgba >>> 0).toString(16).padStart(8, "0");
        vqDisplay.styles.set(rgba, style);
      }
      return style;
    },

    // Setting a style parses it, so it is set only when it changes.
    fill: function(rgba) {
      if (rgba !== vqDisplay.fillRgba) {
        vqDisplay.context.fillStyle = vqDisplay.styleOf(rgba);
        vqDisplay.fillRgba = rgba;
      }
    },

    stroke: function(rgba) {
      if (rgba !== vqDisplay.strokeRgba) {
        vqDisplay.context.strokeStyle = vqDisplay.styleOf(rgba);
        vqDisplay.strokeRgba = rgba;
      }
    },

    // Where a character's glyph goes in its cell, as the desktop lays it out: on a baseline
    // glyphSize below the cell's top; across, narrowed until its advance (and its ink, with
    // the half pixel that smoothing blends around it) fits the cell, centred on its advance.
    // Its ink then stays inside the cell, so a cell drawn again hides all of its old glyph and
    // nothing of its neighbours'.
    glyphOf: function(code) {
      let glyph = vqDisplay.glyphs[code];
      if (glyph !== undefined) return glyph;
      const context = vqDisplay.context;
      const text = String.fromCharCode(code);
      const metrics = context.measureText(text);
      // The emboldening stroke reaches half its width beyond the outline on every side.
      const grow = vqDisplay.emboldened ? context.lineWidth / 2 : 0;
      const advance = metrics.width + 2 * grow;
      const inkLeft = -metrics.actualBoundingBoxLeft - grow;
      const inkRight = metrics.actualBoundingBoxRight + grow;
      const inkWidth = Math.max(inkRight - inkLeft, 0);
      const cellWidth = vqDisplay.cellWidth;
      let across = Math.min(1, cellWidth / (Math.max(advance, inkWidth) + 1));
      if (inkWidth > 0 && across * inkWidth + 1 > cellWidth) {
        across = Math.max(cellWidth - 1, 0) / inkWidth;
      }
      let left = (cellWidth - across * advance) / 2 + across * grow;
      const reachLeft = left + across * inkLeft - 0.5;
      const reachRight = left + across * inkRight + 0.5;
      if (reachLeft < 0) {
        left -= reachLeft;
      } else if (reachRight > cellWidth) {
        left -= reachRight - cellWidth;
      }
      // A descender that would reach below the cell moves up by whole pixels.
      const size = vqDisplay.glyphSize;
      const below = Math.ceil(size + metrics.actualBoundingBoxDescent + grow + 0.5 -
                              vqDisplay.cellHeight);
      const room = Math.max(0, Math.floor(size - metrics.actualBoundingBoxAscent - grow));
      glyph = { text: text, across: across, left: left, up: below > 0 ? Math.min(below, room) : 0 };
      vqDisplay.glyphs[code] = glyph;
      return glyph;
    },

    clearCanvas: function() {
      const context = vqDisplay.context;
      context.setTransform(1, 0, 0, 1, 0, 0);
      vqDisplay.fill(vqDisplay.background);
      context.fillRect(vqDisplay.left, vqDisplay.top, vqDisplay.width, vqDisplay.height);
    },

    drawBackground: function(ints, at) {
      vqDisplay.context.fillRect(ints[at], ints[at + 1], ints[at + 2] - ints[at],
                                 ints[at + 3] - ints[at + 1]);
    },

    // A record's glyph; a space shows only the background.
    drawGlyph: function(ints, floats, at) {
      const code = ints[at + 6];
      if (code === 32) return;
      const context = vqDisplay.context;
      const glyph = vqDisplay.glyphOf(code);
      vqDisplay.fill(ints[at + 7]);
      if (vqDisplay.emboldened) vqDisplay.stroke(ints[at + 7]);
      // Down, the baseline lies on a whole pixel, as the desktop's glyph rows meet pixel rows.
      context.setTransform(glyph.across, 0, 0, 1, vqDisplay.left + floats[at + 4] + glyph.left,
                           vqDisplay.top + Math.round(floats[at + 5] + vqDisplay.glyphSize) -
                               glyph.up);
      context.fillText(glyph.text, 0, 0);
      if (vqDisplay.emboldened) context.strokeText(glyph.text, 0, 0);
    },
  },

  vq_display_open__deps: ["$vqDisplay"],
  vq_display_open: function(family, background) {
    const canvas = Module["canvas"];
    const context = canvas && canvas.getContext ? canvas.getContext("2d", { alpha: false }) : null;
    if (!context) return -1;
    vqDisplay.canvas = canvas;
    vqDisplay.context = context;
    vqDisplay.family = UTF8ToString(family);
    vqDisplay.styles = new Map();
    vqDisplay.background = background;
    vqDisplay.events = [];
    vqDisplay.keyOf = Object.create(null);
    vqDisplay.sized = false;
    vqDisplay.fullScreenPending = false;
    vqDisplay.fullScreenRefused = false;
    const listen = vqDisplay.listen;
    listen(window, "keydown", (event) => vqDisplay.onKey(event, vqDisplay.keyDown));
    listen(window, "keyup", (event) => vqDisplay.onKey(event, vqDisplay.keyUp));
    listen(canvas, "mousedown", (event) => {
      canvas.focus();
      vqDisplay.onMouse(event, vqDisplay.buttonDown);
    });
    // A button let go outside the canvas still ends its press.
    listen(window, "mouseup", (event) => vqDisplay.onMouse(event, vqDisplay.buttonUp));
    listen(canvas, "mousemove", (event) => vqDisplay.onMouse(event, vqDisplay.mouseMove));
    // The right button is the game's, not the page's menu.
    listen(canvas, "contextmenu", (event) => event.preventDefault());
    listen(window, "blur", () => vqDisplay.push(vqDisplay.focusLost, -1, -1, 0, 0));
    listen(window, "focus", () => vqDisplay.push(vqDisplay.focusGained, -1, -1, 0, 0));
    return 0;
  },

  vq_display_close__deps: ["$vqDisplay"],
  vq_display_close: function() {
    for (const listener of vqDisplay.listeners) {
      listener.target.removeEventListener(listener.type, listener.handler);
    }
    vqDisplay.listeners = [];
    vqDisplay.events = [];
    for (const face of vqDisplay.faces) document.fonts.delete(face);
    vqDisplay.faces = [];
    const context = vqDisplay.context;
    if (context) {
      context.setTransform(1, 0, 0, 1, 0, 0);
      context.fillStyle = vqDisplay.styleOf(vqDisplay.background);
      context.fillRect(0, 0, vqDisplay.canvas.width, vqDisplay.canvas.height);
    }
    vqDisplay.canvas = null;
    vqDisplay.context = null;
  },

  vq_display_name_key__deps: ["$vqDisplay"],
  vq_display_name_key: function(code, key) {
    vqDisplay.keyOf[UTF8ToString(code)] = key;
  },

  vq_display_set_key_repeat__deps: ["$vqDisplay"],
  vq_display_set_key_repeat: function(enabled) {
    vqDisplay.keyRepeat = enabled !== 0;
  },

  vq_display_follow_window__deps: ["$vqDisplay"],
  vq_display_follow_window: function(size) {
    const canvas = vqDisplay.canvas;
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(window.innerWidth * ratio));
    const height = Math.max(1, Math.round(window.innerHeight * ratio));
    const changed = !vqDisplay.sized || width !== canvas.width || height !== canvas.height;
    if (changed) {
      // Also when the size stays: setting it clears the canvas and its drawing state.
      canvas.width = width;
      canvas.height = height;
      vqDisplay.sized = true;
    }
    HEAP32[size >> 2] = canvas.width;
    HEAP32[(size >> 2) + 1] = canvas.height;
    return changed ? 1 : 0;
  },

  vq_display_place__deps: ["$vqDisplay"],
  vq_display_place: function(left, top, width, height, cellWidth, cellHeight, glyphSize,
                             emboldened) {
    vqDisplay.left = left;
    vqDisplay.top = top;
    vqDisplay.width = width;
    vqDisplay.height = height;
    vqDisplay.cellWidth = cellWidth;
    vqDisplay.cellHeight = cellHeight;
    vqDisplay.glyphSize = glyphSize;
    vqDisplay.emboldened = emboldened !== 0;
    vqDisplay.glyphs = [];
    const canvas = vqDisplay.canvas;
    const context = vqDisplay.context;
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.fillStyle = vqDisplay.styleOf(vqDisplay.background);
    vqDisplay.fillRgba = vqDisplay.background;
    vqDisplay.strokeRgba = null;
    context.fillRect(0, 0, canvas.width, canvas.height);
    // Nothing lands on the bars, not even the column and row composed just off the grid.
    context.beginPath();
    context.rect(left, top, width, height);
    context.clip();
    context.font = glyphSize + 'px "' + vqDisplay.family + '"';
    context.textAlign = "left";
    context.textBaseline = "alphabetic";
    // Emboldened as on the desktop: a stroke of a 48th of the size gives the glyphs the ink of
    // the desktop's pictures (measured on the title screen; a 24th, the desktop's own
    // emboldening, comes out heavier here).
    context.lineWidth = glyphSize / 48;
    context.lineJoin = "round";
  },

  vq_display_draw__deps: ["$vqDisplay"],
  vq_display_draw: function(records, count, drawing) {
    const context = vqDisplay.context;
    const ints = HEAP32;
    const floats = HEAPF32;
    const first = records >> 2;
    const end = first + count * 8;
    if (drawing !== 0) vqDisplay.clearCanvas();
    if (drawing === 2) {
      // Records that lie across cells overlap: each hides what came before it.
      for (let at = first; at < end; at += 8) {
        context.setTransform(1, 0, 0, 1, vqDisplay.left, vqDisplay.top);
        vqDisplay.fill(vqDisplay.background);
        vqDisplay.drawBackground(ints, at);
        vqDisplay.drawGlyph(ints, floats, at);
      }
      return;
    }
    // Each record has a cell of its own and every glyph stays in its cell: all backgrounds
    // first, then the glyphs, saves switching colours for every cell.
    context.setTransform(1, 0, 0, 1, vqDisplay.left, vqDisplay.top);
    if (drawing === 0) {
      vqDisplay.fill(vqDisplay.background);
      for (let at = first; at < end; at += 8) vqDisplay.drawBackground(ints, at);
    }
    for (let at = first; at < end; at += 8) vqDisplay.drawGlyph(ints, floats, at);
  },

  vq_display_poll_event__deps: ["$vqDisplay"],
  vq_display_poll_event: function(event) {
    const next = vqDisplay.events.shift();
    if (next === undefined) return 0;
    HEAP32.set(next, event >> 2);
    return 1;
  },

  vq_display_full_screen_state__deps: ["$vqDisplay"],
  vq_display_full_screen_state: function() {
    const state = (document.fullscreenElement ? 1 : 0) | (vqDisplay.fullScreenPending ? 2 : 0) |
                  (vqDisplay.fullScreenRefused ? 4 : 0);
    vqDisplay.fullScreenRefused = false;
    return state;
  },

  vq_display_request_full_screen__deps: ["$vqDisplay"],
  vq_display_request_full_screen: function(wanted) {
    vqDisplay.switchFullScreen(wanted !== 0);
  },

  vq_display_show_icon__deps: ["$vqDisplay"],
  vq_display_show_icon: function(path) {
    let link = document.querySelector('link[rel~="icon"]');
    if (!link) {
      link = document.createElement("link");
      link.rel = "icon";
      document.head.appendChild(link);
    }
    if (vqDisplay.iconUrl) URL.revokeObjectURL(vqDisplay.iconUrl);
    vqDisplay.iconUrl = URL.createObjectURL(new Blob([FS.readFile(UTF8ToString(path))]));
    link.removeAttribute("type");
    link.href = vqDisplay.iconUrl;
  },
});
