// Plays the game's sounds as the player's preferences say: effects when
// "Sound Effects" is on, the music loop while "Background Music" is on at the
// "Music Volume" level. Nothing sounds before the player has interacted with
// the window (a key or a press), nothing while the window is hidden, and
// nothing at all when the client is driven by automation.

import { useGameSettings, type GameSettings } from '../../state/gameSettings';
import {
  EFFECTS_LEVEL,
  LOOP_SECONDS,
  MUSIC_LEVEL,
  playEffect,
  scheduleMusicLoop,
  type SoundEffect,
} from './synth';

interface Audio {
  ctx: AudioContext;
  effects: GainNode;
  music: GainNode;
}

let audio: Audio | null = null;
let interacted = false;
let musicTimer: ReturnType<typeof setInterval> | undefined;
let nextLoopAt = 0;

/** The client under automation (the host's --automation flag marks the webview so). */
export function underAutomation(): boolean {
  return typeof navigator !== 'undefined' && navigator.webdriver === true;
}

function windowHidden(): boolean {
  return typeof document !== 'undefined' && document.visibilityState === 'hidden';
}

function audioContext(): Audio | null {
  if (audio) return audio;
  const Ctor = typeof window === 'undefined' ? undefined : window.AudioContext;
  if (!Ctor) return null;
  try {
    const ctx = new Ctor();
    const effects = ctx.createGain();
    const music = ctx.createGain();
    effects.gain.value = EFFECTS_LEVEL;
    music.gain.value = 0;
    effects.connect(ctx.destination);
    music.connect(ctx.destination);
    audio = { ctx, effects, music };
  } catch (error) {
    console.warn('Sound is unavailable:', error);
    return null;
  }
  return audio;
}

const mayPlay = () => interacted && !underAutomation() && !windowHidden();

/** Plays one effect when the preferences and the moment allow it. */
export function playSound(effect: SoundEffect): void {
  if (!mayPlay() || !useGameSettings.getState().settings.soundEffects) return;
  const a = audioContext();
  if (!a) return;
  void a.ctx.resume?.();
  playEffect(a.ctx, a.effects, effect);
}

function stopMusic(): void {
  clearInterval(musicTimer);
  musicTimer = undefined;
  if (audio) audio.music.gain.setTargetAtTime(0, audio.ctx.currentTime, 0.3);
}

function startMusic(a: Audio, volume: number): void {
  a.music.gain.setTargetAtTime((volume / 100) * MUSIC_LEVEL, a.ctx.currentTime, 0.3);
  if (musicTimer !== undefined) return;
  void a.ctx.resume?.();
  // Each pass is scheduled a moment before the last one ends.
  const schedule = () => {
    const now = a.ctx.currentTime;
    if (nextLoopAt < now + 1) {
      nextLoopAt = Math.max(nextLoopAt, now + 0.05);
      scheduleMusicLoop(a.ctx, a.music, nextLoopAt);
      nextLoopAt += LOOP_SECONDS;
    }
  };
  schedule();
  musicTimer = setInterval(schedule, 1000);
}

/** Starts, retunes or stops the music after a change of preferences or of the window. */
export function applyMusic(settings: GameSettings = useGameSettings.getState().settings): void {
  if (!settings.music || settings.musicVolume <= 0 || !mayPlay()) {
    stopMusic();
    return;
  }
  const a = audioContext();
  if (a) startMusic(a, settings.musicVolume);
}

/**
 * Follows the player's first interaction, the window's visibility and the
 * preferences; returns the stop. Called once at start.
 */
export function startSoundPlayer(): () => void {
  const firstInteraction = () => {
    if (interacted) return;
    interacted = true;
    applyMusic();
  };
  // Clicks on controls make a short sound of their own.
  const onClick = (event: MouseEvent) => {
    const target = event.target instanceof Element ? event.target : null;
    if (target?.closest('button, a[href], [role="button"], [role="tab"], [role="menuitem"]')) {
      playSound('click');
    }
  };
  const onVisibility = () => {
    if (windowHidden()) void audio?.ctx.suspend?.();
    else void audio?.ctx.resume?.();
    applyMusic();
  };
  window.addEventListener('pointerdown', firstInteraction, true);
  window.addEventListener('keydown', firstInteraction, true);
  document.addEventListener('click', onClick, true);
  document.addEventListener('visibilitychange', onVisibility);
  const unsubscribe = useGameSettings.subscribe((s) => applyMusic(s.settings));
  return () => {
    window.removeEventListener('pointerdown', firstInteraction, true);
    window.removeEventListener('keydown', firstInteraction, true);
    document.removeEventListener('click', onClick, true);
    document.removeEventListener('visibilitychange', onVisibility);
    unsubscribe();
    stopMusic();
  };
}

/** Back to the state of a fresh start (tests). */
export function resetSoundPlayer(): void {
  stopMusic();
  void audio?.ctx.close?.();
  audio = null;
  interacted = false;
  nextLoopAt = 0;
}
