import {
  AlertCircle,
  Check,
  Loader2,
  Lock,
  RotateCcw,
  Shield,
  Sparkles,
  Sword,
  Target,
  Zap,
  type LucideIcon,
} from 'lucide-react';
import { useCallback, useEffect, useRef, useState } from 'react';
import { failureReason } from '../../state/failure';
import { allocateSkillPoint, fetchSkills, resetSkills, type Skill } from '../../state/skills';
import { usePageLoad } from '../../shared/usePageLoad';
import {
  builtInCategories,
  builtInSkills,
  effectLine,
  groupSkills,
  isLearnable,
  isLocked,
  isMaxed,
  keepSelection,
  prerequisiteNames,
  type SkillCategory,
} from './skillModel';

const categoryLooks: Record<string, { Icon: LucideIcon; colour: string }> = {
  warrior: { Icon: Sword, colour: 'text-red-400' },
  mage: { Icon: Sparkles, colour: 'text-purple-400' },
  archer: { Icon: Target, colour: 'text-green-400' },
  support: { Icon: Shield, colour: 'text-blue-400' },
  crafting: { Icon: Zap, colour: 'text-amber-400' },
  gathering: { Icon: Zap, colour: 'text-cyan-400' },
};
const lookOf = (id: string) => categoryLooks[id] ?? { Icon: Sparkles, colour: 'text-gray-400' };

interface Notice {
  id: number;
  kind: 'success' | 'error';
  text: string;
}
export const noticeLifetimeMs = 3000;

/** The page at "/skills": skill points and the six skill trees. */
export function SkillsScreen() {
  const [categories, setCategories] = useState<SkillCategory[]>([]);
  const [points, setPoints] = useState(0);
  const [selected, setSelected] = useState('warrior');
  const [allocating, setAllocating] = useState<string | null>(null);
  const [resetting, setResetting] = useState(false);
  const [notices, setNotices] = useState<Notice[]>([]);
  const nextNotice = useRef(0);
  const timers = useRef<number[]>([]);

  useEffect(
    () => () => {
      for (const t of timers.current) window.clearTimeout(t);
    },
    [],
  );

  const notify = useCallback((kind: Notice['kind'], text: string) => {
    const id = nextNotice.current++;
    setNotices((list) => [...list, { id, kind, text }]);
    timers.current.push(
      window.setTimeout(
        () => setNotices((list) => list.filter((n) => n.id !== id)),
        noticeLifetimeMs,
      ),
    );
  }, []);

  const fetchAndShow = useCallback(async () => {
    try {
      const answer = await fetchSkills({ fresh: true });
      const grouped = groupSkills(answer.categories, answer.skills);
      setCategories(grouped);
      setPoints(answer.skillPoints);
      setSelected((current) => keepSelection(current, grouped));
    } catch (error) {
      console.error('Failed to load skills:', error);
      notify('error', 'Failed to load skills from server');
      const grouped = groupSkills(builtInCategories, builtInSkills());
      setCategories(grouped);
      setPoints(0);
      setSelected((current) => keepSelection(current, grouped));
    }
  }, [notify]);
  const { loading, reload: load } = usePageLoad(fetchAndShow);

  const allocate = async (skill: Skill) => {
    if (points <= 0) return;
    setAllocating(skill.id);
    try {
      const answer = await allocateSkillPoint(skill.id);
      if (answer.ok) {
        notify('success', answer.message || `Skill upgraded to level ${answer.newLevel}!`);
        load();
      } else {
        notify('error', answer.error || 'Failed to allocate skill point');
      }
    } catch (error) {
      console.error('Failed to allocate skill point:', error);
      notify('error', failureReason(error, 'Failed to allocate skill point'));
    } finally {
      setAllocating(null);
    }
  };

  const reset = async () => {
    if (
      !window.confirm(
        'Are you sure you want to reset all skills? All skill points will be refunded.',
      )
    ) {
      return;
    }
    setResetting(true);
    try {
      const answer = await resetSkills();
      if (answer.ok) {
        notify(
          'success',
          answer.refundedPoints === undefined
            ? 'Skill points refunded!'
            : `${answer.refundedPoints} skill points refunded!`,
        );
        load();
      } else {
        notify('error', answer.error || 'Failed to reset skills');
      }
    } catch (error) {
      console.error('Failed to reset skills:', error);
      notify('error', failureReason(error, 'Failed to reset skills'));
    } finally {
      setResetting(false);
    }
  };

  const noticeStack = (
    <div className="fixed top-20 right-4 z-50 flex flex-col gap-2" aria-live="polite">
      {notices.map((n) => (
        <div
          key={n.id}
          role={n.kind === 'error' ? 'alert' : 'status'}
          className={`flex items-center gap-2 rounded-md px-4 py-2 text-sm text-white shadow-lg ${
            n.kind === 'success' ? 'bg-green-700' : 'bg-red-700'
          }`}
        >
          {n.kind === 'success' ? (
            <Check className="size-4" aria-hidden />
          ) : (
            <AlertCircle className="size-4" aria-hidden />
          )}
          {n.text}
        </div>
      ))}
    </div>
  );

  if (loading) {
    return (
      <>
        {noticeStack}
        <div className="flex min-h-[60vh] items-center justify-center">
          <Loader2 className="text-primary size-10 animate-spin" aria-label="Loading skills" />
        </div>
      </>
    );
  }

  const sum = (skills: Skill[], pick: (s: Skill) => number) =>
    skills.reduce((total, s) => total + pick(s), 0);
  const allSkills = categories.flatMap((c) => c.skills);
  const totalSpent = sum(allSkills, (s) => s.currentLevel);
  const current = categories.find((c) => c.id === selected);
  const currentLook = lookOf(selected);

  return (
    <div className="mx-auto max-w-6xl space-y-6 px-4 py-6 lg:px-6">
      {noticeStack}
      <div className="flex flex-wrap items-center gap-4">
        <Sparkles className="text-primary size-8" aria-hidden />
        <h1 className="text-3xl font-bold">Skills</h1>
        <div className="ml-auto flex items-center gap-3">
          <div className="bg-card border-border rounded-md border px-3 py-2 text-sm">
            Available Points: <span className="text-primary font-bold">{points}</span>
          </div>
          <div className="bg-card border-border rounded-md border px-3 py-2 text-sm">
            Total Spent: <span className="font-bold">{totalSpent}</span>
          </div>
          <button
            type="button"
            className="border-border bg-secondary inline-flex items-center gap-2 rounded-md border px-3 py-2 text-sm disabled:opacity-50"
            disabled={resetting || totalSpent === 0}
            onClick={() => void reset()}
          >
            {resetting ? (
              <Loader2 className="size-4 animate-spin" aria-hidden />
            ) : (
              <RotateCcw className="size-4" aria-hidden />
            )}
            Reset
          </button>
        </div>
      </div>

      <div className="flex flex-col gap-6 md:flex-row">
        <nav className="flex w-full shrink-0 flex-col gap-2 md:w-60" aria-label="Skill trees">
          {categories.map((c) => {
            const look = lookOf(c.id);
            const spent = sum(c.skills, (s) => s.currentLevel);
            return (
              <button
                key={c.id}
                type="button"
                aria-pressed={c.id === selected}
                className={`flex items-center gap-3 rounded-md border px-3 py-2 text-left ${
                  c.id === selected ? 'border-primary bg-primary/10' : 'border-border bg-card'
                }`}
                onClick={() => setSelected(c.id)}
              >
                <look.Icon className={`size-5 ${look.colour}`} aria-hidden />
                <span className="flex-1">
                  <span className="block font-medium">{c.name}</span>
                  <span className="text-muted-foreground block text-xs">
                    {spent} / {sum(c.skills, (s) => s.maxLevel)} points
                  </span>
                </span>
                {spent > 0 ? <span className="bg-accent size-2 rounded-full" aria-hidden /> : null}
              </button>
            );
          })}
        </nav>

        {current ? (
          <section className="bg-card border-border flex-1 space-y-3 rounded-lg border p-4">
            <h2 className="flex items-center gap-2 text-xl font-bold">
              <currentLook.Icon className={`size-5 ${currentLook.colour}`} aria-hidden />
              {current.name} Skills
            </h2>
            {current.skills.map((skill) => (
              <SkillCard
                key={skill.id}
                skill={skill}
                requires={prerequisiteNames(skill, allSkills)}
                learnable={isLearnable(skill, points)}
                busy={allocating === skill.id}
                onAllocate={() => void allocate(skill)}
              />
            ))}
          </section>
        ) : null}
      </div>
    </div>
  );
}

interface SkillCardProps {
  skill: Skill;
  /** The names of the skills it needs first. */
  requires: string[];
  learnable: boolean;
  busy: boolean;
  onAllocate: () => void;
}

function SkillCard({ skill, requires, learnable, busy, onAllocate }: SkillCardProps) {
  const locked = isLocked(skill);
  const maxed = isMaxed(skill);
  const learnt = skill.currentLevel > 0;
  const share = skill.maxLevel > 0 ? Math.min(100, (skill.currentLevel / skill.maxLevel) * 100) : 0;
  return (
    <article
      aria-label={skill.name}
      className={`flex items-start gap-3 rounded-md border p-3 ${
        learnt ? 'border-accent' : 'border-border'
      } ${locked ? 'bg-secondary/40 border-dashed' : ''}`}
    >
      <div className="bg-secondary flex size-10 shrink-0 items-center justify-center rounded-md">
        {locked ? (
          <Lock className="text-muted-foreground size-5" aria-label="locked" />
        ) : learnt ? (
          <Check className="text-accent size-5" aria-hidden />
        ) : (
          <Sparkles className="text-muted-foreground size-5" aria-hidden />
        )}
      </div>
      <div className="min-w-0 flex-1 space-y-1">
        <div className="flex items-center gap-2">
          <h3 className="font-semibold">{skill.name}</h3>
          <span
            className={`rounded px-1.5 py-0.5 text-xs ${
              maxed ? 'bg-green-600 text-white' : 'bg-secondary text-muted-foreground'
            }`}
          >
            Lv.{skill.currentLevel}/{skill.maxLevel}
          </span>
        </div>
        <p className="text-muted-foreground text-sm">{skill.description}</p>
        <div className="bg-secondary h-1 overflow-hidden rounded-full">
          <div className="bg-accent h-full" style={{ width: `${share}%` }} />
        </div>
        <p className="text-sm">{effectLine(skill)}</p>
        {requires.length > 0 ? (
          <p className={`text-xs ${locked ? 'text-red-300' : 'text-green-400'}`}>
            Requires: {requires.join(', ')}
          </p>
        ) : null}
        {skill.requiredLevel > 1 ? (
          <p className="text-muted-foreground text-xs">Requires level {skill.requiredLevel}</p>
        ) : null}
        {skill.lockedReason ? (
          <p className="flex items-center gap-1 text-xs text-red-300">
            <AlertCircle className="size-3" aria-hidden />
            {skill.lockedReason}
          </p>
        ) : null}
      </div>
      <button
        type="button"
        aria-label={maxed ? `${skill.name} maxed` : `Learn ${skill.name}`}
        className={`flex size-8 shrink-0 items-center justify-center rounded-md text-sm font-bold disabled:opacity-50 ${
          maxed ? 'bg-green-600 text-white' : 'bg-primary text-primary-foreground'
        }`}
        disabled={!learnable || busy}
        onClick={onAllocate}
      >
        {busy ? (
          <Loader2 className="size-4 animate-spin" aria-hidden />
        ) : maxed ? (
          <Check className="size-4" aria-hidden />
        ) : (
          '+'
        )}
      </button>
    </article>
  );
}
