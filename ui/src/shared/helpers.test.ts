import { beforeEach, describe, expect, it, vi } from 'vitest';
import { apiRoutes, installFakeHost, ok } from '../test/fakeHost';
import { useResourceStore } from '../state/resourceStore';
import { formatCompact } from './formatCompact';
import { fillColor, fillPercent } from './ProgressBar';
import { refreshResources } from '../app/frame/resourceRefresh';

describe('formatCompact', () => {
  it.each<[number | null | undefined, string]>([
    [0, '0'],
    [999, '999'],
    [1000, '1.0K'],
    [1500, '1.5K'],
    [999999, '1000.0K'],
    [1000000, '1.0M'],
    [2500000, '2.5M'],
    [-5000, '-5,000'],
    [1234.5678, '1.2K'],
    [12.3456, '12.346'],
    [undefined, '0'],
    [null, '0'],
    [NaN, '0'],
  ])('%s gives %s', (value, text) => {
    expect(formatCompact(value)).toBe(text);
  });

  it('shows a value that is not a number as 0', () => {
    expect(formatCompact('12' as unknown as number)).toBe('0');
  });
});

describe('ProgressBar fill', () => {
  it.each([
    [50, 100, 50],
    [150, 100, 100],
    [-3, 100, 0],
    [5, 0, 0],
  ])('%i of %i fills %i%%', (value, max, percent) => {
    expect(fillPercent(value, max)).toBe(percent);
  });

  it('colours health by the share left', () => {
    expect([fillColor('health', 51), fillColor('health', 50), fillColor('health', 25)]).toEqual([
      'bg-green-500',
      'bg-yellow-500',
      'bg-red-500',
    ]);
  });
});

describe('resource refresh', () => {
  beforeEach(() => {
    localStorage.clear();
    useResourceStore.setState(useResourceStore.getInitialState());
  });

  it('writes amounts, production and defaults for missing limits and totals', async () => {
    const host = installFakeHost({
      api_request: apiRoutes({
        'GET /api/kingdom': ok({
          kingdom: { gold: 1200, wood: 5, stone: 6, food: 7, iron: 8, mana: 9, gold_per_hour: 60 },
        }),
      }),
    });
    await refreshResources();
    const s = useResourceStore.getState();
    expect(s.resources).toEqual({
      gold: 1200,
      wood: 5,
      stone: 6,
      food: 7,
      iron: 8,
      mana: 9,
      gems: undefined,
    });
    expect(s.production.gold).toBe(60);
    expect(s.production.wood).toBeUndefined();
    expect(Object.values(s.maxStorage)).toEqual([50000, 50000, 50000, 50000, 50000, 50000]);
    expect(Object.values(s.totalCollected)).toEqual([0, 0, 0, 0, 0, 0]);
    expect(host.apiCalls()).toEqual([['GET', '/api/kingdom', null]]);
  });

  it('changes nothing when the call fails or the answer has no kingdom', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    useResourceStore.getState().updateResources({ gold: 3 });
    installFakeHost({ api_request: apiRoutes({}) });
    await refreshResources();
    installFakeHost({ api_request: apiRoutes({ 'GET /api/kingdom': ok({}) }) });
    await refreshResources();
    expect(useResourceStore.getState().resources.gold).toBe(3);
    expect(error.mock.calls.some((c) => c[0] === 'Failed to fetch resources:')).toBe(true);
    error.mockRestore();
  });
});
