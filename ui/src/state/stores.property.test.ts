// Damaged entries in local storage, whatever another version, a crash mid-write
// or a hand edit left there: every persisted store must still load, restore and
// give the pages members of the kind they read, or the interface cannot start.
import fc from 'fast-check';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost } from '../test/fakeHost';

const keys = [
  'auth-storage',
  'resources-storage',
  'kingdom-storage',
  'combat-storage',
  'market-storage',
  'battlepass-storage',
  'alliance-storage',
] as const;

async function start() {
  vi.resetModules();
  const stores = await import('./index');
  const { restoreSession } = await import('./restoreSession');
  await restoreSession();
  return {
    'auth-storage': stores.useAuthStore,
    'resources-storage': stores.useResourceStore,
    'kingdom-storage': stores.useKingdomStore,
    'combat-storage': stores.useCombatStore,
    'market-storage': stores.useMarketStore,
    'battlepass-storage': stores.useBattlePassStore,
    'alliance-storage': stores.useAllianceStore,
  };
}

const kind = (v: unknown) => (v === null ? 'null' : Array.isArray(v) ? 'list' : typeof v);

/** Every member of a store's state, its actions included, with their kinds. */
function kinds(state: object): Record<string, string> {
  return Object.fromEntries(Object.entries(state).map(([k, v]) => [k, kind(v)]));
}

// The stores as a fresh start makes them, read once.
let fresh: Record<string, Record<string, unknown>>;

/** What may be found stored: broken text, any JSON, or an entry of the right form holding anything. */
const entryText = (initial: Record<string, unknown>) =>
  fc.oneof(
    fc.string(),
    fc.jsonValue().map((v) => JSON.stringify(v)),
    fc
      .record({
        state: fc.oneof(
          fc.jsonValue(),
          fc.dictionary(fc.constantFrom(...Object.keys(initial)), fc.jsonValue()),
        ),
        version: fc.constantFrom(0, 0, 1, '0'),
      })
      .map((entry) => JSON.stringify(entry)),
  );

beforeEach(async () => {
  localStorage.clear();
  installFakeHost();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  if (!fresh) {
    const stores = await start();
    fresh = Object.fromEntries(keys.map((k) => [k, stores[k].getState() as object])) as Record<
      string,
      Record<string, unknown>
    >;
  }
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe.each(keys)('a damaged %s entry', (key) => {
  it('leaves every member of the kind a fresh start gives', async () => {
    const initial = fresh[key] as Record<string, unknown>;
    await fc.assert(
      fc.asyncProperty(entryText(initial), async (text) => {
        localStorage.clear();
        installFakeHost();
        localStorage.setItem(key, text);
        const stores = await start();
        const restored = kinds(stores[key].getState() as object);
        for (const [member, was] of Object.entries(kinds(initial))) {
          // A member that starts empty (null) may hold a record once restored.
          const allowed = was === 'null' ? ['null', 'object'] : [was];
          expect(allowed, `${key} ${member}`).toContain(restored[member]);
        }
      }),
      { seed: 36, numRuns: 60 },
    );
  });
});
