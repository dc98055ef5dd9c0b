import * as Dialog from '@radix-ui/react-dialog';
import { CheckCircle2, Clock, Hammer, Loader2, X } from 'lucide-react';
import { useEffect, useRef, useState } from 'react';
import { fetchBuildingTypes } from '../../state/kingdom';
import { useResourceStore } from '../../state/resourceStore';
import { CostChips } from './costDisplay';
import { canAfford, formatBuildTime, type BuildingType } from './kingdomModel';
import { useReturnFocus } from '../../shared/returnFocus';

export interface ConstructBuildingDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  /** A construction order is in flight. */
  constructing: boolean;
  /** Orders the type; only called for affordable types while nothing is in flight. */
  onConstruct(type: BuildingType): void;
}

interface ListState {
  types: BuildingType[];
  loading: boolean;
  error: string | null;
}

/** Loads the constructible types every time `open` turns true. */
function useBuildingTypes(open: boolean): ListState {
  const [state, setState] = useState<ListState>({ types: [], loading: true, error: null });
  const latest = useRef(0);

  useEffect(() => {
    if (!open) return;
    const call = ++latest.current;
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the load starts as the dialog opens
    setState((s) => ({ ...s, loading: true, error: null }));
    fetchBuildingTypes()
      .then((types) => {
        if (call !== latest.current) return;
        setState({ types, loading: false, error: null });
      })
      .catch((error: unknown) => {
        if (call !== latest.current) return;
        console.error('Failed to load available buildings:', error);
        setState((s) => ({ ...s, loading: false, error: 'Failed to load available buildings' }));
      });
  }, [open]);

  return state;
}

function TypeCard({
  type,
  affordable,
  onActivate,
}: {
  type: BuildingType;
  affordable: boolean;
  onActivate(): void;
}) {
  return (
    <button
      type="button"
      aria-disabled={!affordable}
      onClick={onActivate}
      data-testid="building-type"
      className={`border-border bg-secondary/40 flex gap-3 rounded-lg border p-3 text-left transition-colors ${
        affordable
          ? 'hover:border-primary/60 hover:bg-secondary/70'
          : 'cursor-not-allowed opacity-50'
      }`}
    >
      <img
        src={type.image}
        alt=""
        className="border-border aspect-[3/2] h-16 shrink-0 rounded-md border object-cover"
      />
      <div className="min-w-0 flex-1 space-y-1.5">
        <div className="font-semibold">{type.name}</div>
        <ul className="space-y-0.5 text-xs">
          {(type.effects ?? []).map((effect, i) => (
            <li key={i} className="text-muted-foreground flex items-center gap-1">
              <CheckCircle2 className="text-success size-3 shrink-0" aria-hidden />
              {effect.value}
            </li>
          ))}
        </ul>
        <CostChips cost={type.cost} />
        <div className="text-muted-foreground flex items-center gap-1 text-xs">
          <Clock className="size-3.5" aria-hidden />
          {formatBuildTime(type.buildTime)}
        </div>
      </div>
    </button>
  );
}

/** The list of constructible types with their costs; activating one orders it. */
export function ConstructBuildingDialog({
  open,
  onOpenChange,
  constructing,
  onConstruct,
}: ConstructBuildingDialogProps) {
  const { types, loading, error } = useBuildingTypes(open);
  const resources = useResourceStore((s) => s.resources);
  const returnFocus = useReturnFocus(open);

  return (
    <Dialog.Root open={open} onOpenChange={onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/70 backdrop-blur-sm" />
        <Dialog.Content
          onCloseAutoFocus={returnFocus}
          className="border-border bg-card fixed top-1/2 left-1/2 z-50 flex max-h-[85vh] w-[calc(100vw-2rem)] max-w-3xl -translate-x-1/2 -translate-y-1/2 flex-col rounded-xl border shadow-2xl"
        >
          <div className="border-border border-b px-6 py-4 pr-12">
            <Dialog.Title className="flex items-center gap-2 text-xl font-bold">
              <Hammer className="text-primary size-5" aria-hidden />
              Construct New Building
            </Dialog.Title>
            <Dialog.Description className="text-muted-foreground mt-1 text-sm">
              Choose a building type to construct. Construction requires resources and time.
            </Dialog.Description>
          </div>
          <Dialog.Close
            aria-label="Close"
            className="hover:bg-secondary absolute top-4 right-4 rounded-md p-1.5"
          >
            <X className="size-5" />
          </Dialog.Close>

          <div className="min-h-0 flex-1 overflow-y-auto p-6">
            {loading ? (
              <div className="flex justify-center py-12">
                <Loader2
                  className="text-primary size-8 animate-spin"
                  aria-label="Loading building types"
                />
              </div>
            ) : error ? (
              <p role="alert" className="text-destructive py-12 text-center">
                {error}
              </p>
            ) : (
              <div className="grid gap-3 sm:grid-cols-2">
                {types.map((type) => {
                  const affordable = canAfford(type.cost, resources);
                  return (
                    <TypeCard
                      key={type.type}
                      type={type}
                      affordable={affordable}
                      onActivate={() => {
                        if (!affordable || constructing) return;
                        onConstruct(type);
                      }}
                    />
                  );
                })}
              </div>
            )}
          </div>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
