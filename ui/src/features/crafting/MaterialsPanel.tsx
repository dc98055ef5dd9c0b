import { Loader2 } from 'lucide-react';
import type { CraftingMaterial } from './craftingModel';

/** The player's materials: the first ten held, two to a line. */
export function MaterialsPanel({
  materials,
  loading,
}: {
  materials: CraftingMaterial[];
  loading: boolean;
}) {
  const held = materials.filter((m) => m.quantity > 0).slice(0, 10);
  return (
    <section
      className="border-border bg-card rounded-lg border p-4"
      aria-labelledby="craft-materials-title"
    >
      <h2 id="craft-materials-title" className="mb-3 flex items-center gap-2 font-semibold">
        Materials
        {!loading ? (
          <span className="bg-secondary rounded-full px-2 text-xs">{materials.length}</span>
        ) : null}
      </h2>
      {loading ? (
        <Loader2
          className="text-primary mx-auto size-6 animate-spin"
          aria-label="Loading materials"
        />
      ) : held.length === 0 ? (
        <div className="text-muted-foreground py-4 text-center text-sm">
          <p className="text-foreground font-medium">No materials</p>
          <p>Gather resources to craft items</p>
        </div>
      ) : (
        <ul className="grid grid-cols-2 gap-2 text-sm">
          {held.map((m) => (
            <li key={m.id} className="bg-secondary/50 flex justify-between gap-2 rounded px-2 py-1">
              <span className="truncate">{m.name}</span>
              <span className="text-muted-foreground">x{m.quantity}</span>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
