// Which parts of a drawn layer need drawing again: the pieces now on it are
// compared with those drawn before, by key, look and box.

/** A rectangle in device pixels of a canvas. */
export interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** One thing drawn on a layer. */
export interface Piece {
  /** Names the thing across draws (an enemy's id, "hero"). */
  key: string;
  /** Everything about how it looks apart from where it is. */
  look: string;
  /** Every pixel the drawing may touch. */
  box: Box;
  draw(ctx: CanvasRenderingContext2D): void;
}

/** Past this share of the canvas, drawing it whole is as cheap as drawing parts. */
const WHOLE_SHARE = 0.5;

export const intersects = (a: Box, b: Box): boolean =>
  a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;

const sameBox = (a: Box, b: Box): boolean =>
  a.x === b.x && a.y === b.y && a.w === b.w && a.h === b.h;

const union = (a: Box, b: Box): Box => {
  const x = Math.min(a.x, b.x);
  const y = Math.min(a.y, b.y);
  return {
    x,
    y,
    w: Math.max(a.x + a.w, b.x + b.w) - x,
    h: Math.max(a.y + a.h, b.y + b.h) - y,
  };
};

/** A box cut to the canvas, on whole pixels; null when nothing of it is on the canvas. */
function onCanvas(b: Box, canvas: { w: number; h: number }): Box | null {
  const x0 = Math.max(0, Math.floor(b.x));
  const y0 = Math.max(0, Math.floor(b.y));
  const x1 = Math.min(canvas.w, Math.ceil(b.x + b.w));
  const y1 = Math.min(canvas.h, Math.ceil(b.y + b.h));
  return x1 > x0 && y1 > y0 ? { x: x0, y: y0, w: x1 - x0, h: y1 - y0 } : null;
}

/**
 * The boxes to clear and draw again to turn `before` into `after`: where a
 * piece went, where one came, and both places of one that moved or changed.
 * Overlapping boxes are joined. Null means draw the canvas whole (most of it
 * changed).
 */
export function changedBoxes(
  before: readonly Piece[],
  after: readonly Piece[],
  canvas: { w: number; h: number },
): Box[] | null {
  const old = new Map(before.map((p) => [p.key, p]));
  const touched: Box[] = [];
  for (const piece of after) {
    const was = old.get(piece.key);
    old.delete(piece.key);
    if (!was) touched.push(piece.box);
    else if (was.look !== piece.look || !sameBox(was.box, piece.box)) {
      touched.push(was.box, piece.box);
    }
  }
  for (const gone of old.values()) touched.push(gone.box);

  let boxes: Box[] = [];
  for (const b of touched) {
    let joined = onCanvas(b, canvas);
    if (!joined) continue;
    // Fold in every box it meets, until none is left that meets it.
    for (let i = 0; i < boxes.length;) {
      const other = boxes[i] as Box;
      if (intersects(joined, other)) {
        joined = union(joined, other);
        boxes.splice(i, 1);
        i = 0;
      } else i++;
    }
    boxes.push(joined);
  }
  const area = boxes.reduce((sum, b) => sum + b.w * b.h, 0);
  if (area > WHOLE_SHARE * canvas.w * canvas.h) return null;
  boxes = boxes.sort((a, b) => a.y - b.y || a.x - b.x);
  return boxes;
}
