import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter, Route, Routes } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAllianceStore } from '../../state/allianceStore';
import { useAuthStore } from '../../state/authStore';
import { initialResourceFields, useResourceStore } from '../../state/resourceStore';
import { apiRoutes, fail, installFakeHost, ok } from '../../test/fakeHost';
import { AllianceScreen } from './AllianceScreen';

// The side panel has its own tests; its 2,500 map cells only slow these down.
vi.mock('../../shared/sidePanel/GameSidePanel', () => ({ GameSidePanel: () => null }));

const iron = {
  id: 7,
  name: 'Iron Pact',
  tag: 'IRON',
  level: 1,
  member_count: 2,
  max_members: 20,
  description: 'Stand together',
  leader_name: 'Ada',
  power: 2500,
  total_contribution: 30,
  created_at: '2026-03-01T10:00:00.000Z',
};
const full = { ...iron, id: 8, name: 'Crowded', tag: 'FULL', member_count: 20 };
const members = [
  {
    id: 1,
    user_id: 1,
    username: 'Ada',
    role: 'leader',
    level: 3,
    contribution_points: 0,
    joined_at: '2026-03-01T10:00:00Z',
  },
  {
    id: 2,
    user_id: 2,
    username: 'bea',
    role: 'member',
    level: 1,
    contribution_points: 30,
    joined_at: '2026-03-02T10:00:00Z',
  },
];
const none = ok({ alliance: null, members: [], chat: [] });
const mine = ok({
  alliance: iron,
  members,
  chat: [{ id: 5, username: 'Ada', message: 'Rally at dawn', created_at: '2026-03-02T10:00:00Z' }],
});

let errors: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  useResourceStore.setState(initialResourceFields());
  useAllianceStore.setState({ myAlliance: null });
  useAuthStore.setState({
    user: { id: 2, username: 'bea', email: 'bea@example.test', vipLevel: 0 },
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function show(routes: Record<string, unknown>) {
  const host = installFakeHost({ api_request: apiRoutes(routes) });
  render(
    <MemoryRouter initialEntries={['/alliance']}>
      <Routes>
        <Route path="/alliance" element={<AllianceScreen />} />
        <Route path="/create-alliance" element={<p>creation page</p>} />
      </Routes>
    </MemoryRouter>,
  );
  return host;
}

const posts = (host: ReturnType<typeof installFakeHost>) =>
  host.calls
    .filter((c) => c.command === 'api_request' && c.args.method === 'POST')
    .map((c) => [c.args.endpoint, JSON.parse(String(c.args.body))]);

describe('list view', () => {
  it('searches by name or tag and disables Join on a full alliance', async () => {
    show({
      'GET /api/alliance/my': none,
      'GET /api/alliance': ok({ alliances: [iron, full] }),
    });
    const cards = await screen.findAllByTestId('alliance-card');
    expect(cards).toHaveLength(2);
    const join = (card: HTMLElement) => within(card).getByText('Join') as HTMLButtonElement;
    expect(cards.map((card) => join(card).disabled)).toEqual([false, true]);

    const search = screen.getByPlaceholderText('Search alliances...');
    const shown = () =>
      screen.queryAllByTestId('alliance-card').map((c) => c.getAttribute('aria-label'));
    fireEvent.change(search, { target: { value: 'full' } });
    expect(shown()).toEqual(['Crowded']);
    fireEvent.change(search, { target: { value: 'iron' } });
    expect(shown()).toEqual(['Iron Pact']);
    fireEvent.change(search, { target: { value: 'nothing' } });
    expect(screen.getByText('No alliances match your search')).toBeTruthy();
  });

  it('joins and loads again into the member view', async () => {
    let joined = false;
    const host = show({
      'GET /api/alliance/my': () => (joined ? mine : none),
      'GET /api/alliance': ok({ alliances: [iron] }),
      'POST /api/alliance/7/join': () => ((joined = true), ok({ success: true })),
    });
    fireEvent.click(await screen.findByText('Join'));
    expect(await screen.findByText('Rally at dawn')).toBeTruthy();
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe('Iron Pact');
    expect(posts(host)).toEqual([['/api/alliance/7/join', {}]]);
    expect(useAllianceStore.getState().myAlliance).toMatchObject({ name: 'Iron Pact' });
  });

  it('tells the player why a join failed and stays on the list', async () => {
    show({
      'GET /api/alliance/my': none,
      'GET /api/alliance': ok({ alliances: [iron] }),
      'POST /api/alliance/7/join': fail('HTTP 409 Conflict: {"error":"This alliance is full"}'),
    });
    fireEvent.click(await screen.findByRole('button', { name: 'Join Iron Pact' }));
    const box = await screen.findByRole('alertdialog');
    expect(box.textContent).toContain('This alliance is full');
    expect(errors).toHaveBeenCalledWith('Failed to join alliance:', expect.anything());
    fireEvent.click(within(box).getByRole('button', { name: 'OK' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(screen.getByRole('button', { name: 'Join Iron Pact' })).toBeTruthy();
  });

  it('shows the empty list after a failed first load, and Create Alliance leads to the form', async () => {
    show({ 'GET /api/alliance/my': fail('HTTP 500 boom') });
    expect(await screen.findByText('No Alliances Found')).toBeTruthy();
    expect(screen.getByText('Be the first to create an alliance!')).toBeTruthy();
    expect(errors).toHaveBeenCalledWith('Failed to load alliance data:', expect.anything());
    const [create] = screen.getAllByRole('button', { name: 'Create Alliance' });
    if (create) fireEvent.click(create);
    expect(await screen.findByText('creation page')).toBeTruthy();
  });
});

describe('member view', () => {
  it('shows the figures and marks the own member row', async () => {
    show({ 'GET /api/alliance/my': mine });
    expect(await screen.findByText('2/20 Members')).toBeTruthy();
    expect(screen.getByText('Lvl 1')).toBeTruthy();
    expect(screen.getByText('2.5K')).toBeTruthy();
    fireEvent.click(screen.getByRole('tab', { name: 'Members (2)' }));
    const rows = screen.getAllByTestId('member-row');
    expect(rows.map((r) => within(r).queryByRole('img', { name: 'You' }) !== null)).toEqual([
      false,
      true,
    ]);
    expect(rows.map((r) => r.textContent)).toEqual([
      expect.stringContaining('Leader • Lvl 3'),
      expect.stringContaining('Member • Lvl 1'),
    ]);
  });

  it('contributes 250 gems: the gems drop by 250 and the page loads again', async () => {
    useResourceStore.getState().updateResources({ gems: 1000 });
    let loads = 0;
    const host = show({
      'GET /api/alliance/my': () => (loads++, mine),
      'POST /api/alliance/contribute': ok({ success: true }),
    });
    fireEvent.click(await screen.findByRole('button', { name: 'Contribute' }));
    const dialog = await screen.findByRole('dialog');
    fireEvent.click(within(dialog).getByRole('button', { name: 'Gems' }));
    expect(within(dialog).getByText('Earn 10 contribution point per gem')).toBeTruthy();
    const send = within(dialog).getByRole('button', { name: 'Contribute' }) as HTMLButtonElement;
    const amount = within(dialog).getByRole('spinbutton', { name: 'Amount of gems' });
    for (const text of ['', '0']) {
      fireEvent.change(amount, { target: { value: text } });
      expect(send.disabled).toBe(true);
    }
    fireEvent.change(amount, { target: { value: '250' } });
    fireEvent.click(send);
    await waitFor(() => expect(useResourceStore.getState().resources.gems).toBe(750));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(posts(host)).toEqual([['/api/alliance/contribute', { type: 'gems', amount: 250 }]]);
    await waitFor(() => expect(loads).toBe(2));
  });

  it('keeps the dialog open and says why when a contribution is refused', async () => {
    show({
      'GET /api/alliance/my': mine,
      'POST /api/alliance/contribute': fail(
        'HTTP 400 Bad Request: {"error":"Not enough Kelvaro Coins: you have 10"}',
      ),
    });
    fireEvent.click(await screen.findByRole('button', { name: 'Contribute' }));
    const dialog = await screen.findByRole('dialog');
    fireEvent.change(within(dialog).getByRole('spinbutton'), { target: { value: '500' } });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Contribute' }));
    const box = await screen.findByRole('alertdialog');
    expect(box.textContent).toContain('Not enough Kelvaro Coins: you have 10');
    fireEvent.click(within(box).getByRole('button', { name: 'OK' }));
    await waitFor(() => expect(screen.queryByRole('alertdialog')).toBeNull());
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(useResourceStore.getState().resources.gold).toBe(0);
  });

  it('posts the trimmed chat text and appends the stored message', async () => {
    const host = show({
      'GET /api/alliance/my': mine,
      'POST /api/alliance/chat': ok({
        id: 6,
        username: 'bea',
        message: 'On my way',
        created_at: '2026-03-02T11:00:00Z',
      }),
    });
    const input = await screen.findByRole('textbox', { name: 'Alliance message' });
    const send = screen.getByRole('button', { name: 'Send message' }) as HTMLButtonElement;
    fireEvent.change(input, { target: { value: '   ' } });
    expect(send.disabled).toBe(true);
    fireEvent.change(input, { target: { value: '  On my way ' } });
    fireEvent.submit(input);
    expect(await screen.findByText('On my way')).toBeTruthy();
    expect((input as HTMLInputElement).value).toBe('');
    expect(posts(host)).toEqual([['/api/alliance/chat', { message: 'On my way' }]]);
  });

  it('keeps the text in the input when the post fails, so it can be sent again', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const host = show({
      'GET /api/alliance/my': mine,
      'POST /api/alliance/chat': fail('HTTP 429 Too Many Requests: {"error":"Slow down"}'),
    });
    const input = await screen.findByRole('textbox', { name: 'Alliance message' });
    const send = screen.getByRole('button', { name: 'Send message' }) as HTMLButtonElement;
    fireEvent.change(input, { target: { value: 'Hold the gate' } });
    fireEvent.submit(input);
    await waitFor(() =>
      expect(error).toHaveBeenCalledWith('Failed to send message:', expect.anything()),
    );
    await waitFor(() => expect(send.disabled).toBe(false));
    expect((input as HTMLInputElement).value).toBe('Hold the gate');
    expect(screen.queryByText('Hold the gate')).toBeNull();
    // The player is told why, in the server's words.
    expect(await screen.findByText('Slow down')).toBeTruthy();
    expect(posts(host)).toEqual([['/api/alliance/chat', { message: 'Hold the gate' }]]);
  });

  it('sends nothing when leaving is declined, and turns into the list after leaving', async () => {
    const confirm = vi.spyOn(window, 'confirm').mockReturnValue(false);
    let left = false;
    const host = show({
      'GET /api/alliance/my': () => (left ? none : mine),
      'GET /api/alliance': ok({ alliances: [iron] }),
      'POST /api/alliance/leave': () => ((left = true), ok({ success: true })),
    });
    fireEvent.click(await screen.findByRole('button', { name: 'Leave' }));
    expect(confirm).toHaveBeenCalledWith('Are you sure you want to leave this alliance?');
    expect(posts(host)).toEqual([]);

    confirm.mockReturnValue(true);
    fireEvent.click(screen.getByRole('button', { name: 'Leave' }));
    expect(await screen.findByText('Available Alliances')).toBeTruthy();
    expect(posts(host)).toEqual([['/api/alliance/leave', {}]]);
    expect(useAllianceStore.getState().myAlliance).toBeNull();
  });
});
