import { Crown, Medal } from 'lucide-react';
import type { ReactNode } from 'react';
import type { LeaderboardEntry } from '../../state/leaderboard';
import { scoreText, type LeaderboardTab } from './leaderboardModel';

const chipColours: Record<string, string> = {
  vanguard: 'bg-blue-500/15 text-blue-300',
  stormblade: 'bg-red-500/15 text-red-300',
  runebound: 'bg-purple-500/15 text-purple-300',
  exile: 'bg-green-500/15 text-green-300',
};
const slateChip = 'bg-slate-500/15 text-slate-300';

const podium: Record<number, { row: string; mark: ReactNode }> = {
  1: {
    row: 'bg-yellow-500/10 border-yellow-500/30',
    mark: <Crown className="size-6 text-yellow-400" aria-hidden />,
  },
  2: {
    row: 'bg-slate-300/10 border-slate-300/30',
    mark: <Medal className="size-6 text-slate-300" aria-hidden />,
  },
  3: {
    row: 'bg-amber-600/10 border-amber-600/30',
    mark: <Medal className="size-6 text-amber-500" aria-hidden />,
  },
};

/** One ranked player: mark, avatar, name, badges and the tab's score over the experience. */
export function RankRow({ entry, tab }: { entry: LeaderboardEntry; tab: LeaderboardTab }) {
  const top = podium[entry.rank];
  return (
    <li
      data-testid="rank-row"
      className={`flex items-center gap-3 rounded-lg border p-3 ${top ? top.row : 'border-border'}`}
    >
      <span className="flex w-10 shrink-0 justify-center">
        <span className="sr-only">Rank {entry.rank}</span>
        {top ? (
          top.mark
        ) : (
          <span className="text-muted-foreground font-mono text-lg font-bold" aria-hidden>
            {entry.rank}
          </span>
        )}
      </span>
      <span
        aria-hidden
        className="from-primary to-accent text-primary-foreground flex size-10 shrink-0 items-center justify-center rounded-full bg-gradient-to-br font-bold"
      >
        {entry.username.charAt(0).toUpperCase()}
      </span>
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-center gap-2">
          <span className="truncate font-semibold">{entry.username}</span>
          {entry.vipLevel > 0 ? (
            <span className="inline-flex items-center gap-1 rounded bg-yellow-500/15 px-1.5 py-0.5 text-xs font-semibold text-yellow-300">
              <Crown className="size-3" aria-hidden />
              VIP {entry.vipLevel}
            </span>
          ) : null}
        </div>
        <span
          className={`mt-1 inline-block rounded px-1.5 py-0.5 text-xs ${
            (entry.archetype && chipColours[entry.archetype]) || slateChip
          }`}
        >
          {entry.archetype || 'Unknown'}
        </span>
      </div>
      <div className="text-right">
        <p className="font-bold">{scoreText(entry, tab)}</p>
        <p className="text-muted-foreground text-xs">{entry.totalExp.toLocaleString()} Hero XP</p>
      </div>
    </li>
  );
}
