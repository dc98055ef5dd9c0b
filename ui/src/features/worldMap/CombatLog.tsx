import { memo } from 'react';
/** The newest log lines first; shown only when there are any. */
export const CombatLog = memo(function CombatLog({ lines }: { lines: readonly string[] }) {
  if (lines.length === 0) return null;
  return (
    <section className="bg-card border-border rounded-xl border p-4">
      <h2 className="mb-2 font-semibold">Combat Log</h2>
      <ol data-testid="combat-log" className="max-h-40 space-y-1 overflow-y-auto text-xs">
        {lines.map((line, i) => (
          <li key={`${i}-${line}`} className="text-red-300">
            {line}
          </li>
        ))}
      </ol>
    </section>
  );
});
