// SPDX-License-Identifier: GPL-2.0-or-later
// The picture enlarged on the GPU: a canvas of the size it takes on the screen, in device pixels,
// that draws the picture as a texture through a sharp-bilinear sampler. Each pixel of the canvas
// takes what a nearest-neighbour enlargement by whole numbers at least as large as the canvas,
// smoothed down to it, would give there; only the texture's changed rows are uploaded, and only
// the canvas's part that changed is drawn again.
const VERTICES = `
attribute vec2 corner;
varying vec2 place;
void main() {
  place = corner;
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}`;

// The texel position of a canvas pixel moves across the picture's pixel in a step of one
// enlarged pixel at each edge, and stands still at the pixel's centre in between; the texture's
// linear filter then mixes two pixels only at their shared edge, as smoothing the enlargement does.
const FRAGMENTS = `
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D picture;
uniform vec2 size;
uniform vec2 scale;
varying vec2 place;
void main() {
  vec2 texel = vec2(place.x, 1.0 - place.y) * size;
  vec2 fromCentre = fract(texel) - 0.5;
  vec2 still = 0.5 - 0.5 / scale;
  vec2 inPixel = (fromCentre - clamp(fromCentre, -still, still)) * scale + 0.5;
  gl_FragColor = texture2D(picture, (floor(texel) + inPixel) / size);
}`;

function compiled(gl, type, source) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  return shader;
}

// The drawing's program, texture and corners; null when the context cannot make them.
function prepare(gl, width, height) {
  const program = gl.createProgram();
  gl.attachShader(program, compiled(gl, gl.VERTEX_SHADER, VERTICES));
  gl.attachShader(program, compiled(gl, gl.FRAGMENT_SHADER, FRAGMENTS));
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
    return null;
  }
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
  const corner = gl.getAttribLocation(program, 'corner');
  gl.enableVertexAttribArray(corner);
  gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
  gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
  gl.uniform2f(gl.getUniformLocation(program, 'size'), width, height);
  return { scale: gl.getUniformLocation(program, 'scale') };
}

// Renderers that draw on the processor: a canvas of the screen's size drawn by one costs far
// more than the 2D view.
const SOFTWARE = /SwiftShader|llvmpipe|softpipe|Software|Basic Render/i;

// Whether a GPU draws WebGL here and the drawing can be made, tried on a canvas of its own: once
// the view has a WebGL context it can have no 2D one.
function drawnByGpu(width, height) {
  const probe = document.createElement('canvas').getContext('webgl',
    { failIfMajorPerformanceCaveat: true });
  if (!probe) {
    return false;
  }
  const info = probe.getExtension('WEBGL_debug_renderer_info');
  const renderer = probe.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : probe.RENDERER);
  const drawable = !SOFTWARE.test(renderer) && prepare(probe, width, height) !== null;
  probe.getExtension('WEBGL_lose_context')?.loseContext();
  return drawable;
}

// A view on the canvas for a picture of width x height, or null where no GPU draws WebGL.
// picture() gives the whole picture at its own size (a canvas), to start again from after the
// context was lost.
export function createGlView(view, width, height, picture) {
  const gl = drawnByGpu(width, height) && view.getContext('webgl', { alpha: false, antialias: false,
    depth: false, preserveDrawingBuffer: true, powerPreference: 'low-power' });
  let drawing = gl && prepare(gl, width, height);
  if (!drawing) {
    return null;
  }
  let lost = false;
  view.addEventListener('webglcontextlost', (event) => {
    event.preventDefault(); // it may come back
    lost = true;
  });
  view.addEventListener('webglcontextrestored', () => {
    drawing = prepare(gl, width, height);
    lost = drawing === null;
    if (!lost) {
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, gl.RGBA, gl.UNSIGNED_BYTE, picture());
      resize(view.width, view.height);
      draw({ x: 0, y: 0, width, height }, true);
    }
  });

  // Draws only the canvas's part that shows the box of the picture, with the pixel beyond each
  // side that smoothing reaches.
  function scissor(box) {
    const across = gl.drawingBufferWidth;
    const down = gl.drawingBufferHeight;
    const left = Math.max(0, Math.floor((box.x * across) / width) - 1);
    const right = Math.min(across, Math.ceil(((box.x + box.width) * across) / width) + 1);
    const top = Math.max(0, Math.floor((box.y * down) / height) - 1);
    const bottom = Math.min(down, Math.ceil(((box.y + box.height) * down) / height) + 1);
    gl.scissor(left, down - bottom, right - left, bottom - top);
  }

  function draw(box, screenOn) {
    if (lost) {
      return;
    }
    gl.enable(gl.SCISSOR_TEST);
    scissor(box);
    if (screenOn) {
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    } else {
      gl.clearColor(0, 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
    }
  }

  function resize(canvasWidth, canvasHeight) {
    if (view.width !== canvasWidth || view.height !== canvasHeight) {
      view.width = canvasWidth;
      view.height = canvasHeight;
    }
    // A browser may give a canvas larger than it can draw a smaller drawing buffer, which it
    // then shows enlarged: the picture is drawn to the buffer's size.
    if (!lost) {
      const across = gl.drawingBufferWidth;
      const down = gl.drawingBufferHeight;
      gl.viewport(0, 0, across, down);
      gl.uniform2f(drawing.scale, Math.ceil(across / width), Math.ceil(down / height));
    }
  }

  return {
    // The view, placed on the screen, shows the picture canvasWidth x canvasHeight device pixels
    // large.
    resize,
    // The rows from y, height of them, of the picture (RGBA bytes, the whole picture) changed.
    upload(rgba, y, rows) {
      if (!lost) {
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, y, width, rows, gl.RGBA, gl.UNSIGNED_BYTE,
          rgba.subarray(y * width * 4, (y + rows) * width * 4));
      }
    },
    // Draws the box of the picture again, or black when screenOn is false.
    draw,
  };
}
