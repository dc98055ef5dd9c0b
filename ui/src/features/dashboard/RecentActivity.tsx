import { useEffect, useState } from 'react';
import { fetchActivity, type ActivityEntry } from '../../state/activity';
import { useCollectNotice } from '../../state/resources';
import { UnavailableButton } from '../../shared/UnavailableButton';
import { timeAgo } from '../../shared/timeAgo';
import { activityText } from './activityText';

/** Entries shown before "View All Activity" opens the rest. */
export const RECENT_SHOWN = 4;

// `at`: when the answer came, which the times are counted back from.
type Load = { entries: ActivityEntry[]; at: number } | 'loading' | 'failed';

/** What happened to the player lately, as the server recorded it, newest first. */
export function RecentActivity() {
  const [load, setLoad] = useState<Load>('loading');
  const [all, setAll] = useState(false);

  // A collection made on this page is activity too: the list is read again after it.
  const collections = useCollectNotice((s) => s.notice?.seq ?? 0);

  useEffect(() => {
    let alive = true;
    fetchActivity()
      .then((entries) => {
        if (alive) setLoad({ entries, at: Date.now() });
      })
      .catch((error: unknown) => {
        console.error('Failed to load recent activity', error);
        if (alive) setLoad('failed');
      });
    return () => {
      alive = false;
    };
  }, [collections]);

  const entries = typeof load === 'object' ? load.entries : [];
  const shown = all ? entries : entries.slice(0, RECENT_SHOWN);
  const now = typeof load === 'object' ? load.at : 0;
  const buttonClass = 'bg-secondary mt-3 w-full rounded-lg py-2 text-sm';
  return (
    <section className="bg-card border-border rounded-xl border p-4">
      <h2 className="mb-3 text-lg font-semibold">Recent Activity</h2>
      {load === 'loading' && <p className="text-muted-foreground text-sm">Loading…</p>}
      {load === 'failed' && (
        <p className="text-muted-foreground text-sm">Recent activity could not be loaded.</p>
      )}
      {typeof load === 'object' && entries.length === 0 && (
        <p className="text-muted-foreground text-sm">
          Nothing yet: collect resources, build or win a battle and it shows here.
        </p>
      )}
      {shown.length > 0 && (
        <ul id="recent-activity-list" className="divide-border divide-y text-sm">
          {shown.map((entry) => (
            <li key={entry.id} className="flex justify-between gap-3 py-2">
              <span>{activityText(entry)}</span>
              <span className="text-muted-foreground shrink-0">{timeAgo(entry.at, now)}</span>
            </li>
          ))}
        </ul>
      )}
      {entries.length > RECENT_SHOWN ? (
        <button
          type="button"
          aria-expanded={all}
          aria-controls="recent-activity-list"
          onClick={() => setAll((v) => !v)}
          className={`${buttonClass} hover:bg-secondary/70`}
        >
          {all ? 'Show Less' : 'View All Activity'}
        </button>
      ) : (
        <UnavailableButton
          className={buttonClass}
          reason={
            load === 'failed'
              ? 'Your activity could not be loaded from the server.'
              : load === 'loading'
                ? 'Your activity is still loading.'
                : 'All your recent activity is already listed.'
          }
        >
          View All Activity
        </UnavailableButton>
      )}
    </section>
  );
}
