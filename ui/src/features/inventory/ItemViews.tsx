import { rarityGlow, rarityStyle } from '../../shared/rarity';
import { statName } from '../../shared/displayNames';
import type { InventoryItem } from './inventoryModel';
import { TypeIcon } from './itemIcons';

interface ViewProps {
  items: InventoryItem[];
  selectedId: string | null;
  onSelect: (item: InventoryItem) => void;
}

const stats = (item: InventoryItem) => Object.entries(item.stats ?? {});

/** Items as tiles, glowing by rarity. */
export function ItemGrid({ items, selectedId, onSelect }: ViewProps) {
  return (
    <ul className="grid grid-cols-2 gap-3 sm:grid-cols-3 lg:grid-cols-5" aria-label="Items">
      {items.map((item) => {
        const selected = item.id === selectedId;
        return (
          <li key={item.id}>
            <button
              type="button"
              aria-pressed={selected}
              onClick={() => onSelect(item)}
              className={`relative flex h-full w-full flex-col items-center gap-1 rounded-lg border p-3 text-center ${rarityStyle(item.rarity)} ${rarityGlow(item.rarity)} ${selected ? 'ring-primary ring-2' : ''}`}
            >
              {item.equipped ? (
                <span className="bg-primary text-primary-foreground absolute top-1 left-1 rounded px-1 text-[10px] font-bold">
                  EQ
                </span>
              ) : null}
              {item.quantity > 1 ? (
                <span className="text-foreground absolute top-1 right-1 text-xs font-semibold">
                  x{item.quantity}
                </span>
              ) : null}
              <TypeIcon type={item.type} className="mt-3 size-8" />
              <span className="text-foreground w-full truncate text-sm font-medium">
                {item.name}
              </span>
              <span className="text-muted-foreground text-xs">
                {item.type}
                {item.level ? ` Lv.${item.level}` : ''}
              </span>
              {stats(item)
                .slice(0, 2)
                .map(([stat, value]) => (
                  <span key={stat} className="text-foreground text-xs">
                    {statName(stat)}: +{value}
                  </span>
                ))}
            </button>
          </li>
        );
      })}
    </ul>
  );
}

/** Items as rows with their description and first three stats. */
export function ItemList({ items, selectedId, onSelect }: ViewProps) {
  return (
    <ul className="space-y-2" aria-label="Items">
      {items.map((item) => {
        const selected = item.id === selectedId;
        return (
          <li key={item.id}>
            <button
              type="button"
              aria-pressed={selected}
              onClick={() => onSelect(item)}
              className={`border-border bg-card flex w-full items-center gap-3 rounded-lg border p-3 text-left ${selected ? 'ring-primary ring-2' : ''}`}
            >
              <span
                className={`relative flex size-10 shrink-0 items-center justify-center rounded-md border ${rarityStyle(item.rarity)}`}
              >
                <TypeIcon type={item.type} className="size-5" />
                {item.equipped ? (
                  <span
                    className="bg-primary absolute -top-1 -right-1 size-2.5 rounded-full"
                    title="EQ"
                  />
                ) : null}
              </span>
              <span className="min-w-0 flex-1">
                <span className="flex flex-wrap items-center gap-2">
                  <span className="font-medium">{item.name}</span>
                  <span
                    className={`rounded-full border px-2 text-[10px] font-semibold uppercase ${rarityStyle(item.rarity)}`}
                  >
                    {item.rarity}
                  </span>
                  {item.quantity > 1 ? (
                    <span className="text-muted-foreground text-xs">x{item.quantity}</span>
                  ) : null}
                </span>
                <span className="text-muted-foreground block truncate text-xs">
                  {item.description}
                </span>
              </span>
              <span className="hidden shrink-0 gap-2 text-xs sm:flex">
                {stats(item)
                  .slice(0, 3)
                  .map(([stat, value]) => (
                    <span key={stat}>
                      +{value} {statName(stat)}
                    </span>
                  ))}
              </span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}
