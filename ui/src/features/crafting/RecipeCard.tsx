import {
  Clock,
  FlaskConical,
  Gem,
  Hammer,
  Loader2,
  Minus,
  Package,
  Plus,
  Shield,
  Sword,
  type LucideIcon,
} from 'lucide-react';
import { useState } from 'react';
import { rarityStyle } from '../../shared/rarity';
import {
  canCraft,
  formatCraftTime,
  materialLines,
  type CraftingMaterial,
  type Recipe,
} from './craftingModel';

const categoryIcons: Record<string, LucideIcon> = {
  weapon: Sword,
  armor: Shield,
  consumable: FlaskConical,
  material: Gem,
  trinket: Package,
};

interface RecipeCardProps {
  recipe: Recipe;
  materials: CraftingMaterial[];
  ordering: boolean;
  onCraft: (recipeId: string, times: number) => void;
}

/** One recipe with its multiplier, the materials it needs and the Craft button. */
export function RecipeCard({ recipe, materials, ordering, onCraft }: RecipeCardProps) {
  const [times, setTimes] = useState(1);
  const Icon = categoryIcons[recipe.category] ?? Hammer;
  const lines = materialLines(recipe, materials, times);
  const craftable = canCraft(recipe, materials, times);
  const rarity = rarityStyle(recipe.rarity);

  return (
    <article
      className="border-border bg-card flex flex-col gap-3 rounded-lg border p-4"
      aria-label={recipe.name}
    >
      <div className="flex items-start gap-3">
        <div
          className={`flex size-12 shrink-0 items-center justify-center rounded-lg border ${rarity}`}
        >
          <Icon className="size-6" aria-hidden />
        </div>
        <div className="min-w-0 flex-1">
          <div className="flex flex-wrap items-center gap-2">
            <h3 className="font-semibold">{recipe.name}</h3>
            <span className={`rounded border px-1.5 py-0.5 text-xs ${rarity}`}>
              {recipe.rarity}
            </span>
          </div>
          <p className="text-muted-foreground line-clamp-2 text-sm">{recipe.description}</p>
        </div>
      </div>

      <ul className="space-y-1 text-sm" aria-label={`Materials for ${recipe.name}`}>
        {lines.map((line) => (
          <li
            key={line.itemId}
            className={`flex justify-between ${line.enough ? '' : 'text-red-400'}`}
          >
            <span>{line.name}</span>
            <span>
              <span className={line.enough ? 'text-green-400' : 'text-red-400'}>{line.have}</span>
              {' / '}
              {line.need}
            </span>
          </li>
        ))}
      </ul>

      <div className="text-muted-foreground flex items-center justify-between text-sm">
        <span className="inline-flex items-center gap-1">
          <Clock className="size-4" aria-hidden />
          {formatCraftTime(recipe.craftTime * times)}
        </span>
        <span>Result: x{recipe.result.quantity * times}</span>
      </div>

      <div className="flex items-center gap-2">
        <button
          type="button"
          aria-label={`Fewer ${recipe.name}`}
          className="border-border bg-secondary rounded-md border p-2 disabled:opacity-50"
          disabled={times <= 1}
          onClick={() => setTimes((t) => Math.max(1, t - 1))}
        >
          <Minus className="size-4" aria-hidden />
        </button>
        <span
          className="w-8 text-center font-semibold"
          aria-label={`Crafting ${recipe.name} ${times} times`}
        >
          {times}
        </span>
        <button
          type="button"
          aria-label={`More ${recipe.name}`}
          className="border-border bg-secondary rounded-md border p-2"
          onClick={() => setTimes((t) => t + 1)}
        >
          <Plus className="size-4" aria-hidden />
        </button>
        <button
          type="button"
          aria-label={`Craft ${recipe.name}`}
          className="bg-primary text-primary-foreground ml-auto inline-flex items-center gap-2 rounded-md px-4 py-2 text-sm font-medium disabled:opacity-50"
          disabled={!craftable || ordering}
          onClick={() => onCraft(recipe.id, times)}
        >
          {ordering ? (
            <Loader2 className="size-4 animate-spin" aria-hidden />
          ) : (
            <Hammer className="size-4" aria-hidden />
          )}
          Craft
        </button>
      </div>
    </article>
  );
}
