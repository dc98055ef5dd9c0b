import { Check, Heart, Loader2, Trash2, X } from 'lucide-react';
import { statName } from '../../shared/displayNames';
import { rarityStyle } from '../../shared/rarity';
import { canDiscard, canEquip, canUse, type InventoryItem } from './inventoryModel';
import { TypeIcon } from './itemIcons';
import type { ItemAction, RunningAction } from './useInventory';

interface ItemDetailsProps {
  item: InventoryItem;
  running: RunningAction | null;
  onEquip: (item: InventoryItem) => void;
  onUse: (item: InventoryItem) => void;
  onDiscard: (item: InventoryItem) => void;
  onClose: () => void;
}

/** The selected item (as it was when selected) with its stats, effects and actions. */
export function ItemDetails({
  item,
  running,
  onEquip,
  onUse,
  onDiscard,
  onClose,
}: ItemDetailsProps) {
  const busy = (action: ItemAction) => running?.action === action && running.id === item.id;
  const stats = Object.entries(item.stats ?? {});
  const effects = item.effects ?? [];
  const button =
    'inline-flex items-center gap-2 rounded-md px-4 py-2 text-sm font-medium disabled:opacity-50';

  return (
    <section
      className="border-border bg-card relative rounded-lg border p-5"
      aria-label={`${item.name} details`}
    >
      <button
        type="button"
        aria-label="Close details"
        className="text-muted-foreground hover:text-foreground absolute top-3 right-3 rounded p-1"
        onClick={onClose}
      >
        <X className="size-4" aria-hidden />
      </button>
      <div className="flex flex-col gap-4 sm:flex-row">
        <div
          className={`relative flex size-24 shrink-0 items-center justify-center rounded-lg border ${rarityStyle(item.rarity)}`}
        >
          <TypeIcon type={item.type} className="size-12" />
          {item.equipped ? (
            <span className="bg-primary text-primary-foreground absolute -bottom-2 rounded px-1.5 text-[10px] font-bold">
              EQUIPPED
            </span>
          ) : null}
        </div>
        <div className="min-w-0 flex-1 space-y-3">
          <div>
            <h2 className="text-xl font-bold">{item.name}</h2>
            <div className="mt-1 flex flex-wrap items-center gap-2 text-sm">
              <span
                className={`rounded-full border px-2 text-xs font-semibold uppercase ${rarityStyle(item.rarity)}`}
              >
                {item.rarity}
              </span>
              <span className="text-muted-foreground">
                {item.type}
                {item.level ? ` • Level ${item.level}` : ''}
              </span>
            </div>
          </div>
          {item.description ? <p className="text-sm">{item.description}</p> : null}
          {stats.length > 0 ? (
            <div>
              <h3 className="text-muted-foreground text-xs font-semibold uppercase">Stats</h3>
              <ul className="text-sm">
                {stats.map(([stat, value]) => (
                  <li key={stat} className="text-green-400">
                    +{value} {statName(stat)}
                  </li>
                ))}
              </ul>
            </div>
          ) : null}
          {effects.length > 0 ? (
            <div>
              <h3 className="text-muted-foreground text-xs font-semibold uppercase">Effects</h3>
              <ul className="text-sm">
                {effects.map((text) => (
                  <li key={text}>{text}</li>
                ))}
              </ul>
            </div>
          ) : null}
          <p className="text-sm">Quantity: {item.quantity}</p>
          <div className="flex flex-wrap gap-2">
            {canEquip(item) ? (
              <button
                type="button"
                className={`${button} bg-primary text-primary-foreground`}
                disabled={busy('equip')}
                onClick={() => onEquip(item)}
              >
                {busy('equip') ? (
                  <Loader2 className="size-4 animate-spin" aria-hidden />
                ) : item.equipped ? (
                  <X className="size-4" aria-hidden />
                ) : (
                  <Check className="size-4" aria-hidden />
                )}
                {item.equipped ? 'Unequip' : 'Equip'}
              </button>
            ) : null}
            {canUse(item) ? (
              <button
                type="button"
                className={`${button} bg-green-700 text-white`}
                disabled={busy('use')}
                onClick={() => onUse(item)}
              >
                {busy('use') ? (
                  <Loader2 className="size-4 animate-spin" aria-hidden />
                ) : (
                  <Heart className="size-4" aria-hidden />
                )}
                Use
              </button>
            ) : null}
            <button
              type="button"
              className={`${button} border-primary/50 text-primary border`}
              disabled={!canDiscard(item) || busy('discard')}
              onClick={() => onDiscard(item)}
            >
              {busy('discard') ? (
                <Loader2 className="size-4 animate-spin" aria-hidden />
              ) : (
                <Trash2 className="size-4" aria-hidden />
              )}
              Discard
            </button>
          </div>
        </div>
      </div>
    </section>
  );
}
