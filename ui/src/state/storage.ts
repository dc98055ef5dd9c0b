// The storage behind the persisted stores: the window's local storage, wrapped
// so that a full or refused storage never breaks a store change. When local
// storage cannot be used at all the stores run in memory only (the persist
// middleware then warns on every change).

import { createJSONStorage, type PersistStorage } from 'zustand/middleware';

/** The local storage if it can be read and written, else undefined. */
export function usableLocalStorage(): Storage | undefined {
  try {
    const storage = window.localStorage;
    const probe = '__kelvaro_probe__';
    storage.setItem(probe, probe);
    storage.removeItem(probe);
    return storage;
  } catch {
    return undefined;
  }
}

/** JSON storage of {state, version} entries, or undefined for in-memory operation. */
export function persistStorage<S>(): PersistStorage<S> | undefined {
  const local = usableLocalStorage();
  if (!local) return undefined;
  return createJSONStorage<S>(() => ({
    getItem: (name) => local.getItem(name),
    setItem: (name, value) => {
      try {
        local.setItem(name, value);
      } catch (error) {
        console.warn(`Could not store "${name}":`, error);
      }
    },
    removeItem: (name) => local.removeItem(name),
  }));
}

const kindOf = (v: unknown) => (v === null ? 'null' : Array.isArray(v) ? 'list' : typeof v);

/** Whether a stored value may stand where `initial` stands: the same kind, and numbers where the initial record holds numbers. */
function fits(stored: unknown, initial: unknown): boolean {
  // A member that starts empty may hold a record once the player has one.
  if (initial === null) return stored === null || kindOf(stored) === 'object';
  if (kindOf(stored) !== kindOf(initial)) return false;
  if (typeof stored === 'number') return Number.isFinite(stored);
  if (kindOf(initial) === 'object') {
    const fields = initial as Record<string, unknown>;
    return Object.entries(stored as Record<string, unknown>).every(
      ([key, value]) => typeof fields[key] !== 'number' || typeof value === 'number',
    );
  }
  if (kindOf(initial) === 'list' && (initial as unknown[]).length > 0) {
    const first = kindOf((initial as unknown[])[0]);
    return (stored as unknown[]).every((item) => kindOf(item) === first);
  }
  return true;
}

/**
 * The merge of a persisted store: the stored entry's top-level members are laid
 * over the initial ones, but only the members the store persists (`persisted`,
 * else every member that is not an action) and only where the stored value
 * fits the member it replaces. A damaged or foreign entry thus keeps its
 * well-formed members and can never replace an action or put text where a
 * page reads a number.
 */
export function mergeStored<S extends object>(
  stored: unknown,
  current: S,
  persisted?: readonly (keyof S & string)[],
): S {
  if (typeof stored !== 'object' || stored === null || Array.isArray(stored)) return current;
  const members = current as Record<string, unknown>;
  const allowed =
    persisted ?? Object.keys(members).filter((key) => typeof members[key] !== 'function');
  const taken: Record<string, unknown> = {};
  for (const key of allowed) {
    const value = (stored as Record<string, unknown>)[key];
    if (value !== undefined && fits(value, members[key])) taken[key] = value;
  }
  return { ...current, ...taken };
}
