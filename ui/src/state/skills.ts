// The skills area: the skill trees (GET "/api/skills", the skills page), and
// the orders that learn a skill and reset the trees. Overlapping reads share
// one request.

import { apiClient } from '../host/apiClient';
import { Endpoints } from '../host/endpoints';
import { answerOf, bool, id, listOf, num, optional, or, record, text } from './answer';
import { sharedInFlight, type AskOptions } from './inFlight';

const readSkill = record({
  id,
  name: text,
  description: or(text, ''),
  category: text,
  icon: or(text, ''),
  maxLevel: num,
  currentLevel: or(num, 0),
  prerequisites: or(listOf(text), [] as string[]),
  unlocked: or(bool, false),
  canLearn: or(bool, false),
  requiredLevel: or(num, 1),
  effect: record({ type: text, value: num }),
  lockedReason: optional(text),
});

export type Skill = ReturnType<typeof readSkill>;

const readSkills = answerOf(
  'skill tree',
  record({
    categories: listOf(text),
    skills: listOf(readSkill),
    skillPoints: or(num, 0),
  }),
);
export type SkillTrees = ReturnType<typeof readSkills>;

/** The skill trees and the points to spend; throws when the call fails or the answer is malformed. */
export const fetchSkills: (options?: AskOptions) => Promise<SkillTrees> = sharedInFlight(
  () => apiClient.get<unknown>(Endpoints.skills.list).then(readSkills),
  () => apiClient.token,
);

/** The server's word on an order: done, or refused with its reason. */
export type Outcome<T> = ({ ok: true } & T) | { ok: false; error?: string };

const readOrderAnswer = <S extends Parameters<typeof record>[0]>(what: string, shape: S) =>
  answerOf(what, record({ success: optional(bool), error: optional(text), ...shape }));

const readAllocated = readOrderAnswer('skill order', {
  message: optional(text),
  newLevel: optional(num),
});

/** Learns one level of a skill. */
export async function allocateSkillPoint(
  skillId: string,
): Promise<Outcome<{ message?: string; newLevel?: number }>> {
  const a = readAllocated(await apiClient.post<unknown>(Endpoints.skills.allocate, { skillId }));
  return a.success === true
    ? { ok: true, message: a.message, newLevel: a.newLevel }
    : { ok: false, error: a.error };
}

const readReset = readOrderAnswer('skill reset', { refundedPoints: optional(num) });

/** Resets every tree; the answer says how many points came back. */
export async function resetSkills(): Promise<Outcome<{ refundedPoints?: number }>> {
  const a = readReset(await apiClient.post<unknown>(Endpoints.skills.reset, {}));
  return a.success === true
    ? { ok: true, refundedPoints: a.refundedPoints }
    : { ok: false, error: a.error };
}
