import * as Dialog from '@radix-ui/react-dialog';
import { useState, type FormEvent } from 'react';
import { formatCompact } from '../../shared/formatCompact';
import { useReturnFocus } from '../../shared/returnFocus';
import type { NewListing } from '../../state/market';
import { useResourceStore, type Resources } from '../../state/resourceStore';
import { SELLABLE, capitalise } from './marketModel';
import { FormDialog } from '../../shared/FormDialog';

/** The id of the page's "Create Listing" button, wherever it stands. */
export const CREATE_LISTING_BUTTON_ID = 'market-create-listing';

interface CreateListingDialogProps {
  open: boolean;
  onOpenChange(open: boolean): void;
  /** Lists the order; resolves with the server's refusal text, or null once listed. */
  onCreate(order: NewListing): Promise<string | null>;
}

/**
 * A number as typed, for the server to judge: what is not a number goes as
 * typed, so the refusal the player reads is the server's own rule.
 */
const asTyped = (text: string): number | string => {
  const n = Number(text.trim());
  return text.trim() !== '' && Number.isFinite(n) ? n : text;
};

const field =
  'bg-secondary border-border focus:ring-ring mt-1 w-full rounded-lg border px-3 py-2 text-sm focus:ring-2 focus:outline-none';

/** The form that puts an amount of one resource on the market for a price in gold. */
export function CreateListingDialog({ open, onOpenChange, onCreate }: CreateListingDialogProps) {
  const [resourceType, setResourceType] = useState<(typeof SELLABLE)[number]>('wood');
  const [amount, setAmount] = useState('');
  const [price, setPrice] = useState('');
  const [refusal, setRefusal] = useState<string | null>(null);
  const [sending, setSending] = useState(false);
  const held = useResourceStore((s) => s.resources[resourceType as keyof Resources]);
  const returnToOpener = useReturnFocus(open);
  // A first listing replaces the empty tab, opener and all: the focus goes to the
  // button that stands in its place.
  const returnFocus = (event: Event) => {
    returnToOpener(event);
    const standIn = document.getElementById(CREATE_LISTING_BUTTON_ID);
    if (!event.defaultPrevented && standIn) {
      event.preventDefault();
      standIn.focus();
    }
  };

  const change = (next: boolean) => {
    if (!next) setRefusal(null);
    onOpenChange(next);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setSending(true);
    setRefusal(null);
    const why = await onCreate({
      resourceType,
      amount: asTyped(amount),
      totalPrice: asTyped(price),
    });
    setSending(false);
    if (why === null) {
      setAmount('');
      setPrice('');
      onOpenChange(false);
    } else {
      setRefusal(why);
    }
  };

  const units = Number(amount);
  const coins = Number(price);
  const perUnit =
    units > 0 && coins > 0
      ? (coins / units).toLocaleString('en-US', { maximumFractionDigits: 2 })
      : null;

  return (
    <Dialog.Root open={open} onOpenChange={change}>
      <FormDialog
        title="Create Listing"
        description="The resources leave your stores while they are on the market, for 48 hours at most."
        onCloseAutoFocus={returnFocus}
      >
        {/* The server judges the amounts; the browser's own checks would speak over it. */}
        <form noValidate onSubmit={(e) => void submit(e)} className="mt-5 space-y-4">
          <label className="block text-sm font-medium">
            Resource
            <select
              value={resourceType}
              onChange={(e) => setResourceType(e.target.value as (typeof SELLABLE)[number])}
              className={field}
            >
              {SELLABLE.map((r) => (
                <option key={r} value={r}>
                  {capitalise(r)}
                </option>
              ))}
            </select>
          </label>
          <p className="text-muted-foreground text-xs">
            In your stores: {formatCompact(held)} {capitalise(resourceType)}
          </p>
          <label className="block text-sm font-medium">
            Amount
            <input
              type="number"
              inputMode="numeric"
              min={1}
              step={1}
              value={amount}
              onChange={(e) => setAmount(e.target.value)}
              className={field}
            />
          </label>
          <label className="block text-sm font-medium">
            Total price in gold
            <input
              type="number"
              inputMode="numeric"
              min={1}
              step={1}
              value={price}
              onChange={(e) => setPrice(e.target.value)}
              className={field}
            />
          </label>
          <p className="text-muted-foreground text-xs" aria-live="polite">
            {perUnit ? `@ ${perUnit} gold each` : '\u00a0'}
          </p>
          {refusal ? (
            <p role="alert" className="text-destructive text-sm">
              {refusal}
            </p>
          ) : null}
          <button
            type="submit"
            disabled={sending || amount === '' || price === ''}
            className="bg-primary text-primary-foreground hover:bg-primary/90 disabled:bg-secondary disabled:text-muted-foreground w-full rounded-md px-4 py-2 text-sm font-semibold"
          >
            {sending ? 'Listing...' : 'List for Sale'}
          </button>
        </form>
      </FormDialog>
    </Dialog.Root>
  );
}
