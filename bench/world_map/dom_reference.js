// The reference for the world map's drawing: the map as it was drawn before
// the canvas, one element per tile (terrain colour, border, glyph and fog as
// background images, an enemy token as a button inside its tile, the player
// on a layer above), rebuilt here without React so that it can be put into
// the running client's page. It updates only the elements whose look
// changed, as React's reconciliation did, so what it costs is the engine's
// own style, layout and painting of the tiles.
//
// run.mjs evaluates this file's text in the page; it defines
// window.__domReference = { mount(host, cols, rows, zoom), draw(scene) }.

(() => {
  const COLORS = {
    city: '#8B6914',
    water: '#3D5A80',
    mountain: '#6B6B6B',
    forest: '#2D5016',
    desert: '#C9A959',
    snow: '#E8E8E8',
    plains: '#7C9B6B',
  };
  const terrainAt = (x, y) => {
    const dx = x - 250;
    const dy = y - 250;
    if (Math.sqrt(dx * dx + dy * dy) < 15) return 'city';
    const s =
      Math.sin(0.05 * x) * Math.cos(0.05 * y) +
      0.5 * Math.sin(0.1 * x + 0.05 * y) +
      Math.cos(0.08 * y) * Math.sin(0.08 * x);
    if (s > 1.2) return 'water';
    if (s > 0.8) return 'mountain';
    if (s > 0.2 && s < 0.6) return 'forest';
    if (x > 300 && y < 200 && s < 0) return 'desert';
    if (y < 50) return 'snow';
    return 'plains';
  };
  const svg = (stroke, d) =>
    `url("data:image/svg+xml,${encodeURIComponent(
      `<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='${stroke}' stroke-opacity='0.5' stroke-width='2'><path d='${d}'/></svg>`,
    )}")`;
  const GLYPHS = {
    city: svg('#fbbf24', 'M22 9v10a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2V9M22 11H2M6 3v8M18 3v8M18 5H6'),
    mountain: svg('#262626', 'M8 3l-6 17h18l-5-14-2 3z'),
    forest: svg('#14532d', 'M12 3l-5 6h2l-3 5h3l-3 5h12l-3-5h3l-3-5h2zM12 22v-3'),
  };
  const FOG = 'linear-gradient(rgba(0, 0, 0, 0.6), rgba(0, 0, 0, 0.6))';

  let frame, grid, player, cells, cols, rows, pitch;

  function mount(host, c, r, zoom) {
    cols = c;
    rows = r;
    pitch = 33 * zoom;
    frame = document.createElement('div');
    frame.style.cssText = `position:relative;overflow:hidden;contain:strict;width:${cols * pitch + 2}px;height:${rows * pitch + 2}px;border:1px solid rgba(0,0,0,.6);background:#020617`;
    grid = document.createElement('div');
    grid.style.cssText = `display:grid;grid-template-columns:repeat(${cols},${32 * zoom}px);grid-auto-rows:${32 * zoom}px;gap:${zoom}px`;
    cells = [];
    for (let i = 0; i < cols * rows; i++) {
      const el = document.createElement('div');
      el.style.cssText =
        'display:flex;align-items:center;justify-content:center;border:1px solid rgba(0,0,0,.3);background-position:center;background-repeat:no-repeat';
      grid.append(el);
      cells.push({ el, key: '', mob: null });
    }
    player = document.createElement('div');
    player.style.cssText = `position:absolute;left:0;top:0;width:${32 * zoom}px;height:${32 * zoom}px;border-radius:50%;background:#3b82f6;box-shadow:0 0 0 2px #3b82f6;will-change:transform`;
    frame.append(grid, player);
    host.append(frame);
  }

  /** scene: { ox, oy, px, py, explored: Set of "x,y", mobs: [{ id, x, y, level }] } */
  function draw(scene) {
    const byTile = new Map();
    for (const m of scene.mobs) byTile.set(`${m.x},${m.y}`, m);
    for (let r = 0; r < rows; r++) {
      for (let c = 0; c < cols; c++) {
        const x = scene.ox + c;
        const y = scene.oy + r;
        const cell = cells[r * cols + c];
        const isPlayer = x === scene.px && y === scene.py;
        const fogged = !isPlayer && !scene.explored.has(`${x},${y}`);
        const key = `${x},${y},${fogged}`;
        if (cell.key !== key) {
          const kind = terrainAt(x, y);
          const glyph = GLYPHS[kind];
          const images = [fogged ? FOG : null, glyph ?? null].filter(Boolean);
          cell.el.style.backgroundColor = COLORS[kind];
          cell.el.style.backgroundImage = images.join(', ');
          cell.el.style.backgroundSize =
            fogged && glyph ? '100% 100%, 70% 70%' : fogged ? '100% 100%' : '70% 70%';
          cell.key = key;
        }
        const mob = isPlayer ? null : (byTile.get(`${x},${y}`) ?? null);
        const mobKey = mob ? `${mob.id}:${mob.level}` : null;
        if (cell.mob !== mobKey) {
          cell.el.textContent = '';
          if (mob) {
            const b = document.createElement('button');
            b.style.cssText =
              'position:relative;width:92%;height:92%;border-radius:6px;background:rgba(0,0,0,.55);border:2px solid #ef4444';
            const level = document.createElement('span');
            level.textContent = String(mob.level);
            level.style.cssText =
              'position:absolute;top:-22%;right:-22%;min-width:45%;aspect-ratio:1;border-radius:50%;background:#dc2626;color:#fff;font-size:8px';
            b.append(level);
            cell.el.append(b);
          }
          cell.mob = mobKey;
        }
      }
    }
    player.style.transform = `translate(${(scene.px - scene.ox) * pitch}px, ${(scene.py - scene.oy) * pitch}px)`;
  }

  window.__domReference = { mount, draw };
})();
