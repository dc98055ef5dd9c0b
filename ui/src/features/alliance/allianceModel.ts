// The alliance pages' rules: creation checks, searching, amounts, roles.

import type { Alliance } from '../../state/alliance';

/** Gems it costs to found an alliance. */
export const ALLIANCE_COST = 1000;
export const NAME_MAX = 30;
export const TAG_MAX = 4;
export const DESCRIPTION_MAX = 500;
export const CHAT_MAX = 500;

export function nameError(name: string): string {
  if (name.length < 3) return 'Name must be at least 3 characters';
  if (name.length > NAME_MAX) return 'Name must be less than 30 characters';
  return '';
}

/** The tag as it is kept and shown: always upper case. */
export const normaliseTag = (input: string): string => input.toUpperCase();

export function tagError(tag: string): string {
  if (tag.length < 3 || tag.length > TAG_MAX) return 'Tag must be 3-4 characters';
  if (!/^[A-Z0-9]+$/.test(tag)) return 'Tag can only contain letters and numbers';
  return '';
}

export const canAfford = (gems: number): boolean => gems >= ALLIANCE_COST;

/** Alliances whose name or tag holds the search text, regardless of case; all for an empty search. */
export function searchAlliances(alliances: Alliance[], search: string): Alliance[] {
  const wanted = search.toLowerCase();
  if (!wanted) return alliances;
  return alliances.filter(
    (a) => a.name.toLowerCase().includes(wanted) || a.tag.toLowerCase().includes(wanted),
  );
}

/**
 * The amount typed in the contribute dialog as a whole number: its leading
 * digits, a fraction cut off; null when that is no number above 0.
 */
export function parseAmount(text: string): number | null {
  const amount = Number.parseInt(text, 10);
  return Number.isNaN(amount) || amount <= 0 ? null : amount;
}

export type ContributionType = 'gold' | 'gems';

export const CONTRIBUTION_TYPES: Record<
  ContributionType,
  { button: string; word: string; hint: string }
> = {
  gold: {
    button: 'Kelvaro Coins',
    word: 'gold',
    hint: 'Earn 1 contribution point per 100 Kelvaro Coins',
  },
  gems: { button: 'Gems', word: 'gems', hint: 'Earn 10 contribution point per gem' },
};

export type RoleKind = 'leader' | 'officer' | 'member';

export function roleKind(role: string): RoleKind {
  return role === 'leader' || role === 'officer' ? role : 'member';
}

export const ROLE_LABELS: Record<RoleKind, string> = {
  leader: 'Leader',
  officer: 'Officer',
  member: 'Member',
};

/** The letter in a name's round badge: its first character in upper case, "?" without a name. */
export const initial = (name: string): string => (name ? name.charAt(0).toUpperCase() : '?');

/** A date-time text as a local date; empty when it is not a date. */
export function localDate(value: string): string {
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? '' : date.toLocaleDateString();
}

/** A date-time text as local hours and minutes, two digits each. */
export function localTime(value: string): string {
  const date = new Date(value);
  return Number.isNaN(date.getTime())
    ? ''
    : date.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit' });
}
