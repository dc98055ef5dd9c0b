import { Clock, Target } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { fetchWorldBosses } from '../../state/combat';
import { worldEvents, type WorldEvent } from './worldEvents';

type Load = WorldEvent[] | 'loading' | 'failed';

/** The world bosses: join a standing one, or prepare the army for one that is to rise. */
export function EventsList() {
  const navigate = useNavigate();
  const [events, setEvents] = useState<Load>('loading');

  useEffect(() => {
    let alive = true;
    fetchWorldBosses()
      .then((bosses) => {
        if (alive) setEvents(worldEvents(bosses, Date.now()));
      })
      .catch((error: unknown) => {
        console.error('Failed to load world events', error);
        if (alive) setEvents('failed');
      });
    return () => {
      alive = false;
    };
  }, []);

  if (events === 'loading') return <p className="text-muted-foreground text-sm">Loading…</p>;
  if (events === 'failed') {
    return <p className="text-muted-foreground text-sm">World events could not be loaded.</p>;
  }
  if (events.length === 0) {
    return <p className="text-muted-foreground text-sm">No world events right now.</p>;
  }
  return (
    <ul className="space-y-3">
      {events.map((event) => (
        <li key={event.id} className="bg-secondary/40 rounded-lg p-3">
          <div className="flex items-center gap-2">
            <Target
              aria-hidden
              className={`size-4 ${event.live ? 'text-red-500' : 'text-primary'}`}
            />
            <span className="flex-1 text-sm font-semibold">{event.name}</span>
            {event.live && (
              <span className="rounded bg-red-500/20 px-1.5 py-0.5 text-[10px] font-bold text-red-300">
                URGENT
              </span>
            )}
          </div>
          <p className="text-muted-foreground mt-1 flex items-center gap-1 text-xs">
            <Clock aria-hidden className="size-3" />
            {event.live
              ? `Live now · ${event.hp.toLocaleString()} / ${event.maxHp.toLocaleString()} HP`
              : `Starts in ${event.startsIn ?? 'under 1m'}`}
          </p>
          <button
            type="button"
            aria-label={`${event.live ? 'Join Battle' : 'Prepare'}: ${event.name}`}
            onClick={() =>
              navigate('/combat', { state: { combatTab: event.live ? 'boss' : 'army' } })
            }
            className={`mt-2 w-full rounded-md py-1.5 text-sm font-medium ${
              event.live
                ? 'bg-red-600 text-white hover:bg-red-500'
                : 'border-border hover:bg-secondary border'
            }`}
          >
            {event.live ? 'Join Battle' : 'Prepare'}
          </button>
        </li>
      ))}
    </ul>
  );
}
