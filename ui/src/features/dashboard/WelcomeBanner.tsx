import { Clock, Crown } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useAuthStore } from '../../state/authStore';
import { fetchExpStats, type ExpStats } from '../../state/experience';
import { formatCompact } from '../../shared/formatCompact';
import { everyWhileVisible } from '../../shared/visibleInterval';

/** Greeting with a live clock, the player's level and experience, and the VIP badge. */
export function WelcomeBanner() {
  const user = useAuthStore((s) => s.user);
  const [now, setNow] = useState(() => new Date());
  const [stats, setStats] = useState<ExpStats | null>(null);

  useEffect(() => {
    // The clock is not redrawn while nobody can see it.
    return everyWhileVisible(() => setNow(new Date()), 1000);
  }, []);

  useEffect(() => {
    let alive = true;
    // The statistics panel asks at the same moment; the two share one request.
    fetchExpStats()
      .then((answer) => {
        if (alive) setStats(answer);
      })
      .catch((error: unknown) => console.error('Failed to load stats', error));
    return () => {
      alive = false;
    };
  }, []);

  const vip = user?.vipLevel ?? 0;
  const hasXp = stats?.exp !== undefined && stats?.nextLevelExp !== undefined;
  return (
    <section className="from-primary/15 via-card to-accent/10 border-border relative overflow-hidden rounded-xl border bg-gradient-to-r p-6">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-bold sm:text-3xl">
            Welcome back, {user?.username || 'Warrior'}!
          </h1>
          <p className="text-muted-foreground mt-2 flex flex-wrap items-center gap-2 text-sm">
            <Clock aria-hidden className="size-4" />
            <span data-testid="clock">{now.toLocaleTimeString()}</span>
            {stats?.level ? (
              <>
                <span aria-hidden>|</span>
                <span>Level {stats.level}</span>
              </>
            ) : null}
            {hasXp && (
              <>
                <span aria-hidden>|</span>
                <span>
                  {formatCompact(stats?.exp)} / {formatCompact(stats?.nextLevelExp)} Hero XP
                </span>
              </>
            )}
          </p>
        </div>
        {vip > 0 && (
          <span className="bg-primary/20 text-primary border-primary/40 animate-pulse-few flex items-center gap-1.5 rounded-full border px-3 py-1 text-sm font-semibold">
            <Crown aria-hidden className="size-4" />
            VIP {vip}
          </span>
        )}
      </div>
    </section>
  );
}
