import { CircleCheck, Target } from 'lucide-react';
import type { CSSProperties } from 'react';
import { formatCompact } from '../../shared/formatCompact';
import { ProgressBar } from '../../shared/ProgressBar';
import { challengePercent, type ChallengeView } from './battlePassModel';

/** One weekly challenge: what to do, the XP it gives and how far it is. */
export function ChallengeCard({ c, style }: { c: ChallengeView; style?: CSSProperties }) {
  return (
    <li style={style} className="animate-fade-in bg-card border-border rounded-xl border p-4">
      <div className="flex items-start gap-3">
        {c.completed ? (
          <CircleCheck
            className="mt-0.5 size-5 shrink-0 text-green-400"
            aria-label="Completed"
            role="img"
          />
        ) : (
          <Target className="text-primary mt-0.5 size-5 shrink-0" aria-hidden />
        )}
        <div className="min-w-0 flex-1">
          <div className="flex items-start justify-between gap-2">
            <h3
              className={`font-semibold ${c.completed ? 'text-muted-foreground line-through' : ''}`}
            >
              {c.name}
            </h3>
            <span className="text-primary shrink-0 text-sm font-semibold">
              +{formatCompact(c.xpReward)} Pass XP
            </span>
          </div>
          <p className="text-muted-foreground text-sm">{c.description}</p>
          <div className="text-muted-foreground mt-2 mb-1 flex justify-between text-xs">
            <span>Progress</span>
            <span>
              {formatCompact(c.current)} / {formatCompact(c.target)}
            </span>
          </div>
          <ProgressBar
            value={challengePercent(c.current, c.target)}
            max={100}
            size="sm"
            variant="custom"
            customColor={c.completed ? 'bg-green-500' : 'bg-primary'}
            showValue={false}
            name={`${c.name} progress`}
          />
        </div>
      </div>
    </li>
  );
}
