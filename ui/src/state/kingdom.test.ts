import { beforeEach, describe, expect, it } from 'vitest';
import { apiClient } from '../host/apiClient';
import { apiRoutes, installFakeHost, ok } from '../test/fakeHost';
import { serverKingdom } from '../test/kingdomFixture';
import { fetchKingdom, loadKingdom, loadResources } from './kingdom';
import { initialKingdom, useKingdomStore } from './kingdomStore';
import { initialResourceFields, useResourceStore } from './resourceStore';

const heldLimits = { gold: 1, wood: 1, stone: 1, food: 1, iron: 1, mana: 1 };

beforeEach(() => {
  apiClient.setToken('token-a');
  useKingdomStore.setState({ kingdom: initialKingdom() });
  useResourceStore.setState({
    ...initialResourceFields(),
    resources: { gold: 1, wood: 2, stone: 3, food: 4, iron: 5, mana: 6, gems: 77 },
    maxStorage: heldLimits,
    totalCollected: heldLimits,
  });
});

const answering = (kingdom: Record<string, unknown>) =>
  installFakeHost({ api_request: apiRoutes({ 'GET /api/kingdom': ok({ kingdom }) }) });

const without = (...members: string[]): Record<string, unknown> =>
  Object.fromEntries(Object.entries(serverKingdom()).filter(([key]) => !members.includes(key)));

describe('kingdom answer into the resource store', () => {
  it.each([
    ['the whole record', serverKingdom(), { mana: 150, gems: 50 }],
    [
      'mana only as mana_crystals',
      { ...without('mana'), mana_crystals: 42 },
      { mana: 42, gems: 50 },
    ],
    ['no mana at all', without('mana', 'mana_crystals'), { mana: 0, gems: 50 }],
    ['no gems: the held gems stay', without('gems'), { mana: 150, gems: 77 }],
  ])('reads %s', async (_name, record, expected) => {
    answering(record);
    await loadResources();
    expect(useResourceStore.getState().resources).toEqual({
      gold: 1200,
      wood: 900,
      stone: 800,
      food: 1500,
      iron: 300,
      ...expected,
    });
  });

  it('takes rates, limits and totals, with defaults where the record has none', async () => {
    answering(without('wood_per_hour', 'max_storage', 'total_resources_gathered'));
    await loadResources();
    const s = useResourceStore.getState();
    expect(s.production).toEqual({ gold: 120, wood: 0, stone: 0, food: 240, iron: 0, mana: 0 });
    expect(Object.values(s.maxStorage)).toEqual(Array(6).fill(50000));
    expect(Object.values(s.totalCollected)).toEqual(Array(6).fill(0));
  });

  it('changes nothing for an answer without a kingdom', async () => {
    installFakeHost({ api_request: apiRoutes({ 'GET /api/kingdom': ok({}) }) });
    const before = useResourceStore.getState();
    await expect(loadResources()).resolves.toBe(false);
    expect(useResourceStore.getState()).toBe(before);
  });
});

describe('kingdom answer for the kingdom page', () => {
  it('merges the kingdom, replaces buildings, amounts and rates, and leaves limits and totals', async () => {
    answering(serverKingdom());
    await loadKingdom();
    expect(useKingdomStore.getState().kingdom).toMatchObject({
      name: "Aria's Kingdom",
      level: 2,
      position: { x: 120, y: 88 },
      power: 260,
      maxBuildings: 9,
      faction: 'Shadow Legion', // not sent: merged, so it stays
    });
    expect(useKingdomStore.getState().kingdom.buildings).toHaveLength(1);
    const s = useResourceStore.getState();
    expect(s.resources.gold).toBe(1200);
    expect(s.production.food).toBe(240);
    expect(s.maxStorage).toBe(heldLimits);
    expect(s.totalCollected).toBe(heldLimits);
  });

  it('shows a kingdom that lacks its own members: the held name, level, place and slots stay', async () => {
    answering({ buildings: serverKingdom().buildings });
    await loadKingdom();
    const { kingdom } = useKingdomStore.getState();
    const held = initialKingdom();
    expect(kingdom).toMatchObject({
      name: held.name,
      level: held.level,
      position: held.position,
      maxBuildings: held.maxBuildings,
      power: 0,
    });
    expect(kingdom.buildings.map((b) => b.name)).toEqual(['Castle']);
  });

  it('touches no store for a kingdom without a building list', async () => {
    answering(serverKingdom({ buildings: null }));
    const kingdom = useKingdomStore.getState().kingdom;
    const resources = useResourceStore.getState().resources;
    await expect(loadKingdom()).rejects.toThrow('building list');
    expect(useKingdomStore.getState().kingdom).toBe(kingdom);
    expect(useResourceStore.getState().resources).toBe(resources);
  });
});

describe('kingdom requests in flight', () => {
  /** A host whose kingdom answers wait until released, in order. */
  function slowHost() {
    const pending: (() => void)[] = [];
    const host = installFakeHost({
      api_request: () =>
        new Promise((resolve) => pending.push(() => resolve(ok({ kingdom: serverKingdom() })))),
    });
    const settle = async () => {
      while (pending.length) pending.shift()?.();
      await new Promise((r) => setTimeout(r, 0));
    };
    return { host, settle };
  }

  it('answers overlapping asks with one request, and asks again once it has settled', async () => {
    const { host, settle } = slowHost();
    const asks = Promise.all([loadResources(), loadKingdom(), fetchKingdom()]);
    await settle();
    await asks;
    expect(host.apiCalls()).toHaveLength(1);

    const again = fetchKingdom();
    await settle();
    await again;
    expect(host.apiCalls()).toHaveLength(2);
  });

  it('starts a new request for a fresh ask or another player', async () => {
    const { host, settle } = slowHost();
    const asks = [fetchKingdom(), fetchKingdom({ fresh: true })];
    apiClient.setToken('token-b');
    asks.push(fetchKingdom());
    await settle();
    await Promise.all(asks);
    expect(host.apiCalls().map(([, , token]) => token)).toEqual(['token-a', 'token-a', 'token-b']);
  });
});
