/**
 * A row of tabs over one panel. Each tab is named `{idPrefix}-tab-{id}` and
 * controls the panel `{idPrefix}-tab-panel`, which the page draws itself.
 */
export function TabBar<T extends string>({
  label,
  idPrefix,
  tabs,
  active,
  onSelect,
}: {
  label: string;
  idPrefix: string;
  tabs: readonly { id: T; label: string }[];
  active: T;
  onSelect: (id: T) => void;
}) {
  return (
    <div role="tablist" aria-label={label} className="bg-secondary/50 flex gap-1 rounded-lg p-1">
      {tabs.map((t) => (
        <button
          key={t.id}
          type="button"
          role="tab"
          id={`${idPrefix}-tab-${t.id}`}
          aria-selected={active === t.id}
          aria-controls={`${idPrefix}-tab-panel`}
          onClick={() => onSelect(t.id)}
          className={`flex-1 rounded-md px-3 py-2 text-sm font-medium ${
            active === t.id
              ? 'bg-card text-foreground shadow'
              : 'text-muted-foreground hover:text-foreground'
          }`}
        >
          {t.label}
        </button>
      ))}
    </div>
  );
}
