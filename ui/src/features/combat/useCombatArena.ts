import { useCallback, useEffect, useState } from 'react';
import {
  actInBattle,
  attackWorldBoss,
  deployUnits,
  fetchArmy,
  fetchCombatInstances,
  fetchWorldBosses,
  trainUnit,
} from '../../state/combat';
import { loadResources } from '../../state/kingdom';
import {
  trainingCost,
  trainingNames,
  type CombatAction,
  type CombatInstance,
  type CombatUnit,
  type WorldBoss,
} from './combatModel';
import { failureReason } from '../../state/failure';
import { tellPlayer } from '../../shared/desktopNotice';
import { playSound } from '../../shared/sound/soundPlayer';

export const MESSAGE_CLEAR_MS = 3000;
/** How long the damage numbers of one exchange stay beside the units. */
export const DAMAGE_SHOWN_MS = 1500;

/** Health each unit lost between two views of one battle, by unit id. */
export function damageBetween(
  before: CombatInstance,
  after: CombatInstance,
): Record<string, number> {
  const lost: Record<string, number> = {};
  const hpBefore = new Map(
    [...(before.playerUnits ?? []), ...(before.enemyUnits ?? [])].map((u) => [u.id, u.hp]),
  );
  for (const u of [...(after.playerUnits ?? []), ...(after.enemyUnits ?? [])]) {
    const was = hpBefore.get(u.id);
    if (typeof was === 'number' && typeof u.hp === 'number' && u.hp < was) lost[u.id] = was - u.hp;
  }
  return lost;
}

/** Tells the player a battle is over: a sound, and a desktop notice in the background. */
function battleEnded(battle: CombatInstance): void {
  playSound('complete');
  const outcome = battle.status === 'completed' ? 'Victory' : 'Defeat';
  void tellPlayer({ title: 'Battle ended', body: `${battle.name}: ${outcome}`, route: '/combat' });
}

// Orders change the treasury (training pays, a victory pays out); the top bar
// is told at once rather than at its next timed reload.
function refreshTopBar(): void {
  loadResources({ fresh: true }).catch((error: unknown) =>
    console.error('Failed to fetch resources:', error),
  );
}

/** "Trained 3 of 4 knights": how much of a batch the server took. */
export function batchCount(trained: number, ordered: number, type: string): string {
  return `Trained ${trained} of ${ordered} ${ordered === 1 ? type : `${type}s`}`;
}

/** The arena page's lists, choices, flags and messages, and the player's orders. */
export function useCombatArena() {
  const [units, setUnits] = useState<CombatUnit[]>([]);
  const [instances, setInstances] = useState<CombatInstance[]>([]);
  const [bosses, setBosses] = useState<WorldBoss[]>([]);
  const [loadingUnits, setLoadingUnits] = useState(true);
  // The army could not be read: the page must not call it empty.
  const [unitsUnknown, setUnitsUnknown] = useState(false);
  const [loadingInstances, setLoadingInstances] = useState(true);
  const [loadingBosses, setLoadingBosses] = useState(true);
  const [formation, setFormation] = useState('balanced');
  const [chosen, setChosen] = useState<string[]>([]);
  const [selected, setSelected] = useState<CombatInstance | null>(null);
  const [trainType, setTrainType] = useState('knight');
  const [quantity, setQuantity] = useState(1);
  const [training, setTraining] = useState(false);
  const [deploying, setDeploying] = useState(false);
  const [acting, setActing] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);
  const [damage, setDamage] = useState<Record<string, number>>({});

  useEffect(() => {
    if (Object.keys(damage).length === 0) return;
    const timer = setTimeout(() => setDamage({}), DAMAGE_SHOWN_MS);
    return () => clearTimeout(timer);
  }, [damage]);

  // Either message set: both clear 3 s after the last change.
  useEffect(() => {
    if (!error && !success) return;
    const timer = setTimeout(() => {
      setError(null);
      setSuccess(null);
    }, MESSAGE_CLEAR_MS);
    return () => clearTimeout(timer);
  }, [error, success]);

  // Each loader sets its list and clears its loading flag; the caller sets the flag.
  const loadUnits = useCallback(
    () =>
      fetchArmy({ fresh: true })
        .then((army) => {
          setUnits(army.units);
          setUnitsUnknown(false);
        })
        .catch((failure: unknown) => {
          console.error('Failed to load units:', failure);
          setError('Failed to load units');
          setUnitsUnknown(true);
        })
        .finally(() => setLoadingUnits(false)),
    [],
  );
  const loadInstances = useCallback(
    () =>
      fetchCombatInstances({ fresh: true })
        .then(setInstances)
        .catch((failure: unknown) => console.error('Failed to load instances:', failure))
        .finally(() => setLoadingInstances(false)),
    [],
  );
  const loadBosses = useCallback(
    () =>
      fetchWorldBosses({ fresh: true })
        .then(setBosses)
        .catch((failure: unknown) => console.error('Failed to load world bosses:', failure))
        .finally(() => setLoadingBosses(false)),
    [],
  );

  const reloadUnits = () => {
    setLoadingUnits(true);
    void loadUnits();
  };
  const reloadInstances = () => {
    setLoadingInstances(true);
    void loadInstances();
  };
  const reloadBosses = () => {
    setLoadingBosses(true);
    void loadBosses();
  };
  const refresh = () => {
    reloadUnits();
    reloadInstances();
    reloadBosses();
  };

  // The flags start set for the first load.
  useEffect(() => {
    void loadUnits();
    void loadInstances();
    void loadBosses();
  }, [loadUnits, loadInstances, loadBosses]);

  const train = async () => {
    setTraining(true);
    setError(null);
    const names = trainingNames(units, trainType, quantity);
    // Each unit is its own order and each pays on its own: all are waited for,
    // so a refusal among them still shows what the others bought.
    const outcomes = await Promise.allSettled(names.map((name) => trainUnit(trainType, name)));
    const refused = outcomes.find((o): o is PromiseRejectedResult => o.status === 'rejected');
    if (!refused) {
      setSuccess(`Successfully trained ${quantity} ${trainType}(s)`);
      setQuantity(1);
    } else {
      const reason = failureReason(refused.reason, 'Failed to train units');
      const trained = outcomes.length - outcomes.filter((o) => o.status === 'rejected').length;
      setError(quantity > 1 ? `${batchCount(trained, quantity, trainType)} — ${reason}` : reason);
    }
    reloadUnits();
    setTraining(false);
    refreshTopBar();
  };

  const toggleUnit = (id: string) =>
    setChosen((ids) => (ids.includes(id) ? ids.filter((i) => i !== id) : [...ids, id]));

  const deploy = async () => {
    setDeploying(true);
    setError(null);
    try {
      await deployUnits(chosen, formation);
      setSuccess('Units deployed successfully');
      setChosen([]);
      // The deployed units are no longer idle: the army and the deploy list
      // must not offer them again.
      reloadUnits();
      reloadInstances();
    } catch (failure) {
      setError(failureReason(failure, 'Failed to deploy units'));
    } finally {
      setDeploying(false);
    }
  };

  const act = async (action: CombatAction) => {
    if (!selected) return;
    setActing(true);
    setError(null);
    if (action === 'attack' || action === 'special') playSound('hit');
    try {
      const battle = await actInBattle(selected.id, action);
      setSuccess(`Action executed: ${action}`);
      reloadInstances();
      if (battle) {
        setDamage(damageBetween(selected, battle));
        if (selected.status === 'active' && battle.status !== 'active') battleEnded(battle);
        setSelected(battle);
        if (battle.status === 'completed') refreshTopBar();
        // A battle that has ended sends its survivors back to the army.
        if (battle.status !== 'active') reloadUnits();
      }
    } catch (failure) {
      setError(failureReason(failure, 'Failed to execute action'));
    } finally {
      setActing(false);
    }
  };

  const attackBoss = async (bossId: string) => {
    setActing(true);
    setError(null);
    playSound('hit');
    try {
      await attackWorldBoss(bossId);
      setSuccess('Attack executed!');
      reloadBosses();
    } catch (failure) {
      setError(failureReason(failure, 'Failed to attack boss'));
    } finally {
      setActing(false);
    }
  };

  return {
    units,
    instances,
    bosses,
    loadingUnits,
    unitsUnknown,
    loadingInstances,
    loadingBosses,
    formation,
    setFormation,
    chosen,
    toggleUnit,
    selected,
    select: (instance: CombatInstance) => setSelected({ ...instance }),
    trainType,
    setTrainType,
    quantity,
    setQuantity,
    cost: trainingCost(trainType, quantity),
    training,
    deploying,
    acting,
    error,
    success,
    damage,
    refresh,
    train,
    deploy,
    act,
    attackBoss,
  };
}

export type CombatArena = ReturnType<typeof useCombatArena>;
