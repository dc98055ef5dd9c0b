import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BuildingCard } from './BuildingCard';
import type { KingdomBuilding } from './kingdomModel';
import { liveProgress } from './liveProgress';

describe('progress between reloads', () => {
  it.each([
    [
      'at the answer: as reported',
      { upgradeProgress: 40, upgradeRemaining: 6, upgradeTime: 10 },
      0,
      40,
    ],
    ['one second on', { upgradeProgress: 40, upgradeRemaining: 6, upgradeTime: 10 }, 1000, 50],
    [
      'just before the end',
      { upgradeProgress: 40, upgradeRemaining: 6, upgradeTime: 10 },
      5999,
      99,
    ],
    ['at the end', { upgradeProgress: 40, upgradeRemaining: 6, upgradeTime: 10 }, 6000, 100],
    [
      'long after: never past 100',
      { upgradeProgress: 40, upgradeRemaining: 6, upgradeTime: 10 },
      60000,
      100,
    ],
    ['pace from percent and seconds left', { upgradeProgress: 50, upgradeRemaining: 4 }, 2000, 75],
    [
      'a longer total never goes back',
      { upgradeProgress: 60, upgradeRemaining: 8, upgradeTime: 10 },
      0,
      60,
    ],
    ['no seconds left reported: stays', { upgradeProgress: 30 }, 5000, 30],
  ])('%s', (_name, building, elapsed, percent) => {
    expect(liveProgress(building, elapsed)).toBe(percent);
  });
});

describe('a building card while it upgrades', () => {
  afterEach(() => vi.useRealTimers());

  it('moves its percent every second, and counts again from each new answer', () => {
    vi.useFakeTimers();
    const building = (over: Partial<KingdomBuilding>): KingdomBuilding => ({
      id: '1',
      type: 'farm',
      name: 'Farm',
      level: 1,
      maxLevel: 10,
      image: '/images/building-farm.jpg',
      effects: [],
      isUpgrading: true,
      upgradeProgress: 0,
      upgradeRemaining: 2,
      upgradeTime: 2,
      ...over,
    });
    const { rerender } = render(<BuildingCard building={building({})} onOpen={() => undefined} />);
    const percents = () => screen.getAllByText(/^\d+%$/).map((e) => e.textContent);
    expect(percents()).toEqual(['0%', '0%']);
    act(() => vi.advanceTimersByTime(1000));
    expect(percents()).toEqual(['50%', '50%']);
    act(() => vi.advanceTimersByTime(1000));
    expect(percents()).toEqual(['100%', '100%']);

    rerender(
      <BuildingCard
        building={building({ upgradeProgress: 10, upgradeRemaining: 9, upgradeTime: 10 })}
        onOpen={() => undefined}
      />,
    );
    expect(percents()).toEqual(['10%', '10%']);
    act(() => vi.advanceTimersByTime(1000));
    expect(percents()).toEqual(['20%', '20%']);
  });
});
