// The quests page's rules: merging the three server lists, sorting them into the
// tabs, progress, difficulty stars, and the built-in quests of offline mode.

import type { Quest } from '../../state/quests';

export type { Quest, QuestObjective } from '../../state/quests';

export interface QuestTabs {
  available: Quest[];
  active: Quest[];
  completed: Quest[];
}

/**
 * The full list, then the daily and weekly quests not yet in it with their kind
 * set to "daily" and "weekly". A list whose call failed counts as empty.
 */
export function mergeQuests(
  all: Quest[] | undefined,
  daily: Quest[] | undefined,
  weekly: Quest[] | undefined,
): Quest[] {
  const merged = [...(all ?? [])];
  const seen = new Set(merged.map((q) => q.id));
  for (const [list, type] of [
    [daily ?? [], 'daily'],
    [weekly ?? [], 'weekly'],
  ] as const) {
    for (const quest of list) {
      if (seen.has(quest.id)) continue;
      seen.add(quest.id);
      merged.push({ ...quest, type });
    }
  }
  return merged;
}

/** Quests by status, in list order; unknown statuses go nowhere. */
export function sortIntoTabs(quests: Quest[]): QuestTabs {
  return {
    available: quests.filter((q) => q.status === undefined || q.status === 'available'),
    active: quests.filter((q) => q.status === 'active'),
    completed: quests.filter((q) => q.status === 'completed' || q.status === 'claimed'),
  };
}

/** Whole percent of all objectives' targets reached, each objective capped at its target. */
export function progressPercent(quest: Quest): number {
  const objectives = quest.objectives ?? [];
  if (objectives.length === 0) return 0;
  let done = 0;
  let total = 0;
  for (const o of objectives) {
    done += Math.min(o.current, o.target);
    total += o.target;
  }
  return total === 0 ? 0 : Math.floor((done / total) * 100 + 0.5);
}

export function allObjectivesMet(quest: Quest): boolean {
  const objectives = quest.objectives ?? [];
  return objectives.length > 0 && objectives.every((o) => o.current >= o.target);
}

/** The difficulty as stars (at most five) and their colour class. */
export function difficultyStars(difficulty: number | undefined): {
  stars: string;
  colour: string;
} {
  const count = Math.max(0, Math.min(5, Math.floor(difficulty ?? 0)));
  const d = difficulty ?? 0;
  const colour =
    d >= 4
      ? 'text-red-400'
      : d === 3
        ? 'text-orange-400'
        : d === 2
          ? 'text-yellow-400'
          : 'text-green-400';
  return { stars: '★'.repeat(count), colour };
}

const fallback = (
  id: string,
  name: string,
  description: string,
  type: string,
  difficulty: number,
  exp: number,
  gold: number,
  objectives: [string, number][],
  items?: Quest['rewards']['items'],
): Quest => ({
  id,
  name,
  description,
  type,
  difficulty,
  rewards: items ? { exp, gold, items } : { exp, gold },
  objectives: objectives.map(([d, target]) => ({ description: d, target, current: 0 })),
  status: 'available',
});

/** The ten quests offered when neither the server nor the stored copy has any. */
export function fallbackQuests(): Quest[] {
  return [
    fallback(
      'daily_hunt_fallback',
      'Daily Hunt',
      'Defeat 20 enemies of any type to prove your worth.',
      'daily',
      2,
      500,
      1000,
      [['Defeat enemies', 20]],
    ),
    fallback(
      'daily_resources_fallback',
      'Resource Collector',
      'Gather 1000 of any resource from your kingdom.',
      'daily',
      1,
      300,
      500,
      [['Gather resources', 1000]],
    ),
    fallback(
      'daily_crafting_fallback',
      "Crafter's Duty",
      'Craft 5 items at the crafting station.',
      'daily',
      2,
      400,
      800,
      [['Craft items', 5]],
    ),
    fallback(
      'kill_goblins_10_fallback',
      'Goblin Hunter',
      'Defeat 10 goblins that threaten the realm.',
      'kill',
      1,
      150,
      300,
      [['Defeat goblins', 10]],
    ),
    fallback(
      'kill_orcs_5_fallback',
      'Orc Slayer',
      'Defeat 5 orcs in combat.',
      'kill',
      3,
      300,
      600,
      [['Defeat orcs', 5]],
    ),
    fallback(
      'kill_wolves_8_fallback',
      'Wolf Hunter',
      'Defeat 8 wolves prowling the forests.',
      'kill',
      2,
      200,
      400,
      [['Defeat wolves', 8]],
    ),
    fallback(
      'gather_wood_500_fallback',
      'Lumberjack',
      'Gather 500 wood from the forests.',
      'gather',
      1,
      100,
      200,
      [['Gather wood', 500]],
    ),
    fallback(
      'weekly_champion_fallback',
      'Weekly Champion',
      'Win 10 PvP battles against other players.',
      'weekly',
      4,
      5000,
      10000,
      [['Win PvP battles', 10]],
    ),
    fallback(
      'story_threat_fallback',
      'The Threat Emerges',
      'Investigate the orc activity in the eastern territories.',
      'story',
      3,
      500,
      1000,
      [
        ['Explore orc camp', 1],
        ['Defeat orcs', 3],
      ],
    ),
    fallback(
      'boss_dragon_fallback',
      'Dragon Slayer',
      'Defeat the mighty Dragon boss.',
      'boss',
      5,
      10000,
      50000,
      [['Defeat the Dragon', 1]],
      [{ itemId: 'dragon_scale', quantity: 5, name: 'Dragon Scale' }],
    ),
  ];
}
