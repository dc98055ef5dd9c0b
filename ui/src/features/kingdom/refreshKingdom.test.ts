import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { initialKingdom, useKingdomStore } from '../../state/kingdomStore';
import { initialResourceFields, useResourceStore } from '../../state/resourceStore';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { serverKingdom } from './kingdomFixture';
import { refreshKingdom } from './refreshKingdom';

beforeEach(() => {
  useKingdomStore.setState({ kingdom: initialKingdom() });
  useResourceStore.setState({
    ...initialResourceFields(),
    resources: { gold: 1, wood: 2, stone: 3, food: 4, iron: 5, mana: 6, gems: 77 },
    maxStorage: { gold: 1, wood: 1, stone: 1, food: 1, iron: 1, mana: 1 },
    totalCollected: { gold: 2, wood: 2, stone: 2, food: 2, iron: 2, mana: 2 },
  });
});
afterEach(() => vi.restoreAllMocks());

describe('refreshKingdom', () => {
  it('merges the kingdom, replaces buildings, resources and production, keeps gems, storage and totals', async () => {
    installFakeHost({
      api_request: apiRoutes({ 'GET /api/kingdom': ok({ kingdom: serverKingdom() }) }),
    });
    await refreshKingdom();

    const { kingdom } = useKingdomStore.getState();
    expect(kingdom).toMatchObject({
      name: "Aria's Kingdom",
      level: 2,
      position: { x: 120, y: 88 },
      power: 260,
      maxBuildings: 9,
      faction: 'Shadow Legion', // not sent: merged, so it stays
    });
    expect(kingdom.buildings).toHaveLength(1);
    expect(kingdom.buildings[0]).toMatchObject({ id: '10', upgradeCost: { iron: 256, food: 0 } });

    const r = useResourceStore.getState();
    // gems come from the store, never from the server's record
    expect(r.resources).toEqual({
      gold: 1200,
      wood: 900,
      stone: 800,
      food: 1500,
      iron: 300,
      mana: 150,
      gems: 77,
    });
    expect(r.production).toEqual({ gold: 120, wood: 0, stone: 0, food: 240, iron: 0, mana: 0 });
    expect(r.maxStorage).toEqual({ gold: 1, wood: 1, stone: 1, food: 1, iron: 1, mana: 1 });
    expect(r.totalCollected).toEqual({ gold: 2, wood: 2, stone: 2, food: 2, iron: 2, mana: 2 });
  });

  it('reads mana from mana_crystals (0 when absent) and power 0 when absent', async () => {
    const record = serverKingdom({ mana: 999 });
    delete (record as Record<string, unknown>).mana_crystals;
    delete (record as Record<string, unknown>).power;
    installFakeHost({ api_request: apiRoutes({ 'GET /api/kingdom': ok({ kingdom: record }) }) });
    await refreshKingdom();
    expect(useResourceStore.getState().resources.mana).toBe(0);
    expect(useKingdomStore.getState().kingdom.power).toBe(0);
  });

  it.each([
    ['a failed call', fail('HTTP 500 Internal Server Error: {}')],
    ['an answer without a kingdom', ok({})],
    ['a kingdom without a building list', ok({ kingdom: serverKingdom({ buildings: null }) })],
  ])('changes nothing and logs on %s', async (_name, answer) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    installFakeHost({ api_request: apiRoutes({ 'GET /api/kingdom': answer }) });
    const kingdomBefore = useKingdomStore.getState().kingdom;
    const resourcesBefore = useResourceStore.getState().resources;
    await expect(refreshKingdom()).resolves.toBeUndefined();
    expect(useKingdomStore.getState().kingdom).toBe(kingdomBefore);
    expect(useResourceStore.getState().resources).toBe(resourcesBefore);
    expect(log).toHaveBeenCalledWith('Failed to load kingdom data:', expect.anything());
  });
});
