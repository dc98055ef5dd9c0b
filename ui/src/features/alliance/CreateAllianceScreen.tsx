import { ArrowLeft, Check, Crown, Gem, Shield, TriangleAlert, Users } from 'lucide-react';
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { createAlliance } from '../../state/alliance';
import { failureReason } from '../../state/failure';
import { formatCompact } from '../../shared/formatCompact';
import { GameSidePanel } from '../../shared/sidePanel/GameSidePanel';
import { useResourceStore } from '../../state/resourceStore';
import {
  ALLIANCE_COST,
  DESCRIPTION_MAX,
  NAME_MAX,
  TAG_MAX,
  canAfford,
  nameError,
  normaliseTag,
  tagError,
} from './allianceModel';
import { Spinner, TagBadge, primaryButton, secondaryButton } from './parts';

const cost = formatCompact(ALLIANCE_COST);
const field =
  'bg-secondary border-border focus:ring-ring w-full rounded-lg border px-3 py-2 text-sm focus:ring-2 focus:outline-none';

function Counter({ length, max }: { length: number; max: number }) {
  return (
    <span
      className={`text-xs tabular-nums ${length >= max ? 'text-red-400' : 'text-muted-foreground'}`}
    >
      {length}/{max}
    </span>
  );
}

/** The page at "/create-alliance": founding an alliance for gems. */
export function CreateAllianceScreen() {
  const navigate = useNavigate();
  const gems = useResourceStore((s) => s.resources.gems);
  const [name, setName] = useState('');
  const [tag, setTag] = useState('');
  const [description, setDescription] = useState('');
  const [errors, setErrors] = useState({ name: '', tag: '', submit: '' });
  const [creating, setCreating] = useState(false);
  const affordable = canAfford(gems);

  const changeName = (value: string) => {
    setName(value);
    setErrors((e) => ({ ...e, name: nameError(value) }));
  };
  const changeTag = (value: string) => {
    const upper = normaliseTag(value);
    setTag(upper);
    setErrors((e) => ({ ...e, tag: tagError(upper) }));
  };

  const create = async () => {
    const checked = { name: nameError(name), tag: tagError(tag), submit: '' };
    if (checked.name || checked.tag) {
      setErrors(checked);
      return;
    }
    if (!canAfford(useResourceStore.getState().resources.gems)) {
      setErrors({ ...checked, submit: `You need ${cost} gems to create an alliance` });
      return;
    }
    setCreating(true);
    try {
      const charged = await createAlliance({
        name: name.trim(),
        tag: tag.trim(),
        description: description.trim(),
      });
      const store = useResourceStore.getState();
      store.updateResources({ gems: store.resources.gems - charged });
      navigate('/alliance');
    } catch (error) {
      console.error('Failed to create alliance:', error);
      setErrors((e) => ({
        ...e,
        submit: failureReason(error, 'Failed to create alliance. Please try again.'),
      }));
    } finally {
      setCreating(false);
    }
  };

  const ready = name !== '' && tag !== '' && !errors.name && !errors.tag && affordable && !creating;

  return (
    <div className="flex gap-6 px-4 py-6 lg:px-6">
      <div className="mx-auto w-full max-w-2xl min-w-0 flex-1 space-y-6">
        <button type="button" className={secondaryButton} onClick={() => navigate('/alliance')}>
          <ArrowLeft aria-hidden className="size-4" /> Back to Alliance
        </button>
        <header className="text-center">
          <div className="from-primary to-accent mx-auto flex size-16 items-center justify-center rounded-2xl bg-gradient-to-br">
            <Crown aria-hidden className="text-primary-foreground size-8" />
          </div>
          <h1 className="mt-3 text-2xl font-bold">Create Alliance</h1>
          <p className="text-muted-foreground text-sm">
            Found your own alliance and lead players to victory
          </p>
        </header>

        <section
          aria-label="Creation cost"
          className={`bg-card rounded-xl border p-5 ${affordable ? 'border-border' : 'border-warning'}`}
        >
          <div className="flex items-center gap-3">
            <Gem aria-hidden className="text-res-gems size-8" />
            <div className="flex-1">
              <p className="font-semibold">Creation Cost</p>
              <p className="text-muted-foreground text-xs">Required to establish your alliance</p>
            </div>
            <div className="text-right">
              <p className={`text-2xl font-bold ${affordable ? 'text-res-gems' : 'text-warning'}`}>
                {cost}
              </p>
              <p className="text-muted-foreground text-xs">gems</p>
            </div>
          </div>
          <p className="border-border mt-4 flex justify-between border-t pt-3 text-sm">
            <span className="text-muted-foreground">Your Balance</span>
            <span className={`font-semibold ${affordable ? 'text-success' : 'text-warning'}`}>
              {formatCompact(gems)} gems
            </span>
          </p>
          {!affordable && (
            <p className="text-warning mt-2 flex items-center gap-2 text-sm">
              <TriangleAlert aria-hidden className="size-4" />
              Insufficient gems. You need {formatCompact(ALLIANCE_COST - gems)} more.
            </p>
          )}
        </section>

        <form
          className="bg-card border-border space-y-5 rounded-xl border p-5"
          onSubmit={(event) => {
            event.preventDefault();
            if (ready) void create();
          }}
        >
          <div>
            <label htmlFor="alliance-name" className="text-sm font-medium">
              Alliance Name <span className="text-red-400">*</span>
            </label>
            <input
              id="alliance-name"
              value={name}
              maxLength={NAME_MAX}
              onChange={(event) => changeName(event.target.value)}
              placeholder="Enter alliance name..."
              aria-invalid={errors.name !== ''}
              aria-describedby="alliance-name-note"
              className={`${field} mt-1.5`}
            />
            <div className="mt-1 flex justify-between gap-2">
              <p
                id="alliance-name-note"
                className={`text-xs ${errors.name ? 'text-red-400' : 'text-muted-foreground'}`}
              >
                {errors.name || 'Choose a unique, memorable name'}
              </p>
              <Counter length={name.length} max={NAME_MAX} />
            </div>
          </div>

          <div>
            <label htmlFor="alliance-tag" className="text-sm font-medium">
              Alliance Tag <span className="text-red-400">*</span>
            </label>
            <div className="relative mt-1.5">
              <input
                id="alliance-tag"
                value={tag}
                maxLength={TAG_MAX}
                onChange={(event) => changeTag(event.target.value)}
                placeholder="TAG"
                aria-invalid={errors.tag !== ''}
                aria-describedby="alliance-tag-note"
                className={`${field} uppercase`}
              />
              {tag.length >= 3 && !errors.tag && (
                <Check
                  aria-label="Tag accepted"
                  className="text-success absolute top-1/2 right-3 size-4 -translate-y-1/2"
                />
              )}
            </div>
            <div className="mt-1 flex justify-between gap-2">
              <p
                id="alliance-tag-note"
                className={`text-xs ${errors.tag ? 'text-red-400' : 'text-muted-foreground'}`}
              >
                {errors.tag || '3-4 letters or numbers, displayed in brackets'}
              </p>
              <Counter length={tag.length} max={TAG_MAX} />
            </div>
          </div>

          <div>
            <label htmlFor="alliance-description" className="text-sm font-medium">
              Description
            </label>
            <textarea
              id="alliance-description"
              rows={4}
              value={description}
              maxLength={DESCRIPTION_MAX}
              onChange={(event) => setDescription(event.target.value)}
              placeholder="Describe your alliance, its goals, and what kind of members you're looking for..."
              aria-describedby="alliance-description-note"
              className={`${field} mt-1.5 resize-none`}
            />
            <div className="mt-1 flex justify-between gap-2">
              <p id="alliance-description-note" className="text-muted-foreground text-xs">
                Optional - helps attract the right members
              </p>
              <Counter length={description.length} max={DESCRIPTION_MAX} />
            </div>
          </div>

          <div className="bg-info/10 border-info/30 rounded-lg border p-4">
            <p className="text-sm font-semibold">Alliance Benefits</p>
            <ul className="text-muted-foreground mt-2 space-y-1.5 text-sm">
              <li className="flex items-center gap-2">
                <Shield aria-hidden className="text-info size-4" />
                Protection and support from alliance members
              </li>
              <li className="flex items-center gap-2">
                <Users aria-hidden className="text-info size-4" />
                Exclusive alliance chat and coordination
              </li>
              <li className="flex items-center gap-2">
                <Gem aria-hidden className="text-info size-4" />
                Shared resources and contribution bonuses
              </li>
            </ul>
          </div>

          {errors.submit && (
            <p
              role="alert"
              className="border-warning/60 bg-warning/10 text-warning flex items-center gap-2 rounded-lg border p-3 text-sm"
            >
              <TriangleAlert aria-hidden className="size-4 shrink-0" />
              {errors.submit}
            </p>
          )}

          <button type="submit" disabled={!ready} className={`${primaryButton} w-full py-3`}>
            {creating ? (
              <>
                <Spinner /> Creating Alliance...
              </>
            ) : (
              <>
                <Crown aria-hidden className="size-4" /> Create Alliance for {cost} Gems
              </>
            )}
          </button>
        </form>

        {name !== '' && tag !== '' && (
          <section
            aria-label="Preview"
            className="border-border rounded-xl border-2 border-dashed p-5"
          >
            <p className="text-muted-foreground text-xs font-semibold tracking-wide uppercase">
              Preview
            </p>
            <div className="mt-3 flex items-center gap-3">
              <TagBadge tag={tag} />
              <div>
                <p className="font-semibold">{name}</p>
                <p className="text-muted-foreground text-xs">
                  {description ? 'With description' : 'No description'}
                </p>
              </div>
            </div>
          </section>
        )}
      </div>
      <GameSidePanel />
    </div>
  );
}
