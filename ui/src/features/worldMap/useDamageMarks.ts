// Damage figures over the map: what the player takes (an enemy's strike or a
// counter-attack) over the hero, and what the player's attack deals over the
// enemy. Each shows for a moment and then goes.

import { useEffect, useRef, useState } from 'react';
import type { DamageMark } from './overlayLayer';
import type { AttackResult, MapMob, MapPlayer } from './types';

export const DAMAGE_MARK_MS = 1_200;

export function useDamageMarks(
  player: MapPlayer,
  result: AttackResult | null,
  target: MapMob | null,
): DamageMark[] {
  const [marks, setMarks] = useState<DamageMark[]>([]);
  const next = useRef(0);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  const lastHp = useRef(player.hp);
  const lastResult = useRef(result);

  const add = (mark: Omit<DamageMark, 'id'>) => {
    const id = next.current++;
    setMarks((m) => [...m, { ...mark, id }]);
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setMarks((m) => m.filter((k) => k.id !== id));
    }, DAMAGE_MARK_MS);
    timers.current.add(timer);
  };

  useEffect(() => {
    const before = lastHp.current;
    lastHp.current = player.hp;
    // A rise is healing or a return to the spawn point, not damage.
    if (player.hp < before)
      add({ x: player.x, y: player.y, amount: before - player.hp, taken: true });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a change of health adds a mark
  }, [player.hp]);

  useEffect(() => {
    if (result === lastResult.current) return;
    lastResult.current = result;
    if (result && target) add({ x: target.x, y: target.y, amount: result.damage, taken: false });
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only a new attack result adds a mark
  }, [result]);

  useEffect(() => {
    const pending = timers.current;
    return () => pending.forEach(clearTimeout);
  }, []);

  return marks;
}
