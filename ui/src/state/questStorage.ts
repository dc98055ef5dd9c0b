// The stored copy of the quests page's three tabs, under "kelvaro_quests". It
// outlives the page and the program and is what the page shows offline.

export const questStorageKey = 'kelvaro_quests';

export interface StoredQuestLists<Q = unknown> {
  available: Q[];
  active: Q[];
  completed: Q[];
}

/** The stored copy when it is an object whose three lists are all lists; else null. */
export function loadQuestLists<Q>(): StoredQuestLists<Q> | null {
  let value: unknown;
  try {
    const text = window.localStorage.getItem(questStorageKey);
    if (text === null) return null;
    value = JSON.parse(text);
  } catch (error) {
    console.error('Failed to load quest state from localStorage:', error);
    return null;
  }
  const lists = value as Partial<StoredQuestLists<Q>> | null;
  if (
    typeof lists !== 'object' ||
    lists === null ||
    !Array.isArray(lists.available) ||
    !Array.isArray(lists.active) ||
    !Array.isArray(lists.completed)
  ) {
    console.warn('Invalid quest state format in localStorage');
    return null;
  }
  return { available: lists.available, active: lists.active, completed: lists.completed };
}

export function saveQuestLists<Q>(lists: StoredQuestLists<Q>): void {
  try {
    const { available, active, completed } = lists;
    window.localStorage.setItem(questStorageKey, JSON.stringify({ available, active, completed }));
  } catch (error) {
    console.error('Failed to save quest state to localStorage:', error);
  }
}
