import { OfflineBanner } from '../../shared/OfflineBanner';
import {
  Calendar,
  ChevronLeft,
  Crown,
  Loader2,
  MapPin,
  Shield,
  Star,
  Swords,
  Target,
  Trophy,
  Users,
  type LucideIcon,
} from 'lucide-react';
import { useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { ProgressBar } from '../../shared/ProgressBar';
import { error } from '../../shared/toaster';
import { fetchAccount, type Account } from '../../state/account';
import { useAuthStore } from '../../state/authStore';
import { fetchExpStats } from '../../state/experience';
import {
  NO_COUNTERS,
  archetypeText,
  experienceLine,
  isArchetype,
  joinDateText,
  profileRecord,
  type ArchetypeId,
  type ProfileRecord,
} from './profileModel';

const archetypeLooks: Record<ArchetypeId, { Icon: LucideIcon; colour: string }> = {
  vanguard: { Icon: Shield, colour: 'bg-blue-500/15 text-blue-300 border-blue-500/40' },
  stormblade: { Icon: Swords, colour: 'bg-red-500/15 text-red-300 border-red-500/40' },
  runebound: { Icon: Star, colour: 'bg-purple-500/15 text-purple-300 border-purple-500/40' },
  exile: { Icon: Target, colour: 'bg-green-500/15 text-green-300 border-green-500/40' },
};
const unknownLook = {
  Icon: Crown,
  colour: 'bg-yellow-500/15 text-yellow-300 border-yellow-500/40',
};

const badgeClass =
  'inline-flex items-center gap-1 rounded-md border px-2 py-0.5 text-xs font-semibold';

async function loadProfile(): Promise<ProfileRecord | null> {
  let me: Account;
  try {
    me = await fetchAccount();
  } catch (failure) {
    console.error('Failed to load profile:', failure);
    error('Error', { description: 'Failed to load profile data' });
    return null;
  }
  // The stats only add to the record: without them the defaults stand.
  const stats = await fetchExpStats().catch(() => null);
  return profileRecord(me, stats);
}

/** The page at "/profile": the player's name, tier, archetype, level, counters and account. */
export function ProfileScreen() {
  const navigate = useNavigate();
  const user = useAuthStore((s) => s.user);
  const [loading, setLoading] = useState(true);
  const [record, setRecord] = useState<ProfileRecord | null>(null);

  useEffect(() => {
    let alive = true;
    void loadProfile().then((loaded) => {
      if (!alive) return;
      setRecord(loaded);
      setLoading(false);
    });
    return () => {
      alive = false;
    };
  }, []);

  const heading = (
    <>
      <button
        type="button"
        onClick={() => navigate('/game')}
        className="text-muted-foreground hover:text-foreground inline-flex items-center gap-1 text-sm"
      >
        <ChevronLeft className="size-4" aria-hidden />
        Back
      </button>
      <div>
        <h1 className="text-3xl font-bold">Profile</h1>
        <p className="text-muted-foreground">View your achievements and statistics</p>
      </div>
    </>
  );

  if (loading) {
    return (
      <div className="mx-auto max-w-4xl space-y-6 px-4 py-6 lg:px-6">
        {heading}
        <div className="flex justify-center py-16">
          <Loader2 className="text-primary size-10 animate-spin" aria-label="Loading profile" />
        </div>
      </div>
    );
  }

  const username = user?.username ?? '';
  const vipLevel = user?.vipLevel ?? 0;
  const archetypeId = user?.archetypeId;
  const look = isArchetype(archetypeId) ? archetypeLooks[archetypeId] : unknownLook;
  const counters = record?.counters ?? NO_COUNTERS;
  const counterCards: { label: string; value: number; Icon: LucideIcon; colour: string }[] = [
    { label: 'Battles Won', value: counters.battlesWon, Icon: Trophy, colour: 'text-yellow-400' },
    {
      label: 'Enemies Defeated',
      value: counters.enemiesDefeated,
      Icon: Target,
      colour: 'text-red-400',
    },
    {
      label: 'Quests Completed',
      value: counters.questsCompleted,
      Icon: Star,
      colour: 'text-purple-400',
    },
    {
      label: 'Resources Gathered',
      value: counters.resourcesGathered,
      Icon: Users,
      colour: 'text-blue-400',
    },
  ];

  return (
    <div className="mx-auto max-w-4xl space-y-6 px-4 py-6 lg:px-6">
      {heading}
      {record ? null : (
        <OfflineBanner>
          The server could not be reached: these counters are not yours, they show zero.
        </OfflineBanner>
      )}

      <section
        aria-label="Player"
        className="bg-card border-border overflow-hidden rounded-xl border"
      >
        <div className="h-24 bg-gradient-to-r from-blue-600 to-purple-600" aria-hidden />
        <div className="space-y-4 px-6 pb-6">
          <div className="-mt-10 flex flex-wrap items-end gap-4">
            <div className="border-card bg-secondary flex size-20 items-center justify-center overflow-hidden rounded-full border-4 text-3xl font-bold">
              {user?.avatar ? (
                <img src={user.avatar} alt="" className="size-full object-cover" />
              ) : (
                <span aria-hidden>{username.charAt(0).toUpperCase()}</span>
              )}
            </div>
            <div className="min-w-0 flex-1">
              <h2 className="truncate text-2xl font-bold">{username}</h2>
              <p className="text-muted-foreground truncate text-sm">{username}</p>
            </div>
            <div className="flex items-center gap-2">
              {vipLevel > 0 ? (
                <span className={`${badgeClass} ${unknownLook.colour}`}>
                  <Crown className="size-3.5" aria-hidden />
                  VIP {vipLevel}
                </span>
              ) : null}
              <span className={`${badgeClass} ${look.colour}`}>
                <look.Icon className="size-3.5" aria-hidden />
                {archetypeText(archetypeId)}
              </span>
            </div>
          </div>
          <div className="space-y-2">
            <div className="flex justify-between text-sm">
              <span className="font-semibold">Level {record ? record.level : ''}</span>
              <span className="text-muted-foreground">{experienceLine(record)}</span>
            </div>
            <ProgressBar
              value={record?.expProgress ?? 0}
              max={100}
              variant="xp"
              showValue={false}
              name="Experience to the next level"
            />
          </div>
        </div>
      </section>

      <div className="grid grid-cols-2 gap-4 md:grid-cols-4">
        {counterCards.map(({ label, value, Icon, colour }) => (
          <div
            key={label}
            data-testid="profile-counter"
            className="bg-card border-border space-y-2 rounded-xl border p-4 text-center"
          >
            <Icon className={`mx-auto size-7 ${colour}`} aria-hidden />
            <p className="text-2xl font-bold tabular-nums">{value.toLocaleString()}</p>
            <p className="text-muted-foreground text-sm">{label}</p>
          </div>
        ))}
      </div>

      <section
        aria-label="Account Information"
        className="bg-card border-border space-y-4 rounded-xl border p-6"
      >
        <div className="space-y-1">
          <h2 className="text-lg font-semibold">Account Information</h2>
          <p className="text-muted-foreground text-sm">Your account details and join date</p>
        </div>
        <div className="space-y-3">
          {(
            [
              [Calendar, 'Member Since', joinDateText(record)],
              [MapPin, 'Kingdom Location', 'World-1, Sector 7'],
              [Trophy, 'Rank', 'Novice Adventurer'],
            ] as const
          ).map(([Icon, term, value]) => (
            <div key={term} className="flex items-center gap-3">
              <Icon className="text-muted-foreground size-5" aria-hidden />
              <span className="text-muted-foreground text-sm">{term}</span>
              <span className="ml-auto font-medium">{value}</span>
            </div>
          ))}
        </div>
      </section>

      <div className="flex flex-wrap gap-3">
        {(
          [
            ['Edit Settings', '/settings'],
            ['View Inventory', '/inventory'],
            ['View Skills', '/skills'],
          ] as const
        ).map(([label, path]) => (
          <button
            key={path}
            type="button"
            onClick={() => navigate(path)}
            className="border-border bg-secondary hover:bg-secondary/70 rounded-md border px-4 py-2 text-sm font-medium"
          >
            {label}
          </button>
        ))}
      </div>
    </div>
  );
}
