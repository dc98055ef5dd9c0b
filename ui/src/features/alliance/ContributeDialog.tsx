import * as Dialog from '@radix-ui/react-dialog';
import { ChevronUp, Coins, Gem, X } from 'lucide-react';
import { formatCompact } from '../../shared/formatCompact';
import { useResourceStore } from '../../state/resourceStore';
import { CONTRIBUTION_TYPES, parseAmount, type ContributionType } from './allianceModel';
import { Spinner, primaryButton } from './parts';
import { useReturnFocus } from '../../shared/returnFocus';

const TYPE_ICONS = { gold: Coins, gems: Gem } as const;

export interface ContributeDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  type: ContributionType;
  onTypeChange(type: ContributionType): void;
  amount: string;
  onAmountChange(amount: string): void;
  contributing: boolean;
  onContribute(): void;
}

/** Giving gold or gems to the alliance for contribution points. */
export function ContributeDialog(props: ContributeDialogProps) {
  const available = useResourceStore((s) => s.resources[props.type]);
  const { word, hint } = CONTRIBUTION_TYPES[props.type];
  const valid = parseAmount(props.amount) !== null;
  const returnFocus = useReturnFocus(props.open);

  return (
    <Dialog.Root open={props.open} onOpenChange={props.onOpenChange}>
      <Dialog.Portal>
        <Dialog.Overlay className="fixed inset-0 z-50 bg-black/60" />
        <Dialog.Content
          onCloseAutoFocus={returnFocus}
          className="bg-card border-border fixed top-1/2 left-1/2 z-50 w-[calc(100vw-2rem)] max-w-md -translate-x-1/2 -translate-y-1/2 rounded-xl border p-6 shadow-2xl"
        >
          <Dialog.Title className="text-lg font-semibold">Contribute to Alliance</Dialog.Title>
          <Dialog.Description className="text-muted-foreground mt-1 text-sm">
            Contribute resources to help your alliance grow and earn contribution points.
          </Dialog.Description>
          <Dialog.Close
            aria-label="Close"
            className="text-muted-foreground hover:text-foreground absolute top-4 right-4"
          >
            <X aria-hidden className="size-5" />
          </Dialog.Close>

          <div className="mt-5 grid grid-cols-2 gap-2">
            {(Object.keys(CONTRIBUTION_TYPES) as ContributionType[]).map((t) => {
              const Icon = TYPE_ICONS[t];
              const chosen = props.type === t;
              return (
                <button
                  key={t}
                  type="button"
                  aria-pressed={chosen}
                  onClick={() => props.onTypeChange(t)}
                  className={`inline-flex items-center justify-center gap-2 rounded-lg border px-3 py-2 text-sm font-medium ${
                    chosen
                      ? 'bg-primary text-primary-foreground border-primary'
                      : 'border-border hover:bg-secondary'
                  }`}
                >
                  <Icon aria-hidden className="size-4" />
                  {CONTRIBUTION_TYPES[t].button}
                </button>
              );
            })}
          </div>

          <p className="text-muted-foreground mt-4 text-sm">
            Available:{' '}
            <span className="text-foreground font-semibold">
              {formatCompact(available)} {word}
            </span>
          </p>
          <input
            type="number"
            min={1}
            value={props.amount}
            onChange={(event) => props.onAmountChange(event.target.value)}
            placeholder={`Amount of ${word}...`}
            aria-label={`Amount of ${word}`}
            className="bg-secondary border-border focus:ring-ring mt-2 w-full rounded-lg border px-3 py-2 text-sm focus:ring-2 focus:outline-none"
          />
          <p className="text-muted-foreground mt-2 text-xs">{hint}</p>

          <button
            type="button"
            onClick={props.onContribute}
            disabled={!valid || props.contributing}
            className={`${primaryButton} mt-5 w-full`}
          >
            {props.contributing ? (
              <>
                <Spinner /> Contributing...
              </>
            ) : (
              <>
                <ChevronUp aria-hidden className="size-4" /> Contribute
              </>
            )}
          </button>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
