import { Flag, Users } from 'lucide-react';
import { useEffect } from 'react';
import { useNavigate } from 'react-router';
import { fetchMyAlliance, storedAlliance } from '../../state/alliance';
import { useAllianceStore } from '../../state/allianceStore';

const button =
  'bg-primary text-primary-foreground hover:bg-primary/90 mt-3 w-full rounded-lg py-2 text-sm font-semibold';

/** The player's alliance (name, tag, members), or an invitation to find one. */
export function AllianceCard() {
  const navigate = useNavigate();
  const stored = useAllianceStore((s) => s.myAlliance);
  const alliance = storedAlliance(stored);

  // The store shows the last known alliance at once; the answer brings it up to date.
  useEffect(() => {
    fetchMyAlliance().catch((error: unknown) => console.error('Failed to load alliance', error));
  }, []);

  if (alliance?.name) {
    return (
      <div>
        <div className="flex items-center gap-3">
          <div className="from-primary to-accent text-primary-foreground flex size-10 shrink-0 items-center justify-center rounded-lg bg-gradient-to-br text-xs font-bold">
            {alliance.tag}
          </div>
          <div className="min-w-0">
            <p className="truncate text-sm font-semibold" data-testid="side-alliance-name">
              {alliance.name}
            </p>
            <p className="text-muted-foreground flex items-center gap-1 text-xs">
              <Users aria-hidden className="size-3" />
              {alliance.member_count}/{alliance.max_members} Members
            </p>
          </div>
        </div>
        <button type="button" onClick={() => navigate('/alliance')} className={button}>
          View Alliance
        </button>
      </div>
    );
  }
  return (
    <div className="text-center">
      <Flag aria-hidden className="text-muted-foreground mx-auto mb-2 size-8" />
      <p className="text-sm font-medium">You are not in an alliance</p>
      <p className="text-muted-foreground text-xs">Join or create one to get benefits</p>
      <button type="button" onClick={() => navigate('/alliance')} className={button}>
        Find Alliance
      </button>
    </div>
  );
}
