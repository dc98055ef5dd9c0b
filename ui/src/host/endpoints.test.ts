import { describe, expect, it } from 'vitest';

import { Endpoints, ExtraEndpoints } from './endpoints';

function leaves(node: unknown, path: string[] = []): [string, unknown][] {
  if (typeof node !== 'object' || node === null) return [[path.join('.'), node]];
  return Object.entries(node).flatMap(([key, value]) => leaves(value, [...path, key]));
}

describe('Endpoints', () => {
  it('holds absolute API paths without query parts', () => {
    expect(leaves(Endpoints)).toHaveLength(72);
    // The ranking's category is its one query parameter (checked below).
    const all = [...leaves(Endpoints), ...leaves(ExtraEndpoints)].filter(
      ([name]) => name !== 'leaderboard.ranking',
    );
    for (const [name, entry] of all) {
      const path = typeof entry === 'function' ? (entry as (id: string) => string)('7') : entry;
      expect(path, name).toMatch(/^\/api\/[^?#\s]*$/);
    }
  });

  it('passes the ranking category as one encoded query parameter', () => {
    expect(ExtraEndpoints.leaderboard.ranking('power')).toBe('/api/leaderboard?category=power');
    expect(ExtraEndpoints.leaderboard.ranking('a&b=/../x#y')).toBe(
      '/api/leaderboard?category=a%26b%3D%2F..%2Fx%23y',
    );
  });

  it.each([
    [Endpoints.kingdom.upgrade(12), '/api/kingdom/buildings/12/upgrade'],
    [Endpoints.combat.action('c-1'), '/api/combat/instances/c-1/action'],
    [Endpoints.quests.accept(3), '/api/quests/3/accept'],
    [Endpoints.market.buy(5), '/api/market/listings/5/buy'],
    [Endpoints.inventory.equip('i9'), '/api/inventory/equip/i9'],
    [Endpoints.mobs.attack(4), '/api/mobs/4/attack'],
    [Endpoints.alliance.join(2), '/api/alliance/2/join'],
    [Endpoints.quests.complete('a b/c'), '/api/quests/a b/c/complete'],
  ])('inserts identifiers as plain text: %s', (built, expected) => {
    expect(built).toBe(expected);
  });

  it('keeps nested payment groups and paths told apart only by method', () => {
    expect(Endpoints.payments.paypal).toEqual({
      create: '/api/payments/paypal/create-order',
      capture: '/api/payments/paypal/capture-order',
    });
    expect(Endpoints.payments.xsolla.token).toBe('/api/payments/xsolla/token');
    expect(Endpoints.market.listings).toBe(Endpoints.market.create);
    expect(Endpoints.alliance.list).toBe(Endpoints.alliance.create);
  });

  it('builds the call-site paths from their catalogue entries', () => {
    expect(ExtraEndpoints.kingdom.availableBuildings).toBe('/api/kingdom/buildings/available');
    expect(ExtraEndpoints.battlePass.claim(3)).toBe('/api/economy/battle-pass/claim/3');
    expect(ExtraEndpoints.battlePass.upgrade).toBe('/api/economy/battle-pass/upgrade');
    expect(ExtraEndpoints.crafting.queue).toBe('/api/crafting/queue');
    expect(ExtraEndpoints.crafting.cancel(8)).toBe('/api/crafting/queue/8/cancel');
    expect(ExtraEndpoints.crafting.complete).toBe('/api/crafting/complete');
    expect(ExtraEndpoints.exp.stats).toBe(Endpoints.exp.stats);
  });
});
