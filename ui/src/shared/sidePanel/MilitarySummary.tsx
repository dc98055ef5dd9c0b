import { Flag, Swords, Target, Users, type LucideIcon } from 'lucide-react';
import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { fetchArmy, onArmy } from '../../state/combat';
import { groupTitle, groupUnits, type UnitGroup } from './military';

const UNIT_ICONS: Record<string, { icon: LucideIcon; colour: string }> = {
  knight: { icon: Swords, colour: 'text-yellow-400' },
  archer: { icon: Target, colour: 'text-green-400' },
  mage: { icon: Flag, colour: 'text-purple-400' },
  healer: { icon: Users, colour: 'text-red-400' },
};
const OTHER = { icon: Swords, colour: 'text-blue-400' };

const button = 'bg-secondary hover:bg-secondary/70 mt-3 w-full rounded-lg py-2 text-sm';

/** The army in groups by unit type. */
export function MilitarySummary() {
  const navigate = useNavigate();
  const [groups, setGroups] = useState<UnitGroup[] | null>(null);

  useEffect(() => {
    let alive = true;
    // Training or a battle on the arena page reloads the army; the count follows.
    const stopListening = onArmy((army) => setGroups(groupUnits(army.counts)));
    fetchArmy()
      .then((army) => alive && setGroups(groupUnits(army.counts)))
      .catch((error: unknown) => {
        console.error('Failed to load units', error);
        if (alive) setGroups([]);
      });
    return () => {
      alive = false;
      stopListening();
    };
  }, []);

  if (!groups) {
    return (
      <div className="space-y-2" aria-busy="true">
        {[0, 1, 2].map((i) => (
          <div key={i} className="bg-secondary h-8 animate-pulse rounded-md" />
        ))}
      </div>
    );
  }
  if (groups.length === 0) {
    return (
      <div className="text-center">
        <p className="text-muted-foreground text-sm">No units trained yet</p>
        <button type="button" className={button} onClick={() => navigate('/combat')}>
          Train Units
        </button>
      </div>
    );
  }
  return (
    <div>
      <ul className="space-y-2">
        {groups.map(({ type, total }) => {
          const key = type.toLowerCase();
          const { icon: Icon, colour } = Object.hasOwn(UNIT_ICONS, key)
            ? (UNIT_ICONS[key] ?? OTHER)
            : OTHER;
          return (
            <li
              key={type}
              data-testid="unit-row"
              className="bg-secondary/50 flex items-center gap-2 rounded-md px-3 py-2 text-sm"
            >
              <Icon aria-hidden className={`size-4 ${colour}`} />
              <span className="flex-1">{groupTitle(type)}</span>
              <span className="font-semibold tabular-nums">{total}</span>
            </li>
          );
        })}
      </ul>
      <button type="button" className={button} onClick={() => navigate('/combat')}>
        View All Units
      </button>
    </div>
  );
}
