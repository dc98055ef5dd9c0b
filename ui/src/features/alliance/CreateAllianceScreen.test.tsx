import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { initialResourceFields, useResourceStore } from '../../state/resourceStore';
import { apiRoutes, fail, installFakeHost, ok, type FakeHost } from '../../test/fakeHost';
import { CreateAllianceScreen } from './CreateAllianceScreen';

vi.mock('../../shared/sidePanel/GameSidePanel', () => ({ GameSidePanel: () => null }));

let errors: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  useResourceStore.setState(initialResourceFields());
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function show(gems: number, routes: Record<string, unknown> = {}): FakeHost {
  useResourceStore.getState().updateResources({ gems });
  const host = installFakeHost({ api_request: apiRoutes(routes) });
  render(
    <MemoryRouter initialEntries={['/create-alliance']}>
      <Routes>
        <Route path="/create-alliance" element={<CreateAllianceScreen />} />
        <Route path="/alliance" element={<p>alliance page</p>} />
      </Routes>
    </MemoryRouter>,
  );
  return host;
}

const nameInput = () => screen.getByPlaceholderText('Enter alliance name...');
const tagInput = () => screen.getByPlaceholderText('TAG') as HTMLInputElement;
const submit = () =>
  screen.getByText(/^Create Alliance for/).closest('button') as HTMLButtonElement;
const type = (input: HTMLElement, value: string) => fireEvent.change(input, { target: { value } });

it('checks name and tag on every change and upper-cases the tag', () => {
  show(1000);
  type(nameInput(), 'ab');
  expect(screen.getByText('Name must be at least 3 characters')).toBeTruthy();
  type(nameInput(), 'n'.repeat(30));
  expect(screen.getByText('Choose a unique, memorable name')).toBeTruthy();
  expect(screen.getByText('30/30').className).toContain('text-red-400');

  type(tagInput(), 'ab1');
  expect(tagInput().value).toBe('AB1');
  expect(screen.getByLabelText('Tag accepted')).toBeTruthy();
  type(tagInput(), 'ab-');
  expect(screen.getByText('Tag can only contain letters and numbers')).toBeTruthy();
  type(tagInput(), 'ab');
  expect(screen.getByText('Tag must be 3-4 characters')).toBeTruthy();
  expect(submit().disabled).toBe(true);
});

it('with 999 gems says 1 more is needed and keeps the button off; with 1,000 it is on', () => {
  show(999);
  type(nameInput(), 'Iron Pact');
  type(tagInput(), 'IRON');
  expect(screen.getByText('Insufficient gems. You need 1 more.')).toBeTruthy();
  expect(submit().disabled).toBe(true);
  cleanup();

  show(1000);
  type(nameInput(), 'Iron Pact');
  type(tagInput(), 'IRON');
  expect(screen.queryByText(/Insufficient gems/)).toBeNull();
  expect(submit().textContent).toContain('Create Alliance for 1.0K Gems');
  expect(submit().disabled).toBe(false);
});

it('sends the trimmed form, takes the charged gems and goes to the alliance page', async () => {
  const host = show(1200, { 'POST /api/alliance': ok({ success: true, cost: 1000 }) });
  type(nameInput(), '  Iron Pact  ');
  type(tagInput(), 'iron');
  type(screen.getByPlaceholderText(/Describe your alliance/), ' Stand together ');
  expect(screen.getByText('With description')).toBeTruthy();
  fireEvent.click(submit());
  expect(await screen.findByText('alliance page')).toBeTruthy();
  const post = host.calls.find((c) => c.args.method === 'POST');
  expect(JSON.parse(String(post?.args.body))).toEqual({
    name: 'Iron Pact',
    tag: 'IRON',
    description: 'Stand together',
  });
  expect(useResourceStore.getState().resources.gems).toBe(200);
});

it('shows the server refusal as the submit error and keeps the form', async () => {
  show(1000, {
    'POST /api/alliance': fail('HTTP 409 Conflict: {"error":"This tag is already taken"}'),
  });
  type(nameInput(), 'Iron Pact');
  type(tagInput(), 'IRON');
  fireEvent.click(submit());
  expect((await screen.findByRole('alert')).textContent).toContain('This tag is already taken');
  expect(errors).toHaveBeenCalledWith('Failed to create alliance:', expect.anything());
  await waitFor(() => expect(submit().disabled).toBe(false));
  expect(tagInput().value).toBe('IRON');
  expect(useResourceStore.getState().resources.gems).toBe(1000);
});
