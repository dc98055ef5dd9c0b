// Every area's reader against malformed answers: a member missing, null, of
// the wrong kind, or text where a number belongs. Each must end its call with
// an AnswerError naming the member, never a crash deeper in, never a record
// holding the bad value.
import { describe, expect, it } from 'vitest';
import { answerAreas as areas, type Area } from '../test/answerAreas';
import { installFakeHost, ok } from '../test/fakeHost';
import { AnswerError } from './answer';

/** A copy of `answer` with the member at `path` (as a failure names it) set, or removed when undefined. */
function change(answer: unknown, path: string, value: unknown): unknown {
  const copy = structuredClone(answer) as Record<string, unknown>;
  const keys = path.split(/[.[\]]+/).filter(Boolean);
  const last = keys.pop() as string;
  let at: Record<string, unknown> = copy;
  for (const key of keys) at = at[key] as Record<string, unknown>;
  if (value === undefined) Reflect.deleteProperty(at, last);
  else at[last] = value;
  return copy;
}

async function failureOf(area: Area, answer: unknown): Promise<unknown> {
  installFakeHost({ api_request: () => ok(answer) });
  return area.call().then(
    () => null,
    (error: unknown) => error,
  );
}

function malformed(area: Area): [string, unknown, string][] {
  const cases: [string, unknown, string][] = Array.isArray(area.good)
    ? [
        ['text instead of a list', 'done', 'the answer is not a list'],
        ['a record instead of a list', { error: 'x' }, 'the answer is not a list'],
      ]
    : [
        ['text instead of a record', 'done', 'the answer is not a record'],
        ['a list instead of a record', [area.good], 'the answer is not a record'],
      ];
  if (area.list) {
    cases.push([
      `a number at ${area.list}`,
      change(area.good, area.list, 7),
      `${area.list} is not a`,
    ]);
  }
  for (const path of [area.required, area.optionalNumber].filter((p) => p !== undefined)) {
    cases.push(
      [`text at ${path}`, change(area.good, path, '12'), `${path} is not a number`],
      [`a record at ${path}`, change(area.good, path, { n: 1 }), `${path} is not a number`],
      [`NaN at ${path}`, change(area.good, path, Number.NaN), `${path} is not a number`],
    );
  }
  if (area.required) {
    cases.push(
      [
        `${area.required} missing`,
        change(area.good, area.required, undefined),
        `${area.required} is not a number`,
      ],
      [
        `null at ${area.required}`,
        change(area.good, area.required, null),
        `${area.required} is not a number`,
      ],
    );
  }
  return cases;
}

describe.each(Object.entries(areas))('the %s reader', (_, area) => {
  it('takes the well-formed answer', async () => {
    expect(await failureOf(area, area.good)).toBeNull();
  });

  it.each(malformed(area))('fails its call on %s', async (_, answer, names) => {
    const failure = await failureOf(area, answer);
    expect(failure).toBeInstanceOf(AnswerError);
    const { message } = failure as AnswerError;
    expect(message).toMatch(/^The server sent an unexpected [\w -]+ answer \(.+\)$/);
    expect(message).toContain(names);
  });
});
