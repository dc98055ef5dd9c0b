import { Plus, Search, Swords, Users } from 'lucide-react';
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { formatCompact } from '../../shared/formatCompact';
import { searchAlliances } from './allianceModel';
import { Spinner, Staggered, TagBadge, primaryButton } from './parts';
import type { AlliancePage } from './useAlliancePage';

/** The alliances a player without one can join, with a search by name or tag. */
export function AllianceList({ page }: { page: AlliancePage }) {
  const navigate = useNavigate();
  const [search, setSearch] = useState('');
  const shown = searchAlliances(page.alliances, search);
  const create = (
    <button type="button" className={primaryButton} onClick={() => navigate('/create-alliance')}>
      <Plus aria-hidden className="size-4" /> Create Alliance
    </button>
  );

  return (
    <div className="space-y-6">
      <section className="flex flex-wrap items-center justify-between gap-4">
        <div>
          <h1 className="text-2xl font-bold">Alliance</h1>
          <p className="text-muted-foreground text-sm">
            Join an alliance to team up with other players and gain powerful bonuses
          </p>
        </div>
        {create}
      </section>

      <div className="relative">
        <Search
          aria-hidden
          className="text-muted-foreground absolute top-1/2 left-3 size-4 -translate-y-1/2"
        />
        <input
          type="search"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
          placeholder="Search alliances..."
          aria-label="Search alliances"
          className="bg-card border-border focus:ring-ring w-full rounded-lg border py-2 pr-3 pl-9 text-sm focus:ring-2 focus:outline-none"
        />
      </div>

      <section>
        <h2 className="mb-3 text-lg font-semibold">Available Alliances</h2>
        {shown.length === 0 ? (
          <div className="bg-card border-border flex flex-col items-center gap-2 rounded-xl border p-10 text-center">
            <Users aria-hidden className="text-muted-foreground size-12" />
            <p className="font-semibold">No Alliances Found</p>
            <p className="text-muted-foreground text-sm">
              {search ? 'No alliances match your search' : 'Be the first to create an alliance!'}
            </p>
            <div className="mt-2">{create}</div>
          </div>
        ) : (
          <div className="grid gap-4 md:grid-cols-2">
            {shown.map((a, i) => {
              const joining = page.joiningId === a.id;
              const full = a.member_count >= a.max_members;
              return (
                <Staggered
                  key={a.id}
                  order={i}
                  className="bg-card border-border rounded-xl border p-4"
                >
                  <article aria-label={a.name} data-testid="alliance-card">
                    <div className="flex items-start gap-3">
                      <TagBadge tag={a.tag} />
                      <div className="min-w-0 flex-1">
                        <h3 className="truncate font-semibold">{a.name}</h3>
                        <p className="text-muted-foreground truncate text-xs">by {a.leader_name}</p>
                      </div>
                      <button
                        type="button"
                        aria-label={`Join ${a.name}`}
                        onClick={() => void page.join(a.id)}
                        disabled={joining || full}
                        className={`${primaryButton} px-3 py-1.5`}
                      >
                        {joining && <Spinner />}
                        Join
                      </button>
                    </div>
                    {a.description && (
                      <p className="text-muted-foreground mt-3 line-clamp-2 text-sm">
                        {a.description}
                      </p>
                    )}
                    <div className="text-muted-foreground mt-3 flex gap-4 text-sm">
                      <span className="flex items-center gap-1">
                        <Users aria-hidden className="size-4" />
                        {a.member_count}/{a.max_members}
                      </span>
                      <span className="flex items-center gap-1">
                        <Swords aria-hidden className="size-4" />
                        {formatCompact(a.power)}
                      </span>
                    </div>
                  </article>
                </Staggered>
              );
            })}
          </div>
        )}
      </section>
    </div>
  );
}
