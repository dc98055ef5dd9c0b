import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, fail, ok, type FakeHost } from '../test/fakeHost';

// Every test loads the stores afresh, as a new start of the interface does.
async function start() {
  vi.resetModules();
  const stores = await import('./index');
  const { restoreSession } = await import('./restoreSession');
  const { apiClient } = await import('../host/apiClient');
  return { ...stores, restoreSession, apiClient };
}

const entry = (key: string) => {
  const text = localStorage.getItem(key);
  return text === null
    ? null
    : (JSON.parse(text) as { state: Record<string, unknown>; version: number });
};

const user = { id: 7, username: 'aria', email: 'aria@example.com', vipLevel: 0 };

let host: FakeHost;
beforeEach(() => {
  localStorage.clear();
  host = installFakeHost();
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('restoring', () => {
  it('starts from the initial fields with empty storage and writes nothing', async () => {
    const s = await start();
    expect(s.useAuthStore.getState()).toMatchObject({
      token: null,
      user: null,
      isAuthenticated: false,
    });
    expect(s.useResourceStore.getState().resources).toEqual({
      gold: 0,
      wood: 0,
      stone: 0,
      food: 0,
      iron: 0,
      mana: 0,
      gems: 0,
    });
    expect(s.useKingdomStore.getState().kingdom.name).toBe('Shadow Keep');
    expect(s.useKingdomStore.getState().kingdom.buildings).toHaveLength(6);
    expect(s.useMarketStore.getState().listings.map((l) => l.totalPrice)).toEqual([
      5000, 6000, 4000, 5000,
    ]);
    expect(s.useBattlePassStore.getState().timeRemaining).toBe(1209600);
    expect(localStorage.length).toBe(0);
  });

  it('lays stored top-level members over the initial ones without a deeper merge', async () => {
    localStorage.setItem(
      'resources-storage',
      JSON.stringify({ state: { resources: { gold: 5, wood: 6 } }, version: 0 }),
    );
    const s = await start();
    const { resources, production } = s.useResourceStore.getState();
    expect(resources).toEqual({ gold: 5, wood: 6 });
    expect(resources.gems).toBeUndefined();
    expect(production.gold).toBe(0);
    expect(s.useResourceStore.getState().maxStorage.iron).toBe(5000);
  });

  it('ignores an entry of another version, with the diagnostic line', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const stored = JSON.stringify({ state: { kingdom: { name: 'Other' } }, version: 1 });
    localStorage.setItem('kingdom-storage', stored);
    const s = await start();
    expect(s.useKingdomStore.getState().kingdom.name).toBe('Shadow Keep');
    expect(error).toHaveBeenCalledWith(
      "State loaded from storage couldn't be migrated since no migrate function was provided",
    );
    expect(localStorage.getItem('kingdom-storage')).toBe(stored);
  });

  it('keeps the initial fields for an unreadable entry until the next change', async () => {
    localStorage.setItem('market-storage', '{not json');
    const s = await start();
    expect(s.useMarketStore.getState().filter).toBe('all');
    expect(localStorage.getItem('market-storage')).toBe('{not json');
    s.useMarketStore.getState().setFilter('wood');
    expect(entry('market-storage')?.state.filter).toBe('wood');
  });

  it('restores only isPremium of the battle pass', async () => {
    localStorage.setItem(
      'battlepass-storage',
      JSON.stringify({ state: { isPremium: true }, version: 0 }),
    );
    const s = await start();
    expect(s.useBattlePassStore.getState()).toMatchObject({
      isPremium: true,
      currentTier: 1,
      currentXp: 0,
    });
  });
});

describe('writing', () => {
  it('writes {state, version 0} right after every change, operations left out', async () => {
    const s = await start();
    s.useResourceStore.getState().updateResources({ gold: 12 });
    const text = localStorage.getItem('resources-storage') ?? '';
    expect(Object.keys(JSON.parse(text) as object)).toEqual(['state', 'version']);
    expect(entry('resources-storage')).toMatchObject({
      version: 0,
      state: { resources: { gold: 12, gems: 0 } },
    });
    expect(text).not.toContain('updateResources');

    s.useBattlePassStore.getState().addXp(10);
    expect(entry('battlepass-storage')).toEqual({ state: { isPremium: false }, version: 0 });
  });

  it('works in memory with a warning per change when local storage is unusable', async () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('denied');
    });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const s = await start();
    s.useMarketStore.getState().setFilter('iron');
    s.useMarketStore.getState().setSearchQuery('x');
    expect(s.useMarketStore.getState()).toMatchObject({ filter: 'iron', searchQuery: 'x' });
    expect(warn.mock.calls.filter((c) => String(c[0]).includes('market-storage'))).toHaveLength(2);
  });
});

describe('session token', () => {
  it('keeps the token in the secret storage only, and sign-out leaves other entries', async () => {
    const s = await start();
    s.useAuthStore.getState().setAuth('tok-1', user);
    s.useResourceStore.getState().updateResources({ gold: 1 });
    await vi.waitFor(() => expect(host.secret.token).toBe('tok-1'));
    expect(s.apiClient.token).toBe('tok-1');
    expect(entry('auth-storage')).toEqual({ state: { user, isAuthenticated: true }, version: 0 });
    expect(JSON.stringify({ ...localStorage })).not.toContain('tok-1');

    host.handlers.api_request = () => ok(null);
    s.useAuthStore.getState().logout();
    await vi.waitFor(() => expect(host.secret.token).toBeNull());
    expect(s.apiClient.token).toBeNull();
    expect(entry('auth-storage')).toEqual({
      state: { user: null, isAuthenticated: false },
      version: 0,
    });
    expect(entry('resources-storage')?.state.resources).toMatchObject({ gold: 1 });
    expect(localStorage.getItem('kingdom-storage')).toBeNull();
  });

  it('hands the saved token to the store and the ApiClient without rewriting the entry', async () => {
    const stored = JSON.stringify({ state: { user, isAuthenticated: true }, version: 0 });
    localStorage.setItem('auth-storage', stored);
    host.secret.token = 'tok-2';
    const s = await start();
    await s.restoreSession();
    expect(s.apiClient.token).toBe('tok-2');
    expect(s.useAuthStore.getState()).toMatchObject({
      token: 'tok-2',
      user,
      isAuthenticated: true,
    });
    expect(localStorage.getItem('auth-storage')).toBe(stored);
  });

  it.each([
    ['signs in', 'tok-new', true],
    ['signs out', null, false],
  ] as const)(
    'keeps what the player did while the saved token was still loading: %s',
    async (what, token, isAuthenticated) => {
      localStorage.setItem(
        'auth-storage',
        JSON.stringify({ state: { user, isAuthenticated: true }, version: 0 }),
      );
      let answer: (token: string) => void = () => undefined;
      host.handlers.load_session_token = () => new Promise((resolve) => (answer = resolve));
      const s = await start();
      const restoring = s.restoreSession();
      if (what === 'signs in') s.useAuthStore.getState().setAuth('tok-new', user);
      else s.useAuthStore.getState().logout({ endServerSession: false });
      await vi.waitFor(() =>
        expect(host.calls.map((c) => c.command)).toContain('load_session_token'),
      );
      answer('tok-old');
      await restoring;
      expect(s.apiClient.token).toBe(token);
      expect(s.useAuthStore.getState()).toMatchObject({ token, isAuthenticated });
    },
  );

  it('moves a token from an earlier entry into the secret storage once', async () => {
    localStorage.setItem(
      'auth-storage',
      JSON.stringify({ state: { token: 'old-tok', user, isAuthenticated: true }, version: 0 }),
    );
    let s = await start();
    expect(s.useAuthStore.getState().token).toBeNull();
    await s.restoreSession();
    expect(host.secret.token).toBe('old-tok');
    expect(s.apiClient.token).toBe('old-tok');
    expect(entry('auth-storage')).toEqual({ state: { user, isAuthenticated: true }, version: 0 });

    host.calls.length = 0;
    s = await start();
    await s.restoreSession();
    expect(host.calls.map((c) => c.command)).toEqual(['load_session_token']);
    expect(s.apiClient.token).toBe('old-tok');
  });

  it('keeps the earlier entry when the secret storage refuses the token', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    host.handlers.save_session_token = () => {
      throw new Error('no secret storage');
    };
    const stored = JSON.stringify({
      state: { token: 'old-tok', user, isAuthenticated: true },
      version: 0,
    });
    localStorage.setItem('auth-storage', stored);
    const s = await start();
    await s.restoreSession();
    expect(s.apiClient.token).toBe('old-tok');
    expect(localStorage.getItem('auth-storage')).toBe(stored);
  });
});

describe('signing out and in', () => {
  it('ends the session at the server with its token, and signs out here whatever it answers', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    host.handlers.api_request = () => fail('HTTP 500 Internal Server Error: {}');
    const s = await start();
    s.useAuthStore.getState().setAuth('tok-1', user);
    s.useAuthStore.getState().logout();
    expect(s.useAuthStore.getState().isAuthenticated).toBe(false);
    await vi.waitFor(() => expect(log).toHaveBeenCalledWith('API Error:', expect.anything()));
    expect(host.apiCalls()).toEqual([['POST', '/api/auth/logout', 'tok-1']]);
  });

  it('calls no server when the session was already refused', async () => {
    const s = await start();
    s.useAuthStore.getState().setAuth('tok-1', user);
    s.useAuthStore.getState().logout({ endServerSession: false });
    await vi.waitFor(() => expect(host.secret.token).toBeNull());
    expect(host.apiCalls()).toEqual([]);
  });

  it.each([
    { who: 'another player', next: { ...user, id: 8 }, cleared: true },
    { who: 'the same player', next: user, cleared: false },
  ])('sign-in of $who starts the game data afresh: $cleared', async ({ next, cleared }) => {
    // Data written before owners were recorded belongs to the restored player.
    localStorage.setItem(
      'auth-storage',
      JSON.stringify({ state: { user, isAuthenticated: true }, version: 0 }),
    );
    localStorage.setItem(
      'resources-storage',
      JSON.stringify({ state: { resources: { gold: 999 } }, version: 0 }),
    );
    host.secret.token = 'tok-1';
    const s = await start();
    await s.restoreSession();
    s.useKingdomStore.getState().updateKingdom({ name: 'Aria Keep' });
    s.useMarketStore.getState().setFilter('wood');
    s.useBattlePassStore.setState({ isPremium: true });
    s.useAuthStore.getState().logout({ endServerSession: false });

    s.useAuthStore.getState().setAuth('tok-2', next);
    const held = {
      gold: s.useResourceStore.getState().resources.gold,
      kingdom: s.useKingdomStore.getState().kingdom.name,
      filter: s.useMarketStore.getState().filter,
      premium: s.useBattlePassStore.getState().isPremium,
      storedGold: (entry('resources-storage')?.state.resources as { gold?: number }).gold,
    };
    expect(held).toEqual(
      cleared
        ? { gold: 0, kingdom: 'Shadow Keep', filter: 'all', premium: false, storedGold: 0 }
        : { gold: 999, kingdom: 'Aria Keep', filter: 'wood', premium: true, storedGold: 999 },
    );
  });

  it('marks a sign-in whose token the secret storage refused', async () => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    host.handlers.save_session_token = () => {
      throw new Error('no secret storage');
    };
    const s = await start();
    s.useAuthStore.getState().setAuth('tok-1', user);
    expect(s.useAuthStore.getState().tokenKept).toBe(true);
    await vi.waitFor(() => expect(s.useAuthStore.getState().tokenKept).toBe(false));
    expect(log).toHaveBeenCalledWith('save_session_token failed:', expect.anything());
    expect(JSON.stringify(entry('auth-storage'))).not.toContain('tokenKept');
  });
});

describe('market purchases', () => {
  it('blocks a second purchase of the same listing for 5 s; the sample is never bought', async () => {
    vi.useFakeTimers();
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const s = await start();
    const market = () => s.useMarketStore.getState();
    expect(await market().buyListing('2')).toBe(false);
    expect(await market().buyListing('2')).toBe(false);
    // The first start's listings are the offline sample: nothing goes to the server.
    expect(market().listings.map((l) => l.id)).toEqual(['1', '2', '3', '4']);
    expect(host.apiCalls()).toEqual([]);
    expect(warn).toHaveBeenCalledWith('Purchase already in progress for listing:', '2');
    vi.advanceTimersByTime(5000);
    expect(s.pendingPurchases.has('2')).toBe(false);

    // An id that is not listed is let go at once.
    await market().buyListing('99');
    await market().buyListing('99');
    expect(warn).toHaveBeenCalledWith('Sample listing, not for sale:', '2');
    expect(warn).toHaveBeenCalledTimes(2);
  });
});

describe('battle pass', () => {
  it.each([
    [
      { currentTier: 1, currentXp: 0, xpForNextTier: 500 },
      1700,
      { currentTier: 3, currentXp: 200, xpForNextTier: 1500 },
    ],
    [
      { currentTier: 1, currentXp: 0, xpForNextTier: 0 },
      499,
      { currentTier: 1, currentXp: 499, xpForNextTier: 500 },
    ],
    [
      { currentTier: 2, currentXp: 100, xpForNextTier: 1000 },
      50,
      { currentTier: 2, currentXp: 150, xpForNextTier: 1000 },
    ],
  ])('addXp from %o adding %i', async (from, amount, expected) => {
    const s = await start();
    s.useBattlePassStore.setState(from);
    s.useBattlePassStore.getState().addXp(amount);
    expect(s.useBattlePassStore.getState()).toMatchObject(expected);
  });

  it('stops rolling over after 1000 tiers with a warning', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const s = await start();
    s.useBattlePassStore.getState().addXp(Number.MAX_SAFE_INTEGER);
    expect(s.useBattlePassStore.getState().currentTier).toBe(1001);
    expect(warn).toHaveBeenCalledWith(
      'addXp: Hit maximum iteration limit, possible data corruption',
    );
  });

  it('loads, claims and upgrades through the server, with fallback messages on failure', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const season = {
      currentTier: 4,
      currentXp: 20,
      xpForNextTier: 2000,
      isPremium: false,
      seasonNumber: 5,
      seasonName: 'S5',
      timeRemaining: 10,
      tiers: [{ tier: 4, freeClaimed: false, premiumClaimed: false }],
      challenges: [],
    };
    host.handlers.api_request = (a) =>
      a.endpoint === '/api/economy/battle-pass'
        ? ok(season)
        : a.endpoint === '/api/economy/battle-pass/claim/4'
          ? ok({})
          : fail('');
    const s = await start();
    const bp = () => s.useBattlePassStore.getState();
    await bp().fetchBattlePass();
    expect(bp()).toMatchObject({ currentTier: 4, seasonName: 'S5', isLoading: false, error: null });
    expect(await bp().claimTier(4, 'premium')).toBe(true);
    expect(bp().tiers[0]).toMatchObject({ freeClaimed: false, premiumClaimed: true });
    expect(host.calls.at(-1)?.args).toMatchObject({ method: 'POST', body: '{"track":"premium"}' });

    expect(await bp().upgradeToPremium()).toBe(false);
    expect(bp()).toMatchObject({ isPremium: false, isLoading: false, error: 'Request failed' });
    host.handlers.api_request = () => {
      throw new Error('bridge down');
    };
    expect(await bp().claimTier(4, 'free')).toBe(false);
    expect(bp().error).toBe('Failed to claim reward');
    await bp().fetchBattlePass();
    expect(bp()).toMatchObject({ error: 'Failed to load battle pass data', currentTier: 4 });
  });
});
