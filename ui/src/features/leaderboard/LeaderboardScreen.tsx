import { OfflineBanner } from '../../shared/OfflineBanner';
import {
  Award,
  ChevronLeft,
  Flame,
  Loader2,
  Swords,
  Target,
  TrendingUp,
  Trophy,
  Users,
  type LucideIcon,
} from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { fetchRanking, type LeaderboardEntry } from '../../state/leaderboard';
import {
  SAMPLE_ENTRIES,
  SAMPLE_OWN,
  TAB_CATEGORY,
  rankingTitle,
  type LeaderboardTab,
} from './leaderboardModel';
import { RankRow } from './RankRow';

const tabs: { key: LeaderboardTab; label: string; Icon: LucideIcon; active: string }[] = [
  { key: 'level', label: 'Level', Icon: TrendingUp, active: 'bg-blue-600 text-white' },
  { key: 'battles', label: 'Battles', Icon: Swords, active: 'bg-red-700 text-white' },
  { key: 'quests', label: 'Quests', Icon: Target, active: 'bg-purple-700 text-white' },
  { key: 'resources', label: 'Resources', Icon: Award, active: 'bg-green-700 text-white' },
  { key: 'power', label: 'Power', Icon: Flame, active: 'bg-orange-700 text-white' },
];

interface Shown {
  entries: readonly LeaderboardEntry[];
  own: LeaderboardEntry | null;
  /** False while the fixed sample stands in for a server that could not be reached. */
  live: boolean;
}

/** The page at "/leaderboard": the top players under five tabs and the player's own rank. */
export function LeaderboardScreen() {
  const navigate = useNavigate();
  const [tab, setTab] = useState<LeaderboardTab>('level');
  const [loading, setLoading] = useState(true);
  const [shown, setShown] = useState<Shown>({ entries: [], own: null, live: false });
  const asked = useRef(0);

  // On opening and on each tab change: the server's ranking of the tab, or the sample.
  useEffect(() => {
    const ask = ++asked.current;
    void fetchRanking(TAB_CATEGORY[tab])
      .then(
        (ranking): Shown => ({ entries: ranking.entries, own: ranking.own, live: true }),
        (failure: unknown): Shown => {
          console.warn('Leaderboard unavailable, showing the sample:', failure);
          return { entries: SAMPLE_ENTRIES, own: SAMPLE_OWN, live: false };
        },
      )
      .then((next) => {
        if (ask !== asked.current) return;
        setShown(next);
        setLoading(false);
      });
  }, [tab]);

  const choose = (key: LeaderboardTab) => {
    if (key === tab) return;
    setLoading(true);
    setTab(key);
  };

  const { entries, own, live } = shown;
  const listed = live ? entries.length : 10;

  return (
    <div className="mx-auto max-w-4xl space-y-6 px-4 py-6 lg:px-6">
      <button
        type="button"
        onClick={() => navigate('/game')}
        className="text-muted-foreground hover:text-foreground inline-flex items-center gap-1 text-sm"
      >
        <ChevronLeft className="size-4" aria-hidden />
        Back
      </button>
      <div>
        <h1 className="flex items-center gap-3 text-3xl font-bold">
          <Trophy className="size-8 text-yellow-400" aria-hidden />
          Leaderboard
        </h1>
        <p className="text-muted-foreground">Top players across Kelvaro</p>
      </div>

      {own ? (
        <section
          aria-label={live ? 'Your Rank' : 'Sample Rank'}
          className="bg-card border-primary/40 flex flex-wrap items-center gap-4 rounded-xl border p-4"
        >
          <div className="text-center">
            <p className="text-muted-foreground text-sm">{live ? 'Your Rank' : 'Sample Rank'}</p>
            <p className="text-primary text-3xl font-bold">#{own.rank}</p>
          </div>
          <div className="bg-border h-12 w-px" aria-hidden />
          <div className="min-w-0 flex-1">
            <p className="truncate font-semibold">{own.username}</p>
            <p className="text-muted-foreground text-sm">
              Level {own.level} • {own.battlesWon} Wins
            </p>
          </div>
          <button
            type="button"
            onClick={() => navigate('/profile')}
            className="border-border bg-secondary hover:bg-secondary/70 rounded-md border px-4 py-2 text-sm font-medium"
          >
            View Profile
          </button>
        </section>
      ) : null}

      <div
        role="tablist"
        aria-label="Rankings"
        className="bg-secondary flex flex-wrap gap-1 rounded-lg p-1"
      >
        {tabs.map(({ key, label, Icon, active }) => (
          <button
            key={key}
            type="button"
            role="tab"
            id={`leaderboard-tab-${key}`}
            aria-selected={tab === key}
            aria-controls="leaderboard-panel"
            onClick={() => choose(key)}
            className={`flex flex-1 items-center justify-center gap-2 rounded-md px-3 py-2 text-sm font-medium ${
              tab === key ? active : 'text-muted-foreground'
            }`}
          >
            <Icon className="size-4" aria-hidden />
            {label}
          </button>
        ))}
      </div>

      <section
        role="tabpanel"
        id="leaderboard-panel"
        aria-labelledby={`leaderboard-tab-${tab}`}
        className="bg-card border-border space-y-4 rounded-xl border p-6"
      >
        <div className="space-y-1">
          <h2 className="text-lg font-semibold">{rankingTitle(tab)}</h2>
          <p className="text-muted-foreground text-sm">
            Top {listed} players sorted by {tab}
          </p>
          {!loading && !live ? (
            <OfflineBanner>
              The server could not be reached: these are sample rankings.
            </OfflineBanner>
          ) : null}
        </div>
        {loading ? (
          <div className="flex justify-center py-12">
            <Loader2 className="text-primary size-8 animate-spin" aria-label="Loading rankings" />
          </div>
        ) : (
          <ol className="space-y-2" aria-label={rankingTitle(tab)}>
            {entries.map((entry) => (
              <RankRow key={`${entry.userId}-${entry.rank}`} entry={entry} tab={tab} />
            ))}
          </ol>
        )}
      </section>

      <section
        aria-label="Alliance Rankings"
        className="bg-card border-border flex flex-wrap items-center gap-4 rounded-xl border p-6"
      >
        <Users className="text-primary size-10" aria-hidden />
        <div className="min-w-0 flex-1">
          <h2 className="text-lg font-semibold">Alliance Rankings</h2>
          <p className="text-muted-foreground text-sm">View top alliances by power and territory</p>
        </div>
        <button
          type="button"
          onClick={() => navigate('/alliance')}
          className="bg-primary text-primary-foreground rounded-md px-4 py-2 text-sm font-medium"
        >
          View Alliances
        </button>
      </section>
    </div>
  );
}
