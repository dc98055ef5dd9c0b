// The game's sounds, made on the spot with the Web Audio API: short effects
// for clicks, collecting, completions and hits, and a quiet music loop. No
// sound file is shipped or downloaded.

export type SoundEffect = 'click' | 'collect' | 'complete' | 'hit';

interface Note {
  /** Frequency in Hz. */
  f: number;
  /** Start after the effect begins, in seconds. */
  at: number;
  /** Length in seconds. */
  len: number;
  type?: OscillatorType;
  /** Peak level, 0–1, before the effects' master level. */
  peak?: number;
}

const EFFECTS: Record<SoundEffect, Note[]> = {
  click: [{ f: 880, at: 0, len: 0.045, type: 'triangle', peak: 0.35 }],
  collect: [
    { f: 784, at: 0, len: 0.09, type: 'triangle' },
    { f: 1047, at: 0.07, len: 0.09, type: 'triangle' },
    { f: 1319, at: 0.14, len: 0.16, type: 'triangle' },
  ],
  complete: [
    { f: 523, at: 0, len: 0.14, type: 'sine' },
    { f: 659, at: 0.12, len: 0.14, type: 'sine' },
    { f: 784, at: 0.24, len: 0.14, type: 'sine' },
    { f: 1047, at: 0.36, len: 0.35, type: 'sine' },
  ],
  hit: [
    { f: 150, at: 0, len: 0.12, type: 'square', peak: 0.5 },
    { f: 90, at: 0.02, len: 0.16, type: 'sawtooth', peak: 0.35 },
  ],
};

/** Level of the effects relative to full scale: present, never loud. */
export const EFFECTS_LEVEL = 0.25;
/** Level of the music at 100 % volume: a background, well under the effects. */
export const MUSIC_LEVEL = 0.12;

/** One note with a short attack and a smooth release, into `out`. */
function playNote(ctx: BaseAudioContext, out: AudioNode, start: number, note: Note): void {
  const osc = ctx.createOscillator();
  const gain = ctx.createGain();
  osc.type = note.type ?? 'sine';
  osc.frequency.setValueAtTime(note.f, start + note.at);
  const t0 = start + note.at;
  const peak = note.peak ?? 0.6;
  gain.gain.setValueAtTime(0.0001, t0);
  gain.gain.linearRampToValueAtTime(peak, t0 + Math.min(0.01, note.len / 4));
  gain.gain.exponentialRampToValueAtTime(0.0001, t0 + note.len);
  osc.connect(gain);
  gain.connect(out);
  osc.start(t0);
  osc.stop(t0 + note.len + 0.02);
}

export function playEffect(ctx: BaseAudioContext, out: AudioNode, effect: SoundEffect): void {
  const now = ctx.currentTime;
  for (const note of EFFECTS[effect]) playNote(ctx, out, now, note);
}

// Four slow chords (A minor, F, C, G), two seconds each: a calm loop of eight
// seconds that does not tire.
const CHORDS: number[][] = [
  [220.0, 261.63, 329.63],
  [174.61, 220.0, 261.63],
  [196.0, 261.63, 329.63],
  [196.0, 246.94, 293.66],
];
export const CHORD_SECONDS = 2;
export const LOOP_SECONDS = CHORDS.length * CHORD_SECONDS;

/** Schedules one pass of the loop from `start` (context time) into `out`. */
export function scheduleMusicLoop(ctx: BaseAudioContext, out: AudioNode, start: number): void {
  CHORDS.forEach((chord, i) => {
    const at = start + i * CHORD_SECONDS;
    for (const f of chord) {
      const osc = ctx.createOscillator();
      const gain = ctx.createGain();
      osc.type = 'sine';
      osc.frequency.setValueAtTime(f, at);
      gain.gain.setValueAtTime(0.0001, at);
      gain.gain.linearRampToValueAtTime(0.3, at + 0.6);
      gain.gain.linearRampToValueAtTime(0.0001, at + CHORD_SECONDS + 0.3);
      osc.connect(gain);
      gain.connect(out);
      osc.start(at);
      osc.stop(at + CHORD_SECONDS + 0.35);
    }
  });
}
