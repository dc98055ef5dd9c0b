// The leaderboard's tabs, the fixed sample it shows when the server cannot be
// reached, and the texts of its rows.

import type { LeaderboardEntry, RankCategory } from '../../state/leaderboard';

export type LeaderboardTab = 'level' | 'battles' | 'quests' | 'resources' | 'power';

/** The server's category behind each tab. */
export const TAB_CATEGORY: Record<LeaderboardTab, RankCategory> = {
  level: 'level',
  battles: 'victories',
  quests: 'quests',
  resources: 'resources',
  power: 'power',
};

type SampleRow = [string, number, number, string, number, number, number];
const sampleRows: SampleRow[] = [
  ['DragonSlayer', 50, 125000, 'stormblade', 5, 450, 89],
  ['ShadowHunter', 48, 118000, 'exile', 3, 420, 76],
  ['MysticMage', 47, 115000, 'runebound', 4, 380, 92],
  ['IronGuard', 45, 108000, 'vanguard', 2, 410, 65],
  ['StormBringer', 44, 102000, 'stormblade', 3, 395, 71],
  ['NightWalker', 42, 95000, 'exile', 1, 350, 58],
  ['ArcaneMaster', 41, 92000, 'runebound', 2, 320, 84],
  ['ShieldBearer', 40, 89000, 'vanguard', 1, 340, 62],
  ['BladeDancer', 39, 85000, 'stormblade', 0, 310, 55],
  ['VoidWalker', 38, 82000, 'exile', 1, 290, 48],
];

/** The fixed top ten, the same under every tab. */
export const SAMPLE_ENTRIES: readonly LeaderboardEntry[] = sampleRows.map(
  ([username, level, totalExp, archetype, vipLevel, battlesWon, questsCompleted], i) => ({
    rank: i + 1,
    userId: String(i + 1),
    username,
    level,
    totalExp,
    archetype,
    vipLevel,
    battlesWon,
    questsCompleted,
  }),
);

export const SAMPLE_OWN: Readonly<LeaderboardEntry> = {
  rank: 47,
  userId: 'me',
  username: 'You',
  level: 25,
  totalExp: 35000,
  archetype: 'vanguard',
  vipLevel: 0,
  battlesWon: 120,
  questsCompleted: 32,
};

/** The score shown at the right of a row under `tab`. */
export function scoreText(entry: LeaderboardEntry, tab: LeaderboardTab): string {
  switch (tab) {
    case 'level':
      return `Level ${entry.level}`;
    case 'battles':
      return `${entry.battlesWon ?? 0} Wins`;
    case 'quests':
      return `${entry.questsCompleted ?? 0} Quests`;
    case 'resources':
      return `${(entry.resourcesGathered ?? 0).toLocaleString()} Resources`;
    case 'power':
      return `${(entry.power ?? 0).toLocaleString()} Power`;
  }
}

/** "Experience Ranking" for the level tab, else the key with an initial capital and " Ranking". */
export function rankingTitle(tab: LeaderboardTab): string {
  return tab === 'level'
    ? 'Experience Ranking'
    : `${tab.charAt(0).toUpperCase()}${tab.slice(1)} Ranking`;
}
