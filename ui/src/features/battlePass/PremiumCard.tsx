import { ArrowRight, Check, Crown, Gem, Loader2, Star, TrendingUp } from 'lucide-react';

const BENEFITS = [
  { icon: Gem, text: 'Exclusive Premium Rewards' },
  { icon: TrendingUp, text: '+50% XP Boost' },
  { icon: Star, text: 'Special Cosmetic Items' },
  { icon: Crown, text: 'VIP Badge & Title' },
] as const;

interface PremiumCardProps {
  isPremium: boolean;
  upgrading: boolean;
  disabled: boolean;
  onUpgrade: () => void;
}

/** The premium pass: its benefits and the upgrade, or that it is active. */
export function PremiumCard({ isPremium, upgrading, disabled, onUpgrade }: PremiumCardProps) {
  if (isPremium) {
    return (
      <section
        aria-label="Premium pass"
        className="bg-card self-start rounded-xl border border-amber-500/40 p-5 text-center"
      >
        <Crown className="mx-auto mb-2 size-10 text-amber-400" aria-hidden />
        <h2 className="text-xl font-bold">Premium Active</h2>
        <p className="text-muted-foreground text-sm">You have access to all premium rewards</p>
        <p className="mt-3 inline-flex items-center gap-1 text-sm font-medium text-green-400">
          <Check className="size-4" aria-hidden />
          All premium benefits unlocked!
        </p>
      </section>
    );
  }
  return (
    <section
      aria-label="Premium pass"
      className="bg-card self-start rounded-xl border border-amber-500/40 p-5"
    >
      <div className="mb-4 text-center">
        <Crown className="mx-auto mb-2 size-10 text-amber-400" aria-hidden />
        <h2 className="text-xl font-bold">Premium Battle Pass</h2>
        <p className="text-muted-foreground text-sm">Unlock exclusive rewards</p>
      </div>
      <ul className="mb-4 space-y-2">
        {BENEFITS.map(({ icon: Icon, text }) => (
          <li key={text} className="flex items-center gap-2 text-sm">
            <Icon className="size-4 text-amber-400" aria-hidden />
            {text}
          </li>
        ))}
      </ul>
      <button
        type="button"
        onClick={onUpgrade}
        disabled={disabled}
        className="inline-flex w-full items-center justify-center gap-2 rounded-md bg-amber-400 px-4 py-2 text-sm font-semibold text-slate-900 hover:bg-amber-300 disabled:opacity-70"
      >
        {upgrading ? <Loader2 className="size-4 animate-spin" aria-hidden /> : null}
        Upgrade Now
        <ArrowRight className="size-4" aria-hidden />
      </button>
    </section>
  );
}
