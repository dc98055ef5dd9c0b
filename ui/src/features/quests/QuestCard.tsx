import { CheckCircle2, ChevronRight, Circle, Clock, Loader2, Star, Trophy } from 'lucide-react';
import { formatCompact } from '../../shared/formatCompact';
import { allObjectivesMet, difficultyStars, progressPercent, type Quest } from './questModel';
import { questKind } from './questKinds';

interface QuestCardProps {
  quest: Quest;
  tab: 'available' | 'active';
  busy: boolean;
  onAccept: (quest: Quest) => void;
  onComplete: (quest: Quest) => void;
}

/** One quest of the Available or Active tab, with its objectives, rewards and action. */
export function QuestCard({ quest, tab, busy, onAccept, onComplete }: QuestCardProps) {
  const kind = questKind(quest.type);
  const stars = difficultyStars(quest.difficulty);
  const objectives = quest.objectives ?? [];
  const met = allObjectivesMet(quest);
  const percent = progressPercent(quest);
  const items = quest.rewards?.items ?? [];

  let action;
  if (tab === 'available') {
    action = (
      <button
        type="button"
        className="bg-primary text-primary-foreground inline-flex items-center gap-1 rounded-md px-3 py-2 text-sm font-medium disabled:opacity-50"
        disabled={busy}
        onClick={() => onAccept(quest)}
      >
        {busy ? <Loader2 className="size-4 animate-spin" aria-hidden /> : null}
        Accept
        {busy ? null : <ChevronRight className="size-4" aria-hidden />}
      </button>
    );
  } else if (met) {
    action = (
      <button
        type="button"
        className="inline-flex items-center gap-1 rounded-md bg-green-600 px-3 py-2 text-sm font-medium text-white disabled:opacity-50"
        disabled={busy}
        onClick={() => onComplete(quest)}
      >
        {busy ? <Loader2 className="size-4 animate-spin" aria-hidden /> : null}
        Complete
      </button>
    );
  } else {
    action = (
      <button
        type="button"
        disabled
        className="bg-secondary text-muted-foreground inline-flex items-center gap-1 rounded-md px-3 py-2 text-sm"
      >
        <Clock className="size-4" aria-hidden />
        In Progress
      </button>
    );
  }

  return (
    <article
      className="bg-card border-border flex gap-4 rounded-lg border p-4"
      aria-label={quest.name}
    >
      <div
        className={`flex size-12 shrink-0 items-center justify-center rounded-lg border ${kind.tone}`}
      >
        <kind.Icon className="size-6" aria-hidden />
      </div>
      <div className="min-w-0 flex-1 space-y-2">
        <div className="flex flex-wrap items-center gap-2">
          <h3 className="font-semibold">{quest.name}</h3>
          <span className={`rounded border px-2 py-0.5 text-xs ${kind.tone}`}>{kind.label}</span>
          {stars.stars ? (
            <span
              className={`text-sm ${stars.colour}`}
              aria-label={`Difficulty ${stars.stars.length}`}
            >
              {stars.stars}
            </span>
          ) : null}
        </div>
        <p className="text-muted-foreground text-sm">{quest.description}</p>
        {objectives.length > 0 ? (
          <div className="space-y-1">
            {objectives.map((o, index) => (
              <div key={index} className="flex items-center gap-2 text-sm">
                {o.current >= o.target ? (
                  <CheckCircle2 className="size-4 text-green-500" aria-label="done" />
                ) : (
                  <Circle className="text-muted-foreground size-4" aria-hidden />
                )}
                <span className="flex-1">{o.description}</span>
                <span className="text-muted-foreground">
                  {o.current} / {o.target}
                </span>
              </div>
            ))}
            <div className="flex items-center gap-2">
              <div
                className="bg-secondary h-2 flex-1 overflow-hidden rounded-full"
                role="progressbar"
                aria-valuenow={percent}
                aria-valuemin={0}
                aria-valuemax={100}
                aria-label={`${quest.name} progress`}
              >
                <div
                  className={`h-full ${met ? 'bg-green-500' : 'bg-accent'}`}
                  style={{ width: `${percent}%` }}
                />
              </div>
              <span className="text-muted-foreground text-xs">{percent}%</span>
            </div>
          </div>
        ) : null}
        <div className="flex flex-wrap items-center gap-4 text-sm">
          <span className="inline-flex items-center gap-1">
            <Trophy className="text-primary size-4" aria-hidden />
            {formatCompact(quest.rewards?.exp)} Hero XP
          </span>
          <span className="inline-flex items-center gap-1">
            <Star className="size-4 text-yellow-400" aria-hidden />
            {formatCompact(quest.rewards?.gold)} Kelvaro Coins
          </span>
          {items.map((item) => (
            <span key={item.itemId}>
              {item.name} x{item.quantity}
            </span>
          ))}
        </div>
      </div>
      <div className="shrink-0 self-center">{action}</div>
    </article>
  );
}

/** One quest of the Completed tab. */
export function CompletedQuestCard({ quest }: { quest: Quest }) {
  const claimed = quest.status === 'claimed';
  const items = quest.rewards?.items ?? [];
  return (
    <article
      className="bg-card border-border flex items-center gap-4 rounded-lg border p-4"
      aria-label={quest.name}
    >
      <CheckCircle2
        className={`size-6 shrink-0 ${claimed ? 'text-muted-foreground' : 'text-green-500'}`}
        aria-hidden
      />
      <div className="min-w-0 flex-1">
        <h3
          className={claimed ? 'text-muted-foreground font-semibold line-through' : 'font-semibold'}
        >
          {quest.name}
        </h3>
        <p className="text-muted-foreground text-sm">
          {claimed ? 'Rewards Claimed' : 'Ready to complete'}
        </p>
      </div>
      <div className="text-right text-sm">
        <div>+{formatCompact(quest.rewards?.exp)} Hero XP</div>
        <div>+{formatCompact(quest.rewards?.gold)} Kelvaro Coins</div>
        {items.length > 0 ? <div>+{items.length} item(s)</div> : null}
      </div>
    </article>
  );
}
