import { useId, type ReactNode } from 'react';

/** An on/off switch named by the row that holds it. */
function Switch({
  checked,
  disabled = false,
  labelledBy,
  describedBy,
  onChange,
}: {
  checked: boolean;
  disabled?: boolean;
  labelledBy: string;
  describedBy: string;
  onChange: (value: boolean) => void;
}) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={checked}
      aria-labelledby={labelledBy}
      aria-describedby={describedBy}
      disabled={disabled}
      onClick={() => onChange(!checked)}
      className={`relative inline-flex h-6 w-11 shrink-0 items-center rounded-full border-2 border-transparent transition-colors disabled:cursor-not-allowed ${
        checked ? 'bg-primary' : 'bg-input'
      }`}
    >
      <span
        aria-hidden
        className={`bg-background block size-5 rounded-full shadow transition-transform ${
          checked ? 'translate-x-5' : 'translate-x-0'
        }`}
      />
    </button>
  );
}

/** One preference: its title and explanation at the left, its switch at the right. */
export function SettingRow({
  title,
  description,
  icon,
  checked,
  locked = false,
  onChange,
}: {
  title: string;
  description: string;
  icon?: ReactNode;
  checked: boolean;
  /** Shown but not changeable. */
  locked?: boolean;
  onChange: (value: boolean) => void;
}) {
  const id = useId();
  return (
    <div className="flex items-center justify-between gap-4">
      <div className="space-y-0.5">
        <p id={`${id}-title`} className="flex items-center gap-2 font-medium">
          {icon}
          {title}
        </p>
        <p id={`${id}-text`} className="text-muted-foreground text-sm">
          {description}
        </p>
      </div>
      <Switch
        checked={checked}
        disabled={locked}
        labelledBy={`${id}-title`}
        describedBy={`${id}-text`}
        onChange={onChange}
      />
    </div>
  );
}

/** A titled card of the settings page. */
export function SettingsCard({
  icon,
  title,
  description,
  children,
}: {
  icon: ReactNode;
  title: string;
  description: string;
  children: ReactNode;
}) {
  return (
    <section className="bg-card border-border space-y-5 rounded-xl border p-6" aria-label={title}>
      <div className="space-y-1">
        <h2 className="flex items-center gap-2 text-lg font-semibold">
          {icon}
          {title}
        </h2>
        <p className="text-muted-foreground text-sm">{description}</p>
      </div>
      {children}
    </section>
  );
}
