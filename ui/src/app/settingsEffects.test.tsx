// Each preference of the settings record, switched on and off, and what it
// changes: the desktop notice, auto-collect in the resource poll, the
// low-graphics mark, the sounds and the music, and the battle's damage
// numbers and names.
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ActiveCombatTab } from '../features/combat/ActiveCombatTab';
import type { CombatArena } from '../features/combat/useCombatArena';
import { apiClient } from '../host/apiClient';
import { tellPlayer } from '../shared/desktopNotice';
import { playSound, resetSoundPlayer, startSoundPlayer } from '../shared/sound/soundPlayer';
import { DEFAULT_SETTINGS, useGameSettings, type GameSettings } from '../state/gameSettings';
import { useCollectNotice } from '../state/resources';
import { apiRoutes, installFakeHost, ok, type FakeHost } from '../test/fakeHost';
import { followDisplaySettings } from './displaySettings';
import { refreshResources, resetAutoCollectNotice } from './frame/resourceRefresh';

const KINGDOM = ok({ kingdom: { gold: 100, buildings: [] } });
const COLLECTED = ok({ resources: { gold: 160 }, collected: { gold: 60, wood: 0 } });

let host: FakeHost;
const save = (change: Partial<GameSettings>) =>
  act(() => void useGameSettings.getState().save({ ...DEFAULT_SETTINGS, ...change }));
const commands = (name: string) => host.calls.filter((c) => c.command === name);
const posts = (path: string) =>
  host.calls.filter((c) => c.command === 'api_request' && c.args.endpoint === path);

// A stand-in for the Web Audio API that counts what is played.
class FakeAudioContext {
  static made: FakeAudioContext[] = [];
  currentTime = 0;
  destination = {};
  started = 0;
  gains: { gain: { value: number; setTargetAtTime: (v: number) => void } }[] = [];
  constructor() {
    FakeAudioContext.made.push(this);
  }
  createGain() {
    const param = {
      value: 1,
      setValueAtTime: () => undefined,
      linearRampToValueAtTime: () => undefined,
      exponentialRampToValueAtTime: () => undefined,
      setTargetAtTime(v: number) {
        param.value = v;
      },
    };
    const node = { gain: param, connect: () => undefined };
    this.gains.push(node);
    return node;
  }
  createOscillator() {
    return {
      type: 'sine',
      frequency: { setValueAtTime: () => undefined },
      connect: () => undefined,
      start: () => (this.started += 1),
      stop: () => undefined,
    };
  }
  resume = () => Promise.resolve();
  suspend = () => Promise.resolve();
  close = () => Promise.resolve();
}

beforeEach(() => {
  host = installFakeHost({
    api_request: apiRoutes({
      'GET /api/kingdom': KINGDOM,
      'POST /api/kingdom/collect': COLLECTED,
    }),
    notify: () => null,
  });
  apiClient.setToken('t');
  vi.spyOn(document, 'hasFocus').mockReturnValue(false);
  FakeAudioContext.made = [];
  vi.stubGlobal('AudioContext', FakeAudioContext);
  resetAutoCollectNotice();
  resetSoundPlayer();
  useCollectNotice.setState({ notice: null, viewers: 1 });
});

afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
  save({});
});

describe('each preference on and off', () => {
  it.each([
    [true, 1],
    [false, 0],
  ])('Enable Notifications %s: a background notice reaches the host %i time(s)', async (on, n) => {
    save({ notifications: on });
    await tellPlayer({ title: 'Building complete', body: 'Farm is built.', route: '/kingdom' });
    expect(commands('notify').map((c) => c.args)).toEqual(
      Array(n).fill({ title: 'Building complete', body: 'Farm is built.', route: '/kingdom' }),
    );
  });

  it('a focused window gets no desktop notice even with notifications on', async () => {
    vi.mocked(document.hasFocus).mockReturnValue(true);
    expect(await tellPlayer({ title: 't', body: 'b' })).toBe(false);
    expect(commands('notify')).toHaveLength(0);
  });

  it.each([
    [true, 1],
    [false, 0],
  ])('Auto-Collect %s: the resource poll collects %i time(s)', async (on, n) => {
    save({ autoCollect: on });
    await refreshResources();
    expect(posts('/api/kingdom/collect')).toHaveLength(n);
    expect(posts('/api/kingdom')).toHaveLength(1);
  });

  it('auto-collect announces what came in at most once a minute', async () => {
    vi.useFakeTimers({ now: 1_000_000, toFake: ['Date'] });
    save({ autoCollect: true });
    const seq = () => useCollectNotice.getState().notice?.seq ?? 0;
    await refreshResources();
    expect(seq()).toBe(1);
    vi.setSystemTime(1_000_000 + 59_999);
    await refreshResources();
    expect(seq()).toBe(1);
    vi.setSystemTime(1_000_000 + 60_000);
    await refreshResources();
    expect(seq()).toBe(2);
    expect(posts('/api/kingdom/collect')).toHaveLength(3);
  });

  it.each([
    [true, true],
    [false, false],
  ])('Low Graphics %s: the root carries the mark: %s', (on, marked) => {
    const stop = followDisplaySettings();
    save({ lowGraphics: !on });
    save({ lowGraphics: on });
    expect(document.documentElement.hasAttribute('data-low-graphics')).toBe(marked);
    stop();
  });

  it.each([
    [true, true],
    [false, false],
  ])('Sound Effects %s: an effect plays: %s', (on, plays) => {
    const stop = startSoundPlayer();
    save({ soundEffects: on, music: false });
    fireEvent.pointerDown(window);
    playSound('collect');
    expect((FakeAudioContext.made[0]?.started ?? 0) > 0).toBe(plays);
    stop();
  });

  it('nothing plays before the player has interacted, nor under automation', () => {
    const stop = startSoundPlayer();
    playSound('click');
    expect(FakeAudioContext.made).toHaveLength(0);
    vi.stubGlobal('navigator', { ...navigator, webdriver: true });
    fireEvent.pointerDown(window);
    playSound('click');
    expect(FakeAudioContext.made).toHaveLength(0);
    stop();
  });

  it.each([
    [true, 80, 0.096],
    [true, 0, 0],
    [false, 80, 0],
  ])('Background Music %s at %i %%: the music level is %f', (music, musicVolume, level) => {
    const stop = startSoundPlayer();
    save({ music, musicVolume, soundEffects: false });
    fireEvent.keyDown(window, { key: 'a' });
    const musicGain = FakeAudioContext.made[0]?.gains[1]?.gain.value ?? 0;
    expect(musicGain).toBeCloseTo(level);
    expect((FakeAudioContext.made[0]?.started ?? 0) > 0).toBe(level > 0);
    stop();
  });

  const battleArena = (): CombatArena => {
    const battle = {
      id: '7',
      name: 'Battle of Saltmarsh',
      round: 2,
      type: 'pve',
      status: 'active',
      playerUnits: [{ id: '1', name: 'Sir Aldric', type: 'knight', hp: 50, maxHp: 120 }],
      enemyUnits: [{ id: 'e1', name: 'Orc Brute', hp: 10, maxHp: 200 }],
    };
    return {
      loadingInstances: false,
      instances: [battle],
      selected: battle,
      damage: { '1': 12, e1: 30 },
      acting: false,
    } as unknown as CombatArena;
  };

  it.each([
    [true, ['-12', '-30']],
    [false, []],
  ])('Show Damage Numbers %s: the battle shows %j', async (on, shown) => {
    save({ showDamageNumbers: on });
    render(<ActiveCombatTab arena={battleArena()} onDeploy={() => undefined} />, {
      wrapper: MemoryRouter,
    });
    expect(screen.queryAllByTestId('damage-number').map((e) => e.textContent)).toEqual(shown);
  });

  it.each([
    [true, 'Sir Aldric'],
    [false, 'Knight'],
  ])('Show Player Names %s: the unit is shown as %s', async (on, label) => {
    save({ showPlayerNames: on });
    render(<ActiveCombatTab arena={battleArena()} onDeploy={() => undefined} />, {
      wrapper: MemoryRouter,
    });
    await waitFor(() => expect(screen.getByText(label)).toBeTruthy());
    expect(screen.queryByText(on ? 'Knight' : 'Sir Aldric')).toBeNull();
    expect(screen.getByText('Orc Brute')).toBeTruthy();
  });
});
