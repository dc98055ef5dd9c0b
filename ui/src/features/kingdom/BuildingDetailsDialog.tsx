import * as Dialog from '@radix-ui/react-dialog';
import { CheckCircle2, Clock, Crown, Loader2, X } from 'lucide-react';
import { useResourceStore } from '../../state/resourceStore';
import { ProgressBar } from '../../shared/ProgressBar';
import { CostCells } from './costDisplay';
import { canAfford, canUpgrade, minutesAndSeconds, type KingdomBuilding } from './kingdomModel';
import { useReturnFocus } from '../../shared/returnFocus';

export interface BuildingDetailsDialogProps {
  /** The building as it was when its card was activated. */
  building: KingdomBuilding | null;
  open: boolean;
  onOpenChange(open: boolean): void;
  /** An upgrade order is in flight. */
  upgrading: boolean;
  onUpgrade(): void;
}

function UpgradePanel({
  building,
  upgrading,
  onUpgrade,
}: {
  building: KingdomBuilding & { upgradeCost: NonNullable<KingdomBuilding['upgradeCost']> };
  upgrading: boolean;
  onUpgrade(): void;
}) {
  const resources = useResourceStore((s) => s.resources);
  const affordable = canAfford(building.upgradeCost, resources);
  return (
    <section className="space-y-3">
      <h3 className="font-semibold">Upgrade to Level {building.level + 1}</h3>
      <p className="text-muted-foreground text-sm">Upgrade Cost:</p>
      <CostCells cost={building.upgradeCost} />
      {!!building.upgradeTime && (
        <p className="text-muted-foreground flex items-center gap-1.5 text-sm">
          <Clock className="size-4" aria-hidden />
          Upgrade time: {minutesAndSeconds(building.upgradeTime)}
        </p>
      )}
      <button
        type="button"
        disabled={!affordable || upgrading}
        onClick={onUpgrade}
        className="bg-accent text-accent-foreground hover:bg-accent/90 disabled:bg-secondary disabled:text-muted-foreground flex w-full items-center justify-center gap-2 rounded-md py-2 font-semibold disabled:cursor-not-allowed"
      >
        {upgrading ? (
          <>
            <Loader2 className="size-4 animate-spin" aria-hidden />
            Upgrading...
          </>
        ) : affordable ? (
          'Upgrade Now'
        ) : (
          'Insufficient Resources'
        )}
      </button>
    </section>
  );
}

function ProgressPanel({ progress }: { progress: number | undefined }) {
  return (
    <section className="space-y-3 rounded-lg border border-yellow-500/40 bg-yellow-500/10 p-4">
      <div className="flex items-center gap-2 font-semibold text-yellow-400">
        <Loader2 className="size-4 animate-spin" aria-hidden />
        Upgrade in Progress
      </div>
      <ProgressBar value={progress ?? 0} max={100} variant="warning" />
      <p className="text-muted-foreground text-sm">{progress ?? 0}% complete</p>
    </section>
  );
}

function MaxLevelPanel() {
  return (
    <section className="bg-secondary/60 rounded-lg p-4 text-center">
      <Crown className="text-primary mx-auto mb-2 size-6" aria-hidden />
      <p className="font-semibold">Maximum Level Reached</p>
      <p className="text-muted-foreground text-sm">This building has reached its maximum level</p>
    </section>
  );
}

/** A building's effects and, depending on its state, its upgrade, progress or cap panel. */
export function BuildingDetailsDialog({
  building,
  open,
  onOpenChange,
  upgrading,
  onUpgrade,
}: BuildingDetailsDialogProps) {
  const returnFocus = useReturnFocus(open && building !== null);
  return (
    <Dialog.Root open={open && building !== null} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/70 backdrop-blur-sm" />
        {building && (
          <Dialog.Content
            onCloseAutoFocus={returnFocus}
            className="border-border bg-card fixed top-1/2 left-1/2 z-50 max-h-[90vh] w-[calc(100vw-2rem)] max-w-lg -translate-x-1/2 -translate-y-1/2 space-y-5 overflow-y-auto rounded-xl border p-6 shadow-2xl"
          >
            <div className="flex items-start gap-4 pr-8">
              <img
                src={building.image}
                alt=""
                className="border-border aspect-[3/2] h-16 shrink-0 rounded-lg border object-cover"
              />
              <div className="min-w-0">
                <Dialog.Title className="text-xl font-bold">{building.name}</Dialog.Title>
                <p className="text-accent text-sm font-semibold">Level {building.level}</p>
                <Dialog.Description className="text-muted-foreground mt-1 text-sm">
                  {building.isUpgrading
                    ? `Upgrading to Level ${building.level + 1}... (${building.upgradeProgress ?? 0}%)`
                    : 'Manage and upgrade your building'}
                </Dialog.Description>
              </div>
            </div>
            <Dialog.Close
              aria-label="Close"
              className="hover:bg-secondary absolute top-4 right-4 rounded-md p-1.5"
            >
              <X className="size-5" />
            </Dialog.Close>

            <section className="space-y-2">
              <h3 className="font-semibold">Current Effects</h3>
              <ul className="space-y-1.5">
                {building.effects.map((effect, i) => (
                  <li
                    key={i}
                    className="bg-secondary/60 flex items-center gap-2 rounded-md px-3 py-2 text-sm"
                  >
                    <CheckCircle2 className="text-success size-4 shrink-0" aria-hidden />
                    {effect.value}
                  </li>
                ))}
              </ul>
            </section>

            {canUpgrade(building) && building.upgradeCost ? (
              <UpgradePanel
                building={{ ...building, upgradeCost: building.upgradeCost }}
                upgrading={upgrading}
                onUpgrade={onUpgrade}
              />
            ) : building.isUpgrading ? (
              <ProgressPanel progress={building.upgradeProgress} />
            ) : !canUpgrade(building) ? (
              <MaxLevelPanel />
            ) : null}
          </Dialog.Content>
        )}
      </Dialog.Portal>
    </Dialog.Root>
  );
}
