// The world map's live state: loading, timers, keys and the actions the
// screen's controls call. Every change goes through `apply`, which puts the
// newest state in the map's store (so timers always read it and the canvases
// draw it at once) and tells React: at once, or, when only things moved, at
// most once per `RENDER_EVERY_MS`.

import { useCallback, useEffect, useMemo, useRef, useState, type PointerEvent } from 'react';
import { fetchAccount, type Account } from '../../state/account';
import { useAuthStore } from '../../state/authStore';
import { ApiError, failureReason } from '../../state/failure';
import { loadResources } from '../../state/kingdom';
import { attackMob, fetchMobs, type Mob } from '../../state/world';
import { toast } from '../../shared/toaster';
import {
  landBlow,
  refuseAttack,
  removeDefeated,
  sampleBlow,
  startAttack,
  type AttackOutcome,
  type Blow,
} from './combat';
import {
  DEFEATED_REMOVAL_MS,
  ENEMY_RELOAD_MS,
  ENEMY_TICK_MS,
  START_EXPLORE_RADIUS,
  WALK_STEP_MS,
} from './constants';
import { enemyTick } from './enemyTick';
import { mobsFromAnswer } from './enemies';
import { stepPlayer, stopWalking, walkStep, walkToCoordinates, walkToTile } from './movement';
import { playerFromAccount } from './player';
import { centredOrigin, explore } from './rules';
import { RENDER_EVERY_MS, createMapStore, onlyMotion } from './mapStore';
import {
  centre,
  dragMove,
  resizeFrame,
  selectMob,
  selectNextEnemy,
  selectTile,
  wheelPan,
  zoomBy,
} from './selection';
import { initialWorld, windowOf, type Outcome, type WorldState } from './state';
import type { FrameSpace } from './viewport';
import type { MapMob, MapToast, Point, Random } from './types';

export interface WorldMapOptions {
  random?: Random;
  now?: () => number;
}

type Change = (state: WorldState) => WorldState | Outcome;

/** Keys that step the player: arrows, and lower-case w, a, s, d only. */
/** Picks the nearest enemy in view, then the next; and attacks the one picked. */
export const ENEMY_KEY = 'e';
export const ATTACK_KEY = 'f';

const KEY_STEPS: Readonly<Record<string, readonly [number, number]>> = {
  ArrowUp: [0, -1],
  w: [0, -1],
  ArrowDown: [0, 1],
  s: [0, 1],
  ArrowLeft: [-1, 0],
  a: [-1, 0],
  ArrowRight: [1, 0],
  d: [1, 0],
};

export function keyStep(key: string): readonly [number, number] | null {
  return Object.hasOwn(KEY_STEPS, key) ? (KEY_STEPS[key] ?? null) : null;
}

function isTextField(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return (
    target instanceof HTMLInputElement ||
    target instanceof HTMLTextAreaElement ||
    target.isContentEditable
  );
}

function showToast(t: MapToast): void {
  toast({
    title: t.title,
    description: t.description,
    variant: t.kind === 'error' ? 'destructive' : undefined,
  });
}

/** Pixels per wheel line and per wheel page, for devices that do not report pixels. */
const LINE_PX = 40;
const PAGE_PX = 800;
const wheelPixels = (delta: number, mode: number): number =>
  mode === 1 ? delta * LINE_PX : mode === 2 ? delta * PAGE_PX : delta;

/** A refused blow: the server's words; an enemy it has no more of leaves the map. */
function refused(state: WorldState, target: MapMob, error: unknown): Outcome {
  const gone = error instanceof ApiError && (error.status === 404 || error.status === 409);
  const reason =
    error instanceof ApiError && error.status === undefined
      ? 'the game server did not answer'
      : failureReason(error, 'the game server did not answer');
  return refuseAttack(state, target, reason, gone);
}

/** After a paid victory the top bar shows the credited coins at once. */
async function showCredited(): Promise<void> {
  try {
    await loadResources({ fresh: true });
  } catch (error) {
    console.error('Failed to reload resources after a victory', error);
  }
}

export function useWorldMap({ random = Math.random, now = Date.now }: WorldMapOptions = {}) {
  const [state, setState] = useState(initialWorld);
  const [store] = useState(() => createMapStore(state));
  const shown = useRef(state);
  const renderTimer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const [dragging, setDragging] = useState(false);
  const anchor = useRef<Point | null>(null);
  const removals = useRef(new Set<ReturnType<typeof setTimeout>>());
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  const random$ = useRef(random);
  const now$ = useRef(now);

  const render = useCallback(() => {
    if (renderTimer.current !== null) clearTimeout(renderTimer.current);
    renderTimer.current = null;
    shown.current = store.get();
    setState(shown.current);
  }, [store]);
  useEffect(
    () => () => {
      if (renderTimer.current !== null) clearTimeout(renderTimer.current);
    },
    [],
  );

  const apply = useCallback(
    (change: Change) => {
      const result = change(store.get());
      const outcome: Outcome = 'toasts' in result ? result : { state: result, toasts: [] };
      if (outcome.state !== store.get()) {
        store.set(outcome.state);
        if (!onlyMotion(shown.current, outcome.state)) render();
        else if (renderTimer.current === null && mounted.current) {
          renderTimer.current = setTimeout(render, RENDER_EVERY_MS);
        }
      }
      outcome.toasts.forEach(showToast);
    },
    [store, render],
  );

  // Loading: the player's start data once, the enemies now and every 60 s.
  useEffect(() => {
    let alive = true;
    const fallbackArchetype = () => useAuthStore.getState().user?.archetypeId;

    const loadPlayer = async () => {
      let account: Account;
      try {
        account = await fetchAccount();
      } catch (error) {
        console.error('Failed to load player position', error);
        const archetypeId = fallbackArchetype();
        if (alive && archetypeId) apply((s) => ({ ...s, player: { ...s.player, archetypeId } }));
        return;
      }
      if (!alive) return;
      const player = playerFromAccount(account, fallbackArchetype());
      apply((s) => {
        const added = explore(s.explored, player.x, player.y, START_EXPLORE_RADIUS);
        return {
          ...s,
          player,
          exploredCount: s.exploredCount + added,
          origin: centredOrigin(player, windowOf(s)),
        };
      });
    };

    const loadMobs = async () => {
      apply((s) => (s.mobsLoading ? s : { ...s, mobsLoading: true }));
      let answer: Mob[] | null = null;
      try {
        answer = await fetchMobs();
      } catch (error) {
        console.error('Failed to load mobs', error);
      }
      if (!alive) return;
      const mobs = mobsFromAnswer(answer, random$.current, now$.current());
      apply((s) => ({ ...s, mobs, mobsLoading: false }));
    };

    // The hero's level is the server's (the dashboard and profile read the same
    // account): it is read again with every enemy reload, so work finished or
    // experience earned elsewhere shows here too.
    const refreshLevel = async () => {
      let account: Account;
      try {
        account = await fetchAccount();
      } catch (error) {
        console.error('Failed to reload the hero level', error);
        return;
      }
      if (!alive) return;
      const { level } = playerFromAccount(account);
      apply((s) => (s.player.level === level ? s : { ...s, player: { ...s.player, level } }));
    };

    void loadPlayer();
    void loadMobs();
    const reload = setInterval(() => {
      void loadMobs();
      void refreshLevel();
    }, ENEMY_RELOAD_MS);
    const pending = removals.current;
    return () => {
      alive = false;
      clearInterval(reload);
      pending.forEach(clearTimeout);
      pending.clear();
    };
  }, [apply]);

  // The enemy tick starts over whenever the player moves or their health changes.
  useEffect(() => {
    let timer: ReturnType<typeof setInterval> | undefined;
    let startedFor = '';
    const restart = (s: WorldState) => {
      const key = `${s.player.x},${s.player.y},${s.player.hp}`;
      if (key === startedFor) return;
      startedFor = key;
      clearInterval(timer);
      timer = setInterval(
        () => apply((s) => enemyTick(s, random$.current, now$.current())),
        ENEMY_TICK_MS,
      );
    };
    restart(store.get());
    const unsubscribe = store.subscribe(restart);
    return () => {
      unsubscribe();
      clearInterval(timer);
    };
  }, [apply, store]);

  useEffect(() => {
    if (!state.walking) return;
    const timer = setInterval(() => apply(walkStep), WALK_STEP_MS);
    return () => clearInterval(timer);
  }, [apply, state.walking]);

  // The wheel over the map zooms (with Ctrl or Meta) or pans; the page does not scroll.
  const frame = useRef<HTMLDivElement | null>(null);
  const frameRef = useCallback(
    (el: HTMLDivElement | null) => {
      if (!el) return;
      frame.current = el;
      const onWheel = (event: WheelEvent) => {
        event.preventDefault();
        if (event.ctrlKey || event.metaKey) {
          apply((s) => zoomBy(s, event.deltaY < 0 ? 1 : -1));
        } else {
          const dx = wheelPixels(event.deltaX, event.deltaMode);
          const dy = wheelPixels(event.deltaY, event.deltaMode);
          apply((s) => wheelPan(s, dx, dy));
        }
      };
      el.addEventListener('wheel', onWheel, { passive: false });
      return () => el.removeEventListener('wheel', onWheel);
    },
    [apply],
  );

  const actions = useMemo(
    () => ({
      step: (dx: number, dy: number) => apply((s) => stepPlayer(s, dx, dy)),
      clickTile: (x: number, y: number) => apply((s) => selectTile(s, x, y)),
      clickMob: (id: string) =>
        apply((s) => {
          const mob = s.mobs.find((m) => m.id === id);
          return mob ? selectMob(s, mob) : s;
        }),
      doubleClickTile: (x: number, y: number) => apply((s) => walkToTile(s, x, y)),
      walkToCoordinates: (textX: string, textY: string) =>
        apply((s) => walkToCoordinates(s, textX, textY)),
      stop: () => apply(stopWalking),
      zoomIn: () => apply((s) => zoomBy(s, 1)),
      zoomOut: () => apply((s) => zoomBy(s, -1)),
      centre: () => apply(centre),
      frameSpace: (space: FrameSpace) => apply((s) => resizeFrame(s, space)),
      attack: () => {
        const before = store.get();
        const selectedId = before.selectedMob?.id;
        const start = startAttack(before);
        apply(() => start);
        const target = start.target;
        if (!target) return;

        const land = (blow: Blow) => {
          let outcome: AttackOutcome | undefined;
          apply((s) => {
            outcome = landBlow(s, target, blow);
            return outcome;
          });
          const id = outcome?.defeatedId;
          if (id === undefined) return;
          const timer = setTimeout(() => {
            removals.current.delete(timer);
            apply((s) => removeDefeated(s, id, selectedId === id));
          }, DEFEATED_REMOVAL_MS);
          removals.current.add(timer);
        };
        if (target.isDemo) {
          land(sampleBlow(target, before.player.level, random$.current));
          return;
        }
        // The server decides the blow from where the hero stands now, and pays a defeat.
        const from = { x: before.player.x, y: before.player.y };
        attackMob(target.id, from).then(
          (blow) => {
            if (!mounted.current) return;
            land(blow);
            if (blow.rewards) void showCredited();
          },
          (error: unknown) => {
            if (!mounted.current) return;
            console.error('Attack refused', error);
            apply((s) => refused(s, target, error));
          },
        );
      },
      pointerDown: (event: PointerEvent<HTMLDivElement>) => {
        if (event.button !== 0 && event.button !== 1) return;
        if (event.button === 1) event.preventDefault();
        anchor.current = { x: event.clientX, y: event.clientY };
        setDragging(true);
      },
      pointerMove: (event: PointerEvent<HTMLDivElement>) => {
        const from = anchor.current;
        if (!from) return;
        const pointer = { x: event.clientX, y: event.clientY };
        apply((s) => {
          const moved = dragMove(s, from, pointer);
          anchor.current = moved.anchor;
          return moved.state;
        });
      },
      pointerEnd: () => {
        anchor.current = null;
        setDragging(false);
      },
    }),
    [apply, store],
  );

  // Keys from the whole window: the steps, and "e" to pick the nearest enemy
  // in view (again: the next) and "f" to attack it, as the Attack button does.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (store.get().walking || isTextField(event.target)) return;
      const step = keyStep(event.key);
      if (step) {
        event.preventDefault();
        apply((s) => stepPlayer(s, step[0], step[1]));
      } else if (event.key === ENEMY_KEY) {
        event.preventDefault();
        apply(selectNextEnemy);
      } else if (event.key === ATTACK_KEY && store.get().selectedMob && !store.get().attacking) {
        event.preventDefault();
        actions.attack();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [apply, actions, store]);

  return { state, store, dragging, frameRef, actions };
}
