// Arbitrary answers through every area's reader: whatever the host hands back,
// a call either gives its typed record or fails with the one failure shape the
// pages read (an AnswerError for a malformed answer, an ApiError for a refused
// call), never a TypeError or a RangeError from deeper in.
import fc from 'fast-check';
import { describe, it, vi } from 'vitest';
import { ApiError } from '../host/apiClient';
import { answerAreas } from '../test/answerAreas';
import { installFakeHost, ok } from '../test/fakeHost';
import { readSession } from './account';
import { storedAlliance } from './alliance';
import { AnswerError } from './answer';
import { readKingdomAnswer } from './kingdomRecord';
import { readRanking } from './leaderboard';

// A fixed seed: a failure names its input and reruns the same way.
const runs = { seed: 36, numRuns: 150 };

/** Every member path of a value, as key lists. */
function pathsOf(value: unknown, at: (string | number)[] = []): (string | number)[][] {
  if (Array.isArray(value)) return [at, ...value.flatMap((v, i) => pathsOf(v, [...at, i]))];
  if (typeof value === 'object' && value !== null)
    return [at, ...Object.entries(value).flatMap(([k, v]) => pathsOf(v, [...at, k]))];
  return [at];
}

/** A copy of `value` with the member at `path` replaced. */
function replaced(value: unknown, path: (string | number)[], by: unknown): unknown {
  if (path.length === 0) return by;
  const copy = structuredClone(value) as Record<string | number, unknown>;
  let at = copy;
  for (const key of path.slice(0, -1)) at = at[key] as Record<string | number, unknown>;
  at[path[path.length - 1] as string | number] = by;
  return copy;
}

/** A well-formed answer with one member, at any depth, replaced by any JSON value. */
const damaged = (good: unknown) =>
  fc
    .tuple(fc.constantFrom(...pathsOf(good)), fc.jsonValue())
    .map(([path, by]) => replaced(good, path, by));

/** The failures a page may meet; anything else escaping a reader is a fault. */
function expectReaderFailure(error: unknown) {
  if (!(error instanceof AnswerError) && !(error instanceof ApiError)) {
    throw new Error(`a reader failed with ${String(error)}`, { cause: error });
  }
}

async function settle(call: () => Promise<unknown>) {
  await call().then(() => undefined, expectReaderFailure);
}

describe.each(Object.entries(answerAreas))('the %s call', (_, area) => {
  it('gives a record or the failure shape for any answer', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await fc.assert(
      fc.asyncProperty(fc.oneof(fc.jsonValue(), damaged(area.good)), async (answer) => {
        installFakeHost({ api_request: () => ok(answer) });
        await settle(area.call);
      }),
      runs,
    );
  });

  it('gives a record or the failure shape for any envelope', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await fc.assert(
      fc.asyncProperty(fc.jsonValue(), async (envelope) => {
        installFakeHost({ api_request: () => envelope });
        await settle(area.call);
      }),
      runs,
    );
  });
});

describe('the readers of single answers', () => {
  const readers: [string, (answer: unknown) => unknown][] = [
    ['session', (a) => readSession(a, true)],
    ['stored alliance', storedAlliance],
    ['kingdom', readKingdomAnswer],
    ['ranking', readRanking],
  ];
  it.each(readers)('the %s reader gives a record or the failure shape', (_, read) => {
    fc.assert(
      fc.property(fc.jsonValue(), (answer) => {
        try {
          read(answer);
        } catch (error) {
          expectReaderFailure(error);
        }
      }),
      runs,
    );
  });
});
