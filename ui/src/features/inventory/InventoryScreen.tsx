import { Grid3x3, List, Loader2, Package, Search } from 'lucide-react';
import { useState } from 'react';
import { OfflineBanner } from '../../shared/OfflineBanner';
import { ItemDetails } from './ItemDetails';
import { ItemGrid, ItemList } from './ItemViews';
import { filterItems, INVENTORY_CAPACITY, TYPE_TABS, type TypeFilter } from './inventoryModel';
import { useInventory } from './useInventory';

/** The page at "/inventory": the player's items, searchable and filtered by type, with details. */
export function InventoryScreen() {
  const inventory = useInventory();
  const [search, setSearch] = useState('');
  const [filter, setFilter] = useState<TypeFilter>('all');
  const [view, setView] = useState<'grid' | 'list'>('grid');

  if (inventory.loading) {
    return (
      <div className="flex min-h-[60vh] items-center justify-center">
        <Loader2 className="text-primary size-10 animate-spin" aria-label="Loading inventory" />
      </div>
    );
  }

  const shown = filterItems(inventory.items, search, filter);
  const selectedId = inventory.selected?.id ?? null;
  const viewButton = (active: boolean) =>
    `rounded-md p-2 ${active ? 'bg-primary text-primary-foreground' : 'bg-secondary text-muted-foreground'}`;

  return (
    <div className="mx-auto max-w-6xl space-y-4 px-4 py-6 lg:px-6">
      {inventory.offline ? (
        <OfflineBanner>
          The server could not be reached: these are sample items, not yours.
        </OfflineBanner>
      ) : null}
      <div className="flex items-center justify-between gap-3">
        <div className="flex items-center gap-3">
          <Package className="text-primary size-8" aria-hidden />
          <h1 className="text-2xl font-bold">
            Inventory{' '}
            <span className="text-muted-foreground text-base font-normal">
              ({inventory.items.length} / {INVENTORY_CAPACITY})
            </span>
          </h1>
        </div>
        <div className="flex gap-1">
          <button
            type="button"
            aria-label="Grid view"
            aria-pressed={view === 'grid'}
            className={viewButton(view === 'grid')}
            onClick={() => setView('grid')}
          >
            <Grid3x3 className="size-4" aria-hidden />
          </button>
          <button
            type="button"
            aria-label="List view"
            aria-pressed={view === 'list'}
            className={viewButton(view === 'list')}
            onClick={() => setView('list')}
          >
            <List className="size-4" aria-hidden />
          </button>
        </div>
      </div>

      <div className="flex flex-col gap-3 md:flex-row md:items-center">
        <label className="border-border bg-secondary flex flex-1 items-center gap-2 rounded-md border px-3">
          <Search className="text-muted-foreground size-4" aria-hidden />
          <input
            type="search"
            aria-label="Search items"
            placeholder="Search items..."
            className="placeholder:text-muted-foreground w-full bg-transparent py-2 text-sm outline-none"
            value={search}
            onChange={(e) => setSearch(e.target.value)}
          />
        </label>
        <div
          role="tablist"
          aria-label="Item types"
          className="bg-secondary/50 flex gap-1 rounded-lg p-1"
        >
          {TYPE_TABS.map((t) => (
            <button
              key={t.id}
              type="button"
              role="tab"
              id={`inventory-tab-${t.id}`}
              aria-selected={filter === t.id}
              aria-controls="inventory-panel"
              onClick={() => setFilter(t.id)}
              className={`rounded-md px-3 py-1.5 text-sm font-medium ${
                filter === t.id ? 'bg-card text-foreground shadow' : 'text-muted-foreground'
              }`}
            >
              {t.label}
            </button>
          ))}
        </div>
      </div>

      <div role="tabpanel" id="inventory-panel" aria-labelledby={`inventory-tab-${filter}`}>
        {shown.length === 0 ? (
          <div className="text-muted-foreground flex flex-col items-center gap-2 py-12 text-center">
            <Package className="size-10" aria-hidden />
            <p className="text-foreground font-semibold">No Items Found</p>
            <p className="text-sm">
              {search ? 'Try adjusting your search' : 'Your inventory is empty'}
            </p>
          </div>
        ) : view === 'grid' ? (
          <ItemGrid items={shown} selectedId={selectedId} onSelect={inventory.select} />
        ) : (
          <ItemList items={shown} selectedId={selectedId} onSelect={inventory.select} />
        )}
      </div>

      {inventory.selected ? (
        <ItemDetails
          item={inventory.selected}
          running={inventory.running}
          onEquip={(item) => void inventory.equip(item)}
          onUse={(item) => void inventory.consume(item)}
          onDiscard={(item) => void inventory.discard(item)}
          onClose={() => inventory.select(null)}
        />
      ) : null}
    </div>
  );
}
