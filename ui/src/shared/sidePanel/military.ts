// The army summary: units grouped by type.

export interface UnitGroup {
  type: string;
  total: number;
}

/** Groups by `type` ("unknown" when absent) in order of first appearance; a count of 0 or none counts 1. */
export function groupUnits(units: unknown): UnitGroup[] {
  const groups = new Map<string, number>();
  if (!Array.isArray(units)) return [];
  for (const unit of units) {
    const u = (typeof unit === 'object' && unit !== null ? unit : {}) as {
      type?: unknown;
      count?: unknown;
    };
    const type = typeof u.type === 'string' && u.type ? u.type : 'unknown';
    const count =
      typeof u.count === 'number' && Number.isFinite(u.count) && u.count !== 0 ? u.count : 1;
    groups.set(type, (groups.get(type) ?? 0) + count);
  }
  return [...groups].map(([type, total]) => ({ type, total }));
}

/** "knight" → "Knights", "war mage" → "War Mages". */
export const groupTitle = (type: string): string =>
  `${type}s`.replace(
    /(^|\s)(\S)/g,
    (_, space: string, letter: string) => space + letter.toUpperCase(),
  );
