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
