export type ProgressVariant = 'health' | 'xp' | 'mana' | 'progress' | 'warning' | 'custom';
export type ProgressSize = 'sm' | 'md' | 'lg';

export interface ProgressBarProps {
  value: number;
  max: number;
  size?: ProgressSize;
  variant?: ProgressVariant;
  /** Fill class for the "custom" variant. */
  customColor?: string;
  label?: string;
  /** What assistive technology calls the bar when it has no visible label. */
  name?: string;
  showValue?: boolean;
  className?: string;
}

const heights: Record<ProgressSize, string> = { sm: 'h-1.5', md: 'h-2.5', lg: 'h-4' };

/** Filled share in percent, 0 to 100; an empty or invalid maximum fills nothing. */
export function fillPercent(value: number, max: number): number {
  if (!(max > 0) || !Number.isFinite(value)) return 0;
  return Math.min(100, Math.max(0, (value / max) * 100));
}

export function fillColor(
  variant: ProgressVariant,
  percent: number,
  custom = 'bg-primary',
): string {
  switch (variant) {
    case 'health':
      return percent > 50 ? 'bg-green-500' : percent > 25 ? 'bg-yellow-500' : 'bg-red-500';
    case 'xp':
      return 'bg-primary';
    case 'mana':
      return 'bg-purple-500';
    case 'warning':
      return 'bg-yellow-500';
    case 'custom':
      return custom;
    case 'progress':
      return 'bg-blue-500';
  }
}

/** A horizontal bar showing a value out of a maximum. */
export function ProgressBar({
  value,
  max,
  size = 'md',
  variant = 'progress',
  customColor,
  label,
  name,
  showValue = true,
  className = '',
}: ProgressBarProps) {
  const percent = fillPercent(value, max);
  return (
    <div className={className}>
      {(label || showValue) && (
        <div className="text-muted-foreground mb-1 flex justify-between text-xs">
          <span>{label}</span>
          {showValue && (
            <span>
              {value.toLocaleString()} / {max.toLocaleString()}
            </span>
          )}
        </div>
      )}
      <div
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={max}
        aria-valuenow={value}
        aria-label={label ?? name}
        className={`bg-secondary w-full overflow-hidden rounded-full ${heights[size]}`}
      >
        <div
          className={`h-full rounded-full transition-all duration-300 ${fillColor(variant, percent, customColor)}`}
          style={{ width: `${percent}%` }}
        />
      </div>
    </div>
  );
}
