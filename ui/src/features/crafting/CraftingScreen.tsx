import { AlertCircle, Hammer, Loader2 } from 'lucide-react';
import { OfflineBanner } from '../../shared/OfflineBanner';
import { useState } from 'react';
import { MaterialsPanel } from './MaterialsPanel';
import { QueuePanel } from './QueuePanel';
import { RecipeCard } from './RecipeCard';
import { useCrafting } from './useCrafting';
import { TabBar } from '../../shared/TabBar';

const TABS = [
  { id: 'weapon', label: 'Weapons' },
  { id: 'armor', label: 'Armor' },
  { id: 'consumable', label: 'Consumables' },
  { id: 'material', label: 'Materials' },
] as const;
type TabId = (typeof TABS)[number]['id'];

/** The page at "/craft": recipes by kind, the crafting queue and the player's materials. */
export function CraftingScreen() {
  const crafting = useCrafting();
  const [tab, setTab] = useState<TabId>('weapon');
  const recipes = crafting.recipes.filter((r) => r.category === tab);

  return (
    <div className="flex flex-col gap-6 px-4 py-6 lg:flex-row lg:px-6">
      <div className="min-w-0 flex-1 space-y-4">
        <div className="border-border bg-card flex items-center gap-4 rounded-lg border p-5">
          <Hammer className="text-primary size-10" aria-hidden />
          <div>
            <h1 className="text-2xl font-bold">Crafting</h1>
            <p className="text-muted-foreground text-sm">Create powerful items and equipment</p>
          </div>
        </div>

        {crafting.offline ? (
          <OfflineBanner>
            Running in offline mode. Changes will not be saved to server.
          </OfflineBanner>
        ) : null}

        <TabBar label="Recipes" idPrefix="craft" tabs={TABS} active={tab} onSelect={setTab} />

        <div role="tabpanel" id="craft-tab-panel" aria-labelledby={`craft-tab-${tab}`}>
          {crafting.loading ? (
            <div className="flex justify-center py-12">
              <Loader2 className="text-primary size-8 animate-spin" aria-label="Loading recipes" />
            </div>
          ) : recipes.length === 0 ? (
            <div className="text-muted-foreground flex flex-col items-center gap-2 py-12 text-center">
              <AlertCircle className="size-8" aria-hidden />
              <p className="text-foreground font-semibold">No Recipes</p>
              <p className="text-sm">No {tab} recipes available at this time</p>
            </div>
          ) : (
            <div className="grid gap-4 md:grid-cols-2">
              {recipes.map((recipe) => (
                <RecipeCard
                  key={recipe.id}
                  recipe={recipe}
                  materials={crafting.materials}
                  ordering={crafting.ordering === recipe.id}
                  onCraft={(id, times) => void crafting.craft(id, times)}
                />
              ))}
            </div>
          )}
        </div>
      </div>

      <aside className="w-full shrink-0 space-y-4 lg:w-80" aria-label="Queue and materials">
        <QueuePanel
          queue={crafting.queue}
          loading={crafting.loading}
          onCancel={(id) => void crafting.cancel(id)}
          onCollect={() => void crafting.collect()}
        />
        <MaterialsPanel materials={crafting.materials} loading={crafting.loading} />
      </aside>
    </div>
  );
}
