// Readers that check a server answer once, where it enters the interface, and
// turn it into a typed record. A reader either returns the record or throws an
// `AnswerError` naming the member that is wrong, so a malformed answer is a
// clear failure of its call and never a crash or a NaN deeper in a page.
//
// Members that the server may leave out read as the given default; a member
// that is present with the wrong type is always a failure.

/** An answer that is not what its reader expects. */
export class AnswerError extends Error {
  constructor(what: string, detail: string) {
    super(`The server sent an unexpected ${what} answer (${detail})`);
    this.name = 'AnswerError';
  }
}

/** A complaint about one member, with its path inside the answer. */
class Malformed extends Error {}

/** Reads a value found at `at` (a path such as "quests[2].name"). */
export type Reader<T> = (value: unknown, at: string) => T;

export type Fields = Record<string, unknown>;

export const isRecord = (value: unknown): value is Fields =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const refuse = (at: string, expected: string): never => {
  throw new Malformed(`${at || 'the answer'} is not ${expected}`);
};

export const text: Reader<string> = (v, at) => (typeof v === 'string' ? v : refuse(at, 'text'));

export const num: Reader<number> = (v, at) =>
  typeof v === 'number' && Number.isFinite(v) ? v : refuse(at, 'a number');

export const bool: Reader<boolean> = (v, at) =>
  typeof v === 'boolean' ? v : refuse(at, 'true or false');

/** An identifier the server sends as text or as a number; kept as text. */
export const id: Reader<string> = (v, at) =>
  typeof v === 'string' || (typeof v === 'number' && Number.isFinite(v))
    ? String(v)
    : refuse(at, 'an identifier');

/** Any value, kept as sent (for parts a page only counts or passes on). */
export const anything: Reader<unknown> = (v) => v;

/** Any record, kept as sent (for parts a page only passes on). */
export const anyRecord: Reader<Fields> = (v, at) => (isRecord(v) ? v : refuse(at, 'a record'));

/** Absent or null reads as `fallback`; anything else must satisfy `read`. */
export const or =
  <T, D>(read: Reader<T>, fallback: D): Reader<T | D> =>
  (v, at) =>
    v === undefined || v === null ? fallback : read(v, at);

/** Absent or null reads as undefined. */
export const optional = <T>(read: Reader<T>): Reader<T | undefined> => or(read, undefined);

export const listOf =
  <T>(read: Reader<T>): Reader<T[]> =>
  (v, at) =>
    Array.isArray(v) ? v.map((item, i) => read(item, `${at}[${i}]`)) : refuse(at, 'a list');

/** The list under `member` of a record; an absent member reads as an empty list. */
export const listIn =
  <T>(member: string, read: Reader<T>): Reader<T[]> =>
  (v, at) =>
    or(listOf(read), [] as T[])(anyRecord(v, at)[member], at ? `${at}.${member}` : member);

/** A record whose every member is read by `read` (a table keyed by name). */
export const tableOf =
  <T>(read: Reader<T>): Reader<Record<string, T>> =>
  (v, at) =>
    Object.fromEntries(
      Object.entries(anyRecord(v, at)).map(([key, item]) => [key, read(item, `${at}.${key}`)]),
    );

type Shape = Record<string, Reader<unknown>>;
type Value<S extends Shape, K extends keyof S> = ReturnType<S[K]>;
type MaybeAbsent<S extends Shape> = {
  [K in keyof S]: undefined extends Value<S, K> ? K : never;
}[keyof S];
/** The record a shape reads: members whose reader may give undefined are optional. */
export type Read<S extends Shape> = {
  [K in Exclude<keyof S, MaybeAbsent<S>>]: Value<S, K>;
} & { [K in MaybeAbsent<S>]?: Value<S, K> };

/** A record with the members of `shape`, each read by its reader; other members are dropped. */
export const record =
  <S extends Shape>(shape: S): Reader<Read<S>> =>
  (v, at) => {
    const fields = isRecord(v) ? v : refuse(at, 'a record');
    const out: Fields = {};
    for (const [key, read] of Object.entries(shape)) {
      const value = read(fields[key], at ? `${at}.${key}` : key);
      if (value !== undefined) out[key] = value;
    }
    return out as Read<S>;
  };

/** Reads the answer of `what` (for example "quest list"); throws an `AnswerError` when it is malformed. */
export function readAnswer<T>(what: string, read: Reader<T>, answer: unknown): T {
  try {
    return read(answer, '');
  } catch (error) {
    if (error instanceof Malformed) throw new AnswerError(what, error.message);
    throw error;
  }
}

/** A reader of one answer kind, for `then`. */
export const answerOf =
  <T>(what: string, read: Reader<T>) =>
  (answer: unknown): T =>
    readAnswer(what, read, answer);
