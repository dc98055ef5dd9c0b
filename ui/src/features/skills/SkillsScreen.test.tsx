import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { builtInSkills } from './skillModel';
import { SkillsScreen } from './SkillsScreen';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const answer = (points: number) =>
  ok({
    categories: ['warrior', 'mage'],
    skills: builtInSkills().filter((s) => s.category === 'warrior' || s.category === 'mage'),
    skillPoints: points,
  });

it('disables every "+" with 0 points and enables the learnable ones with a point', async () => {
  installFakeHost({ api_request: apiRoutes({ 'GET /api/skills': answer(0) }) });
  render(<SkillsScreen />);
  const learn = await screen.findByRole('button', { name: 'Learn Strength Training' });
  expect((learn as HTMLButtonElement).disabled).toBe(true);
  cleanup();

  installFakeHost({ api_request: apiRoutes({ 'GET /api/skills': answer(1) }) });
  render(<SkillsScreen />);
  const enabled = await screen.findByRole('button', { name: 'Learn Strength Training' });
  expect((enabled as HTMLButtonElement).disabled).toBe(false);
  const locked = screen.getByRole('button', { name: 'Learn Cleave' });
  expect((locked as HTMLButtonElement).disabled).toBe(true);
});

it('shows the built-in tree and a notice for 3 s when loading fails', async () => {
  const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  vi.useFakeTimers({ shouldAdvanceTime: true });
  installFakeHost({ api_request: () => fail('HTTP 500 boom') });
  render(<SkillsScreen />);
  expect(await screen.findByText('Failed to load skills from server')).toBeTruthy();
  expect(error).toHaveBeenCalledWith('Failed to load skills:', expect.anything());
  expect(screen.getAllByRole('button', { name: /points$/ })).toHaveLength(6);
  expect(screen.getByText('Available Points:').textContent).toContain('0');

  await act(async () => vi.advanceTimersByTime(2500));
  expect(screen.queryByText('Failed to load skills from server')).toBeTruthy();
  await act(async () => vi.advanceTimersByTime(600));
  expect(screen.queryByText('Failed to load skills from server')).toBeNull();
});

it('allocates, shows the server message and reports a refusal with its text', async () => {
  let calls = 0;
  installFakeHost({
    api_request: apiRoutes({
      'GET /api/skills': answer(1),
      'POST /api/skills/allocate': () =>
        ++calls === 1
          ? ok({ success: true, message: 'Strength Training upgraded to level 1', newLevel: 1 })
          : ok({ success: false, error: 'No skill points available' }),
    }),
  });
  render(<SkillsScreen />);
  fireEvent.click(await screen.findByRole('button', { name: 'Learn Strength Training' }));
  expect(await screen.findByText('Strength Training upgraded to level 1')).toBeTruthy();
  fireEvent.click(await screen.findByRole('button', { name: 'Learn Strength Training' }));
  expect(await screen.findByText('No skill points available')).toBeTruthy();
});

it('reports a failed allocate call with the server’s words and frees the button', async () => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  const host = installFakeHost({
    api_request: apiRoutes({
      'GET /api/skills': answer(1),
      'POST /api/skills/allocate': fail('HTTP 409 Conflict: {"error":"Skill tree is being reset"}'),
    }),
  });
  render(<SkillsScreen />);
  fireEvent.click(await screen.findByRole('button', { name: 'Learn Strength Training' }));
  expect((await screen.findByRole('alert')).textContent).toBe('Skill tree is being reset');
  expect(
    (screen.getByRole('button', { name: 'Learn Strength Training' }) as HTMLButtonElement).disabled,
  ).toBe(false);
  // Nothing was learnt, so the trees are not read again.
  expect(host.apiCalls().filter(([m, e]) => m === 'GET' && e === '/api/skills')).toHaveLength(1);
});

it('resets only once the player confirms, and says how many points came back', async () => {
  const learnt = builtInSkills().map((s) =>
    s.id === 'warrior_strength' ? { ...s, currentLevel: 3 } : s,
  );
  let read = 0;
  const host = installFakeHost({
    api_request: apiRoutes({
      'GET /api/skills': () => {
        const before = read++ === 0;
        return ok({
          categories: ['warrior'],
          skills: (before ? learnt : builtInSkills()).filter((s) => s.category === 'warrior'),
          skillPoints: before ? 0 : 3,
        });
      },
      'POST /api/skills/reset': ok({ success: true, refundedPoints: 3 }),
    }),
  });
  const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
  render(<SkillsScreen />);
  const reset = await screen.findByRole('button', { name: 'Reset' });

  fireEvent.click(reset);
  expect(confirm).toHaveBeenCalledWith(
    'Are you sure you want to reset all skills? All skill points will be refunded.',
  );
  expect(host.apiCalls().filter(([m]) => m === 'POST')).toEqual([]);

  confirm.mockReturnValue(true);
  fireEvent.click(reset);
  expect(await screen.findByText('3 skill points refunded!')).toBeTruthy();
  expect(host.apiCalls().filter(([m]) => m === 'POST')).toEqual([
    ['POST', '/api/skills/reset', null],
  ]);
  // The trees are read again and show the refunded points.
  await waitFor(() => expect(screen.getByText('Available Points:').textContent).toContain('3'));
});
