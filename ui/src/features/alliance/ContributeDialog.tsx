import * as Dialog from '@radix-ui/react-dialog';
import { ChevronUp, Coins, Gem } from 'lucide-react';
import { formatCompact } from '../../shared/formatCompact';
import { useResourceStore } from '../../state/resourceStore';
import { CONTRIBUTION_TYPES, parseAmount, type ContributionType } from './allianceModel';
import { Spinner, primaryButton } from './parts';
import { useReturnFocus } from '../../shared/returnFocus';
import { FormDialog } from '../../shared/FormDialog';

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
      <FormDialog
        title="Contribute to Alliance"
        description="Contribute resources to help your alliance grow and earn contribution points."
        onCloseAutoFocus={returnFocus}
      >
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
      </FormDialog>
    </Dialog.Root>
  );
}
