import { describe, expect, it } from 'vitest';
import { formatCompact } from './formatCompact';
import { fillColor, fillPercent } from './ProgressBar';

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
