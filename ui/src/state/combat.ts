// The combat area: the army (GET "/api/combat/units", also read by the side
// panel's military summary), the player's battles (GET "/api/combat/instances")
// and the world bosses (GET "/api/combat/world-boss"), and the orders that train,
// deploy, act in a battle and attack a boss. Overlapping reads of one list share
// one request.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import {
  answerOf,
  id,
  listIn,
  listOf,
  num,
  optional,
  or,
  record,
  text,
  type Reader,
} from './answer';
import { sharedInFlight, type AskOptions } from './inFlight';

const readUnit = record({
  id,
  type: text,
  name: text,
  level: or(num, 1),
  count: num,
  hp: num,
  maxHp: num,
  attack: num,
  defense: num,
  speed: num,
  status: text,
});
export type CombatUnit = ReturnType<typeof readUnit>;

/** The little the side panel needs of a unit: its type and how many. */
const readUnitCount = record({ type: optional(text), count: optional(num) });
export type UnitCount = ReturnType<typeof readUnitCount>;

const readEntry = record({ id, name: text, hp: num, maxHp: num, type: optional(text) });
export type BattleEntry = ReturnType<typeof readEntry>;

const readBattle = record({
  id,
  name: text,
  round: or(num, 0),
  type: or(text, ''),
  status: text,
  playerUnits: or(listOf(readEntry), [] as BattleEntry[]),
  enemyUnits: or(listOf(readEntry), [] as BattleEntry[]),
  rewards: optional(listOf(record({ type: text, amount: num }))),
});
export type CombatInstance = ReturnType<typeof readBattle>;

const readBoss = record({
  id,
  name: text,
  level: optional(num),
  hp: num,
  maxHp: num,
  attack: or(num, 0),
  defense: or(num, 0),
  participants: or(num, 0),
  rewardPool: or(num, 0),
  /** When a fallen boss rises again (ms since the epoch); absent while it stands. */
  respawnsAt: optional(num),
});
export type WorldBoss = ReturnType<typeof readBoss>;

const reader = <T>(path: string, read: (answer: unknown) => T) =>
  sharedInFlight(
    () => apiClient.get<unknown>(path).then(read),
    () => apiClient.token,
  );

/** The army: its units under `data`, and the same list under `units` as type and count. */
export interface Army {
  units: CombatUnit[];
  counts: UnitCount[];
}
const readArmy: (answer: unknown) => Army = answerOf('army', (v, at) => ({
  units: listIn('data', readUnit)(v, at),
  counts: listIn('units', readUnitCount)(v, at),
}));

type Ask<T> = (options?: AskOptions) => Promise<T>;

// Whoever shows the army (the side panel beside the arena page) hears of every
// army the server sends, so an order the page made is counted there at once.
const armyListeners = new Set<(army: Army) => void>();

/** Calls `listener` with each army read from the server; returns the unsubscribe. */
export function onArmy(listener: (army: Army) => void): () => void {
  armyListeners.add(listener);
  return () => {
    armyListeners.delete(listener);
  };
}

const askArmy: Ask<Army> = reader(Endpoints.combat.units, readArmy);

/** Each throws when its call fails or its answer is malformed. */
export const fetchArmy: Ask<Army> = async (options) => {
  const army = await askArmy(options);
  armyListeners.forEach((listener) => listener(army));
  return army;
};
export const fetchCombatInstances: Ask<CombatInstance[]> = reader(
  Endpoints.combat.instances,
  answerOf('battle list', listIn('data', readBattle)),
);
export const fetchWorldBosses: Ask<WorldBoss[]> = reader(
  Endpoints.combat.worldBoss,
  answerOf('world boss list', listIn('data', readBoss)),
);

/** Trains one unit of `type` named `name`; throws when the server refuses. */
export async function trainUnit(type: string, name: string): Promise<void> {
  await apiClient.post(Endpoints.combat.train, { type, name });
}

/** Sends the chosen units into a battle in a formation; throws when refused. */
export async function deployUnits(unitIds: string[], formation: string): Promise<void> {
  await apiClient.post(Endpoints.combat.deploy, { unitIds, formation });
}

const readActed: Reader<{ data?: CombatInstance }> = record({ data: optional(readBattle) });

/** One action in a battle; resolves with the battle as it stands after it, when sent. */
export async function actInBattle(
  battleId: string,
  action: string,
): Promise<CombatInstance | undefined> {
  const answer = await apiClient.post<unknown>(Endpoints.combat.action(battleId), { action });
  return answerOf('battle action', readActed)(answer).data;
}

/** Strikes a world boss; throws when refused. */
export async function attackWorldBoss(bossId: string): Promise<void> {
  await apiClient.post(Endpoints.combat.attackBoss, { bossId });
}
