// The words of the dashboard's "Recent Activity": each entry the server
// recorded, and how long ago it happened.

import { collectedText } from '../../shared/collectNow';
import { spelledOut } from '../../shared/displayNames';
import { ResourceKinds } from '../../shared/resourceKinds';
import type { Collected } from '../../state/resources';
import type { ActivityEntry } from '../../state/activity';

/** The amounts in the order the resources are always shown in. */
function inKindOrder(amounts: Record<string, number> | undefined): Collected {
  const ordered: Collected = {};
  for (const { key } of ResourceKinds) {
    const v = amounts?.[key];
    if (v !== undefined && key !== 'gems') ordered[key] = v;
  }
  return ordered;
}

/** What happened, in the player's words. */
export function activityText(entry: ActivityEntry): string {
  const subject = entry.subject ?? '';
  switch (entry.kind) {
    case 'collected':
      return `Resources collected: ${collectedText(inKindOrder(entry.amounts)) || 'nothing'}`;
    case 'building':
      return (entry.level ?? 0) <= 1
        ? `${subject} built`
        : `${subject} upgraded to Level ${entry.level}`;
    case 'battle':
      return entry.outcome === 'won' ? `Won ${subject}` : `Lost ${subject}`;
    case 'quest':
      return `Quest completed: ${subject}`;
    case 'boss':
      return `Dealt ${(entry.amount ?? 0).toLocaleString()} damage to ${subject}${
        entry.defeated ? ' and defeated it' : ''
      }`;
    default:
      return subject ? `${spelledOut(entry.kind)}: ${subject}` : spelledOut(entry.kind);
  }
}
