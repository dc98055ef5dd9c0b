// The world map's live state: loading, timers, keys and the actions the
// screen's controls call. Every change goes through `apply`, which keeps a
// reference to the newest state so that timers always read it.

import { useCallback, useEffect, useMemo, useRef, useState, type PointerEvent } from 'react';
import { fetchAccount, type Account } from '../../state/account';
import { useAuthStore } from '../../state/authStore';
import { fetchMobs, type Mob } from '../../state/world';
import { toast } from '../../shared/toaster';
import { attackSelected, removeDefeated } from './combat';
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
import { centredOrigin, explore, occupancy } from './rules';
import {
  centre,
  dragMove,
  resizeFrame,
  selectMob,
  selectTile,
  wheelPan,
  zoomBy,
} from './selection';
import { initialWorld, windowOf, type Outcome, type WorldState } from './state';
import type { FrameSpace } from './viewport';
import type { MapToast, Point, Random } from './types';

export interface WorldMapOptions {
  random?: Random;
  now?: () => number;
}

type Change = (state: WorldState) => WorldState | Outcome;

/** Keys that step the player: arrows, and lower-case w, a, s, d only. */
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

export function useWorldMap({ random = Math.random, now = Date.now }: WorldMapOptions = {}) {
  const [state, setState] = useState(initialWorld);
  const ref = useRef(state);
  const [dragging, setDragging] = useState(false);
  const anchor = useRef<Point | null>(null);
  const removals = useRef(new Set<ReturnType<typeof setTimeout>>());
  const random$ = useRef(random);
  const now$ = useRef(now);

  const apply = useCallback((change: Change) => {
    const result = change(ref.current);
    const outcome: Outcome = 'toasts' in result ? result : { state: result, toasts: [] };
    if (outcome.state !== ref.current) {
      ref.current = outcome.state;
      setState(outcome.state);
    }
    outcome.toasts.forEach(showToast);
  }, []);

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
  const { x: px, y: py, hp } = state.player;
  useEffect(() => {
    const timer = setInterval(
      () => apply((s) => enemyTick(s, random$.current, now$.current())),
      ENEMY_TICK_MS,
    );
    return () => clearInterval(timer);
  }, [apply, px, py, hp]);

  useEffect(() => {
    if (!state.walking) return;
    const timer = setInterval(() => apply(walkStep), WALK_STEP_MS);
    return () => clearInterval(timer);
  }, [apply, state.walking]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const step = keyStep(event.key);
      if (!step || ref.current.walking || isTextField(event.target)) return;
      event.preventDefault();
      apply((s) => stepPlayer(s, step[0], step[1]));
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [apply]);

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
        const selectedId = ref.current.selectedMob?.id;
        let defeated: string | undefined;
        apply((s) => {
          const outcome = attackSelected(s, random$.current);
          defeated = outcome.defeatedId;
          return outcome;
        });
        if (defeated === undefined) return;
        const id = defeated;
        const timer = setTimeout(() => {
          removals.current.delete(timer);
          apply((s) => removeDefeated(s, id, selectedId === id));
        }, DEFEATED_REMOVAL_MS);
        removals.current.add(timer);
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
    [apply],
  );

  const mobsByTile = useMemo(() => occupancy(state.mobs), [state.mobs]);
  return { state, dragging, frameRef, mobsByTile, actions };
}
