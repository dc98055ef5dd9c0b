// The side panel's events: the world bosses as the server reports them. A boss
// that stands is a fight to join now; a fallen one is an event to prepare for,
// starting when it rises again.

import type { WorldBoss } from '../../state/combat';

export interface WorldEvent {
  id: string;
  name: string;
  /** Standing now: "Join Battle"; otherwise "Prepare" until `startsIn`. */
  live: boolean;
  /** "2h 15m" until a fallen boss rises; absent while it stands. */
  startsIn?: string;
  hp: number;
  maxHp: number;
}

/** "2h 15m", "45m", "under 1m" for a wait in ms. */
export function waitText(ms: number): string {
  const minutes = Math.floor(Math.max(0, ms) / 60_000);
  if (minutes < 1) return 'under 1m';
  const hours = Math.floor(minutes / 60);
  return hours > 0 ? `${hours}h ${minutes % 60}m` : `${minutes}m`;
}

export function worldEvents(bosses: readonly WorldBoss[], now: number): WorldEvent[] {
  return bosses.map((boss) => {
    const fallen = boss.respawnsAt !== undefined && boss.respawnsAt > now;
    const event: WorldEvent = {
      id: boss.id,
      name: boss.name,
      live: !fallen && boss.hp > 0,
      hp: boss.hp,
      maxHp: boss.maxHp,
    };
    if (fallen) event.startsIn = waitText((boss.respawnsAt ?? now) - now);
    return event;
  });
}
